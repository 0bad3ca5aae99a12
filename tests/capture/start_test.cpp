// START through the simulated receiver and through the scripted library: every
// report line in order, the stops, the gain choice, the tuned flag; and the
// buffer hand-over as the main window sees it.

#include "capture/callback.h"
#include "fake_rtlsdr.h"
#include "mainwindow/tform1.h"
#include "widgets/error_report.h"
#include "widgets/tcolorbutton.h"

#include "widgets/tmemo.h"
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <memory>
#include <thread>

using namespace veltrax;

namespace {

// Number of lines at the top of the memo that are there before any report line; reportLines() cuts
// them off. It must change together with the banner, or every comparison of whole lists shifts.
constexpr int BannerLines = 5;

// The list below the banner.
QStringList reportLines(TForm1& f) {
    QStringList all = f.Memo1->toPlainText().split(QLatin1Char('\n'));
    return all.mid(BannerLines);
}

// Path of the simulated receiver library, taken from the environment of the test run; it is an
// empty string when the variable is not set.
QString simPath() {
    return qEnvironmentVariable("VELTRAX_SIMRTL");
}

// Owns what a form needs in a test. The form is declared last and so destroyed first, while the
// hand-over and the table it was given still exist. The library is only referenced, so each test
// declares it before its Rig.
struct Rig {
    std::unique_ptr<CaptureHandOver> handOver = std::make_unique<CaptureHandOver>();
    AltitudeCodeTable table{};
    std::unique_ptr<TForm1> form;
    explicit Rig(ReceiverLibrary& lib, QStringList args = {QStringLiteral("veltrax")}) {
        form = std::make_unique<TForm1>(lib, *handOver, table, std::move(args));
    }
    ~Rig() {
        // End the read before the buffers go.
        handOver->requestStop();
        // qWait() runs the event loop, so the main thread can still handle what the ending read
        // posts to it. The wait is bounded at 300 times 10 ms, about three seconds, so a read that
        // does not end cannot hang the test run.
        for (int i = 0; i < 300 && form->captureStreaming(); ++i)
            QTest::qWait(10);
    }
    // Calls the click handler directly. The handler goes by the button's caption, so a second call
    // on a running form acts as STOP.
    void start() { form->BitBtn1Click(form->ColorButton1); }
};

// The 29 steps in tenths of a dB, in the order of the "Gains:" line. Index 13 is 229, the middle
// item that the fallback test expects.
const QStringList r820tGains = {"0",   "9",   "14",  "27",  "37",  "77",  "87",  "125",
                                "144", "157", "166", "197", "207", "229", "254", "280",
                                "297", "328", "338", "364", "372", "386", "402", "421",
                                "434", "439", "445", "480", "496"};

} // namespace

class StartTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test runs this before each test function and again before each data row, so neither a
    // scripted failure nor a simulator variable reaches the next case, even when a test stopped
    // early.
    void init() {
        fake::reset();
        qunsetenv("VELTRAX_SIM_FAIL");
        qunsetenv("VELTRAX_SIM_IQ");
        qunsetenv("VELTRAX_SIM_SPEED");
    }

    void successThroughTheSimulatedReceiver() {
        RtlSdrDll lib(simPath().toStdString());
        Rig rig(lib);
        // 49.6 dB is 496 tenths, the last of the 29 steps. It is found in the table, so no
        // fallback line appears among the expected ones.
        rig.form->setGainDb(49.6);
        rig.start();
        // The whole list is compared, so an added, missing or moved line fails the test. The gain
        // line appears twice: once from the gain step, and once when the "Tuner AGC" button's
        // state is applied.
        const QStringList expected = {
            "Started...",
            "1 RTLSDR device(s) found.",
            "Index:0;  Mfr:\"Veltrax\"; Prod:\"Simulated RTL2832U\"; Ser\":00000001\"",
            "Device:\"Simulated RTL2832U\"",
            "", // the handle's value, checked below
            "Tuner type: \"Rafael R820T\"",
            "RTL Xtal Freq:   \"28800000 Hz\"",
            "TUNER Xtal Freq: \"28800000 Hz\"",
            "Mfr:\"Veltrax\"; Prod:\"Simulated RTL2832U\"; Ser\":00000001\"",
            "Gains: " + r820tGains.join(','),
            "Gain: 49.6 dB",
            "Sample rate: 2000000 S/s",
            "RTL AGC set OFF",
            "Gain: 49.6 dB", // "Tuner AGC" up re-applies the track bar's gain
            "Freq correction: 0 ppm",
            "Freq set: \"1030000000 Hz\"",
            "Buffer cleared",
            "Started ...",
        };
        QStringList lines = reportLines(*rig.form);
        // The size is checked first because lines[4] is indexed next. That entry holds a handle
        // value that differs between runs, so only its frame is checked and it is then blanked to
        // match the placeholder.
        QCOMPARE(lines.size(), expected.size());
        QVERIFY(lines[4].startsWith("Device opened: \"") && lines[4].endsWith('"'));
        lines[4].clear();
        QCOMPARE(lines, expected);

        TForm1& f = *rig.form;
        QCOMPARE(f.ColorButton1->text(), QString("STOP"));
        QCOMPARE(f.ColorButton1->backColor(), QColor(0, 128, 0));
        QCOMPARE(f.ColorButton1->foreColor(), QColor(0, 128, 0));
        QCOMPARE(f.ColorButton1->hoverColor(), QColor(255, 0, 0));
        QVERIFY(f.windowTitle().endsWith(" - Rafael R820T - Veltrax - Simulated RTL2832U"));
        QVERIFY(f.isRunning());
        QVERIFY(f.bu740->isEnabled());
        QCOMPARE(f.tunedFlag(), TunedFlag::Black);
        QCOMPARE(f.cbgain->count(), 29);
        QCOMPARE(f.cbgain->itemText(13), QString("22.9 dB"));
        // The track bar counts from 1 while the list counts from 0, so position 29 stands for item
        // 28.
        QCOMPARE(f.tbgain->minimum(), 1);
        QCOMPARE(f.tbgain->maximum(), 29);
        QCOMPARE(f.tbgain->value(), 29);
        QCOMPARE(f.sampleRate(), 2000000);

        // Buffers stream in on the capture thread and wake the decoder.
        QTRY_VERIFY_WITH_TIMEOUT(f.frameCount() >= 2, 5000);
        QVERIFY(f.lastDecodedBuffer() >= 0);
        QCOMPARE(errorReportCount(), 0);
    }

    // A stick unplugged while streaming: the read ends without a report and the
    // program stays usable.
    void unpluggedStickEndsTheReadQuietly() {
        // Both variables are set before the library object exists, so they are in place whenever
        // the simulator reads them.
        qputenv("VELTRAX_SIM_FAIL", "unplug");
        qputenv("VELTRAX_SIM_SPEED", "20");
        RtlSdrDll lib(simPath().toStdString());
        Rig rig(lib);
        rig.form->setGainDb(49.6);
        const int errors = errorReportCount();
        rig.start();
        const qsizetype lines = reportLines(*rig.form).size();
        QTRY_VERIFY(!rig.form->captureStreaming());
        QTRY_COMPARE(rig.form->frameCount(), 1); // 300 transfers: one whole buffer
        // A buffer takes 250 transfers, as the hand-over test below shows, so 300 leave 50 over.
        // The pause gives a wrongly delivered partial buffer time to show up as a second frame.
        QTest::qWait(50);
        QCOMPARE(rig.form->frameCount(), 1);
        QCOMPARE(reportLines(*rig.form).size(), lines);
        QCOMPARE(errorReportCount(), errors);
        // The end of the read does not close the tuning path: the button still sets the frequency
        // and reports it.
        rig.form->bu740->click();
        QCOMPARE(reportLines(*rig.form).last(), QString("Freq set: \"740000000 Hz\""));
        qunsetenv("VELTRAX_SIM_SPEED");
    }

    // START's early stops and their lines.
    void earlyStops_data() {
        QTest::addColumn<QString>("fail");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no device")
            << "nodevice" << QStringList{"Started...", "No RTLSDR device found."};
        // The only device has unreadable strings, so there is no other to turn to and START ends
        // without a "Device:" line.
        QTest::newRow("strings unreadable")
            << "strings0"
            << QStringList{"Started...", "1 RTLSDR device(s) found.",
                           "Index:0; Cannot read device info:-1"};
        QTest::newRow("open fails")
            << "open"
            << QStringList{
                   "Started...", "1 RTLSDR device(s) found.",
                   "Index:0;  Mfr:\"Veltrax\"; Prod:\"Simulated RTL2832U\"; Ser\":00000001\"",
                   "Device:\"Simulated RTL2832U\"", "Device:0; Cannot open:-1"};
    }
    void earlyStops() {
        QFETCH(QString, fail);
        QFETCH(QStringList, expected);
        qputenv("VELTRAX_SIM_FAIL", fail.toUtf8());
        RtlSdrDll lib(simPath().toStdString());
        Rig rig(lib);
        // Differs from the 2000000 S/s that a completed START leaves behind, so the check below
        // can tell a kept value from an overwritten one.
        rig.form->setSampleRate(1024000);
        rig.start();
        QCOMPARE(reportLines(*rig.form), expected);
        QCOMPARE(rig.form->ColorButton1->text(), QString("START"));
        QVERIFY(!rig.form->isRunning());
        QVERIFY(!rig.form->bu740->isEnabled());
        // The stored sample rate is kept for the settings save.
        QCOMPARE(rig.form->sampleRate(), 1024000);

        // A later START tries again from the first step.
        qunsetenv("VELTRAX_SIM_FAIL");
        rig.form->setGainDb(49.6);
        // The same form is started again, so the earlier stop must have left the caption at START
        // and no half-finished state behind.
        rig.start();
        QCOMPARE(rig.form->ColorButton1->text(), QString("STOP"));
        QVERIFY(reportLines(*rig.form).endsWith("Started ..."));
    }

    void missingLibraries_data() {
        QTest::addColumn<int>("missing");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("receiver") << 0 << QStringList{"Started...", "Cannot find rtlsdr.dll."};
        QTest::newRow("usb") << 1 << QStringList{"Started...", "Cannot find libusb-1.0.dll."};
    }
    // The conditional yields the flag itself, not a copy, so the assignment clears exactly one of
    // the two. Either missing library ends START right after its first line, with the caption
    // unchanged.
    void missingLibraries() {
        QFETCH(int, missing);
        QFETCH(QStringList, expected);
        (missing == 0 ? fake::script().receiverPresent : fake::script().usbPresent) = false;
        fake::Library lib;
        Rig rig(lib);
        rig.start();
        QCOMPARE(reportLines(*rig.form), expected);
        QCOMPARE(rig.form->ColorButton1->text(), QString("START"));
    }

    // Uses the real loader with a path that does not exist, to show that a failed load gives the
    // same line as the scripted absence above.
    void missingReceiverFileIsAFailedProbe() {
        RtlSdrDll lib("/nonexistent/librtlsdr.so.0");
        Rig rig(lib);
        rig.start();
        QCOMPARE(reportLines(*rig.form), (QStringList{"Started...", "Cannot find rtlsdr.dll."}));
    }

    // Unlike the other two libraries, a missing C runtime costs only a line: it comes second, and
    // START still runs to its last line.
    void missingCRuntimeIsReportedAndStartGoesOn() {
        fake::script().cRuntimePresent = false;
        fake::Library lib;
        Rig rig(lib);
        rig.start();
        const QStringList lines = reportLines(*rig.form);
        QCOMPARE(lines.value(1), QString("Cannot find msvc100.dll."));
        QCOMPARE(lines.last(), QString("Started ..."));
    }

    // The error -7 on device 0 must move the search on to device 1, and everything after that, the
    // caption included, has to come from the second device.
    void secondDeviceIsTakenWhenTheFirstIsUnreadable() {
        fake::Device unreadable;
        unreadable.stringsResult = -7;
        fake::Device second;
        second.manufacturer = "NooElec";
        second.name = "NESDR";
        fake::script().devices = {unreadable, second};
        fake::Library lib;
        Rig rig(lib);
        rig.start();
        const QStringList lines = reportLines(*rig.form);
        QCOMPARE(lines.mid(0, 5),
                 (QStringList{"Started...", "2 RTLSDR device(s) found.",
                              "Index:0; Cannot read device info:-7",
                              "Index:1;  Mfr:\"NooElec\"; Prod:\"RTL2838UHIDIR\"; Ser\":00000001\"",
                              "Device:\"NESDR\""}));
        // Only the start is compared, since the handle value is not known in advance.
        QVERIFY(lines.value(5).startsWith("Device opened: "));
        QVERIFY(rig.form->windowTitle().endsWith(" - Rafael R820T - NooElec - NESDR"));
    }

    // 24.0 dB is 240 tenths, which is not in the table. 29 div 2 gives the 14th item, index 13,
    // which is 22.9 dB. The stored gain is overwritten with that value, and list and track bar
    // follow at 13 and 14.
    void storedGainThatIsNoStepFallsBackToTheMiddleItem() {
        RtlSdrDll lib(simPath().toStdString());
        Rig rig(lib);
        rig.form->setGainDb(24.0);
        rig.start();
        const QStringList lines = reportLines(*rig.form);
        // The pattern has to cover the whole line, because indexOf() on a string list looks for an
        // exact match; hence the trailing ".*".
        const int gains = lines.indexOf(QRegularExpression("^Gains: .*"));
        QVERIFY(gains > 0);
        // value() gives an empty string past the end of the list, so a missing line fails the
        // comparison instead of stopping the program.
        QCOMPARE(lines.value(gains + 1), QString("Cannot find gain. Gain adjusted to: 22.9 dB"));
        QCOMPARE(lines.value(gains + 2), QString("Gain: 22.9 dB"));
        QCOMPARE(rig.form->gainDb(), 22.9);
        QCOMPARE(rig.form->cbgain->currentIndex(), 13);
        QCOMPARE(rig.form->tbgain->value(), 14);
    }

    // With one step, 1 div 2 is 0 and names no item, so the gain step neither selects nor reports
    // a fallback. The gain of 50 tenths is set exactly once, later in START.
    void tunerWithOneGainSelectsNoItemAtTheGainStep() {
        fake::script().gains = {50};
        fake::Library lib;
        Rig rig(lib);
        rig.start();
        const QStringList lines = reportLines(*rig.form);
        QVERIFY(lines.contains("Gains: 50"));
        QVERIFY(!lines.join('\n').contains("Cannot find gain"));
        QCOMPARE(rig.form->cbgain->count(), 1);
        QCOMPARE(rig.form->tbgain->minimum(), 1);
        QCOMPARE(rig.form->tbgain->maximum(), 1);
        // Only "Tuner AGC" up applies the track bar's single step.
        QCOMPARE(lines.filter(QRegularExpression("^Gain: ")), QStringList{"Gain: 5 dB"});
        QCOMPARE(fake::script().gainsSet, std::vector<int>{50});
    }

    // The five entries shrink to -10, 40 and 70. The stored 7.0 dB must be looked up in this
    // shortened list, or the item index would be off by the two dropped zeros.
    void zeroEntriesAreNotListed() {
        fake::script().gains = {-10, 0, 40, 0, 70};
        fake::Library lib;
        Rig rig(lib);
        rig.form->setGainDb(7.0);
        rig.start();
        QCOMPARE(rig.form->cbgain->count(), 3);
        QCOMPARE(rig.form->cbgain->itemText(0), QString("-1.0 dB"));
        QVERIFY(reportLines(*rig.form).contains("Gains: -10,40,70"));
        QCOMPARE(rig.form->cbgain->currentText(), QString("7.0 dB"));
        // front() is the first gain START sent to the receiver, so no other value may have been
        // set before the stored one.
        QCOMPARE(fake::script().gainsSet.front(), 70);
    }

    // Type 9 was read but has no name, which differs from type 0, the failed read. The caption
    // keeps its place for the name, hence the two spaces between the dashes.
    void unknownTunerTypeHasAnEmptyName() {
        fake::script().tunerType = 9;
        fake::Library lib;
        Rig rig(lib);
        rig.start();
        QVERIFY(reportLines(*rig.form).contains("Tuner type: \"\""));
        QVERIFY(rig.form->windowTitle().endsWith(" -  - Realtek - Generic RTL2832U OEM"));
    }

    // Six calls fail in one run, and none of them may end START or raise an error report; each
    // costs only its own line.
    void failedCallsAreReportedAndStartGoesOn() {
        fake::script().tunerType = 0;
        fake::script().xtalResult = -2;
        fake::script().usbStringsResult = -3;
        fake::script().gainsResult = -4;
        fake::script().sampleRateRead = 0;
        fake::script().resetResult = -5;
        fake::Library lib;
        Rig rig(lib);
        rig.form->butuneragc->setChecked(true); // with the gain box empty, only AUTO works
        rig.start();
        const QStringList lines = reportLines(*rig.form);
        for (const char* line :
             {"Cannot read tuner type:0", "Cannot read XTAL freqs:-2", "Cannot read device info:-3",
              "Cannot read tuner gains:-4", "Cannot read sample rate:0", "Tuner gain set to AUTO",
              "Cannot clear buffer-5"})
            QVERIFY2(lines.contains(line), line);
        QCOMPARE(lines.last(), QString("Started ..."));
        QCOMPARE(errorReportCount(), 0);
    }

    // The gains cannot be read, so the gain box stays empty. With "Tuner AGC" up, START re-applies
    // the gain from that box, and converting the empty text fails. The caption must still read
    // START afterwards.
    void emptyGainBoxWithTunerAgcUpEndsStartWithTheConversionError() {
        fake::script().gainsResult = -4;
        fake::Library lib;
        Rig rig(lib);
        const int before = errorReportCount();
        // The error leaves the handler, which is called directly here, so guarded() is needed to
        // turn it into the one report counted below.
        guarded([&] { rig.start(); });
        QCOMPARE(errorReportCount(), before + 1);
        QCOMPARE(rig.form->ColorButton1->text(), QString("START"));
        QVERIFY(!reportLines(*rig.form).contains("Started ..."));
    }

    void failedTuningTurnsThePanelOrangeAndLocksTheGain() {
        qputenv("VELTRAX_SIM_FAIL", "freq");
        RtlSdrDll lib(simPath().toStdString());
        Rig rig(lib);
        rig.form->setGainDb(49.6);
        rig.start();
        TForm1& f = *rig.form;
        QVERIFY(reportLines(f).contains("Cannot set freq:-1"));
        QCOMPARE(f.tunedFlag(), TunedFlag::Orange);
        QCOMPARE(f.Panel1->palette().color(QPalette::Window), QColor(255, 128, 0));
        const qsizetype before = reportLines(f).size();
        // On a tuned receiver this would select item 4 and report a gain, as the next test shows.
        // While the flag is orange, neither the track bar nor the list may set or store one.
        f.tbgain->setValue(5);
        f.cbgainChange(f.cbgain);
        QCOMPARE(reportLines(f).size(), before);
        QCOMPARE(f.gainDb(), 49.6);
        // The AGC buttons still act.
        f.burtlagc->click();
        QCOMPARE(reportLines(f).last(), QString("RTL AGC set ON"));
        f.butuneragc->click();
        QCOMPARE(reportLines(f).last(), QString("Tuner gain set to AUTO"));
    }

    // The track bar and the list move each other, so every change is checked for exactly one
    // report line. If one control's update triggered the other's handler in full, the gain would
    // be set twice.
    void gainControlsAfterStart() {
        fake::Library lib;
        Rig rig(lib);
        rig.form->setGainDb(1.4);
        rig.start();
        TForm1& f = *rig.form;
        // 1.4 dB is 14 tenths, the third step, so the index is 2.
        QCOMPARE(f.cbgain->currentIndex(), 2);
        qsizetype n = reportLines(f).size();
        // Choosing the item already selected sets nothing.
        f.cbgainChange(f.cbgain);
        QCOMPARE(reportLines(f).size(), n);
        // The track bar at 5 selects the fifth item and sets its gain once.
        f.tbgain->setValue(5);
        QCOMPARE(f.cbgain->currentIndex(), 4);
        QCOMPARE(reportLines(f).mid(n), QStringList{"Gain: 3.7 dB"});
        QCOMPARE(fake::script().gainsSet.back(), 37);
        // A choice in the list sets the gain once and moves the track bar.
        n = reportLines(f).size();
        // Changing the index from code stands in for the user's choice, and the handler is then
        // called by hand. Item 1 is 9 tenths, so the track bar goes to 2.
        f.cbgain->setCurrentIndex(1);
        f.cbgainChange(f.cbgain);
        QCOMPARE(reportLines(f).mid(n), QStringList{"Gain: 0.9 dB"});
        QCOMPARE(f.tbgain->value(), 2);
        // "Tuner AGC" down disables the gain controls; up re-applies the gain.
        f.butuneragc->click();
        QVERIFY(!f.tbgain->isEnabled() && !f.cbgain->isEnabled());
        // Mode 0 hands the gain to the tuner and mode 1 takes it back to manual, which is why the
        // stored gain has to be applied again after the button comes up.
        QCOMPARE(fake::script().gainModes.back(), 0);
        f.butuneragc->click();
        QVERIFY(f.tbgain->isEnabled() && f.cbgain->isEnabled());
        QCOMPARE(fake::script().gainModes.back(), 1);
        QCOMPARE(reportLines(f).last(), QString("Gain: 0.9 dB"));
        f.burtlagc->click();
        QCOMPARE(fake::script().agcModes.back(), 1);
    }

    void toggle740() {
        fake::Library lib;
        Rig rig(lib);
        TForm1& f = *rig.form;
        QVERIFY(!f.bu740->isEnabled());
        // click() does nothing on a disabled button, so the handler is called directly to prove
        // that it has its own check.
        f.bu740Click(f.bu740); // before START: nothing
        QVERIFY(fake::script().frequencies.empty());
        rig.start();
        f.bu740->click();
        QCOMPARE(f.frequency(), 740000000u);
        QCOMPARE(reportLines(f).last(), QString("Freq set: \"740000000 Hz\""));
        // 740 has one digit fewer than 1030, so the first digit label is blanked with a space.
        QCOMPARE(f.digitLabels[0]->text(), QString(" "));
        f.bu740->click();
        QCOMPARE(f.frequency(), 1030000000u);
        // The first entry comes from START itself and the other two from the clicks; the call
        // before START left none.
        QCOMPARE(fake::script().frequencies,
                 (std::vector<uint32_t>{1030000000u, 740000000u, 1030000000u}));
    }

    void releasingTunerAgcBeforeStartReportsTheConversionError() {
        fake::Library lib;
        Rig rig(lib);
        const int before = errorReportCount();
        // setChecked() does not emit clicked(), so the button goes down without running the click
        // handler; the click that follows brings it up and does run it.
        rig.form->butuneragc->setChecked(true);
        rig.form->butuneragc->click(); // now up: re-applies the gain of an empty box
        QCOMPARE(errorReportCount(), before + 1);
        // The failed conversion must not leave the gain controls disabled.
        QVERIFY(rig.form->tbgain->isEnabled());
        rig.form->burtlagc->click();
        QCOMPARE(reportLines(*rig.form).last(), QString("RTL AGC set ON"));
    }

    // STOP: with "exitdialog" it asks first; No changes nothing, Yes stops the read.
    void stopAsksWithExitDialog_data() {
        // The rows fix how the switch is recognised: one "/" or "-" in front, in either case. A
        // double dash is not the switch, so STOP then acts without asking.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("answer"); // 0: no box expected
        QTest::addColumn<bool>("stops");
        QTest::newRow("no switch") << QStringList{"veltrax"} << 0 << true;
        QTest::newRow("No") << QStringList{"veltrax", "/EXITDIALOG"} << int(QMessageBox::No)
                            << false;
        QTest::newRow("Yes") << QStringList{"veltrax", "-exitdialog"} << int(QMessageBox::Yes)
                             << true;
        QTest::newRow("not the switch") << QStringList{"veltrax", "--exitdialog"} << 0 << true;
    }
    void stopAsksWithExitDialog() {
        QFETCH(QStringList, args);
        QFETCH(int, answer);
        QFETCH(bool, stops);
        fake::Library lib;
        Rig rig(lib, args);
        rig.start();
        // STOP is only meaningful once the read is running, and the read starts on another thread,
        // so the test waits for it.
        QTRY_VERIFY(rig.form->captureStreaming());
        QString asked;
        // The answer has to be scheduled before STOP is pressed, because the modal box blocks that
        // call. The box runs its own event loop, in which this timer fires and clicks the button.
        QTimer::singleShot(100, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            asked = box->windowTitle() + "|" + box->text();
            box->button(static_cast<QMessageBox::StandardButton>(answer))->click();
        });
        rig.start(); // the caption reads STOP
        QCOMPARE(asked, answer != 0 ? QString("veltrax|Are you sure to exit?") : QString());
        if (stops) {
            QTRY_VERIFY(!rig.form->captureStreaming());
        } else {
            // A stop would take effect only after a while, so the pause gives a wrong one time to
            // show before the read is checked to be still running.
            QTest::qWait(50);
            QVERIFY(rig.form->captureStreaming());
            QCOMPARE(rig.form->ColorButton1->text(), QString("STOP"));
        }
    }

    // Two buffers completed while the main thread is busy give one decoder run,
    // on the newer; the next buffer gives exactly one more.
    void handOverSkipsBuffersCompletedWhileBusy() {
        fake::Library lib;
        Rig rig(lib);
        TForm1& f = *rig.form;
        std::vector<unsigned char> transfer(AsyncBufLen, 0);
        // Delivers transfers as a capture thread would, with the hand-over as the context pointer.
        // No START is needed, as the form takes its buffers from the same hand-over.
        auto feed = [&](int transfers) {
            std::thread capture([&] {
                for (int i = 0; i < transfers; ++i)
                    CaptureHandOver::SampleCallback(transfer.data(), AsyncBufLen,
                                                    rig.handOver.get());
            });
            capture.join(); // the main thread handles no event meanwhile
        };
        // 500 transfers fill buffers 0 and 1. The frame count stays 0 because the decoder runs
        // from the main thread's event loop, which has not run yet.
        feed(500);
        QCOMPARE(f.frameCount(), 0);
        QTest::qWait(50);
        QCOMPARE(f.frameCount(), 1);
        // Both completed buffers were waiting, and only the newer one, index 1, is decoded; buffer
        // 0 is skipped.
        QCOMPARE(f.lastDecodedBuffer(), 1);
        QTest::qWait(30);
        // A wake-up left over from the skipped buffer would show here as a second run.
        QCOMPARE(f.frameCount(), 1);
        feed(250);
        QTRY_COMPARE(f.frameCount(), 2);
        QCOMPARE(f.lastDecodedBuffer(), 2);
    }
};

// The class is declared in this source file, so its generated moc code has to be included here,
// after the declaration.
QTEST_MAIN(StartTest)
#include "start_test.moc"
