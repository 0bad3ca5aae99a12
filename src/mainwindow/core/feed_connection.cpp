#include "mainwindow/core/feed_connection.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace veltrax {

FeedConnection::FeedConnection(int fd) : fd_(fd) {
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
}

FeedConnection::~FeedConnection() {
    if (fd_ >= 0) ::close(fd_);
}

FeedConnection::State FeedConnection::fail(int err, const char* call) {
    state_ = State::Failed;
    error_ = err;
    failedCall_ = call;
    return state_;
}

FeedConnection::State FeedConnection::sendError(int err) {
    // EPIPE: the client had closed its end (its close, then its reset of what
    // came after); that is the client's normal close, not the feed's failure.
    if (err == EPIPE) {
        state_ = State::ClosedByPeer;
        return state_;
    }
    return fail(err, "send");
}

bool FeedConnection::pushPending() {
    while (pendingBytes() > 0) {
        const ssize_t n = ::send(fd_, pending_.data() + pendingSent_, pendingBytes(),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // What is sent leaves the queue from time to time, not per send.
                if (pendingSent_ >= MaxPendingBytes) {
                    pending_.erase(0, pendingSent_);
                    pendingSent_ = 0;
                }
                return true;
            }
            sendError(errno);
            return false;
        }
        stalled_ = false;
        pendingSent_ += static_cast<std::size_t>(n);
    }
    pending_.clear();
    pendingSent_ = 0;
    return true;
}

FeedConnection::State FeedConnection::send(std::string_view bytes) {
    if (state_ != State::Open || bytes.empty()) return state_;
    if (pendingBytes() >= MaxPendingBytes) {
        // Full: push on once (a busy page outruns the event loop that would
        // push it, while the client may well be reading), then drop without a
        // system call per line until the system takes something again.
        if (stalled_ || !pushPending()) return state_;
        if (pendingBytes() >= MaxPendingBytes) {
            stalled_ = true;
            return state_;
        }
    }
    // The lines of a page go out together once the event loop runs again
    // (sendPending): one system call for many lines.
    pending_.append(bytes);
    return state_;
}

FeedConnection::State FeedConnection::sendPending() {
    if (state_ == State::Open) pushPending();
    return state_;
}

FeedConnection::State FeedConnection::readInput() {
    if (state_ != State::Open) return state_;
    char scratch[4096];
    // Bounded: a client that floods the port must not hold the main thread.
    for (int round = 0; round < 16; ++round) {
        const ssize_t n = ::recv(fd_, scratch, sizeof scratch, MSG_DONTWAIT);
        if (n > 0) continue;
        if (n == 0) {
            state_ = State::ClosedByPeer;
            return state_;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return state_;
        // A reset that lines still waiting here can never follow is a failure
        // of their send; met while nothing waits, it is only the client's end
        // (a client that exits with lines unread resets its connection).
        if (pendingBytes() > 0) return fail(errno, "send");
        state_ = State::ClosedByPeer;
        return state_;
    }
    return state_;
}

std::string feedSocketErrorText(const char* call, int port, int err) {
    return std::string("Socket error on call ") + call + ", port " + std::to_string(port) + ": " +
           std::strerror(err) + " (" + std::to_string(err) + ")";
}

} // namespace veltrax
