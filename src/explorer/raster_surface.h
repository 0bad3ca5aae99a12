#pragma once
// The explorer's raster panel: 1,000 x 512 pixels drawn with OpenGL, one GL
// unit per pixel, origin at the lower left. It keeps the last picture it was
// given; until it gets one it shows the clear colour. Main thread only.
//
//   y 512 +------------------------------+  screen row 1 (window rows 0, 1)
//         |  500 x 255 cells, 2 x 2 px   |
//   y   2 +------------------------------+  screen row 255 (window rows 508, 509)
//   y   0 +------------------------------+  background only
//
// OpenGL draws into a framebuffer of an offscreen context, and the panel
// shows the pixels read back from it as a plain widget. An OpenGL widget would
// make Qt compose the whole explorer window through OpenGL at every frame,
// which on a software renderer costs ten times the raster itself. So the rest
// of the window stays ordinary widgets, the statistics panel and the mouse
// catcher over the raster are plain children, and a copy of the window (a
// screenshot) holds what the screen shows.
//
// No OpenGL library is loaded until setUpOpenGl, which the explorer calls
// when it is first shown: a program whose explorer stays closed maps no
// OpenGL driver.

#include "explorer/core/raster.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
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

// The box that says OpenGL cannot be used: "Fatal error: OpenGL library not
// initialized", not modal, so the main window and the rest of the program go
// on working.
void showOpenGlMissing();

// Mesa's software renderer (llvmpipe, what machines without a GPU driver get)
// wakes a thread per core for every frame; for one 1,000 x 512 picture twice
// a second that costs more CPU than the drawing itself. Asks it to draw on
// the calling thread, unless the user set LP_NUM_THREADS. Call it before any
// thread starts (it sets an environment variable); other drivers ignore it.
void preferSoftwareOpenGlOnOneThread();

// What the last frame cost, wall time in ms, for the benchmark.
struct RasterFrameCost {
    double glCallsMs = 0;   // clear, texture upload, quad, lines: the calls returning
    double rasteriseMs = 0; // the driver drawing them and the pixels read back
    unsigned frames = 0;    // frames drawn so far
};

class RasterSurface : public QWidget {
    Q_OBJECT
  public:
    explicit RasterSurface(QWidget* parent = nullptr);
    ~RasterSurface() override;

    // Makes the offscreen context and its framebuffer, once; later calls only
    // answer. Without a context that offers the fixed-function calls it shows
    // the box of showOpenGlMissing, once, and the panel stays black.
    bool setUpOpenGl();
    // True once the context and its framebuffer are made.
    bool isValid() const { return gl != nullptr; }

    // Keeps the picture and schedules a paint when it differs from the one kept:
    // the window's every paint renders, and an unchanged picture must not make
    // the surface paint again and again.
    void showPicture(const RasterImage& cells, const RasterOverlay& overlay);

    // The raster as it is shown, drawn first when a new picture waits; null
    // before setUpOpenGl or without OpenGL.
    QImage grabFramebuffer();

    const RasterFrameCost& lastFrameCost() const { return cost_; }

  signals:
    // The panel has painted its pixels into the window.
    void framePainted();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void drawFrame();
    void uploadCells();
    void drawCells();
    void drawGrid();
    void drawCross(const ScreenPoint& at, uint8_t r, uint8_t g, uint8_t b);
    void readBack();

    std::unique_ptr<QOffscreenSurface> offscreen_;
    std::unique_ptr<QOpenGLContext> context_;
    std::unique_ptr<QOpenGLFramebufferObject> fbo_;
    QOpenGLFunctions_1_1* gl = nullptr; // owned by the context
    bool triedOpenGl_ = false;
    std::unique_ptr<RasterImage> cells_ = std::make_unique<RasterImage>();
    bool hasPicture_ = false;
    bool cellsStale_ = false; // the texture lags behind cells_
    bool frameStale_ = true;  // shown_ lags behind the picture
    RasterOverlay overlay_;
    unsigned texture_ = 0;
    QImage shown_;                           // the framebuffer's pixels, top row first, opaque
    std::unique_ptr<uint32_t[]> readBuffer_; // as GL reads them, bottom row first
    RasterFrameCost cost_;
};

} // namespace veltrax
