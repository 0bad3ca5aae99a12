#pragma once
// The TCP feed's server `cs1` and its client connections. Main thread only.
//
// Only the most recent client receives the feed, so the server keeps a few
// connections and closes the oldest beyond them: a peer that opens thousands
// must not use up the program's descriptors. A failed accept (descriptors used
// up elsewhere) pauses accepting for a second and is reported once; a few
// descriptors kept in reserve are given up then, so that the report's box and
// the windows can still be drawn (the X connection waits for ever for a
// descriptor it cannot receive).

#include "mainwindow/core/feed_connection.h"

#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <deque>
#include <string_view>
#include <vector>

class QSocketNotifier;

namespace veltrax {

class FeedClient : public QObject {
    Q_OBJECT
  public:
    FeedClient(int fd, QObject* parent);

    // Sends one feed line, never blocking; see FeedConnection.
    void send(std::string_view bytes);
    qint64 bytesToWrite() const { return static_cast<qint64>(connection_.pendingBytes()); }
    quint16 peerPort() const;
    const FeedConnection& connection() const { return connection_; }

  signals:
    // The connection ended: the client closed it, or it failed (failed true,
    // connection() tells why). Emitted once; nothing is sent after it.
    void ended(veltrax::FeedClient* client, bool failed);

  private:
    void settle(FeedConnection::State state);

    FeedConnection connection_;
    QSocketNotifier* readable_ = nullptr;
    QSocketNotifier* writable_ = nullptr;
};

class FeedServer : public QTcpServer {
    Q_OBJECT
  public:
    explicit FeedServer(QObject* parent = nullptr);
    ~FeedServer() override;

    static constexpr int MaxClients = 16;
    static constexpr int AcceptPauseMs = 1000;
    int clientCount() const { return static_cast<int>(clients_.size()); }

  signals:
    void clientConnected(veltrax::FeedClient* client);
    // A client's end (not a connection the server closed itself).
    void clientEnded(veltrax::FeedClient* client, bool failed);

  protected:
    void incomingConnection(qintptr socketDescriptor) override;

  private:
    void onAcceptError();
    void resume();
    void forget(FeedClient* client);
    void takeReserve();
    void releaseReserve();

    std::deque<FeedClient*> clients_; // oldest first
    QTimer resume_;
    bool acceptErrorReported_ = false;
    std::vector<int> reserve_; // descriptors on /dev/null
    static constexpr int ReserveDescriptors = 8;
};

} // namespace veltrax
