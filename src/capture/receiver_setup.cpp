// START and STOP, tuning, gain and AGC: the main window's receiver handlers.
// Each receiver step writes one line into the list; a failed call whose result
// is tested reads "Cannot <what>:<code>".

#include "base/number_text.h"
#include "capture/receiver_report.h"
#include "mainwindow/feed_server.h"
#include "mainwindow/tform1.h"
#include "settings/command_line.h"
#include "veltrax_version.h"
#include "widgets/error_report.h"
#include "widgets/tcolorbutton.h"

#include "widgets/tmemo.h"
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QThread>
#include <QTimer>

#include <stdexcept>

namespace veltrax {
namespace {

// Tuned at each start; bu740Click switches between this frequency and UvdReplyHz.
constexpr uint32_t InterrogationHz = 1030000000;
constexpr uint32_t UvdReplyHz = 740000000;

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Device strings: 256-byte buffers, zero-filled, shown up to the first zero byte.
struct DeviceStrings {
    char manufacturer[256]{};
    char product[256]{};
    char serial[256]{};
    // A fresh object has all three buffers zeroed by their member initialisers, so the assignment
    // wipes every byte.
    void clear() { *this = DeviceStrings{}; }
};

// The bound stops the read at 256 bytes even when a buffer was filled without a terminating zero.
std::string text(const char (&buf)[256]) {
    return std::string(buf, strnlen(buf, sizeof buf));
}

} // namespace

// One button starts and stops, and its caption is the state that decides. startConfigure sets
// "STOP" only near its end, so after a failed open the next click tries again. Stopping does not
// return to idle: it ends the program.
void TForm1::BitBtn1Click(QObject*) {
    Memo1->setFocus();
    if (ColorButton1->text() == QLatin1String("STOP")) {
        if (SwitchGiven(argv, "exitdialog") &&
            QMessageBox::question(this, QStringLiteral(VELTRAX_PROGRAM_NAME),
                                  QStringLiteral("Are you sure to exit?"),
                                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        stopAndQuit();
        return;
    }
    if (!startOpenReceiver()) {
        repaintNow();
        return;
    }
    startConfigure();
}

// On true, api is set and DeviceHandle is open, which startConfigure relies on without testing
// either. A failure that ends the start returns false after its line has been added.
bool TForm1::startOpenReceiver() {
    addLine(q(report::started()));
    if (!library.probe(LibraryProbe::Receiver)) {
        addLine(q(report::cannotFind("rtlsdr.dll")));
        return false;
    }
    if (!library.probe(LibraryProbe::Usb)) {
        addLine(q(report::cannotFind("libusb-1.0.dll")));
        return false;
    }
    // Unlike the two probes above, a miss here is only reported and the start goes on.
    if (!library.probe(LibraryProbe::CRuntime)) addLine(q(report::cannotFind("msvc100.dll")));

    api = library.api();
    if (api == nullptr) {
        // Present a moment ago, gone now: report it as the probe would.
        addLine(q(report::cannotFind("rtlsdr.dll")));
        return false;
    }

    const uint32_t n = api->get_device_count();
    if (n == 0) {
        addLine(q(report::noDevice()));
        return false;
    }
    addLine(q(report::deviceCount(n)));

    DeviceStrings strings;
    uint32_t chosen = 0;
    bool found = false;
    std::string name;
    // Takes the first device whose strings can be read; one that fails is reported and passed
    // over. The loop ends on success, so strings and name still describe the chosen device when
    // the caption is built.
    for (uint32_t i = 0; i < n && !found; ++i) {
        // Without this, text left by a failed read of one device could show up under the next.
        strings.clear();
        const int r =
            api->get_device_usb_strings(i, strings.manufacturer, strings.product, strings.serial);
        if (r != 0) {
            addLine(q(report::deviceStringsFailed(i, r)));
            continue;
        }
        addLine(q(report::deviceStrings(i, text(strings.manufacturer), text(strings.product),
                                        text(strings.serial))));
        const char* dn = api->get_device_name(i);
        // Building a std::string from a null pointer is undefined, so a missing name becomes an
        // empty one.
        name = dn != nullptr ? dn : "";
        addLine(q(report::deviceName(name)));
        repaintNow();
        chosen = i;
        found = true;
    }
    if (!found) return false;

    const int r = api->open(&DeviceHandle, chosen);
    if (r != 0) {
        addLine(q(report::openFailed(chosen, r)));
        return false;
    }
    addLine(q(report::deviceOpened(reinterpret_cast<uintptr_t>(DeviceHandle))));

    const int t = api->get_tuner_type(DeviceHandle);
    // An unreadable tuner type does not stop the start: the device is already open, so only the
    // caption is left unchanged and the function still returns true.
    if (t <= 0) {
        addLine(q(report::tunerTypeFailed(t)));
    } else {
        const std::string tuner = report::tunerName(t);
        addLine(q(report::tunerType(tuner)));
        applyDeviceCaption(tuner, text(strings.manufacturer), name);
        repaintNow();
    }
    return true;
}

void TForm1::applyDeviceCaption(const std::string& tuner, const std::string& mfr,
                                const std::string& device) {
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + q(tuner) + QStringLiteral(" - ") +
                   q(mfr) + QStringLiteral(" - ") + q(device));
}

// Runs on an open device, and the order matters: the gain table comes before the stored gain, the
// gain mode before the final gain, and the buffer reset before the capture thread begins to read.
// Failed crystal, string or gain reads are reported and do not end the start.
void TForm1::startConfigure() {
    uint32_t rtlHz = 0, tunerHz = 0;
    int r = api->get_xtal_freq(DeviceHandle, &rtlHz, &tunerHz);
    if (r == 0) {
        for (const std::string& line : report::crystals(rtlHz, tunerHz))
            addLine(q(line));
        repaintNow();
    } else {
        addLine(q(report::crystalsFailed(r)));
    }

    DeviceStrings strings;
    r = api->get_usb_strings(DeviceHandle, strings.manufacturer, strings.product, strings.serial);
    if (r == 0)
        addLine(q(report::usbStrings(text(strings.manufacturer), text(strings.product),
                                     text(strings.serial))));
    else
        addLine(q(report::usbStringsFailed(r)));

    // Fills TunerGains, gainCount and the gain box, all of which selectStoredGain uses.
    readGainTable();
    if (gainCount > 1) selectStoredGain();

    SampleRate = 2000000;
    // The handler reads SampleRate, so the field is set first.
    cbsamplerateChange(nullptr);

    // Both handlers send the present state of their buttons to the newly opened device. With tuner
    // AGC off, butuneragcClick also sends the gain again, now that manual mode is on.
    burtlagcClick(this);
    butuneragcClick(this);

    ResetFreqCorrection();

    Frequency = InterrogationHz;
    SetFrequency(Frequency);

    ResetBuffer();

    // Either feed needs the server, and one that already listens is kept. A failed listen throws
    // before the button turns to STOP and before the capture thread starts.
    if (TcpTextFeed || UvdFeed) {
        if (!cs1->isListening() && !cs1->listen(QHostAddress::Any, FeedPort))
            throw std::runtime_error("Socket error on call listen, port " +
                                     std::to_string(FeedPort) + ": " +
                                     cs1->errorString().toStdString());
    }

    ColorButton1->setForeColor(QColor(0, 128, 0));
    ColorButton1->setBackColor(QColor(0, 128, 0));
    ColorButton1->setHoverColor(QColor(255, 0, 0));
    // BitBtn1Click tests this exact text to tell a stop from a start.
    ColorButton1->setText(QStringLiteral("STOP"));
    repaintNow();

    // bu740Click does nothing until this is set.
    Running = true;
    StartCaptureThread();
    addLine(q(report::startedDone()));
    bu740->setEnabled(true);
    repaintNow();
}

void TForm1::readGainTable() {
    // Ask for the count first: the library writes as many steps as the tuner
    // has, and only 29 fit the table.
    const int available = api->get_tuner_gains(DeviceHandle, nullptr);
    int g = available;
    if (available > 0) {
        // Sized by the count the library announced, so the second call has room for every step
        // even when the tuner has more than TunerGains can hold.
        std::vector<int> all(static_cast<size_t>(available), 0);
        g = api->get_tuner_gains(DeviceHandle, all.data());
        // The two limits protect both ends of the copy: available bounds the reads from all,
        // MaxTunerGains the writes to TunerGains. With 35 steps, g goes from 35 to 29.
        if (g > available) g = available;
        if (g > MaxTunerGains) g = MaxTunerGains;
        for (int i = 0; i < g; ++i)
            TunerGains[static_cast<size_t>(i)] = all[static_cast<size_t>(i)];
    }
    // Catches a failure of either call. gainCount and the gain box then keep what they held
    // before.
    if (g <= 0) {
        addLine(q(report::gainsFailed(g)));
        return;
    }
    gainCount = g;
    const std::vector<int> listed = listedGains(TunerGains.data(), g);
    // A repeated START lists the steps once, not twice.
    cbgain->clear();
    for (int tenths : listed)
        cbgain->addItem(q(gainItemText(tenths)));
    addLine(q(report::gains(listed)));
    // Slider positions count from 1 and gain box items from 0, hence the - 1 in tbgainChange and
    // the + 1 in cbgainChange.
    tbgain->setMaximum(g);
    tbgain->setMinimum(1);
}

void TForm1::selectStoredGain() {
    // Built from the same table and count as the gain box, so choice.item is also the box's index.
    const std::vector<int> listed = listedGains(TunerGains.data(), gainCount);
    const GainChoice choice = chooseGainItem(listed, GainDb);
    if (choice.fallback) {
        const double db = listed[static_cast<size_t>(choice.item)] / 10.0;
        addLine(q(report::gainFallback(shortestNumberText(db))));
        // The stored gain is replaced by the step really used, so later comparisons in
        // cbgainChange start from it.
        GainDb = db;
    }
    // Keeps setCurrentIndex from emitting a signal; the gain is applied once, by the direct call
    // below. Its null sender gets past the guards there, which would otherwise return because the
    // value already equals GainDb.
    const QSignalBlocker quiet(cbgain);
    cbgain->setCurrentIndex(choice.item);
    cbgainChange(nullptr);
}

void TForm1::cbsamplerateChange(QObject*) {
    api->set_sample_rate(DeviceHandle, static_cast<uint32_t>(SampleRate));
    // The rate is read back, so the line shows what the device runs at rather than what was asked
    // for. librtlsdr returns 0 on error.
    const uint32_t r = api->get_sample_rate(DeviceHandle);
    addLine(q(r > 0 ? report::sampleRate(r) : report::sampleRateFailed(r)));
    decoder->resetFrameCount();
}

void TForm1::ResetFreqCorrection() {
    api->set_freq_correction(DeviceHandle, 0);
    // Reports the value read back, not the 0 just requested.
    addLine(q(report::freqCorrection(api->get_freq_correction(DeviceHandle))));
}

void TForm1::ResetBuffer() {
    // In test mode the device delivers a counter instead of samples, so it is switched off before
    // capture.
    api->set_testmode(DeviceHandle, 0);
    const int r = api->reset_buffer(DeviceHandle);
    addLine(q(r == 0 ? report::bufferCleared() : report::bufferFailed(r)));
}

void TForm1::StartCaptureThread() {
    // Needs a loaded api, which is dereferenced here, and an open DeviceHandle.
    CaptureThread = std::make_unique<TMyOwnThread>(*api, DeviceHandle, handOver);
    CaptureThread->start();
}

void TForm1::stopAndQuit() {
    // The close's own steps with STOP's pause: also the lines still in the list
    // reach an active list log.
    closeSteps(100);
    endApplication();
}

// --- Tuning, gain and AGC -------------------------------------------------------

void TForm1::SetFrequency(uint32_t hz) {
    // Without a loaded library, -1 takes the same path as a failed call: an error line and the
    // Orange flag.
    const int r = api != nullptr ? api->set_center_freq(DeviceHandle, hz) : -1;
    if (r == 0) {
        addLine(q(report::freqSet(hz)));
        // Black lets the user's gain changes through in cbgainChange and tbgainChange; Orange
        // makes them return at once.
        setTuned(TunedFlag::Black);
    } else {
        addLine(q(report::cannotSetFreq(r)));
        setTuned(TunedFlag::Orange);
    }
}

// A null sender marks a call from the program itself, which is carried out even before tuning has
// succeeded or when the gain is unchanged. The item text is the source of the value: "22.9 dB"
// loses its unit, becomes 22.9 and is sent as 229 tenths.
void TForm1::cbgainChange(QObject* sender) {
    if (tuned != TunedFlag::Black && sender != nullptr) return;
    std::string t = DotToLocal(cbgain->currentText().toStdString());
    const size_t dB = t.find(" dB");
    // erase throws when its position is npos, so text without a unit has to skip it.
    if (dB != std::string::npos) t.erase(dB, 3);
    const double v = textToDouble(t);
    // Picking the present gain again sends nothing. This also ends the round trip when moving the
    // slider below calls back into this handler.
    if (v == GainDb && sender != nullptr) return;
    GainDb = v;
    if (api != nullptr) {
        api->set_tuner_gain(DeviceHandle, static_cast<int>(roundHalfEven(GainDb * 10.0)));
        addLine(q(report::gainLine(api->get_tuner_gain(DeviceHandle))));
    }
    tbgain->setValue(cbgain->currentIndex() + 1);
}

// Moves the gain box to the slider's step and leaves the rest to cbgainChange. The box's own
// signal is blocked, so the gain is handled once, and sender is passed on so that the same guards
// apply there.
void TForm1::tbgainChange(QObject* sender) {
    if (tuned != TunedFlag::Black && sender != nullptr) return;
    {
        const QSignalBlocker quiet(cbgain);
        cbgain->setCurrentIndex(tbgain->value() - 1);
    }
    cbgainChange(sender);
}

void TForm1::butuneragcClick(QObject*) {
    const bool automatic = butuneragc->isChecked();
    // librtlsdr takes 0 for automatic and 1 for manual gain.
    if (api != nullptr) api->set_tuner_gain_mode(DeviceHandle, automatic ? 0 : 1);
    if (automatic) {
        addLine(QStringLiteral("Tuner gain set to AUTO"));
        tbgain->setEnabled(false);
        cbgain->setEnabled(false);
    } else {
        tbgain->setEnabled(true);
        cbgain->setEnabled(true);
        // A tuner gain takes effect only in manual mode, so the slider's step is sent again after
        // the switch.
        tbgainChange(nullptr);
    }
}

void TForm1::burtlagcClick(QObject*) {
    const bool on = burtlagc->isChecked();
    addLine(on ? QStringLiteral("RTL AGC set ON") : QStringLiteral("RTL AGC set OFF"));
    if (api != nullptr) api->set_agc_mode(DeviceHandle, on ? 1 : 0);
}

void TForm1::bu740Click(QObject*) {
    if (!Running) return;
    // Any frequency other than InterrogationHz leads back to it, so the first click after a start
    // goes to 740 MHz.
    Frequency = Frequency == InterrogationHz ? UvdReplyHz : InterrogationHz;
    ShowFrequency(Frequency);
    SetFrequency(Frequency);
}

} // namespace veltrax
