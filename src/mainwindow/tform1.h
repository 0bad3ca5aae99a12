#pragma once
// The main window: receiver control, frequency read-out, switches, the list.
// All of it runs on the main thread; the capture thread reaches it only through
// the buffer-full wake-up (an eventfd that a socket notifier reads here).

#include "capture/callback.h"
#include "capture/receiver.h"
#include "capture/rtlsdr_dll.h"
#include "decoder/decoder.h"
#include "mainwindow/core/keypad.h"

#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QSocketNotifier;
class QSystemTrayIcon;
class QTimer;

namespace veltrax {

class FeedClient;
class FeedServer;
class TALed;
class TColorButton;
class TMemo;
class TSCSwitchToggle;
class TStatusBar;
class Tfosis;

// Tuning state shown by the colour of Panel1.
enum class TunedFlag { Grey, Black, Orange };

// One cell of the switch grid: caption, switch and (for the nineteen mode
// filters) the hidden toggle button the decoder reads.
struct SwitchCell {
    QFrame* panel = nullptr;
    QLabel* caption = nullptr;
    TSCSwitchToggle* toggle = nullptr;
    QPushButton* hidden = nullptr; // nullptr for "UVD only", "THR on", "File data"
};

class TForm1 : public QWidget {
    Q_OBJECT
  public:
    // The command line is the program's argv; the hand-over must outlive any
    // capture thread (the program keeps it for the whole process).
    TForm1(ReceiverLibrary& library, CaptureHandOver& handOver_,
           const AltitudeCodeTable& altitudeTable, QStringList arguments,
           QWidget* parent = nullptr);
    ~TForm1() override;

    void setExplorer(Tfosis* explorer) { fosis = explorer; }

    // --- Receiver start and stop ---
    void BitBtn1Click(QObject* sender);
    void cbsamplerateChange(QObject* sender);
    void ResetFreqCorrection();
    void ResetBuffer();
    void StartCaptureThread();

    // --- Tuning, gain and AGC ---
    void SetFrequency(uint32_t hz);
    void cbgainChange(QObject* sender);
    void tbgainChange(QObject* sender);
    void butuneragcClick(QObject* sender);
    void burtlagcClick(QObject* sender);
    void bu740Click(QObject* sender);

    // --- Read-out, list, settings ---
    void ShowFrequency(uint32_t hz);
    // The keypad entry; true when the key was consumed.
    bool FormKeyPress(char key);
    void addLine(const QString& line);
    // List upkeep after every change: at most 100 lines; the oldest 51 go to
    // the list log when it is on.
    void memo2Change();
    void sblog1Click();
    void sblogClick();
    bool listLogActive() const { return ListLogActive; }
    const QString& listLogPath() const { return ListLogFile; }
    void LoadSettings();
    void SaveSettings();
    QString settingsPath() const;

    // --- Decoder entry and timers ---
    void audiotimerTimer();
    void datacntrTimer();
    void UpdateSignalLeds();
    void tbthrChange();
    void Timer1Timer();
    // The notification-area icon: hide there, come back from it.
    void hideToTray(bool withExplorer);
    void WMTrayNotify();

    // --- Mode filter switches ---
    void scmodeaChange(TSCSwitchToggle* sender);
    void sclocaltimeChange(TSCSwitchToggle* sender);
    void sbmodeaClick(QPushButton* button);

    // --- Window events ---
    void FormCreate();
    void FormCloseQuery(bool& canClose);
    void FormClose();
    void FormDestroy();
    void FormCanResize(int newWidth, int newHeight, bool& resize);
    void FormPaint();
    void sbsisexClick();

    // State other windows and tests read.
    TunedFlag tunedFlag() const { return tuned_; }
    bool isRunning() const { return Running; }
    uint32_t frequency() const { return Frequency; }
    double gainDb() const { return GainDb; }
    void setGainDb(double db) { GainDb = db; }
    int sampleRate() const { return SampleRate; }
    void setSampleRate(int rate) { SampleRate = rate; }
    int64_t frameCount() const { return decoder_->frameCount(); }
    InterrogationDecoder& interrogationDecoder() { return *decoder_; }
    // What the decoder reads of the window for one page.
    DecoderInputs decoderInputs() const;
    int lastDecodedBuffer() const { return lastDecodedBuf_; }
    // A capture thread was started and its read has not returned yet.
    bool captureStreaming() const { return receiver_.captureStreaming(); }
    const QString& logDir() const { return LogDir; }
    const std::array<int, MaxTunerGains>& tunerGains() const { return receiver_.tunerGains(); }
    bool tcpTextFeed() const { return TcpTextFeed; }
    bool uvdFeed() const { return UvdFeed; }
    void setFeeds(bool tcp, bool uvd) {
        TcpTextFeed = tcp;
        UvdFeed = uvd;
    }

    // Controls (object names equal the member names).
    QFrame* Panel1 = nullptr;
    std::array<QLabel*, 7> digitLabels{}; // Label1 .. Label7
    QLabel* Label24 = nullptr;
    std::array<QLabel*, 3> unitLabels{}; // Label8 .. Label10
    QGroupBox* GroupBox3 = nullptr;
    QPushButton* butuneragc = nullptr;
    QSlider* tbgain = nullptr;
    QComboBox* cbgain = nullptr;
    QFrame* Panel4 = nullptr;
    QPushButton* burtlagc = nullptr;
    QSlider* tbthr = nullptr;
    QLabel* Label11 = nullptr;
    QPushButton* sblist = nullptr;
    QPushButton* sblog = nullptr;
    TColorButton* ColorButton1 = nullptr;
    QPushButton* sblog1 = nullptr;
    QPushButton* bu740 = nullptr;
    TMemo* Memo1 = nullptr;
    std::array<TALed*, 6> signalLeds{}; // the bar: ALed1 .. ALed5, then ALed7 at its top
    TALed* ALed6 = nullptr;             // the TCP client, apart from the bar
    QPushButton* sbsisex = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    QFrame* Bevel1 = nullptr;
    QFrame* Bevel2 = nullptr;
    QFrame* Bevel3 = nullptr;
    std::vector<SwitchCell> switchCells; // in the order of the grid table
    QFrame* Panel20 = nullptr;           // carries "File data"

    QTimer* audiotimer = nullptr;
    QTimer* datacntr = nullptr;
    QTimer* Timer1 = nullptr;
    FeedServer* cs1 = nullptr;
    FeedClient* ClientSocket = nullptr; // the most recent client, owned by cs1

    // The cell whose switch has this object name ("scmodea", ..., "sclocaltime").
    SwitchCell* cell(const char* switchName);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void createControls();  // every control at its place, with its looks and start state
    void connectHandlers(); // every control event to its handler
    void setTuned(TunedFlag flag);
    void repaintNow();
    void applyDeviceCaption(const std::string& tuner, const std::string& mfr,
                            const std::string& device);
    ReceiverLines receiverLines(); // the receiver's lines into the list; repaints to show them
    // Opens the receiver and names it in the caption; false when START ends there.
    bool startOpenReceiver();
    // Reads the opened receiver's crystals and strings, sets it up (gain, sample
    // rate, AGC, 1030 MHz), listens for the feeds, turns the button to STOP,
    // starts the capture thread and enables the 740 MHz button.
    void startConfigure();
    // The tuner's gain steps into the gain box, the list and the track bar's range.
    void readGainTable();
    // Selects the stored gain's item (the middle one, reported, when it is no
    // step) and sets that gain.
    void selectStoredGain();
    // Asks the read to stop, pauses 100 ms, writes an active list log and the
    // settings, and ends the program.
    void stopAndQuit();
    void closeSteps(int pauseMs);
    void endApplication();
    // An active list log receives the whole list once and ends.
    void appendListToLog();
    void saveSettingsBeforeTheEnd();
    void onBufferFull();
    void showReadout();
    void writeRawLogPage();
    std::unique_ptr<DecoderSink> makeDecoderSink();
    void connectFeedServer();
    void cs1ClientConnect(FeedClient* client);
    void cs1ClientDisconnect();

    CaptureHandOver& handOver_;
    QStringList args_;
    std::vector<std::string> argv_; // the same, for the switch tests
    Tfosis* fosis = nullptr;
    Receiver receiver_;
    double GainDb = 24.0;
    int SampleRate = 2000000;
    uint32_t Frequency = 1030000000;
    bool Running = false;
    bool TcpTextFeed = false;
    bool UvdFeed = false;
    bool ListLogActive = false;
    QString ListLogFile;
    TunedFlag tuned_ = TunedFlag::Grey;
    KeypadState keypad_;
    QString LogDir;
    QString baseCaption_;
    std::unique_ptr<InterrogationDecoder> decoder_;
    std::unique_ptr<DecoderSink> decoderSink_; // the list and the TCP client
    int lastDecodedBuf_ = -1;
    int32_t OutputCount = 0; // groups output, as the status tick took them
    bool DecSwitch = false;
    bool saveFailureReported_ = false;
    QSystemTrayIcon* trayIcon_ = nullptr;

    int wakeFd_ = -1; // eventfd written by the capture thread per completed buffer
    QSocketNotifier* wakeNotifier_ = nullptr;
};

} // namespace veltrax
