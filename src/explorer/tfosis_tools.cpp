// The explorer's statistics panel and screenshot button (Tfosis members).

#include "explorer/tfosis.h"

#include "explorer/screenshot.h"
#include "explorer/statistics_panel.h"
#include "widgets/error_report.h"

#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

#include <functional>
#include <utility>

namespace veltrax {

namespace {

// The right button on a button that itself answers the left one only.
class RightPressFilter : public QObject {
  public:
    RightPressFilter(QObject* parent, std::function<void()> onRight)
        : QObject(parent), onRight_(std::move(onRight)) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick) return false;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) return false;
        onRight_();
        return true;
    }

  private:
    std::function<void()> onRight_;
};

} // namespace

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
    sbslow1->installEventFilter(
        new RightPressFilter(sbslow1, [this] { Guarded([this] { sbslow1MouseDown(); }); }));

    auto* screen = new ScreenshotButton(this);
    screen->onPress = [this](Qt::MouseButton b) { Guarded([this, b] { sbscreenMouseDown(b); }); };
    sbscreen = screen;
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
    const QImage picture = CaptureWindow(*this);
    const ScreenshotKind kind =
        button == Qt::LeftButton ? ScreenshotKind::Bmp : ScreenshotKind::Jpeg;
    WriteScreenshot(picture, ScreenshotFileName(DataDir, LocalNow(), kind), kind);
    showMessage(kind == ScreenshotKind::Bmp ? QStringLiteral("BMP file saved")
                                            : QStringLiteral("JPG file saved"));
}

} // namespace veltrax
