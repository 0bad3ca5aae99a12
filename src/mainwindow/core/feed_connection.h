#pragma once
// One client connection of the TCP feed, on a socket the server accepted.
// Main thread only; no call blocks.
//
// Lines are queued and sent together when the socket can take them (the
// event loop asks after each page), so that no line is ever cut and a page
// costs a system call or two, not one per line. A line that finds the queue
// full is dropped whole: a client that does not read costs the decoder nothing.

#include <cstddef>
#include <string>
#include <string_view>

namespace veltrax {

// The port the feed's server listens on.
constexpr int FeedPort = 31003;

class FeedConnection {
  public:
    enum class State {
        Open,
        ClosedByPeer, // the client's own close, or its reset while nothing was under way
        Failed,       // a send failed: error() and failedCall() tell
    };

    // Takes the descriptor over (made non-blocking here); closed with the object.
    explicit FeedConnection(int fd);
    ~FeedConnection();
    FeedConnection(const FeedConnection&) = delete;
    FeedConnection& operator=(const FeedConnection&) = delete;

    // Queues bytes for the next sendPending; drops them whole when the queue
    // is full. Once the state is not Open nothing is sent.
    State send(std::string_view bytes);
    // Pushes the queue on; called when the socket can take more.
    State sendPending();
    // Reads and discards what the client sent (it has no effect): only the
    // client's end matters.
    State readInput();

    std::size_t pendingBytes() const { return pending_.size() - pendingSent_; }
    int descriptor() const { return fd_; }
    // The system's error number of a failure and the call that met it.
    int error() const { return error_; }
    const char* failedCall() const { return failedCall_; }

    // Room for about 280 lines of the text feed.
    static constexpr std::size_t MaxPendingBytes = 64 * 1024;

  private:
    State sendError(int err);
    State fail(int err, const char* call);
    bool pushPending(); // false when the state left Open

    int fd_;
    std::string pending_;
    std::size_t pendingSent_ = 0; // bytes at the front of pending_ already sent
    bool stalled_ = false;        // the queue was full and the system took nothing since
    State state_ = State::Open;
    int error_ = 0;
    const char* failedCall_ = "";
};

// "Socket error on call send, port 31003: Connection reset by peer (104)".
std::string feedSocketErrorText(const char* call, int port, int err);

} // namespace veltrax
