#pragma once
// Screenshots of the explorer window: "LEFT: Screenshot to  BMP // RIGHT: JPG".
//
// The picture is the window with its frame and title bar where the window
// system draws one (a window manager runs): the screen's pixels under the
// frame rectangle, as a plain copy. Where none runs (a bare X server such as
// Xvfb) the frame rectangle is the window itself and the window is copied
// from its own widgets, the raster panel among them.
//
// Main thread only; writing blocks on the file system.

#include "explorer/core/statistics.h"

#include <QImage>
#include <QString>

class QPushButton;
class QWidget;

namespace veltrax {

enum class ScreenshotKind { Bmp, Jpeg };

// How the picture was taken.
enum class CaptureSource {
    ScreenUnderFrame, // the screen under the frame rectangle, frame and title bar included
    WindowItself,     // the window's own widgets, no frame to take
};

// dataDir (with its trailing "/") + "veltrax_" + "yyyy-mm-dd-hhnnss" + ".bmp" or ".jpg".
QString screenshotFileName(const QString& dataDir, const LocalDateTime& t, ScreenshotKind kind);

// The window's picture, frame included where there is one.
QImage captureWindow(QWidget& window, CaptureSource* source = nullptr);

// Writes image as a Windows bitmap or as a JPEG (explorer/core/jpeg_writer.h);
// throws std::runtime_error naming the file when it cannot be written.
void writeScreenshot(const QImage& image, const QString& path, ScreenshotKind kind);

// The button sbscreen at its place. It acts on the press of a mouse button
// (left, right or middle), not on a click: its row in the explorer's input
// table (Tfosis::routeInput) takes the press.
QPushButton* screenshotButton(QWidget* parent);

} // namespace veltrax
