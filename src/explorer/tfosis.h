#pragma once
// The Signals-in-space explorer window: the raster view of one stored page, the
// amplitude strip under it, the controls on its right and the status bar.
// Main thread only; the decoder's live feed arrives there too.
//
//   0          1000 1010                           1165
//   +-----------+---+------------------------------+  0
//   | Panel1    |   sblive        sbslow1          |
//   | (raster)  |   TrackBar1  bu0..bu45 bu50..bu95|
//   | 1000x512  |              TrackBar2 TrackBar3 |
//   |           |   Page    sbopen sbdisk          |  470
//   +-----------+                                  |  515
//   | ytpanel (strip, 100 or 0 high)  Y span scale |
//   |                      TrackBar4 sbclear Mode A|
//   +----------------------------------------------+
//   | StatusBar1: 8 panels                         |  height - 23
//
// The window height is 672 with the strip and 572 without; it is the height
// set on the window itself (Qt counts no title bar or border in it), and it
// is the only height the window can take. The folder chooser Panel2 covers
// the column right of the raster (x 1005..1160) while it is shown.

#include "base/page.h"
#include "explorer/core/amplitude_strip.h"
#include "explorer/core/cursors.h"
#include "explorer/core/page_ring.h"
#include "explorer/core/raster.h"
#include "explorer/input_router.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace veltrax {

class DirectoryListBox;
class StatisticsPanel;
class RasterSurface;
class TStatusBar;

class Tfosis : public QWidget {
    Q_OBJECT
  public:
    explicit Tfosis(QWidget* parent = nullptr);
    ~Tfosis() override;

    // Caption and top-button layout, once at start-up.
    void SetAppMode(const QString& name);
    // Live button handler; acts on the button's new state.
    void sbliveClick();
    // Draws the current page; does nothing without data or a selected page,
    // and the surface keeps its last picture.
    void RenderRaster();
    // Redraws the amplitude strip from the current state (its threshold line
    // follows the main window through decoderThreshold).
    void DrawAmplitudeStrip();
    // The decoder's page, once per decoded buffer while the explorer is visible
    // and live; it does nothing while sblive is up. Count samples, at most a page.
    void FeedLivePage(const uint16_t* data, int count);
    // Marks page n current on the page buttons and, in the overview, in panel 0.
    void SelectPage(int n);

    WordRing& pageStore() { return *pageStore_; }
    const PageRing& pageRing() const { return pageRing_; }

    // The view settings the settings file keeps. Setting them puts the
    // overview pair on the contrast and squelch bars and the strip span on
    // TrackBar4; each bar holds the value to its range (contrast 1..30,
    // squelch 0..255, span 5..8) and runs its change handler when its
    // position changes, which stores the held value back.
    struct ViewSettings {
        int ContrastOverview = 10;
        int SquelchOverview = 15;
        int ContrastZoom = 4;
        int SquelchZoom = 12;
        int stripSpan = 8;
    };
    const ViewSettings& viewSettings() const { return view; }
    void setViewSettings(const ViewSettings& v);

    // The folder of raw logs, statistics files and screenshots; it always
    // ends with "/" (one is added when missing).
    const QString& dataDir() const { return DataDir; }
    // Sets the caption anew: BaseCaption + " - " + DataDir.
    void setDataDir(const QString& dir);

    // Run when the user closes the window, so that whoever opened it can
    // release its button (the main window's "DADID >>").
    std::function<void()> onClosed;
    // The decoder's pulse threshold (the main window's tbthr, 10..200), read
    // at every drawing of the strip for its green line. Unset, the line
    // stands at 10, the bar's lowest position.
    std::function<int()> decoderThreshold;

    QPushButton* sblive = nullptr;
    QPushButton* sbslow1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void createControls();
    void createPageButtons();
    void createStrip();
    void createRawLogButtons();
    void createFolderChooser();
    void connectHandlers();
    // Every mouse press, mouse move and key the window acts on (input_router.h).
    void routeInput();
    void connectStripAndFiles();

    bool zoomed() const;
    void showMessage(const QString& text);
    void applyPageButtons();
    void setStripShown(bool shown);
    void writeBarLabels();
    void updateCaption();

    void FormCreate();
    void FormActivate();
    // True when the key is consumed (the focused control does not get it).
    bool FormKeyDown(int key);
    bool pageKey(int key);
    void TrackBar1Change();
    void TrackBar2Change();
    void TrackBar3Change();
    void sbslow1Click();
    void bu0Click(QPushButton* sender);

    // Every key of the window's widgets (a QKeyEvent for a QWidget), before
    // the widget; true when consumed.
    bool previewKey(QObject* watched, QEvent* keyPress);
    // Keys of the folder chooser's controls go to them while it is shown.
    bool folderChooserKey(QWidget* target, QKeyEvent* event);

    // Cursors and the strip (tfosis_strip.cpp).
    CursorContext cursorContext() const;
    void showPanels(const PanelTexts& texts);
    void showStrip(const std::vector<StripPrimitive>& picture);
    void Image1MouseMove(QPoint at);
    void Image1MouseDown(MouseButton button, QPoint at);
    void sbclearClick();
    void ytpanelResize();
    // withSender: the bar moved (redraw the strip); without, the labels only.
    void TrackBar4Change(bool withSender);
    void ytimageMouseDown(MouseButton button, int x);

    // Raw logs and the folder chooser (tfosis_raw_log.cpp).
    bool askYesNo(const QString& question);
    void sbdiskClick();
    void sbopenClick();
    void afterLoad();
    void sbopenMouseDown();
    void dcb1Change(int index);
    void showDriveOf(const QString& folder);
    void Button1Click();
    void Button2Click();
    void Button7Click();

    // The statistics panel and the screenshot button (tfosis_tools.cpp).
    void createTools();
    bool statisticsShown() const; // Panel3 shown: live and zoom clicks do nothing
    void sbslow1MouseDown();      // the right button on sbslow1
    void sbscreenMouseDown(Qt::MouseButton button);

    std::unique_ptr<WordRing> pageStore_ = std::make_unique<WordRing>();
    PageRing pageRing_{*pageStore_};
    std::unique_ptr<OverviewBuf> overview_ = std::make_unique<OverviewBuf>();
    std::unique_ptr<RasterImage> picture_ = std::make_unique<RasterImage>();
    // What picture_ was worked out from: the samples and the view.
    std::unique_ptr<Page> picturePage_ = std::make_unique<Page>();
    std::optional<RasterView> pictureView_;
    ViewSettings view;
    QString BaseCaption;
    QString DataDir;
    // The WHT and RED cursors, the strip markers and the reply read-outs.
    CursorState cursors_;
    QImage strip_; // the strip's own bitmap, kept between redraws
    bool activating_ = false;

    QWidget* Panel1 = nullptr;
    RasterSurface* surface_ = nullptr; // Panel1 itself
    QWidget* Image1 = nullptr;         // over Panel1: takes the raster's mouse
    QSlider* TrackBar1 = nullptr;
    QSlider* TrackBar2 = nullptr;
    QSlider* TrackBar3 = nullptr;
    QSlider* TrackBar4 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr; // "Jump to page (sec)"
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr; // "Y span"
    // The strip's scale: top, three quarters, half, quarter; Label12 is "0".
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label13 = nullptr; // Mode A read-out
    QLabel* Label14 = nullptr; // Mode C read-out
    QPushButton* sbclear = nullptr;
    std::array<QPushButton*, RingPages> pageButtons{}; // bu0, bu5, ..., bu95
    QWidget* ytpanel = nullptr;
    QLabel* ytimage = nullptr;
    QPushButton* sbopen = nullptr;
    QPushButton* sbdisk = nullptr;
    QPushButton* sbscreen = nullptr;
    // The folder chooser, over the right-hand column while shown.
    QFrame* Panel2 = nullptr;
    QComboBox* dcb1 = nullptr;
    DirectoryListBox* dlb1 = nullptr;
    QPushButton* Button1 = nullptr; // OK
    QPushButton* Button2 = nullptr; // Cancel
    QLineEdit* eddir = nullptr;
    QPushButton* Button7 = nullptr; // New
    TStatusBar* StatusBar1 = nullptr;
    StatisticsPanel* Panel3 = nullptr; // over the right half of Panel1 while shown

    // Last, so that it goes first: no event reaches a row while the window
    // is being taken down.
    InputRouter input_;
};

} // namespace veltrax
