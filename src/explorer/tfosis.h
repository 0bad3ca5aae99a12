#pragma once
// The Signals-in-space explorer window. It stands as a window with its live
// and zoom buttons; the ring, the raster and the strip are drawn into it.

#include "explorer/word_ring.h"

#include <QWidget>

#include <memory>

class QPushButton;

namespace veltrax {

class Tfosis : public QWidget {
    Q_OBJECT
public:
    explicit Tfosis(QWidget* parent = nullptr);

    // Caption and top-button layout, once at start-up.
    void SetAppMode(const QString& name);
    // Live button handler; acts on the button's new state.
    void sbliveClick();
    // Redraws the raster view of the current page.
    void RenderRaster();
    // Redraws the amplitude strip (its threshold line follows the main window).
    void DrawAmplitudeStrip();
    // The decoder's page, once per decoded buffer while the explorer is live.
    void FeedLivePage(const uint16_t* data, int count);

    WordRing& ring() { return *WordRing_; }

    // The view settings the settings file keeps, each held to its track bar's
    // range: contrast 1..30, squelch 0..255, strip span 5..8.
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
    void setDataDir(const QString& dir) { DataDir = dir; }

    QPushButton* sblive = nullptr;
    QPushButton* sbslow1 = nullptr;

private:
    std::unique_ptr<WordRing> WordRing_ = std::make_unique<WordRing>();
    ViewSettings view;
    QString BaseCaption;
    QString DataDir;
};

} // namespace veltrax
