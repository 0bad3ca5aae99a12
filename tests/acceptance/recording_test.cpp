// A real recording (2 Msps 8-bit I/Q of 1090 MHz traffic) looped through the
// simulated receiver at real time for a minute, the whole program in this
// process: it is decoded, the transfer rate in the status bar reads 488, and
// no buffer is skipped.

#include "mainwindow/core/status_display.h"
#include "mainwindow/tform1.h"
#include "support/program_run.h"
#include "widgets/tcolorbutton.h"
#include "widgets/tstatusbar.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <vector>

using namespace veltrax;

class RecordingTest : public QObject {
    Q_OBJECT
  private slots:
    void loopedAtRealTimeForAMinute() {
        const QString recording = qEnvironmentVariable("VELTRAX_TEST_RECORDING");
        if (!QFile::exists(recording))
            QSKIP(qPrintable("the recording is not there: " + recording));
        qputenv("VELTRAX_SIM_IQ", recording.toUtf8());
        qputenv("VELTRAX_SIM_LOOP", "1");
        qputenv("VELTRAX_SIM_SPEED", "1");
        test_support::ProgramRun run;
        TForm1& f = run.form();

        // Each status tick with its time and the two panels it just wrote.
        struct Tick {
            qint64 ns;
            QString transfers, groups;
        };
        std::vector<Tick> ticks;
        QElapsedTimer clock;
        clock.start();
        auto* datacntr = f.findChild<QTimer*>(QStringLiteral("datacntr"));
        QVERIFY(datacntr != nullptr);
        connect(datacntr, &QTimer::timeout, this, [&] {
            ticks.push_back(
                {clock.nsecsElapsed(), f.StatusBar1->panelText(0), f.StatusBar1->panelText(1)});
        });

        // START after the command line's first tick: its one-second pause
        // holds the decoder, and a buffer is skipped then by design.
        auto* timer1 = f.findChild<QTimer*>(QStringLiteral("Timer1"));
        QVERIFY(timer1 != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!timer1->isActive(), 10000);
        QTest::mouseClick(f.ColorButton1, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return f.frameCount() >= 1; }, 10000));
        const qint64 firstNs = clock.nsecsElapsed();
        const size_t ticksBefore = ticks.size();

        // Every decoded buffer is the one after the last: 0, 1, 2, 0, ...
        int64_t frames = f.frameCount();
        int buffer = f.lastDecodedBuffer();
        while (clock.nsecsElapsed() - firstNs < 60'000'000'000LL) {
            QTest::qWait(2);
            if (f.frameCount() == frames) continue;
            const QString at = QString("page %1 at %2 s")
                                   .arg(f.frameCount())
                                   .arg(double(clock.nsecsElapsed() - firstNs) / 1e9);
            QVERIFY2(f.frameCount() == frames + 1, qPrintable(at));
            QVERIFY2(f.lastDecodedBuffer() == (buffer + 1) % 3, qPrintable("skipped before " + at));
            frames = f.frameCount();
            buffer = f.lastDecodedBuffer();
        }
        const double pagesDue = double(clock.nsecsElapsed() - firstNs) / 512e6;
        const int64_t decoded = f.frameCount() - 1;
        qInfo("%lld pages decoded after the first, %.1f due at real time", (long long)decoded,
              pagesDue);
        QVERIFY(decoded >= int64_t(pagesDue) - 1);

        // The ticks of the minute. 8,192-byte transfers come at 488.28 a
        // second: a tick of exactly 2 s counts 976 or 977 of them and reads
        // 488. A tick that comes late or early reads what its own length
        // allows, one transfer more or less at its ends.
        int reads488 = 0, decodedTicks = 0;
        for (size_t i = ticksBefore + 1; i < ticks.size(); ++i) {
            const double ms = double(ticks[i].ns - ticks[i - 1].ns) / 1e6;
            const double transfers = ms * 4e6 / 8192 / 1000;
            QStringList allowed;
            for (int n = int(std::floor(transfers)) - 1; n <= int(std::ceil(transfers)) + 1; ++n)
                allowed << QString::fromStdString(ratePanelText(n));
            QVERIFY2(
                allowed.contains(ticks[i].transfers),
                qPrintable(
                    QString("tick %1 after %2 ms: \"%3\"").arg(i).arg(ms).arg(ticks[i].transfers)));
            if (ticks[i].transfers == QStringLiteral("488/sec ")) ++reads488;
            if (ticks[i].groups.trimmed() != QStringLiteral("0/sec")) ++decodedTicks;
        }
        const int minuteTicks = int(ticks.size() - ticksBefore - 1);
        qInfo("%d ticks, %d of them \"488/sec\"; groups listed in %d", minuteTicks, reads488,
              decodedTicks);
        QVERIFY(minuteTicks >= 28);
        QVERIFY(reads488 * 4 >= minuteTicks * 3);
        QCOMPARE(decodedTicks, minuteTicks); // the recording's groups in every tick
    }
};

QTEST_MAIN(RecordingTest)
#include "recording_test.moc"
