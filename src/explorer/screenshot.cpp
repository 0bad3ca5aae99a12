/*
 * Turns the explorer window into a picture file in separate steps: build the name, copy the
 * pixels, encode them. The kind given to screenshotFileName must match the one given to
 * writeScreenshot, or extension and content disagree. The button is only built here, with an icon
 * painted in code; no handler is connected to it.
 */
#include "explorer/screenshot.h"

#include "explorer/core/jpeg_writer.h"

#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <stdexcept>

namespace veltrax {

namespace {

// A camera, drawn like the other glyphs of the explorer.
QIcon cameraGlyph() {
    QImage img(23, 23, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(96, 96, 96));
    // Half-pixel corners centre the one-pixel pen on whole pixels: from 2.5 and 18 wide, the sides
    // fill columns 2 and 20 unblurred.
    p.drawRoundedRect(QRectF(2.5, 6.5, 18, 12), 2, 2);
    p.drawRect(QRectF(7.5, 3.5, 8, 3));
    p.setBrush(QColor(160, 200, 255));
    p.drawEllipse(QPointF(11.5, 12.5), 4, 4);
    p.end();
    return QIcon(QPixmap::fromImage(img));
}

} // namespace

QString screenshotFileName(const QString& dataDir, const LocalDateTime& t, ScreenshotKind kind) {
    return dataDir + QStringLiteral("veltrax_") + QString::fromStdString(fileTimeStamp(t)) +
           (kind == ScreenshotKind::Bmp ? QStringLiteral(".bmp") : QStringLiteral(".jpg"));
}

// Without a window manager the frame rectangle equals the window's: there is
// no frame to take, and the widgets draw themselves, the raster panel its
// pixels as shown.
QImage captureWindow(QWidget& window, CaptureSource* source) {
    const QRect frame = window.frameGeometry();
    QScreen* screen = window.screen();
    if (frame != window.geometry() && screen != nullptr) {
        if (source != nullptr) *source = CaptureSource::ScreenUnderFrame;
        // The frame is in desktop coordinates, the grab counts from the screen's own corner: on a
        // screen starting at x 1920, a frame at 2000 is grabbed from 80.
        const QPoint at = frame.topLeft() - screen->geometry().topLeft();
        return screen->grabWindow(0, at.x(), at.y(), frame.width(), frame.height()).toImage();
    }
    if (source != nullptr) *source = CaptureSource::WindowItself;
    return window.grab().toImage();
}

void writeScreenshot(const QImage& image, const QString& path, ScreenshotKind kind) {
    if (kind == ScreenshotKind::Jpeg) {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        // QImage pads its rows to four bytes, so the stride goes along with the width: 1,165
        // pixels take 3,495 bytes in a row of 3,496.
        writeJpegFile(path.toStdString(), rgb.constBits(), rgb.width(), rgb.height(),
                      int(rgb.bytesPerLine()));
        return;
    }
    QImageWriter writer(path, "BMP");
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
        throw std::runtime_error("Cannot write \"" + path.toStdString() +
                                 "\": " + writer.errorString().toStdString());
}

QPushButton* screenshotButton(QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QStringLiteral("sbscreen"));
    b->setGeometry(1130, 470, 31, 31);
    // A press leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(cameraGlyph());
    b->setIconSize(QSize(23, 23));
    b->setToolTip(QStringLiteral("LEFT: Screenshot to  BMP // RIGHT: JPG"));
    return b;
}

} // namespace veltrax
