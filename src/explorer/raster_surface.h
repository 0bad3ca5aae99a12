#pragma once
// The explorer's raster panel: an OpenGL surface of 1,000 x 512 pixels, one GL
// unit per pixel, origin at the lower left. It keeps the last picture it was
// given and draws it at every paint; until it gets one it shows the clear
// colour. Main thread only.
//
//   y 512 +------------------------------+  screen row 1 (window rows 0, 1)
//         |  500 x 255 cells, 2 x 2 px   |
//   y   2 +------------------------------+  screen row 255 (window rows 508, 509)
//   y   0 +------------------------------+  background only

#include "explorer/raster.h"

#include <QOpenGLWidget>

#include <memory>
#include <optional>

class QOpenGLFunctions_1_1;

namespace veltrax {

// What is drawn over the cells: the overview's grid ticks, or the zoom view's
// cursor crosses where their times fall on the screen.
struct RasterOverlay {
    bool grid = false;
    std::optional<ScreenPoint> whiteCross;
    std::optional<ScreenPoint> redCross;
    bool operator==(const RasterOverlay&) const = default;
};

// Whether this display can make an OpenGL context that offers the
// fixed-function calls the raster is drawn with. Without one a window must not
// hold a RasterSurface at all: Qt cannot compose it.
bool OpenGlAvailable();
// The box that says so: "Fatal error: OpenGL library not initialized", not
// modal, so the main window and the rest of the program go on working.
void ShowOpenGlMissing();

class RasterSurface : public QOpenGLWidget {
    Q_OBJECT
  public:
    explicit RasterSurface(QWidget* parent = nullptr);
    ~RasterSurface() override;

    // Keeps the picture and schedules a paint when it differs from the one kept:
    // the window's every paint renders, and an unchanged picture must not make
    // the surface paint again and again.
    void showPicture(const RasterImage& cells, const RasterOverlay& overlay);

    // False once the surface could not be set up (it reports that once and
    // draws nothing from then on).
    bool openGlWorks() const { return gl != nullptr; }

  protected:
    void initializeGL() override;
    void paintGL() override;

  private:
    void uploadCells();
    void drawCells();
    void drawGrid();
    void drawCross(const ScreenPoint& at, uint8_t r, uint8_t g, uint8_t b);

    QOpenGLFunctions_1_1* gl = nullptr; // owned by the context
    bool failed_ = false;
    std::unique_ptr<RasterImage> cells_ = std::make_unique<RasterImage>();
    bool hasPicture_ = false;
    bool cellsStale_ = false; // the texture lags behind cells_
    RasterOverlay overlay_;
    unsigned texture_ = 0;
};

} // namespace veltrax
