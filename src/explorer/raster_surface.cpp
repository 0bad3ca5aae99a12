#include "explorer/raster_surface.h"

#include <QMessageBox>
#include <QOpenGLContext>
#include <QOpenGLFunctions_1_1>
#include <QOpenGLVersionFunctionsFactory>

#include <cstring>

namespace veltrax {

namespace {

constexpr int W = RasterWidthPx;            // 1,000
constexpr int H = RasterHeightPx;           // 512
constexpr int VisibleRows = RasterRows - 1; // 255: screen row 0 lies above the top edge

// OpenGL 1.1 textures are powers of two: the 500 x 255 cells go into the
// corner of a 512 x 256 texture. Nearest sampling then gives every pixel the
// cell the per-cell quads gave it: pixel column X shows texel X div 2, pixel
// row Y (from the top) texel row Y div 2.
constexpr int TextureWidth = 512;
constexpr int TextureHeight = 256;
constexpr float CellsRight = float(RasterColumns) / TextureWidth;
constexpr float CellsBottom = float(VisibleRows) / TextureHeight;

} // namespace

bool OpenGlAvailable() {
    QOpenGLContext probe;
    return probe.create() && !probe.isOpenGLES();
}

void ShowOpenGlMissing() {
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("0.4"),
                                QStringLiteral("Fatal error: OpenGL library not initialized"),
                                QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

RasterSurface::RasterSurface(QWidget* parent) : QOpenGLWidget(parent) {}

RasterSurface::~RasterSurface() {
    if (texture_ == 0 || gl == nullptr) return;
    makeCurrent();
    gl->glDeleteTextures(1, &texture_);
    doneCurrent();
}

void RasterSurface::initializeGL() {
    if (failed_) return;
    QOpenGLContext* ctx = context();
    if (ctx != nullptr && ctx->isValid())
        gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_1>(ctx);
    if (gl == nullptr || !gl->initializeOpenGLFunctions()) {
        gl = nullptr;
        failed_ = true;
        ShowOpenGlMissing();
        return;
    }
    // One unit per pixel, origin at the lower left, y upwards.
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    gl->glViewport(0, 0, W, H);
    gl->glOrtho(0, W, 0, H, 0, 128);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();
    gl->glClearColor(0, 0, 0.234375f, 0); // dark blue, (0, 0, 60)

    gl->glGenTextures(1, &texture_);
    gl->glBindTexture(GL_TEXTURE_2D, texture_);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, TextureWidth, TextureHeight, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, nullptr);
    cellsStale_ = true;
}

void RasterSurface::showPicture(const RasterImage& cells, const RasterOverlay& overlay) {
    const bool same = hasPicture_ && overlay == overlay_ &&
                      std::memcmp(cells.data(), cells_->data(), sizeof(RasterImage)) == 0;
    if (same) return;
    *cells_ = cells;
    overlay_ = overlay;
    hasPicture_ = true;
    cellsStale_ = true;
    update();
}

void RasterSurface::paintGL() {
    if (gl == nullptr) return;
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
    if (!hasPicture_) return;
    if (cellsStale_) uploadCells();
    drawCells();
    if (overlay_.grid) drawGrid();
    // Red last: it is drawn over the white cross.
    if (overlay_.whiteCross) drawCross(*overlay_.whiteCross, 255, 255, 255);
    if (overlay_.redCross) drawCross(*overlay_.redCross, 255, 0, 0);
}

void RasterSurface::uploadCells() {
    gl->glBindTexture(GL_TEXTURE_2D, texture_);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    static_assert(sizeof(Rgb) == 3, "cells are uploaded as packed RGB");
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, RasterColumns, VisibleRows, GL_RGB,
                        GL_UNSIGNED_BYTE, cells_->data());
    cellsStale_ = false;
}

// One quad over y 2..512: the image's top row (screen row 1) at the top edge.
void RasterSurface::drawCells() {
    gl->glEnable(GL_TEXTURE_2D);
    gl->glBindTexture(GL_TEXTURE_2D, texture_);
    gl->glBegin(GL_QUADS);
    gl->glTexCoord2f(0, CellsBottom);
    gl->glVertex3f(0, 2, 0);
    gl->glTexCoord2f(0, 0);
    gl->glVertex3f(0, H, 0);
    gl->glTexCoord2f(CellsRight, 0);
    gl->glVertex3f(W, H, 0);
    gl->glTexCoord2f(CellsRight, CellsBottom);
    gl->glVertex3f(W, 2, 0);
    gl->glEnd();
    gl->glDisable(GL_TEXTURE_2D);
}

// Every 64 ms of the page (y = 64 k), short ticks at the edges, the quarters
// and the middle of a row (0, 62.5, 125, 187.5 and 250 us).
void RasterSurface::drawGrid() {
    const int spans[][2] = {{0, 20},
                            {W - 20, W},
                            {W / 2 - 10, W / 2 + 10},
                            {W / 4 - 10, W / 4 + 10},
                            {3 * (W / 4) - 10, 3 * (W / 4) + 10}};
    gl->glColor3ub(96, 96, 128);
    for (int k = 1; k <= 7; ++k) {
        const float y = float(64 * k);
        for (const auto& s : spans) {
            gl->glBegin(GL_LINE_STRIP);
            gl->glVertex3f(float(s[0]), y, 0);
            gl->glVertex3f(float(s[1]), y, 0);
            gl->glEnd();
        }
    }
}

// The horizontal line along the top edge of the cursor's row, the vertical one
// through the middle of its column.
void RasterSurface::drawCross(const ScreenPoint& at, uint8_t r, uint8_t g, uint8_t b) {
    gl->glColor3ub(r, g, b);
    gl->glBegin(GL_LINE_STRIP);
    gl->glVertex3f(float(at.x + 1), float(at.y - 5), 0);
    gl->glVertex3f(float(at.x + 1), float(at.y + 6), 0);
    gl->glEnd();
    gl->glBegin(GL_LINE_STRIP);
    gl->glVertex3f(float(at.x - 5), float(at.y), 0);
    gl->glVertex3f(float(at.x + 6), float(at.y), 0);
    gl->glEnd();
}

} // namespace veltrax
