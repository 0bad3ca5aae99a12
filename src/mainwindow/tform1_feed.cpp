// The main window's side of the TCP feed: the server cs1, its most recent client
// and the LED that shows it. Lines reach the client through the decoder's sink.

#include "mainwindow/tform1.h"

#include "mainwindow/feed_server.h"
#include "widgets/error_report.h"
#include "widgets/taled.h"

namespace veltrax {

void TForm1::connectFeedServer() {
    connect(cs1, &FeedServer::clientConnected, this,
            [this](FeedClient* c) { cs1ClientConnect(c); });
    connect(cs1, &FeedServer::clientEnded, this, [this](FeedClient* c, bool failed) {
        // Only the feed's own connection is sent to; another one's failure is
        // just its end.
        if (failed && c == ClientSocket) {
            const FeedConnection& f = c->connection();
            reportError(
                QString::fromStdString(feedSocketErrorText(f.failedCall(), FeedPort, f.error())));
        }
        // Any client's end forgets the current one.
        cs1ClientDisconnect();
    });
}

void TForm1::cs1ClientConnect(FeedClient* client) {
    ClientSocket = client;
    ALed6->setActive(true);
}

void TForm1::cs1ClientDisconnect() {
    ClientSocket = nullptr;
    ALed6->setActive(false);
}

} // namespace veltrax
