// Costs of the main window on the main thread:
//   10,000 list lines of 232 characters through addLine, trim included  limit 100 ms
//   100,000 feed lines to a local client at the decoder's pace          limit 200 ms
//     for a client that reads and for one that never reads
// The feed runs as the decoder runs it: busy pages (1,278 groups each) through
// TForm1::audiotimerTimer, with the event loop between two pages. "UVD only" is
// on, so the list takes none of the lines and the feed's cost is the page's
// cost with a client less the same page's without one.
// Each figure is checked before it is timed.

#include "bench_report.h"
#include "fake_rtlsdr.h"
#include "mainwindow/feed_server.h"
#include "mainwindow/tform1.h"
#include "widgets/tcolorbutton.h"
#include "widgets/tscswitchtoggle.h"

#include "widgets/tmemo.h"
#include <QApplication>
#include <QTcpSocket>
#include <QTextBlock>
#include <QTimer>

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

using namespace veltrax;

namespace {

constexpr int PageGroups = 1278;            // one Mode 1 interrogation every 400 us
constexpr int FeedPages = 79;               // 100,962 lines
constexpr int FeedLineBytes = 232 + 2;      // untrimmed list line and CR LF
constexpr qint64 ClientReserve = 64 * 1024; // unsent bytes the window keeps per client
constexpr double FeedLines = double(FeedPages) * PageGroups;

// A capture buffer of silence with Mode 1 pairs (two pulses 3 us apart).
std::vector<unsigned char> busyPage() {
    std::vector<unsigned char> iq(IqBufferBytes, 128);
    for (int g = 0, k = 1000; g < PageGroups; ++g, k += 800)
        for (int at : {0, 6})
            iq[size_t(2 * (k + at))] = 228;
    return iq;
}

struct Rig {
    std::unique_ptr<CaptureHandOver> handOver = std::make_unique<CaptureHandOver>();
    AltitudeCodeTable table{};
    fake::Library library;
    std::unique_ptr<TForm1> form;

    Rig() {
        fake::script().cancelled = true; // no capture thread: the pages come from here
        form = std::make_unique<TForm1>(library, *handOver, table, QStringList{"veltrax"});
        form->Timer1->stop();   // its first tick would block the main thread for a second
        form->datacntr->stop(); // the groups are counted here
        form->show();
    }
    void settle() {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    // START with the text feed, the Mode 1 switch and "UVD only" on, and the
    // busy page in all three capture buffers.
    bool prepareFeed() {
        form->setFeeds(true, false);
        form->ColorButton1->click();
        if (!form->isRunning()) return false;
        form->cell("scmode1")->toggle->toggle();
        form->cell("scuvdonly")->toggle->toggle();
        const auto iq = busyPage();
        for (int b = 0; b < CaptureBufferCount; ++b)
            for (int t = 0; t < IqBufferBytes / AsyncBufLen; ++t)
                handOver->onTransfer(iq.data() + t * AsyncBufLen);
        settle();
        return true;
    }
    // One page as the decoder's timer runs it, then the event loop.
    void page() {
        form->audiotimerTimer();
        QCoreApplication::processEvents();
    }
};

Rig* rig = nullptr;

// A plain client socket; its receive buffer held small when it never reads.
int connectClient(bool reads) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (!reads) {
        const int bytes = 16 * 1024;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(FeedPort);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    for (int i = 0; i < 1000 && rig->form->ClientSocket == nullptr; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return rig->form->ClientSocket != nullptr ? fd : (::close(fd), -1);
}

void disconnectClient(int fd) {
    // An orderly end: closed with lines unread, the connection would be reset.
    ::shutdown(fd, SHUT_WR);
    for (int i = 0; i < 1000 && rig->form->ClientSocket != nullptr; ++i) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::close(fd);
}

// Reads on a thread of its own, as a separate program would.
class Reader {
  public:
    explicit Reader(int fd)
        : fd_(fd), thread_([this] {
              char buf[65536];
              for (ssize_t n; (n = ::recv(fd_, buf, sizeof buf, 0)) > 0;) {
                  if (bytes_.load() == 0) first_.assign(buf, size_t(n));
                  bytes_ += n;
              }
          }) {}
    ~Reader() {
        ::shutdown(fd_, SHUT_RD);
        thread_.join();
    }
    long bytes() const { return bytes_.load(); }
    // The start of what arrived first (read before the count moves on).
    std::string first() const { return first_; }

  private:
    int fd_;
    std::atomic<long> bytes_{0};
    std::string first_;
    std::thread thread_;
};

// A list line as the decoder writes it, 232 characters before the trim: kind,
// time, delta and 51 cells of levels.
QString listLine(int i) {
    QString l = QString("1  12:34:%1.%2.500 [  400] ")
                    .arg(i / 1000 % 60, 2, 10, QLatin1Char('0'))
                    .arg(i % 1000, 3, 10, QLatin1Char('0'));
    for (int c = 0; c < 51; ++c)
        l += QString("%1  ").arg((i * 7 + c * 13) % 256, 2, 16, QLatin1Char('0')).toUpper();
    return l;
}

void BM_ListLines(benchmark::State& state) {
    std::vector<QString> lines;
    for (int i = 0; i < 10000; ++i)
        lines.push_back(listLine(i));
    if (lines.front().size() != 232) {
        state.SkipWithError("the list lines are not 232 characters");
        return;
    }
    for (const QString& l : lines)
        rig->form->addLine(l);
    const TMemo* memo = rig->form->Memo1;
    if (memo->lineCount() > 100 || memo->line(memo->lineCount() - 1) != lines.back()) {
        state.SkipWithError("the list did not keep the last 100 lines");
        return;
    }
    for (auto _ : state)
        for (const QString& l : lines)
            rig->form->addLine(l);
}

void feedBenchmark(benchmark::State& state, int client /* 0 none, 1 reads, 2 never reads */) {
    const int fd = client == 0 ? -2 : connectClient(client == 1);
    if (fd == -1) {
        state.SkipWithError("no client connection");
        return;
    }
    std::unique_ptr<Reader> reader = client == 1 ? std::make_unique<Reader>(fd) : nullptr;
    // What is timed must work first: a page gives all its groups, and the
    // client gets whole feed lines or the window keeps its reserve.
    rig->form->interrogationDecoder().takeOutputCount();
    for (int p = 0; p < 4; ++p)
        rig->page();
    const int groups = rig->form->interrogationDecoder().takeOutputCount();
    bool ok = groups == 4 * PageGroups;
    if (reader) {
        for (int i = 0; i < 2000 && reader->bytes() < 4L * PageGroups * FeedLineBytes; ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const std::string first = reader->first();
        ok = ok && reader->bytes() > ClientReserve && first.size() >= FeedLineBytes &&
             first.compare(0, 3, "1  ") == 0 && first.compare(230, 4, "  \r\n") == 0;
    }
    if (client == 2)
        ok = ok && rig->form->ClientSocket->bytesToWrite() <= ClientReserve + FeedLineBytes;
    if (!ok) state.SkipWithError("the feed was not produced as expected");
    for (auto _ : state)
        if (ok)
            for (int p = 0; p < FeedPages; ++p)
                rig->page();
    if (client == 1) state.counters["client_MB"] = double(reader->bytes()) / 1e6;
    reader.reset();
    if (fd >= 0) disconnectClient(fd);
}

void BM_FeedNoClient(benchmark::State& state) {
    feedBenchmark(state, 0);
}
void BM_FeedReadingClient(benchmark::State& state) {
    feedBenchmark(state, 1);
}
void BM_FeedSilentClient(benchmark::State& state) {
    feedBenchmark(state, 2);
}

BENCHMARK(BM_ListLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeedNoClient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeedReadingClient)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FeedSilentClient)->Unit(benchmark::kMillisecond);

// Prints each cost against its limit; a feed's cost is its pages' time less
// the same pages' time without a client.
class LimitReporter : public bench::FigureReporter {
  public:
    using FigureReporter::FigureReporter;

  private:
    void runFigures(const Run& r) override {
        if (r.error_occurred) return;
        const std::string name = r.benchmark_name();
        const double ms = r.GetAdjustedRealTime();
        if (name.find("ListLines") != std::string::npos) {
            print(bench::format("%s: %.1f ms per 10,000 list lines (limit 100 ms)", name.c_str(),
                                ms));
            return;
        }
        const double per100k = ms * 100000.0 / FeedLines;
        if (name.find("NoClient") != std::string::npos) {
            baseline_ = per100k;
            print(bench::format("%s: decoding alone %.1f ms per 100,000 groups", name.c_str(),
                                per100k));
        } else if (baseline_ >= 0) {
            print(bench::format("%s: feed %.1f ms per 100,000 lines on the main thread (limit "
                                "200 ms)",
                                name.c_str(), per100k - baseline_));
        }
    }

  private:
    double baseline_ = -1;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LimitReporter reporter(argc, argv);
    benchmark::Initialize(&argc, argv);
    Rig r;
    rig = &r;
    if (!r.prepareFeed()) {
        std::fprintf(stderr, "START did not open the feed on port %d; nothing timed\n", FeedPort);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    rig = nullptr;
    return 0;
}
