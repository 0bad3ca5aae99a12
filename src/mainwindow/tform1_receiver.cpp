// START and STOP, tuning, gain and AGC: the main window's receiver handlers.
// They read the controls and keep them, the caption and the START button in
// step; the receiver does the library calls and writes their lines.

#include "mainwindow/tform1.h"

#include "base/number_text.h"
#include "capture/receiver_report.h"
#include "mainwindow/feed_server.h"
#include "settings/command_line.h"
#include "veltrax_version.h"
#include "widgets/tcolorbutton.h"
#include "widgets/tmemo.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>

#include <stdexcept>

namespace veltrax {
namespace {

// bu740Click switches between these two by exact comparison, so Frequency has to hold one of them
// unchanged for the switch to work both ways.
constexpr uint32_t InterrogationHz = 1030000000;
constexpr uint32_t UvdReplyHz = 740000000;

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// Both callbacks capture this form, so whoever holds the result must not call them after the form
// is gone.
ReceiverLines TForm1::receiverLines() {
    return {[this](const std::string& line) { addLine(q(line)); }, [this] { repaintNow(); }};
}

// The button's own text is the state: STOP means a START got through its setup. startConfigure
// sets that text only after the listening step, so an exception before then leaves the button
// ready for another START.
void TForm1::BitBtn1Click(QObject*) {
    Memo1->setFocus();
    if (ColorButton1->text() == QLatin1String("STOP")) {
        if (switchGiven(argv_, "exitdialog") &&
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

// False only when no device was opened. A device without a known tuner still counts as open; it
// just leaves the caption as it is.
bool TForm1::startOpenReceiver() {
    const std::optional<OpenedDevice> device = receiver_.open();
    if (!device) return false;
    if (device->tuner) {
        applyDeviceCaption(*device->tuner, device->manufacturer, device->name);
        repaintNow();
    }
    return true;
}

void TForm1::applyDeviceCaption(const std::string& tuner, const std::string& mfr,
                                const std::string& device) {
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + q(tuner) + QStringLiteral(" - ") +
                   q(mfr) + QStringLiteral(" - ") + q(device));
}

// The order matters: the gain list and slider range must be filled before butuneragcClick, because
// with the tuner AGC off it sends the gain that the slider points at.
void TForm1::startConfigure() {
    receiver_.readCrystals();
    receiver_.readUsbStrings();

    readGainTable();
    if (receiver_.gainCount() > 1) selectStoredGain();

    SampleRate = 2000000;
    cbsamplerateChange(nullptr);

    burtlagcClick(this);
    butuneragcClick(this);

    ResetFreqCorrection();

    Frequency = InterrogationHz;
    SetFrequency(Frequency);

    ResetBuffer();

    // A START repeated after a later step failed finds the port already listening, and Qt refuses
    // a second listen() on such a server.
    if (TcpTextFeed || UvdFeed) {
        if (!cs1->isListening() && !cs1->listen(QHostAddress::Any, FeedPort))
            throw std::runtime_error("Socket error on call listen, port " +
                                     std::to_string(FeedPort) + ": " +
                                     cs1->errorString().toStdString());
    }

    ColorButton1->setForeColor(QColor(0, 128, 0));
    ColorButton1->setBackColor(QColor(0, 128, 0));
    ColorButton1->setHoverColor(QColor(255, 0, 0));
    ColorButton1->setText(QStringLiteral("STOP"));
    repaintNow();

    Running = true;
    StartCaptureThread();
    addLine(q(report::startedDone()));
    bu740->setEnabled(true);
    repaintNow();
}

void TForm1::readGainTable() {
    if (!receiver_.readGainTable()) return;
    const std::vector<int> listed = receiver_.listedGains();
    // A repeated START lists the steps once, not twice.
    cbgain->clear();
    for (int tenths : listed)
        cbgain->addItem(q(gainItemText(tenths)));
    addLine(q(report::gains(listed)));
    // Slider position p stands for list item p - 1, hence the minimum of 1.
    tbgain->setMaximum(receiver_.gainCount());
    tbgain->setMinimum(1);
}

// If the stored gain has to be replaced, GainDb takes the chosen step, from tenths: 496 becomes
// 49.6. SaveSettings then stores that step.
void TForm1::selectStoredGain() {
    const std::vector<int> listed = receiver_.listedGains();
    const GainChoice choice = chooseGainItem(listed, GainDb);
    if (choice.fallback) {
        const double db = listed[static_cast<size_t>(choice.item)] / 10.0;
        addLine(q(report::gainFallback(shortestNumberText(db))));
        GainDb = db;
    }
    // The blocker keeps the combo box from reporting the change itself. The null sender below is
    // needed because GainDb already equals the selected gain, and a call with a sender would
    // return before setting the tuner.
    const QSignalBlocker quiet(cbgain);
    cbgain->setCurrentIndex(choice.item);
    cbgainChange(nullptr);
}

void TForm1::cbsamplerateChange(QObject*) {
    receiver_.setSampleRate(static_cast<uint32_t>(SampleRate));
    decoder_->resetFrameCount();
}

void TForm1::ResetFreqCorrection() {
    receiver_.resetFreqCorrection();
}

void TForm1::ResetBuffer() {
    receiver_.resetBuffer();
}

void TForm1::StartCaptureThread() {
    receiver_.startCapture();
}

void TForm1::stopAndQuit() {
    // The close's own steps with STOP's pause: also the lines still in the list
    // reach an active list log.
    closeSteps(100);
    endApplication();
}

// --- Tuning, gain and AGC -------------------------------------------------------

void TForm1::SetFrequency(uint32_t hz) {
    // The flag also gates the gain controls: unless it is Black, cbgainChange and tbgainChange
    // ignore calls that have a sender.
    setTuned(receiver_.setFrequency(hz) ? TunedFlag::Black : TunedFlag::Orange);
}

// A null sender means "apply in any case" and passes both early returns. The gain comes from the
// item's text: "49.6 dB" loses its unit, becomes 49.6 and goes to the receiver as 496 tenths.
void TForm1::cbgainChange(QObject* sender) {
    if (tuned_ != TunedFlag::Black && sender != nullptr) return;
    std::string t = DotToLocal(cbgain->currentText().toStdString());
    const size_t dB = t.find(" dB");
    if (dB != std::string::npos) t.erase(dB, 3);
    const double v = textToDouble(t);
    if (v == GainDb && sender != nullptr) return;
    GainDb = v;
    receiver_.setTunerGain(static_cast<int>(roundHalfEven(GainDb * 10.0)));
    // GainDb is already updated here, so a slider change that comes back through tbgainChange
    // finds an equal gain and stops.
    tbgain->setValue(cbgain->currentIndex() + 1);
}

void TForm1::tbgainChange(QObject* sender) {
    if (tuned_ != TunedFlag::Black && sender != nullptr) return;
    {
        // Blocked so that the gain is applied once, by the call below, and with the caller's
        // sender; a null one must stay null to force the setting.
        const QSignalBlocker quiet(cbgain);
        cbgain->setCurrentIndex(tbgain->value() - 1);
    }
    cbgainChange(sender);
}

void TForm1::butuneragcClick(QObject*) {
    const bool automatic = butuneragc->isChecked();
    receiver_.setTunerAgc(automatic);
    if (automatic) {
        tbgain->setEnabled(false);
        cbgain->setEnabled(false);
    } else {
        tbgain->setEnabled(true);
        cbgain->setEnabled(true);
        // Back to manual, the slider's gain is sent again even though GainDb has not changed.
        tbgainChange(nullptr);
    }
}

void TForm1::burtlagcClick(QObject*) {
    receiver_.setRtlAgc(burtlagc->isChecked());
}

void TForm1::bu740Click(QObject*) {
    if (!Running) return;
    Frequency = Frequency == InterrogationHz ? UvdReplyHz : InterrogationHz;
    ShowFrequency(Frequency);
    SetFrequency(Frequency);
}

} // namespace veltrax
