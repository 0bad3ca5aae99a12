// The main window as the program builds it (Form1, fosis, then foInit, whose
// creation loads the settings): the settings file, the keypad, the list and its
// log, the raw log trigger, the status tick, the TCP feed and the command-line
// switches. The receiver is the scripted library; pages reach the decoder
// through the capture hand-over as the capture thread delivers them.

#include "../capture/fake_rtlsdr.h"
#include "app/program_main.h"
#include "base/number_text.h"
#include "capture/callback.h"
#include "explorer/tfosis.h"
#include "mainwindow/feed_server.h"
#include "mainwindow/tform1.h"
#include "settings/ini_file.h"
#include "widgets/error_report.h"
#include "widgets/taled.h"
#include "widgets/tcolorbutton.h"
#include "widgets/tscswitchtoggle.h"
#include "widgets/tstatusbar.h"

#include "widgets/tmemo.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <thread>

using namespace veltrax;

namespace {

constexpr int FeedLineBytes = 232 + 2;      // untrimmed list line and CR LF
constexpr qint64 ClientReserve = 64 * 1024; // unsent bytes the program keeps per client
const QColor Lime(0, 255, 0);
const QColor Grey(128, 128, 128);
const QColor White(255, 255, 255);

QString iniPath() {
    return QCoreApplication::applicationDirPath() + "/veltrax.ini";
}

void writeIni(const QByteArray& text) {
    QFile f(iniPath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void removeSettings() {
    if (QFileInfo(iniPath()).isDir()) QDir(iniPath()).removeRecursively();
    QFile::remove(iniPath());
}

// A mode filter switch, its hidden button, its key in [sdr] and the key's default.
struct ModeSwitch {
    const char* toggle;
    const char* hidden;
    const char* key;
    bool defaultOn;
};
constexpr ModeSwitch ModeSwitches[] = {
    {"scmodea", "sbmodea", "modea", true},
    {"scmodec", "sbmodec", "modec", true},
    {"scsls", "sbsls", "sls", false},
    {"scmodes", "sbmodes", "modes", true},
    {"scallcall", "sballcall", "allcall", true},
    {"scrollcall", "sbrollcall", "rollcall", true},
    {"scall", "sball", "all", true},
    {"scmode1", "sbmode1", "mode1", true},
    {"scmode2", "sbmode2", "mode2", true},
    {"scdmex", "sbdmex", "dmex", true},
    {"scdmey", "sbdmey", "dmey", true},
    {"sc10", "sb10", "s10", true},
    {"sc14", "sb14", "s14", true},
    {"sc19", "sb19", "s19", true},
    {"sc23", "sb23", "s23", true},
    {"sc3k1", "sb3k1", "3k1", false},
    {"sc3k2", "sb3k2", "3k2", false},
    {"sc3k3", "sb3k3", "3k3", false},
    {"sc3k4", "sb3k4", "3k4", false},
};

TSCSwitchToggle* toggleNamed(TForm1& f, const char* name) {
    return f.findChild<TSCSwitchToggle*>(QLatin1String(name));
}

// Every switch whose state, colour or hidden button differs from what is expected.
QString switchMismatches(TForm1& f, const std::function<bool(const ModeSwitch&)>& expectedOn) {
    QStringList bad;
    for (const ModeSwitch& m : ModeSwitches) {
        const TSCSwitchToggle* sw = toggleNamed(f, m.toggle);
        const auto* button = f.findChild<QPushButton*>(QLatin1String(m.hidden));
        const bool on = expectedOn(m);
        if (sw == nullptr || button == nullptr || sw->isOn() != on || button->isChecked() != on ||
            sw->trackColor() != (on ? Lime : Grey))
            bad << m.toggle;
    }
    return bad.join(' ');
}

QString readout(const TForm1& f) {
    QString s;
    for (const QLabel* l : f.digitLabels)
        s += l->text();
    return s;
}

bool digitsAre(const TForm1& f, const QColor& c) {
    for (const QLabel* l : f.digitLabels)
        if (l->palette().color(QPalette::WindowText) != c) return false;
    return true;
}

// ALed1 .. ALed7 as "1" lit and "0" unlit.
QString ledStates(const TForm1& f) {
    QString s;
    const auto& bar = f.signalLeds;
    for (const TALed* led : {bar[0], bar[1], bar[2], bar[3], bar[4], f.ALed6, bar[5]})
        s += led->isActive() ? '1' : '0';
    return s;
}

// Shown away from the top left of the screen, where the end-to-end scripts
// click into their own window at its default place.
bool showAside(TForm1& f) {
    f.move(1000, 500);
    f.show();
    return QTest::qWaitForWindowExposed(&f);
}

QStringList listLines(const TForm1& f) {
    return f.Memo1->toPlainText().split('\n');
}

QMessageBox* errorBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "errorReport" && w->isVisible())
            return qobject_cast<QMessageBox*>(w);
    return nullptr;
}

// One capture buffer: silence (I = Q = 128) with Mode 1 interrogations (two
// pulses 3 us apart) every 400 us, past the 100 us dead time; 1,278 fit.
std::vector<unsigned char> modeOnePage(int groups, int level = 100) {
    std::vector<unsigned char> iq(IqBufferBytes, 128);
    for (int g = 0, k = 1000; g < groups; ++g, k += 800)
        for (int at : {0, 6})
            iq[size_t(2 * (k + at))] = static_cast<unsigned char>(128 + level);
    return iq;
}
constexpr int BusyPageGroups = 1278;

// The windows as the program makes them, over the scripted receiver library.
struct Session {
    std::unique_ptr<CaptureHandOver> handOver = std::make_unique<CaptureHandOver>();
    fake::Library library;
    std::unique_ptr<Program> program;

    explicit Session(const QStringList& args = {"veltrax"}) {
        program = std::make_unique<Program>(library, *handOver, programAltitudeCodeTable(), args);
    }
    ~Session() {
        handOver->requestStop();
        for (int i = 0; i < 300 && form().captureStreaming(); ++i)
            QTest::qWait(10);
        program.reset();
    }
    TForm1& form() { return program->form1(); }
    Tfosis& explorer() { return program->explorer(); }
    void start() { form().ColorButton1->click(); }

    // Transfers of the buffer as the capture thread hands them over.
    void transfers(const unsigned char* iq, int count) {
        std::thread capture([&] {
            for (int t = 0; t < count; ++t)
                CaptureHandOver::SampleCallback(const_cast<unsigned char*>(iq) + t * AsyncBufLen,
                                                AsyncBufLen, handOver.get());
        });
        capture.join();
    }
    // One whole buffer; true once the decoder has run on it.
    bool feedPage(const std::vector<unsigned char>& iq) {
        const int64_t before = form().frameCount();
        transfers(iq.data(), IqBufferBytes / AsyncBufLen);
        return QTest::qWaitFor([&] { return form().frameCount() == before + 1; }, 5000);
    }
};

// Waits until the window has taken the client on localPort as its receiver.
bool takenAsReceiver(quint16 localPort, TForm1& f) {
    return QTest::qWaitFor(
        [&] { return f.ClientSocket != nullptr && f.ClientSocket->peerPort() == localPort; }, 5000);
}

// Connects and waits until the window has taken this client as its receiver.
bool connectClient(QTcpSocket& c, TForm1& f) {
    c.connectToHost(QHostAddress::LocalHost, FeedPort);
    return c.waitForConnected(5000) && takenAsReceiver(c.localPort(), f);
}

// A client that reads only when asked: a plain socket, so that nothing drains
// it behind the test's back. Its receive buffer is held small (the system
// would grow it to megabytes), so that the connection fills within a few pages.
class SilentClient {
  public:
    SilentClient() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        const int bytes = 16 * 1024;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    }
    ~SilentClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Closes with a reset (RST) instead of the orderly end.
    void reset() {
        const linger abort{1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        ::close(fd_);
        fd_ = -1;
    }
    void close() {
        ::close(fd_);
        fd_ = -1;
    }
    bool connectTo(quint16 port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    quint16 localPort() const {
        sockaddr_in a{};
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        return ntohs(a.sin_port);
    }
    QByteArray readAvailable() {
        QByteArray out;
        char buf[65536];
        for (ssize_t n; (n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT)) > 0;)
            out.append(buf, n);
        return out;
    }

  private:
    int fd_;
};

bool connectClient(SilentClient& c, TForm1& f) {
    return c.connectTo(FeedPort) && takenAsReceiver(c.localPort(), f);
}

// What the system holds for a client that never reads (megabytes, as it grows
// its buffers): a pair of plain sockets written to until the system refuses.
qint64 systemHoldsForASilentClient() {
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    ::bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(server, 1);
    ::getsockname(server, reinterpret_cast<sockaddr*>(&a), &n);
    SilentClient client;
    qint64 held = 0;
    if (client.connectTo(ntohs(a.sin_port))) {
        const int peer = ::accept(server, nullptr, nullptr);
        const std::vector<char> block(65536, 'x');
        for (ssize_t w; (w = ::send(peer, block.data(), block.size(), MSG_DONTWAIT)) > 0;)
            held += w;
        ::close(peer);
    }
    ::close(server);
    return held;
}

// Reads until nothing has arrived for 300 ms and the window holds nothing
// unsent for the client (at most 10 s).
QByteArray readUntilQuiet(const std::function<QByteArray()>& read, TForm1& f) {
    QByteArray all;
    QElapsedTimer total, quiet;
    total.start();
    quiet.start();
    while (total.elapsed() < 10000) {
        QTest::qWait(20);
        const QByteArray got = read();
        if (!got.isEmpty()) quiet.restart();
        all += got;
        const bool unsent = f.ClientSocket != nullptr && f.ClientSocket->bytesToWrite() > 0;
        if (!unsent && quiet.elapsed() > 300) break;
    }
    return all;
}

// The feed's lines without their CR LF; empty when a line lacks its CR LF.
QStringList feedLines(const QByteArray& data) {
    if (!data.endsWith("\r\n")) return {};
    QStringList lines = QString::fromLatin1(data).split("\r\n");
    lines.removeLast();
    for (const QString& l : lines)
        if (l.contains('\r') || l.contains('\n')) return {};
    return lines;
}

// Lines of the Mode 1 groups of modeOnePage: kind, time, delta, 51 cells
// (the list has them right-trimmed, the feed untrimmed).
bool allModeOneLines(const QStringList& lines) {
    static const QRegularExpression form(
        "^1  \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\.\\d{3} \\[[ \\d]{5}\\] "
        "[0-9A-F]{2}(  [0-9A-F]{2}){50}(  )?$");
    for (const QString& l : lines)
        if (!form.match(l).hasMatch()) return false;
    return !lines.isEmpty();
}

struct CountingSink final : DecoderSink {
    int lines = 0;
    void listLine(std::string_view) override { ++lines; }
    void tcpSend(std::string_view) override {}
};

} // namespace

class WindowTest : public QObject {
    Q_OBJECT

    int errorsBefore = 0;
    int expectedErrors = 0; // reports a test expects; any other report fails it

  private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void init() {
        fake::reset();
        fake::script().cancelled = true; // the capture thread ends at once: the test feeds
        removeSettings();
        errorsBefore = errorReportCount();
        expectedErrors = 0;
    }

    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "errorReport") w->close();
        removeSettings();
        QCOMPARE(errorReportCount(), errorsBefore + expectedErrors);
    }

    // --- Settings file --------------------------------------------------------

    void defaultsWithoutAFile() {
        Session s;
        TForm1& f = s.form();
        QCOMPARE(f.gainDb(), 24.0);
        QVERIFY(f.butuneragc->isChecked());
        QVERIFY(f.burtlagc->isChecked());
        QCOMPARE(f.tbthr->value(), 20);
        QCOMPARE(f.StatusBar1->panelText(2), QString("THR: 20 [14]"));
        QCOMPARE(f.sampleRate(), 2000000);
        QCOMPARE(f.frequency(), 1030000000u);
        QCOMPARE(readout(f), QString("1030000"));
        QCOMPARE(f.pos(), QPoint(10, 10));
        QCOMPARE(s.explorer().pos(), QPoint(100, 100));
        const Tfosis::ViewSettings& v = s.explorer().viewSettings();
        QCOMPARE(v.ContrastOverview, 4);
        QCOMPARE(v.SquelchOverview, 12);
        QCOMPARE(v.ContrastZoom, 4);
        QCOMPARE(v.SquelchZoom, 12);
        QCOMPARE(v.stripSpan, 8);
        QCOMPARE(s.explorer().dataDir(), QCoreApplication::applicationDirPath() + '/');
        QCOMPARE(switchMismatches(f, [](const ModeSwitch& m) { return m.defaultOn; }), QString());
        for (const char* option : {"scuvdonly", "scthroff", "sclocaltime"}) {
            QVERIFY2(!toggleNamed(f, option)->isOn(), option);
            QCOMPARE(toggleNamed(f, option)->trackColor(), Grey);
        }
    }

    // Every key the opposite of its default: 0 leaves the button up and the
    // switch off, 1 turns it on; "File data" always starts off.
    void fileTurnsSwitchesOnAndOff() {
        QByteArray ini = "[sdr]\n";
        for (const ModeSwitch& m : ModeSwitches)
            ini += QByteArray(m.key) + '=' + (m.defaultOn ? "0" : "1") + '\n';
        ini += "uvdonly=1\nthroff=1\nlocaltime=1\n";
        writeIni(ini);
        Session s;
        TForm1& f = s.form();
        QCOMPARE(switchMismatches(f, [](const ModeSwitch& m) { return !m.defaultOn; }), QString());
        QVERIFY(toggleNamed(f, "scuvdonly")->isOn());
        QVERIFY(toggleNamed(f, "scthroff")->isOn());
        QVERIFY(!toggleNamed(f, "sclocaltime")->isOn());
    }

    // Value forms and ranges as the windows show them.
    void valueForms_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("probe"); // what is read back, see below
        QTest::addColumn<QString>("expected");
        auto row = [](const char* name, const char* ini, const char* probe, const char* expected) {
            QTest::newRow(name) << QByteArray(ini) << QString(probe) << QString(expected);
        };
        row("threshold 5 held to 10", "[sdr]\nthreshold=5\n", "tbthr", "10");
        row("threshold 250 held to 200", "[sdr]\nthreshold=250\n", "tbthr", "200");
        row("threshold 0x1E", "[sdr]\nthreshold=0x1E\n", "tbthr", "30");
        row("threshold $1E", "[sdr]\nthreshold=$1E\n", "tbthr", "30");
        row("threshold no integer", "[sdr]\nthreshold=twenty\n", "tbthr", "20");
        row("names without case, blanks", "[SDR]\n Threshold = 33 \n", "tbthr", "33");
        row("threshold 10 still sets the panel", "[sdr]\nthreshold=10\n", "panel", "THR: 10 [0A]");
        row("threshold 200 panel", "[sdr]\nthreshold=200\n", "panel", "THR: 200 [C8]");
        row("ytspan 3 held to 5", "[dadid]\nytspan=3\n", "ytspan", "5");
        row("ytspan 9 held to 8", "[dadid]\nytspan=9\n", "ytspan", "8");
        row("contrast 50 held to 30", "[dadid]\ncontrast=50\n", "contrast", "30");
        row("contrast 0 held to 1", "[dadid]\ncontrast=0\n", "contrast", "1");
        row("modea yes gives its default", "[sdr]\nmodea=yes\n", "scmodea", "on");
        row("modea true gives its default", "[sdr]\nmodea=true\n", "scmodea", "on");
        row("sls 2 is true", "[sdr]\nsls=2\n", "scsls", "on");
        row("sls -1 is true", "[sdr]\nsls=-1\n", "scsls", "on");
        row("sls 0x1 is true", "[sdr]\nsls=0x1\n", "scsls", "on");
        row("sls yes gives its default", "[sdr]\nsls=yes\n", "scsls", "off");
        row("gain 49.6", "[sdr]\ngain=49.6\n", "gain", "49.6");
        row("gain with a comma", "[sdr]\ngain=24,5\n", "gain", "24");
        row("gain empty", "[sdr]\ngain=\n", "gain", "24");
        row("tuner AGC up", "[sdr]\ntuneragc=0\n", "agc", "up down");
        row("RTL AGC up", "[sdr]\nrtlagc=0\n", "agc", "down up");
        row("lastdir empty", "[dadid]\nlastdir=\n", "lastdir", "");
        row("lastdir", "[dadid]\nlastdir=/srv/pages/\n", "lastdir", "/srv/pages/");
        row("main window", "[form]\nleft=321\ntop=45\n", "form", "321,45");
        row("explorer", "[dadid]\nleft=400\ntop=300\n", "explorer", "400,300");
    }
    void valueForms() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, probe);
        QFETCH(QString, expected);
        if (probe == "gain" && systemDecimalSeparator() != '.')
            QSKIP("the gain rows are for a system whose decimal separator is a point");
        writeIni(ini);
        Session s;
        TForm1& f = s.form();
        const Tfosis& x = s.explorer();
        auto onOff = [&](const char* name) { return toggleNamed(f, name)->isOn() ? "on" : "off"; };
        auto upDown = [](const QPushButton* b) { return b->isChecked() ? "down" : "up"; };
        const QString got =
            probe == "tbthr"      ? QString::number(f.tbthr->value())
            : probe == "panel"    ? f.StatusBar1->panelText(2)
            : probe == "ytspan"   ? QString::number(x.viewSettings().stripSpan)
            : probe == "contrast" ? QString::number(x.viewSettings().ContrastOverview)
            : probe == "gain"     ? QString::number(f.gainDb())
            : probe == "agc"      ? QString("%1 %2").arg(upDown(f.butuneragc), upDown(f.burtlagc))
            : probe == "lastdir"  ? x.dataDir()
            : probe == "form"     ? QString("%1,%2").arg(f.x()).arg(f.y())
            : probe == "explorer" ? QString("%1,%2").arg(x.x()).arg(x.y())
                                  : QString(onOff(probe.toLatin1().constData()));
        QCOMPARE(got, expected);
    }

    void heldValuesAreSavedBack() {
        writeIni("[sdr]\nthreshold=5\n[dadid]\nytspan=3\ncontrast=50\n");
        Session s;
        s.form().SaveSettings();
        IniFile file(iniPath().toStdString());
        file.load();
        QCOMPARE(file.readInteger("sdr", "threshold", -1), 10);
        QCOMPARE(file.readInteger("dadid", "ytspan", -1), 5);
        QCOMPARE(file.readInteger("dadid", "contrast", -1), 30);
    }

    void unknownLinesSurviveASave() {
        writeIni("; kept by hand\n[sdr]\nthreshold=33\ncolour=blue\n[other]\nx=1\n");
        Session s;
        s.form().SaveSettings();
        const QStringList lines = QString::fromLatin1(readFile(iniPath())).split('\n');
        QCOMPARE(lines.value(0), QString("; kept by hand"));
        for (const char* kept : {"[sdr]", "threshold=33", "colour=blue", "[other]", "x=1"})
            QVERIFY2(lines.contains(kept), kept);
        QCOMPARE(lines.count("threshold=33"), 1);
    }

    void roundTrip() {
        const Tfosis::ViewSettings view{7, 40, 9, 60, 6};
        {
            Session s;
            TForm1& f = s.form();
            for (const char* name : {"scmodea", "scdmey", "sc3k2", "scuvdonly"})
                QTest::mouseClick(toggleNamed(f, name), Qt::LeftButton);
            QTest::mouseClick(toggleNamed(f, "sclocaltime"), Qt::LeftButton);
            f.tbthr->setValue(77);
            f.setGainDb(37.2);
            f.burtlagc->click();
            f.move(220, 130);
            s.explorer().move(300, 260);
            s.explorer().setViewSettings(view);
            s.explorer().setDataDir("/srv/pages/");
            f.SaveSettings();
        }
        Session s;
        TForm1& f = s.form();
        const auto changed = [](const ModeSwitch& m) {
            const QByteArray n(m.toggle);
            return n == "scmodea" || n == "scdmey" || n == "sc3k2" ? !m.defaultOn : m.defaultOn;
        };
        QCOMPARE(switchMismatches(f, changed), QString());
        QVERIFY(toggleNamed(f, "scuvdonly")->isOn());
        QVERIFY(!toggleNamed(f, "scthroff")->isOn());
        QVERIFY(!toggleNamed(f, "sclocaltime")->isOn()); // written, never read
        QCOMPARE(f.tbthr->value(), 77);
        QCOMPARE(f.StatusBar1->panelText(2), QString("THR: 77 [4D]"));
        QCOMPARE(f.gainDb(), 37.2);
        QVERIFY(f.butuneragc->isChecked());
        QVERIFY(!f.burtlagc->isChecked());
        QCOMPARE(f.pos(), QPoint(220, 130));
        QCOMPARE(s.explorer().pos(), QPoint(300, 260));
        const Tfosis::ViewSettings& v = s.explorer().viewSettings();
        QCOMPARE(QList<int>({v.ContrastOverview, v.SquelchOverview, v.ContrastZoom, v.SquelchZoom,
                             v.stripSpan}),
                 QList<int>({7, 40, 9, 60, 6}));
        QCOMPARE(s.explorer().dataDir(), QString("/srv/pages/"));
        IniFile file(iniPath().toStdString());
        file.load();
        QCOMPARE(file.readInteger("sdr", "localtime", -1), 1);
    }

    // A folder in the file's place: the save's rename fails for any user. The
    // close reports it once, with the path, and the program ends all the same.
    void unwritableSettingsFileIsReportedOnceAndTheCloseEnds() {
        QVERIFY(QDir().mkpath(iniPath()));
        QFile inside(iniPath() + "/keep");
        QVERIFY(inside.open(QIODevice::WriteOnly));
        inside.close();
        Session s;
        TForm1& f = s.form();
        QVERIFY(showAside(f));

        QStringList boxTexts;
        QTimer dismiss;
        connect(&dismiss, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxTexts << box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        dismiss.start(20);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [] { QApplication::exit(3); });
        watchdog.start(20000);
        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
        QTimer::singleShot(0, &f, [&] { f.close(); });

        const int rc = QApplication::exec();
        expectedErrors = 1;
        QCOMPARE(rc, 0);
        QCOMPARE(quitting.count(), 1);
        QVERIFY(!f.isVisible());
        QCOMPARE(boxTexts, QStringList{"Unable to write to " + f.settingsPath()});
        QVERIFY(QFileInfo(iniPath()).isDir());
        QCOMPARE(QDir(iniPath()).entryList(QDir::Files), QStringList{"keep"});
        QCOMPARE(
            QDir(QCoreApplication::applicationDirPath())
                .entryList({"veltrax.ini?*", ".veltrax.ini*"}, QDir::AllEntries | QDir::Hidden),
            QStringList());
    }

    // --- Keypad -----------------------------------------------------------------

    void keypad_data() {
        QTest::addColumn<QString>("keys"); // \r Enter, \x1b Esc
        QTest::addColumn<bool>("onList");  // sent to Memo1, else to the window
        QTest::addColumn<QString>("shown");
        QTest::addColumn<uint>("tunedHz"); // 0: no tuning
        QTest::addColumn<bool>("focusToList");
        QTest::newRow("1 2 3 Enter") << "123\r" << false << "  00123" << 123000u << true;
        QTest::newRow("1 2 3 Enter on the list") << "123\r" << true << "  00123" << 123000u << true;
        QTest::newRow("740 MHz") << "740000\r" << false << " 740000" << 740000000u << true;
        QTest::newRow("seventh digit applies")
            << "1030000" << false << "1030000" << 1030000000u << false;
        QTest::newRow("seventh at 100 kHz")
            << "1090125" << true << "1090500" << 1090500000u << false;
        QTest::newRow("seventh refused after 2")
            << "2000009\r" << false << " 200000" << 200000000u << true;
        QTest::newRow("Enter with one digit") << "5\r" << false << "1030000" << 0u << true;
        QTest::newRow("Esc") << "12\x1b" << true << "1030000" << 0u << true;
        QTest::newRow("Esc alone") << "\x1b" << false << "1030000" << 0u << true;
    }
    void keypad() {
        QFETCH(QString, keys);
        QFETCH(bool, onList);
        QFETCH(QString, shown);
        QFETCH(uint, tunedHz);
        QFETCH(bool, focusToList);
        Session s;
        TForm1& f = s.form();
        s.start();
        QVERIFY(f.isRunning());
        f.tbthr->setFocus();
        QWidget* target = onList ? static_cast<QWidget*>(f.Memo1) : &f;
        for (int i = 0; i < keys.size(); ++i) {
            const QChar c = keys[i];
            if (c == '\r')
                QTest::keyClick(target, Qt::Key_Return);
            else if (c == '\x1b')
                QTest::keyClick(target, Qt::Key_Escape);
            else
                QTest::keyClick(target, c.toLatin1());
            if (i == 0 && c.isDigit()) QVERIFY(digitsAre(f, White)); // an entry is open
        }
        QCOMPARE(readout(f), shown);
        QVERIFY(digitsAre(f, Lime));
        std::vector<uint32_t> tuned{1030000000u}; // START's own tuning
        if (tunedHz != 0) tuned.push_back(tunedHz);
        QCOMPARE(fake::script().frequencies, tuned);
        QCOMPARE(f.frequency(), tunedHz != 0 ? tunedHz : 1030000000u);
        QCOMPARE(f.focusWidget(), focusToList ? static_cast<QWidget*>(f.Memo1) : f.tbthr);
    }

    void keysBeforeStartPassThrough() {
        Session s;
        TForm1& f = s.form();
        QTest::keyClicks(&f, "123");
        QTest::keyClick(&f, Qt::Key_Return);
        QTest::keyClicks(f.Memo1, "45");
        QTest::keyClick(f.Memo1, Qt::Key_Escape);
        QCOMPARE(readout(f), QString("1030000"));
        QVERIFY(digitsAre(f, Lime));
        QVERIFY(!f.FormKeyPress('7')); // not consumed
        QVERIFY(fake::script().frequencies.empty());
    }

    // --- List, list log, raw log ------------------------------------------------------

    void listKeepsAtMostHundredLines() {
        Session s;
        TForm1& f = s.form();
        QStringList all = listLines(f); // the banner
        while (all.size() < 100) {
            all << QString("line %1").arg(all.size());
            f.addLine(all.last());
        }
        QCOMPARE(listLines(f), all);
        f.addLine("line 100");
        all << "line 100";
        QCOMPARE(listLines(f), all.mid(51));
        QCOMPARE(f.Memo1->lineCount(), 50);
    }

    // Blocks of 51 at each trim, then the rest and an empty line at the close:
    // every line once, in order, banner included.
    void listLogReceivesEveryLineOnce() {
        Session s;
        TForm1& f = s.form();
        QStringList all = listLines(f);
        f.sblog1->click();
        QVERIFY(f.sblog1->isChecked());
        QVERIFY(f.listLogActive());
        const QString path = f.listLogPath();
        QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(f.logDir()) +
                                    "veltrax-log-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.txt$")
                     .match(path)
                     .hasMatch(),
                 qPrintable(path));
        QCOMPARE(QFileInfo(path).size(), 0);
        for (int i = 0; i < 260; ++i) {
            all << QString("line %1").arg(i);
            f.addLine(all.last());
        }
        const QByteArray trimmed = readFile(path);
        QVERIFY(!trimmed.isEmpty());
        QCOMPARE(trimmed.count("\r\n") % 51, 0);
        f.close();
        QVERIFY(!f.listLogActive());
        QCOMPARE(readFile(path), all.join("\r\n").toLatin1() + "\r\n\r\n");
        QFile::remove(path);
    }

    // The trim's append fails (a folder took the log's place): reported once,
    // the log ends, the list goes on and the window still closes.
    void failingListLogEndsAndTheListGoesOn() {
        Session s;
        TForm1& f = s.form();
        QVERIFY(showAside(f));
        f.sblog1->click();
        const QString path = f.listLogPath();
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        while (f.Memo1->lineCount() < 100)
            f.addLine("filler");
        QVERIFY(s.feedPage(modeOnePage(20)));
        expectedErrors = 1;
        QCOMPARE(errorReportCount(), errorsBefore + 1);
        QVERIFY(!f.listLogActive());
        QVERIFY(s.feedPage(modeOnePage(20)));
        QVERIFY(f.Memo1->lineCount() <= 100);
        QVERIFY(allModeOneLines(listLines(f).mid(listLines(f).size() - 20)));
        f.close();
        QVERIFY(!f.isVisible());
        QVERIFY(QDir(path).removeRecursively());
    }

    // Every click arms 20 files from number 0, also one that releases the button.
    void rawLogClickArmsTwentyFiles() {
        Session s;
        TForm1& f = s.form();
        InterrogationDecoder& d = f.interrogationDecoder();
        for (bool down : {true, false}) {
            d.RawLogFramesLeft = 3; // a recording under way
            d.RawLogFileNo = 17;
            QTest::mouseClick(f.sblog, Qt::LeftButton);
            QCOMPARE(f.sblog->isChecked(), down);
            QCOMPARE(d.RawLogFramesLeft, 20);
            QCOMPARE(d.RawLogFileNo, 0);
        }
        QVERIFY(!f.sblog1->isChecked()); // the two buttons are independent
    }

    // A raw log file that cannot be written (a folder has its name) ends the
    // raw log with one report naming it; the page is listed all the same.
    void failingRawLogEndsAndThePageIsListed() {
        Session s;
        TForm1& f = s.form();
        const QString blocked = f.logDir() + "0.biw";
        QVERIFY(QDir().mkpath(blocked));
        s.start();
        QTest::mouseClick(f.sblog, Qt::LeftButton);
        QVERIFY(f.sblog->isChecked());
        QVERIFY(s.feedPage(modeOnePage(20)));
        expectedErrors = 1;
        QCOMPARE(errorReportCount(), errorsBefore + 1);
        QMessageBox* box = errorBox();
        QVERIFY(box != nullptr);
        QVERIFY2(box->text().contains(blocked), qPrintable(box->text()));
        QVERIFY(!f.sblog->isChecked());
        QCOMPARE(f.interrogationDecoder().RawLogFramesLeft, 0);
        QVERIFY(allModeOneLines(listLines(f).mid(listLines(f).size() - 20)));
        // The next page neither retries nor reports.
        QVERIFY(s.feedPage(modeOnePage(20)));
        QCOMPARE(errorReportCount(), errorsBefore + 1);
        QVERIFY(!QFileInfo::exists(f.logDir() + "1.biw"));
        QVERIFY(QDir(blocked).removeRecursively());
    }

    // --- Status tick -------------------------------------------------------------

    void statusTick_data() {
        QTest::addColumn<int>("transfers");
        QTest::addColumn<int>("groups");
        QTest::addColumn<QString>("panel0");
        QTest::addColumn<QString>("panel1");
        QTest::addColumn<QString>("leds"); // ALed1 .. ALed7
        QTest::newRow("healthy, nothing decoded") << 977 << 0 << "488/sec "
                                                  << "0/sec "
                                                  << "0000000";
        QTest::newRow("975, one group") << 975 << 1 << "488/sec "
                                        << "0/sec "
                                        << "0000000";
        QTest::newRow("two groups") << 0 << 2 << "0/sec "
                                    << "1/sec "
                                    << "1000000";
        QTest::newRow("halves to even") << 3 << 3 << "2/sec "
                                        << "2/sec "
                                        << "1000000";
        QTest::newRow("ALed2 at 22") << 1 << 22 << "0/sec "
                                     << "11/sec "
                                     << "1100000";
        QTest::newRow("21 is not enough") << 0 << 21 << "0/sec "
                                          << "10/sec "
                                          << "1000000";
        QTest::newRow("ALed5 at 162") << 0 << 162 << "0/sec "
                                      << "81/sec "
                                      << "1111100";
        QTest::newRow("ALed7 at 242") << 0 << 242 << "0/sec "
                                      << "121/sec "
                                      << "1111101";
    }
    void statusTick() {
        QFETCH(int, transfers);
        QFETCH(int, groups);
        QFETCH(QString, panel0);
        QFETCH(QString, panel1);
        QFETCH(QString, leds);
        Session s;
        TForm1& f = s.form();
        QCOMPARE(f.StatusBar1->panelText(0), QString());
        const std::vector<unsigned char> silence(size_t(AsyncBufLen) * 1000, 128);
        s.transfers(silence.data(), transfers);
        const auto page = modeOnePage(groups);
        CountingSink sink;
        f.interrogationDecoder().takeBuffer(page.data());
        f.interrogationDecoder().scanPage(f.decoderInputs(), sink);
        QCOMPARE(sink.lines, groups);
        f.datacntrTimer();
        QCOMPARE(f.StatusBar1->panelText(0), panel0);
        QCOMPARE(f.StatusBar1->panelText(1), panel1);
        QCOMPARE(ledStates(f), leds);
        // The tick consumed both counts.
        f.datacntrTimer();
        QCOMPARE(f.StatusBar1->panelText(0), QString("0/sec "));
        QCOMPARE(ledStates(f), QString("0000000"));
    }

    // --- TCP feed ------------------------------------------------------------------

    // Two clients A then B: B gets the feed; when A goes, nobody gets lines
    // until a new client C connects.
    void feedGoesToTheLatestClient() {
        Session s;
        TForm1& f = s.form();
        f.setFeeds(true, false);
        QTcpSocket early;
        early.connectToHost(QHostAddress::LocalHost, FeedPort);
        QVERIFY(!early.waitForConnected(5000)); // nothing listens before START
        s.start();
        QVERIFY(f.isRunning());
        QVERIFY(f.cs1->isListening());
        QCOMPARE(f.cs1->serverPort(), FeedPort);

        QTcpSocket a, b, c;
        QVERIFY(connectClient(a, f));
        QVERIFY(f.ALed6->isActive());
        QVERIFY(connectClient(b, f));
        f.datacntrTimer();
        QVERIFY(f.ALed6->isActive()); // the tick leaves the TCP LED alone
        b.write("ignored\r\n");       // what a client sends has no effect

        const auto page = modeOnePage(20);
        QVERIFY(s.feedPage(page));
        QByteArray got;
        QVERIFY(QTest::qWaitFor([&] { return (got += b.readAll()).count("\r\n") >= 20; }, 5000));
        const QStringList lines = feedLines(got);
        QCOMPARE(lines.size(), 20);
        QVERIFY(allModeOneLines(lines));
        QCOMPARE(lines.last().trimmed(), listLines(f).last()); // the list has it trimmed
        QTest::qWait(100);
        QCOMPARE(a.readAll(), QByteArray());

        a.disconnectFromHost();
        QTRY_VERIFY(f.ClientSocket == nullptr);
        QVERIFY(!f.ALed6->isActive());
        QVERIFY(s.feedPage(page));
        QVERIFY(allModeOneLines(listLines(f).mid(listLines(f).size() - 20)));
        QTest::qWait(100);
        QCOMPARE(b.readAll(), QByteArray());

        QVERIFY(connectClient(c, f));
        QVERIFY(f.ALed6->isActive());
        QVERIFY(s.feedPage(page));
        got.clear();
        QVERIFY(QTest::qWaitFor([&] { return (got += c.readAll()).count("\r\n") >= 20; }, 5000));
        QCOMPARE(feedLines(got).size(), 20);
        QTest::qWait(100);
        QCOMPARE(b.readAll(), QByteArray());
    }

    // A client that never reads: the window keeps less than 64 KiB and one line
    // for it, drops the rest in whole lines and stays well.
    void clientThatNeverReadsLosesLinesNotMemory() {
        Session s;
        TForm1& f = s.form();
        f.setFeeds(true, false);
        s.start();
        SilentClient silent;
        QVERIFY(connectClient(silent, f));
        const auto page = modeOnePage(BusyPageGroups);
        // Enough pages to fill what the system holds one and a half times over.
        const qint64 pageBytes = qint64(BusyPageGroups) * FeedLineBytes;
        const int Pages =
            int((systemHoldsForASilentClient() * 3 / 2 + ClientReserve) / pageBytes) + 2;
        for (int p = 0; p < Pages; ++p) {
            QVERIFY(s.feedPage(page));
            QVERIFY2(f.ClientSocket->bytesToWrite() <= ClientReserve + FeedLineBytes,
                     qPrintable(QString::number(f.ClientSocket->bytesToWrite())));
        }
        const QStringList lines =
            feedLines(readUntilQuiet([&] { return silent.readAvailable(); }, f));
        QVERIFY(allModeOneLines(lines));
        QVERIFY2(lines.size() < Pages * BusyPageGroups, qPrintable(QString::number(lines.size())));
        QVERIFY(f.ClientSocket != nullptr);
    }

    // A page's feed larger than the reserve: what the connection takes at once
    // reaches a reading client, not only the 64 KiB kept for it.
    void busyPageReachesAReadingClientBeyondTheReserve() {
        Session s;
        TForm1& f = s.form();
        f.setFeeds(true, false);
        s.start();
        QTcpSocket reader;
        QVERIFY(connectClient(reader, f));
        QVERIFY(s.feedPage(modeOnePage(BusyPageGroups)));
        const QStringList lines = feedLines(readUntilQuiet([&] { return reader.readAll(); }, f));
        QVERIFY(allModeOneLines(lines));
        QVERIFY2(lines.size() > ClientReserve / FeedLineBytes + 1,
                 qPrintable(QString::number(lines.size())));
    }

    // A peer that opens connection after connection: the server keeps the
    // newest sixteen, closes the older ones itself, and the newest client
    // keeps the feed (the server's close is not a client's disconnect).
    void serverKeepsTheNewestSixteenConnections() {
        Session s;
        TForm1& f = s.form();
        f.setFeeds(true, false);
        s.start();
        std::vector<std::unique_ptr<QTcpSocket>> clients;
        for (int i = 0; i < FeedServer::MaxClients + 4; ++i) {
            clients.push_back(std::make_unique<QTcpSocket>());
            QVERIFY(connectClient(*clients.back(), f));
        }
        QCOMPARE(f.cs1->clientCount(), FeedServer::MaxClients);
        for (int i = 0; i < 4; ++i)
            QTRY_COMPARE(clients[size_t(i)]->state(), QAbstractSocket::UnconnectedState);
        QTest::qWait(100);
        for (size_t i = 4; i < clients.size(); ++i)
            QCOMPARE(clients[i]->state(), QAbstractSocket::ConnectedState);
        QVERIFY(f.ClientSocket != nullptr);
        QVERIFY(f.ALed6->isActive());
        QVERIFY(s.feedPage(modeOnePage(20)));
        QByteArray got;
        QTcpSocket& newest = *clients.back();
        QVERIFY(
            QTest::qWaitFor([&] { return (got += newest.readAll()).count("\r\n") >= 20; }, 5000));
        QCOMPARE(feedLines(got).size(), 20);
    }

    // The feed's client resets its connection while lines are sent: that
    // connection ends with one report naming the call "send"; an orderly
    // close, also one that a page's lines meet, is no error. The pages are
    // listed whole in both cases.
    void feedClientResetIsReportedOnce_data() {
        QTest::addColumn<bool>("reset");
        QTest::newRow("reset") << true;
        QTest::newRow("orderly close") << false;
    }
    void feedClientResetIsReportedOnce() {
        QFETCH(bool, reset);
        Session s;
        TForm1& f = s.form();
        f.setFeeds(true, false);
        s.start();
        SilentClient client;
        QVERIFY(connectClient(client, f));
        QVERIFY(s.feedPage(modeOnePage(20)));
        QCOMPARE(feedLines(readUntilQuiet([&] { return client.readAvailable(); }, f)).size(), 20);
        if (reset) {
            // Lines unread make the end a reset; lines still queued make it
            // one of their send.
            for (int page = 0; page < 20 && f.ClientSocket->bytesToWrite() == 0; ++page)
                QVERIFY(s.feedPage(modeOnePage(BusyPageGroups)));
            QVERIFY(f.ClientSocket->bytesToWrite() > 0);
            client.reset();
        } else {
            client.close();
        }
        for (int page = 0; page < 3; ++page) {
            QVERIFY(s.feedPage(modeOnePage(BusyPageGroups)));
            QVERIFY(allModeOneLines(listLines(f).mid(listLines(f).size() - 20)));
        }
        QTRY_VERIFY(f.ClientSocket == nullptr);
        QVERIFY(!f.ALed6->isActive());
        QTest::qWait(100);
        expectedErrors = reset ? 1 : 0;
        QCOMPARE(errorReportCount(), errorsBefore + expectedErrors);
        if (!reset) return;
        QMessageBox* box = errorBox();
        QVERIFY(box != nullptr);
        QVERIFY2(box->text().startsWith("Socket error on call send, port 31003: "),
                 qPrintable(box->text()));
    }

    void portTakenStopsStart() {
        QTcpServer squatter;
        QVERIFY(squatter.listen(QHostAddress::Any, FeedPort));
        Session s;
        TForm1& f = s.form();
        f.setFeeds(true, false);
        s.start();
        expectedErrors = 1;
        QMessageBox* box = errorBox();
        QVERIFY(box != nullptr);
        QVERIFY2(box->text().contains("31003") && box->text().contains("in use"),
                 qPrintable(box->text()));
        QCOMPARE(f.ColorButton1->text(), QString("START"));
        QVERIFY(!f.isRunning());
        const QStringList lines = listLines(f);
        QVERIFY(lines.contains("Buffer cleared")); // the steps before the server ran
        QVERIFY(!lines.contains("Started ..."));
    }

    // "tcp" and "uvd" are read at the first tick; "run" then starts with the
    // flag set, while a START before the tick opens no server for the run.
    void feedSwitchesAtTheFirstTick_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("startFirst");
        QTest::addColumn<bool>("listening");
        QTest::newRow("-TCP /run") << QStringList{"veltrax", "-TCP", "/run"} << false << true;
        QTest::newRow("/uvd -run") << QStringList{"veltrax", "/uvd", "-run"} << false << true;
        QTest::newRow("START before the tick") << QStringList{"veltrax", "-tcp"} << true << false;
        QTest::newRow("tcp without prefix")
            << QStringList{"veltrax", "tcp", "-run"} << false << false;
    }
    void feedSwitchesAtTheFirstTick() {
        QFETCH(QStringList, args);
        QFETCH(bool, startFirst);
        QFETCH(bool, listening);
        Session s(args);
        TForm1& f = s.form();
        if (startFirst) s.start();
        f.Timer1Timer();
        QVERIFY(!f.Timer1->isActive());
        QVERIFY(f.isRunning());
        QCOMPARE(f.tcpTextFeed() || f.uvdFeed(), listening || startFirst);
        QCOMPARE(f.cs1->isListening(), listening);
        if (!listening) return;
        QTcpSocket client;
        QVERIFY(connectClient(client, f));
    }

    // --- Command-line switches, minimising -------------------------------------------

    void commandLineSwitches_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("fileShown");
        QTest::addColumn<bool>("decimal");
        QTest::newRow("none") << QStringList{"veltrax"} << false << false;
        QTest::newRow("-file") << QStringList{"veltrax", "-file"} << true << false;
        QTest::newRow("/FILE") << QStringList{"veltrax", "/FILE"} << true << false;
        QTest::newRow("-dec") << QStringList{"veltrax", "-dec"} << false << true;
        QTest::newRow("--dec, dec, -dec1")
            << QStringList{"veltrax", "--dec", "dec", "-dec1"} << false << false;
        QTest::newRow("-min") << QStringList{"veltrax", "-min", "-dec"} << false << true;
    }
    void commandLineSwitches() {
        QFETCH(QStringList, args);
        QFETCH(bool, fileShown);
        QFETCH(bool, decimal);
        const bool min = args.contains("-min");
        if (min && QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a notification area is present: the window hides there");
        Session s(args);
        TForm1& f = s.form();
        QVERIFY(showAside(f));
        QVERIFY(s.feedPage(modeOnePage(1, 90)));
        QCOMPARE(listLines(f).last().mid(28, 2), QString("5A")); // hexadecimal before the tick
        f.Timer1Timer();
        QCOMPARE(!f.Panel20->isHidden(), fileShown);
        QVERIFY(!toggleNamed(f, "sclocaltime")->isOn());
        QVERIFY(s.feedPage(modeOnePage(1, 90)));
        QCOMPARE(listLines(f).last().mid(28, 2), QString(decimal ? "90" : "5A"));
        QVERIFY(f.isVisible()); // without a notification area it stays reachable
        QVERIFY(!f.isRunning());
    }

    void minimiseWithoutATrayKeepsBothWindowsReachable() {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("a notification area is present: the windows hide there");
        Session s;
        TForm1& f = s.form();
        QVERIFY(showAside(f));
        s.explorer().move(700, 370);
        f.sbsisex->click();
        QVERIFY(s.explorer().isVisible());
        f.showMinimized();
        QTest::qWait(100);
        QVERIFY(f.isVisible());
        QVERIFY(s.explorer().isVisible());
    }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
