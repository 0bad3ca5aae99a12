/*
 * Accepts feed clients and drives each non-blocking connection from socket notifiers. Every send,
 * write and read passes its resulting state to settle, which either arms the write notifier or
 * announces the end once. The server then drops the client from its list, passes the signal on and
 * deletes it. When accepting fails, spare descriptors may be given up and a timer starts the next
 * try.
 */
#include "mainwindow/feed_server.h"

#include "widgets/error_report.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace veltrax {

FeedClient::FeedClient(int fd, QObject* parent) : QObject(parent), connection_(fd) {
    readable_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(readable_, &QSocketNotifier::activated, this,
            [this] { settle(connection_.readInput()); });
    writable_ = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    // Off while nothing is queued: a socket with room counts as writable, so the notifier would
    // fire without pause.
    writable_->setEnabled(false);
    connect(writable_, &QSocketNotifier::activated, this,
            [this] { settle(connection_.sendPending()); });
}

void FeedClient::send(std::string_view bytes) {
    settle(connection_.send(bytes));
}

void FeedClient::settle(FeedConnection::State state) {
    if (state == FeedConnection::State::Open) {
        // send only queues; arming the notifier here gets the queue written from the event loop,
        // and it goes off again once the queue is empty.
        writable_->setEnabled(connection_.pendingBytes() > 0);
        return;
    }
    // The read notifier stays on while the connection is open, so both being off marks an end
    // already announced.
    if (!readable_->isEnabled() && !writable_->isEnabled()) return; // ended already
    readable_->setEnabled(false);
    writable_->setEnabled(false);
    emit ended(this, state == FeedConnection::State::Failed);
}

quint16 FeedClient::peerPort() const {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(connection_.descriptor(), reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return 0;
    if (peer.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&peer)->sin_port);
    if (peer.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&peer)->sin6_port);
    return 0;
}

FeedServer::FeedServer(QObject* parent) : QTcpServer(parent) {
    resume_.setSingleShot(true);
    resume_.setInterval(AcceptPauseMs);
    connect(&resume_, &QTimer::timeout, this, [this] { resume(); });
    connect(this, &QTcpServer::acceptError, this, [this] { onAcceptError(); });
    takeReserve();
}

FeedServer::~FeedServer() {
    releaseReserve();
}

void FeedServer::takeReserve() {
    while (reserve_.size() < static_cast<size_t>(ReserveDescriptors)) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        // A short reserve is accepted; the next call tops it up.
        if (fd < 0) return;
        reserve_.push_back(fd);
    }
}

void FeedServer::releaseReserve() {
    for (int fd : reserve_)
        ::close(fd);
    reserve_.clear();
}

void FeedServer::incomingConnection(qintptr socketDescriptor) {
    auto* client = new FeedClient(static_cast<int>(socketDescriptor), this);
    connect(client, &FeedClient::ended, this, [this](FeedClient* c, bool failed) {
        forget(c);
        emit clientEnded(c, failed);
        // Deferred because ended is emitted from inside the client's own settle, which is still
        // running.
        c->deleteLater();
    });
    clients_.push_back(client);
    // The server's own close of the oldest is no client's end: the newest
    // keeps the feed.
    while (clients_.size() > static_cast<size_t>(MaxClients)) {
        FeedClient* oldest = clients_.front();
        clients_.pop_front();
        oldest->disconnect(this);
        delete oldest;
    }
    emit clientConnected(client);
}

void FeedServer::forget(FeedClient* client) {
    clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
}

void FeedServer::onAcceptError() {
    const int err = errno; // of the accept that failed just before the signal
    // Only descriptor shortage gives up the reserve, and it must happen before the report needs
    // descriptors.
    if (err == EMFILE || err == ENFILE) releaseReserve();
    // Accepting is paused already; the connection waits in the queue and is
    // taken at the next try, once descriptors are free again.
    if (!acceptErrorReported_) {
        // Set before reporting and never cleared, so later failures only restart the timer.
        acceptErrorReported_ = true;
        reportError(QString::fromStdString(feedSocketErrorText("accept", FeedPort, err)));
    }
    resume_.start();
}

void FeedServer::resume() {
    // The reserve first: accepting would take the descriptors it needs.
    takeReserve();
    resumeAccepting();
}

} // namespace veltrax
