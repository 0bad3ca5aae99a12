#include "mainwindow/tform1.h"

#include "base/number_text.h"
#include "explorer/tfosis.h"
#include "mainwindow/core/frequency_readout.h"
#include "mainwindow/core/status_display.h"
#include "mainwindow/feed_server.h"
#include "settings/command_line.h"
#include "veltrax_version.h"
#include "widgets/error_report.h"
#include "widgets/taled.h"
#include "widgets/tcolorbutton.h"
#include "widgets/tmemo.h"
#include "widgets/tscswitchtoggle.h"
#include "widgets/tstatusbar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTime>
#include <QTimer>

#include <sys/eventfd.h>
#include <unistd.h>

namespace veltrax {
namespace {

// Raised on the capture thread per completed buffer: one write to the eventfd,
// no allocation, no lock. Wake-ups that pile up before the main thread reads
// the counter count as one.
void signalBufferFull(void* context) {
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(context));
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof one);
}

QString programCommandLine(const QStringList& args) {
    // Linux hands over the arguments one by one; put them back together the way
    // a desktop launcher writes a command line: the program path quoted, and
    // every argument with a blank in it.
    QString line;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (i > 0) line += QLatin1Char(' ');
        const bool quote =
            i == 0 || a.isEmpty() || a.contains(QLatin1Char(' ')) || a.contains(QLatin1Char('\t'));
        line += quote ? QLatin1Char('"') + a + QLatin1Char('"') : a;
    }
    return line;
}

} // namespace

TForm1::TForm1(ReceiverLibrary& lib, CaptureHandOver& hand, const AltitudeCodeTable& altitudeTable,
               QStringList arguments, QWidget* parent)
    : QWidget(parent), handOver_(hand), args_(std::move(arguments)), argv_([this] {
          std::vector<std::string> v;
          for (const QString& a : args_)
              v.push_back(a.toStdString());
          return v;
      }()),
      receiver_(lib, hand, receiverLines()),
      decoder_(std::make_unique<InterrogationDecoder>(altitudeTable)),
      decoderSink_(makeDecoderSink()) {
    setObjectName(QStringLiteral("Form1"));
    baseCaption_ = QStringLiteral(VELTRAX_PROGRAM_NAME " - Veltrax interrogation analyser");
    setWindowTitle(baseCaption_);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    createControls();

    audiotimer = new QTimer(this);
    audiotimer->setObjectName(QStringLiteral("audiotimer"));
    audiotimer->setInterval(5);
    datacntr = new QTimer(this);
    datacntr->setObjectName(QStringLiteral("datacntr"));
    datacntr->setInterval(2000);
    // The tick's counts are rates: a tick late by a few milliseconds would
    // read 489 transfers a second where the stick delivers 488.
    datacntr->setTimerType(Qt::PreciseTimer);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(5000);
    cs1 = new FeedServer(this);
    cs1->setObjectName(QStringLiteral("cs1"));

    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ >= 0) {
        wakeNotifier_ = new QSocketNotifier(wakeFd_, QSocketNotifier::Read, this);
        connect(wakeNotifier_, &QSocketNotifier::activated, this, [this] { onBufferFull(); });
        handOver_.setBufferFullSignal(&signalBufferFull,
                                      reinterpret_cast<void*>(static_cast<intptr_t>(wakeFd_)));
    }

    connectHandlers();
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    FormCreate();
    datacntr->start();
    Timer1->start();
}

TForm1::~TForm1() {
    FormDestroy();
    // The server closes its client connections as it goes, and their end
    // switches ALed6 off: that must happen while the LED still exists.
    delete cs1;
    cs1 = nullptr;
    // A capture thread still streaming must not signal a closed descriptor.
    handOver_.setBufferFullSignal(nullptr, nullptr);
    // A read still inside the library may hold the descriptor a moment longer:
    // it is then left to the end of the process.
    const bool streaming = receiver_.captureStreaming();
    receiver_.dropCaptureThread();
    if (wakeFd_ >= 0 && !streaming) ::close(wakeFd_);
}

void TForm1::connectHandlers() {
    connect(audiotimer, &QTimer::timeout, this, [this] { guarded([this] { audiotimerTimer(); }); });
    connect(datacntr, &QTimer::timeout, this, [this] { guarded([this] { datacntrTimer(); }); });
    connect(Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
    connect(ColorButton1, &QPushButton::clicked, this,
            [this] { guarded([this] { BitBtn1Click(ColorButton1); }); });
    connect(butuneragc, &QPushButton::clicked, this,
            [this] { guarded([this] { butuneragcClick(butuneragc); }); });
    connect(burtlagc, &QPushButton::clicked, this,
            [this] { guarded([this] { burtlagcClick(burtlagc); }); });
    connect(bu740, &QPushButton::clicked, this, [this] { guarded([this] { bu740Click(bu740); }); });
    // Only a choice made by the user raises the list's change event; selecting an
    // item from code does not.
    connect(cbgain, &QComboBox::activated, this,
            [this] { guarded([this] { cbgainChange(cbgain); }); });
    // The track bar raises its change event for every change of its position,
    // also from code.
    connect(tbgain, &QSlider::valueChanged, this,
            [this] { guarded([this] { tbgainChange(tbgain); }); });
    connect(tbthr, &QSlider::valueChanged, this, [this] { guarded([this] { tbthrChange(); }); });
    connect(sbsisex, &QPushButton::clicked, this, [this] { guarded([this] { sbsisexClick(); }); });
    connect(sblog1, &QPushButton::clicked, this, [this] { guarded([this] { sblog1Click(); }); });
    connect(sblog, &QPushButton::clicked, this, [this] { guarded([this] { sblogClick(); }); });
    for (SwitchCell& c : switchCells) {
        TSCSwitchToggle* sw = c.toggle;
        if (c.hidden != nullptr)
            connect(sw, &TSCSwitchToggle::changed, this,
                    [this, sw] { guarded([&] { scmodeaChange(sw); }); });
        else
            connect(sw, &TSCSwitchToggle::changed, this,
                    [this, sw] { guarded([&] { sclocaltimeChange(sw); }); });
    }
    connectFeedServer();
}

void TForm1::FormCreate() {
    const QString rule(40, QLatin1Char('='));
    addLine(rule);
    addLine(QStringLiteral(VELTRAX_PROGRAM_NAME " ") + QString::fromStdString(GetVersionString()) +
            QStringLiteral(" (c) the Veltrax developers"));
    addLine(rule);
    addLine(QStringLiteral("Command line: ") +
            QString::fromStdString(argumentEcho(programCommandLine(args_).toStdString())));
    addLine(QString());

    // The notification-area icon: prepared here, shown when the window hides there.
    trayIcon_ = new QSystemTrayIcon(QApplication::windowIcon(), this);
    trayIcon_->setToolTip(QStringLiteral("VELTRAX"));
    // A left or right press on the icon brings the window back.
    connect(trayIcon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason r) {
                if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::Context ||
                    r == QSystemTrayIcon::DoubleClick)
                    WMTrayNotify();
            });

    const QString exe = QCoreApplication::applicationFilePath();
    LogDir = QFileInfo(exe).absolutePath() + QLatin1Char('/');
}

void TForm1::FormDestroy() {
    if (trayIcon_ != nullptr) trayIcon_->hide();
}

void TForm1::ShowFrequency(uint32_t hz) {
    keypad_.digits = frequencyDigits(hz);
    showReadout();
}

void TForm1::showReadout() {
    const QColor colour = keypad_.white ? QColor(255, 255, 255) : QColor(0, 255, 0);
    for (int i = 0; i < 7; ++i) {
        digitLabels[i]->setText(QString(QLatin1Char(keypad_.digits[static_cast<size_t>(i)])));
        QPalette p = digitLabels[i]->palette();
        p.setColor(QPalette::WindowText, colour);
        digitLabels[i]->setPalette(p);
    }
}

bool TForm1::FormKeyPress(char key) {
    const KeypadAction a = veltrax::FormKeyPress(keypad_, key, Running, Frequency);
    if (!a.consumed) return false;
    showReadout();
    if (a.tune) {
        Frequency = *a.tune;
        SetFrequency(Frequency);
    }
    if (a.focusToList) Memo1->setFocus();
    return true;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // The window sees every key typed in it before the focused control does.
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        char key = 0;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            key = 13;
        else if (k->key() == Qt::Key_Escape)
            key = 27;
        else if (k->text().size() == 1 && k->text()[0].unicode() < 128)
            key = static_cast<char>(k->text()[0].unicode());
        if (key != 0) {
            bool consumed = false;
            guarded([&] { consumed = FormKeyPress(key); });
            if (consumed) return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::setTuned(TunedFlag flag) {
    tuned_ = flag;
    const QColor c = flag == TunedFlag::Black    ? QColor(0, 0, 0)
                     : flag == TunedFlag::Orange ? QColor(255, 128, 0)
                                                 : QColor(128, 128, 128);
    QPalette p = Panel1->palette();
    p.setColor(QPalette::Window, c);
    Panel1->setPalette(p);
    Panel1->setAutoFillBackground(true);
    Panel1->update();
}

void TForm1::repaintNow() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// --- Decoder entry and timers -------------------------------------------------

void TForm1::onBufferFull() {
    uint64_t count = 0;
    [[maybe_unused]] ssize_t n = ::read(wakeFd_, &count, sizeof count);
    // Wake-ups do not queue: while the decoder is armed another one changes nothing.
    if (!audiotimer->isActive()) audiotimer->start();
}

DecoderInputs TForm1::decoderInputs() const {
    DecoderInputs in;
    in.thr = tbthr->value();
    for (unsigned b = 0; b < ModeButtonCount; ++b)
        in.setDown(static_cast<ModeButton>(b),
                   switchCells[static_cast<size_t>(b)].hidden->isChecked());
    const auto on = [this](const char* name) {
        const SwitchCell* c = const_cast<TForm1*>(this)->cell(name);
        return c != nullptr && c->toggle->isOn();
    };
    in.list = sblist->isChecked();
    in.thrOn = on("scthroff");
    in.uvdOnly = on("scuvdonly");
    in.fileData = on("sclocaltime");
    in.decSwitch = DecSwitch;
    in.tcpTextFeed = TcpTextFeed;
    in.uvdFeed = UvdFeed;
    in.clientConnected = ClientSocket != nullptr;
    return in;
}

void TForm1::audiotimerTimer() {
    audiotimer->stop();
    const int full = handOver_.FullBufIndex();
    if (full < 0) return;
    if (!decoder_->startTimeTaken())
        decoder_->InitStartTime(QTime::currentTime().msecsSinceStartOfDay());
    decoder_->takeBuffer(handOver_.IqBuffer(full));
    lastDecodedBuf_ = full;
    const DecoderInputs in = decoderInputs();

    if (decoder_->RawLogFramesLeft > 0) writeRawLogPage();
    if (in.fileData && fosis != nullptr && decoder_->replay(fosis->pageStore())) {
        addLine(QString::fromStdString(decoder_->takeTestLine(in.thr)));
        addLine(QString(43, QLatin1Char('=')));
        addLine(QString(43, QLatin1Char('=')));
    }
    if (fosis != nullptr && fosis->isVisible() && fosis->sblive->isChecked())
        fosis->FeedLivePage(decoder_->MagBuf(), PageSamples);
    if (!in.list) return;
    decoder_->scanPage(in, *decoderSink_);
}

void TForm1::datacntrTimer() {
    // The bar's six LEDs; ALed6 shows the TCP client and is not the tick's.
    for (TALed* led : signalLeds)
        led->setActive(false);
    StatusBar1->setPanelText(0,
                             QString::fromStdString(ratePanelText(handOver_.takeCallbackCount())));
    OutputCount = decoder_->takeOutputCount();
    StatusBar1->setPanelText(1, QString::fromStdString(ratePanelText(OutputCount)));
    UpdateSignalLeds();
}

void TForm1::UpdateSignalLeds() {
    const std::array<bool, 6> lit = litSignalLeds(OutputCount);
    for (size_t i = 0; i < lit.size(); ++i)
        if (lit[i]) signalLeds[i]->setActive(true);
    OutputCount = 0;
}

void TForm1::tbthrChange() {
    StatusBar1->setPanelText(2, QString::fromStdString(thresholdPanelText(tbthr->value())));
    if (fosis != nullptr && fosis->isVisible()) fosis->DrawAmplitudeStrip();
}

void TForm1::Timer1Timer() {
    Timer1->stop();
    if (switchGiven(argv_, "tcp")) TcpTextFeed = true;
    if (switchGiven(argv_, "uvd")) UvdFeed = true;
    if (switchGiven(argv_, "file")) Panel20->show();
    if (switchGiven(argv_, "dec")) DecSwitch = true;
    // A receiver started by hand already is left running.
    if (switchGiven(argv_, "run") && !Running) BitBtn1Click(Timer1);
    QThread::msleep(1000);
    if (switchGiven(argv_, "min")) hideToTray(false);
}

void TForm1::hideToTray(bool withExplorer) {
    // Without a notification area a hidden window could not come back: it is
    // then left minimised the usual way.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        if (!isMinimized()) showMinimized();
        return;
    }
    hide();
    if (withExplorer && fosis != nullptr) fosis->hide();
    trayIcon_->show();
}

void TForm1::WMTrayNotify() {
    show();
    if (sbsisex->isChecked() && fosis != nullptr) fosis->show();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    trayIcon_->hide();
    raise();
    activateWindow();
}

void TForm1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Minimising sends both windows to the notification area instead.
    if (event->type() == QEvent::WindowStateChange && isMinimized() &&
        QSystemTrayIcon::isSystemTrayAvailable())
        QTimer::singleShot(0, this, [this] { hideToTray(true); });
}

// --- Mode filter switches ---------------------------------------------------------
// The decoder reads the hidden buttons; each switch keeps its own in step. The
// switch draws itself lime when on and grey when off.

void TForm1::scmodeaChange(TSCSwitchToggle* sender) {
    for (SwitchCell& c : switchCells)
        if (c.toggle == sender && c.hidden != nullptr) {
            c.hidden->setChecked(sender->isOn());
            return;
        }
}

void TForm1::sclocaltimeChange(TSCSwitchToggle*) {
    // "File data", "UVD only" and "THR on" only show their state: the decoder
    // reads it at the start of each page.
}

void TForm1::sbmodeaClick(QPushButton* button) {
    if (!button->isChecked()) return;
    for (SwitchCell& c : switchCells)
        if (c.hidden == button) {
            c.toggle->toggle(); // its change sets the button down again
            return;
        }
}

// --- Window events --------------------------------------------------------------

void TForm1::closeSteps(int pauseMs) {
    receiver_.requestCaptureStop();
    audiotimer->stop();
    QThread::msleep(pauseMs);
    // A list log that fails now must not keep the program from ending.
    guarded([this] { appendListToLog(); });
    saveSettingsBeforeTheEnd();
}

void TForm1::saveSettingsBeforeTheEnd() {
    // A settings file that cannot be written must not keep the user from
    // quitting: the failure is reported once and the program ends all the same.
    try {
        SaveSettings();
    } catch (const std::exception& e) {
        if (!saveFailureReported_) reportErrorAndWait(QString::fromUtf8(e.what()));
        saveFailureReported_ = true;
    }
}

void TForm1::endApplication() {
    // Not quit(): that closes every window first, and so runs the close
    // handlers (again). Outside the event loop (a test driving the window)
    // there is nothing to end, and exit() would make every later loop, a
    // message box's among them, return at once.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

void TForm1::FormCloseQuery(bool& canClose) {
    closeSteps(500);
    canClose = true;
}

void TForm1::FormClose() {
    closeSteps(100);
    // The main window's close ends the program, also while the explorer is open.
    endApplication();
}

void TForm1::closeEvent(QCloseEvent* event) {
    bool canClose = false;
    guarded([&] { FormCloseQuery(canClose); });
    if (!canClose) {
        event->ignore();
        return;
    }
    guarded([this] { FormClose(); });
    event->accept();
}

void TForm1::FormCanResize(int, int, bool& resize) {
    resize = false;
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    bool resize = true;
    FormCanResize(width(), height(), resize);
    if (!resize && size() != QSize(858, 547)) this->resize(858, 547);
}

void TForm1::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    FormPaint();
}

void TForm1::FormPaint() {
    if (fosis != nullptr && fosis->isVisible()) fosis->RenderRaster();
}

void TForm1::sbsisexClick() {
    if (fosis == nullptr) return;
    if (sbsisex->isChecked()) {
        fosis->sblive->setChecked(true);
        fosis->sbliveClick();
        fosis->sbslow1->setChecked(false);
        fosis->show();
    } else {
        fosis->hide();
    }
}

} // namespace veltrax
