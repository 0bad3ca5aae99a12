#include "explorer/raster_surface.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_1_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QPainter>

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

void preferSoftwareOpenGlOnOneThread() {
    if (!qEnvironmentVariableIsSet("LP_NUM_THREADS")) qputenv("LP_NUM_THREADS", "0");
}

void showOpenGlMissing() {
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("0.4"),
                                QStringLiteral("Fatal error: OpenGL library not initialized"),
                                QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}

RasterSurface::RasterSurface(QWidget* parent) : QWidget(parent) {
    // The panel paints every pixel: nothing of the window shows through.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

RasterSurface::~RasterSurface() {
    if (context_ == nullptr || !context_->makeCurrent(offscreen_.get())) return;
    if (texture_ != 0 && gl != nullptr) gl->glDeleteTextures(1, &texture_);
    fbo_.reset();
    context_->doneCurrent();
}

bool RasterSurface::setUpOpenGl() {
    if (triedOpenGl_) return isValid();
    triedOpenGl_ = true;
    auto context = std::make_unique<QOpenGLContext>();
    auto offscreen = std::make_unique<QOffscreenSurface>();
    QOpenGLFunctions_1_1* f = nullptr;
    if (context->create() && !context->isOpenGLES()) {
        offscreen->setFormat(context->format());
        offscreen->create();
        if (offscreen->isValid() && context->makeCurrent(offscreen.get()))
            f = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_1_1>(context.get());
    }
    if (f != nullptr && f->initializeOpenGLFunctions() &&
        QOpenGLFramebufferObject::hasOpenGLFramebufferObjects())
        fbo_ = std::make_unique<QOpenGLFramebufferObject>(
            W, H, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA8);
    if (fbo_ == nullptr || !fbo_->isValid() || !fbo_->bind()) {
        fbo_.reset();
        context->doneCurrent();
        showOpenGlMissing();
        update();
        return false;
    }
    gl = f;
    context_ = std::move(context);
    offscreen_ = std::move(offscreen);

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
    frameStale_ = true;
    shown_ = QImage(W, H, QImage::Format_RGB32);
    readBuffer_ = std::make_unique<uint32_t[]>(size_t(W) * H);
    update();
    return true;
}

void RasterSurface::showPicture(const RasterImage& cells, const RasterOverlay& overlay) {
    const bool same = hasPicture_ && overlay == overlay_ &&
                      std::memcmp(cells.data(), cells_->data(), sizeof(RasterImage)) == 0;
    if (same) return;
    *cells_ = cells;
    overlay_ = overlay;
    hasPicture_ = true;
    cellsStale_ = true;
    frameStale_ = true;
    update();
}

QImage RasterSurface::grabFramebuffer() {
    if (!isValid()) return {};
    if (frameStale_) drawFrame();
    return shown_;
}

void RasterSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!isValid()) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    if (frameStale_) drawFrame();
    p.drawImage(0, 0, shown_);
    p.end();
    emit framePainted();
}

void RasterSurface::drawFrame() {
    QElapsedTimer timer;
    timer.start();
    if (!context_->makeCurrent(offscreen_.get()) || !fbo_->bind()) return;
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
    if (hasPicture_) {
        if (cellsStale_) uploadCells();
        drawCells();
        if (overlay_.grid) drawGrid();
        // Red last: it is drawn over the white cross.
        if (overlay_.whiteCross) drawCross(*overlay_.whiteCross, 255, 255, 255);
        if (overlay_.redCross) drawCross(*overlay_.redCross, 255, 0, 0);
    }
    cost_.glCallsMs = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    readBack();
    cost_.rasteriseMs = double(timer.nsecsElapsed()) / 1e6;
    ++cost_.frames;
    frameStale_ = false;
}

// GL's rows run bottom up; the picture's top down. The clear colour's alpha
// is 0, and the screen showed it opaque: so does the picture.
void RasterSurface::readBack() {
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // BGRA as 8_8_8_8_REV is 0xAARRGGBB in a 32-bit word on any byte order:
    // the layout of QImage::Format_RGB32.
    gl->glReadPixels(0, 0, W, H, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, readBuffer_.get());
    for (int y = 0; y < H; ++y) {
        const uint32_t* from = readBuffer_.get() + size_t(H - 1 - y) * W;
        auto* to = reinterpret_cast<uint32_t*>(shown_.scanLine(y));
        for (int x = 0; x < W; ++x)
            to[x] = from[x] | 0xff000000u;
    }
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
