// The explorer's statistics panel and screenshot button (Tfosis members).

#include "explorer/tfosis.h"

#include "explorer/screenshot.h"
#include "explorer/statistics_panel.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QSlider>

#include <utility>

namespace veltrax {

void Tfosis::createTools() {
    StatisticsHost host;
    // Any selected page, also while DataValid is false.
    host.selectedPage = [this] { return pageRing_.selectedPage(); };
    host.squelch = [this] { return TrackBar3->value(); };
    host.zoomed = [this] { return zoomed(); };
    host.dataDir = [this] { return DataDir; };
    host.message = [this](const QString& text) { showMessage(text); };
    host.render = [this] { RenderRaster(); };
    Panel3 = new StatisticsPanel(Panel1, std::move(host));

    sbscreen = screenshotButton(this);
    // The folder chooser covers the column, this button included.
    sbscreen->stackUnder(Panel2);
}

bool Tfosis::statisticsShown() const {
    return Panel3 != nullptr && !Panel3->isHidden();
}

// Live off and the overview first: both handlers do nothing once the panel shows.
void Tfosis::sbslow1MouseDown() {
    if (sblive->isChecked()) {
        sblive->setChecked(false);
        sbliveClick();
    }
    if (sbslow1->isChecked()) {
        sbslow1->setChecked(false);
        sbslow1Click();
    }
    Panel3->open();
}

void Tfosis::sbscreenMouseDown(Qt::MouseButton button) {
    // The window fully drawn before it is copied.
    QCoreApplication::processEvents();
    if (button != Qt::LeftButton && button != Qt::RightButton) return;
    const QImage picture = captureWindow(*this);
    const ScreenshotKind kind =
        button == Qt::LeftButton ? ScreenshotKind::Bmp : ScreenshotKind::Jpeg;
    writeScreenshot(picture, screenshotFileName(DataDir, localNow(), kind), kind);
    showMessage(kind == ScreenshotKind::Bmp ? QStringLiteral("BMP file saved")
                                            : QStringLiteral("JPG file saved"));
}

} // namespace veltrax
