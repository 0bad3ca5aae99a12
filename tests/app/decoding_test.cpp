// The whole program decoding what the simulated receiver sends: its traffic
// scene gives list lines of every kind, and a real recording is decoded too.
// The lines are read back from the list log, as a user would keep them.

#include "app/program_main.h"
#include "capture/callback.h"
#include "capture/rtlsdr_dll.h"
#include "mainwindow/tform1.h"
#include "support/program_run.h"
#include "widgets/error_report.h"
#include "widgets/tcolorbutton.h"
#include "widgets/tscswitchtoggle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <memory>

using namespace veltrax;

namespace {

struct Run : test_support::ProgramRun {

    // Runs the receiver for the given number of decoded pages with the list
    // log on and returns the lines the log received.
    QStringList listFor(int pages) {
        TForm1& f = form();
        f.sblog1->click(); // list log on
        QTest::mouseClick(f.ColorButton1, Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return f.frameCount() >= pages; }, 60000)) return {};
        f.sblog1->click(); // off: the rest of the list goes in
        QFile log(f.listLogPath());
        if (!log.open(QIODevice::ReadOnly)) return {};
        const QStringList lines = QString::fromLatin1(log.readAll()).split("\r\n");
        log.close();
        QFile::remove(f.listLogPath());
        return lines;
    }
};

// The kinds of the list lines (lines with a time after the kind).
QSet<QString> kindsOf(const QStringList& lines) {
    QSet<QString> kinds;
    for (const QString& l : lines)
        if (l.size() > 28 && l[5] == ':' && l[8] == ':') kinds.insert(l.left(3));
    return kinds;
}

} // namespace

class DecodingTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        qunsetenv("VELTRAX_SIM_IQ");
        qunsetenv("VELTRAX_SIM_LOOP");
        qputenv("VELTRAX_SIM_SPEED", "4");
    }

    void sceneGivesEveryKind() {
        Run run;
        // The UVD reply switches start off: switch them on as a user would.
        for (const char* name : {"sc3k1", "sc3k2", "sc3k3", "sc3k4"})
            QTest::mouseClick(run.form().cell(name)->toggle, Qt::LeftButton);
        const QStringList lines = run.listFor(30);
        const QSet<QString> kinds = kindsOf(lines);
        const QStringList expected = {
            "A- ", "A= ", "A+ ", "a- ", "a= ", "a+ ", "s- ", "s= ", "s+ ", "C- ",
            "c- ", "c= ", "c+ ", "S> ", "S< ", "1  ", "2  ", "X  ", "Y  ", "1K ",
            "1A ", "2K ", "2C ", "3K ", "4K ", "K1 ", "K2 ", "K3 ", "K4 "};
        for (const QString& k : expected)
            QVERIFY2(kinds.contains(k),
                     qPrintable("no \"" + k + "\" line among " + QString::number(lines.size())));
        // Read replies carry their code on a second line.
        QVERIFY(
            lines.filter(QRegularExpression("^K[1-4]  {25}UVD \\{[0-9A-F]{3}\\} => A:")).size() >
            0);
        QVERIFY(lines.filter(QRegularExpression(" \\*\\*\\*\\*$")).size() > 0);
    }

    // "Raw Log" writes the next 20 decoded pages as 0.biw .. 19.biw and then
    // releases itself. A file that cannot be written ends the raw log with one
    // report while the decoding goes on; the next click records anew.
    void rawLogRecordsTwentyPagesAndEndsOnAFailedFile() {
        qputenv("VELTRAX_SIM_SPEED", "8");
        const QDir dir(QCoreApplication::applicationDirPath());
        for (int n = 0; n < 20; ++n)
            QFile::remove(dir.filePath(QString::number(n) + ".biw"));
        QVERIFY(dir.mkpath("0.biw")); // a folder where the first file should go
        Run run;
        TForm1& f = run.form();
        const int errors = errorReportCount();
        f.sblog->click();
        QVERIFY(f.sblog->isChecked());
        QTest::mouseClick(f.ColorButton1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!f.sblog->isChecked(), 20000);
        QCOMPARE(errorReportCount(), errors + 1);
        QCOMPARE(f.interrogationDecoder().RawLogFramesLeft, 0);
        const int64_t frames = f.frameCount();
        QTRY_VERIFY_WITH_TIMEOUT(f.frameCount() > frames + 2, 20000);
        QCOMPARE(errorReportCount(), errors + 1);

        QVERIFY(QDir(dir.filePath("0.biw")).removeRecursively());
        f.sblog->click();
        QTRY_VERIFY_WITH_TIMEOUT(!f.sblog->isChecked(), 30000);
        for (int n = 0; n < 20; ++n) {
            QFile page(dir.filePath(QString::number(n) + ".biw"));
            QVERIFY2(page.exists(), qPrintable(page.fileName()));
            QCOMPARE(page.size(), qint64(2048000));
            page.remove();
        }
        QVERIFY(!QFile::exists(dir.filePath("20.biw")));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "errorReport") w->close();
    }

    void recordingIsDecoded() {
        const QString recording = qEnvironmentVariable("VELTRAX_TEST_RECORDING");
        if (!QFile::exists(recording)) QSKIP(qPrintable("no recording at " + recording));
        qputenv("VELTRAX_SIM_IQ", recording.toUtf8());
        qputenv("VELTRAX_SIM_LOOP", "1");
        Run run;
        const QStringList lines = run.listFor(6);
        // Mode S replies on 1090 MHz are no interrogations: with "All modes" on
        // they are listed, named by what their pulses resemble.
        QVERIFY2(kindsOf(lines).size() >= 1, qPrintable(QString::number(lines.size())));
        QVERIFY(lines.size() > 50);
    }
};

QTEST_MAIN(DecodingTest)
#include "decoding_test.moc"
