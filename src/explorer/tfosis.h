#pragma once
// The Signals-in-space explorer window: the raster view of one ring page, the
// amplitude strip under it, the controls on its right and the status bar.
// Main thread only; the decoder's live feed arrives there too.
//
//   0          1000 1010                           1165
//   +-----------+---+------------------------------+  0
//   | Panel1    |   sblive        sbslow1          |
//   | (raster)  |   TrackBar1  bu0..bu45 bu50..bu95|
//   | 1000x512  |              TrackBar2 TrackBar3 |
//   +-----------+                                  |  515
//   | ytpanel (strip, 100 or 0 high)               |
//   +----------------------------------------------+
//   | StatusBar1: 8 panels                         |  height - 23
//
// The window height is 672 with the strip and 572 without; it is the height
// set on the window itself (Qt counts no title bar or border in it), and it
// is the only height the window can take.

#include "explorer/page_ring.h"
#include "explorer/raster.h"
#include "explorer/word_ring.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QSlider;

namespace veltrax {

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
    // follows the main window).
    void DrawAmplitudeStrip();
    // The decoder's page, once per decoded buffer while the explorer is visible
    // and live; it does nothing while sblive is up. Count samples, at most a page.
    void FeedLivePage(const uint16_t* data, int count);
    // Marks page n current on the page buttons and, in the overview, in panel 0.
    void SelectPage(int n);

    WordRing& ring() { return *WordRing_; }
    const PageRing& pageRing() const { return ring_; }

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

    const QString& dataDir() const { return DataDir; }
    // Sets the caption anew: BaseCaption + " - " + DataDir.
    void setDataDir(const QString& dir);

    // Run when the user closes the window, so that whoever opened it can
    // release its button (the main window's "DADID >>").
    std::function<void()> onClosed;

    QPushButton* sblive = nullptr;
    QPushButton* sbslow1 = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void createControls();
    void createPageButtons();
    void createStrip();
    void connectHandlers();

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

    std::unique_ptr<WordRing> WordRing_ = std::make_unique<WordRing>();
    PageRing ring_{*WordRing_};
    std::unique_ptr<OverviewBuf> overview_ = std::make_unique<OverviewBuf>();
    std::unique_ptr<RasterImage> picture_ = std::make_unique<RasterImage>();
    ViewSettings view;
    QString BaseCaption;
    QString DataDir;
    // The measurement cursors' times in ms within the page; 0 is not set.
    double WhtTimeMs = 0;
    double RedTimeMs = 0;
    bool activating_ = false;
    bool forwardingKey_ = false;

    QWidget* Panel1 = nullptr;
    RasterSurface* surface_ = nullptr; // Panel1 itself; none without OpenGL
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
    QLabel* Label8 = nullptr;                          // the strip's top scale value
    std::array<QPushButton*, RingPages> pageButtons{}; // bu0, bu5, ..., bu95
    QWidget* ytpanel = nullptr;
    QLabel* ytimage = nullptr;
    TStatusBar* StatusBar1 = nullptr;
};

} // namespace veltrax
