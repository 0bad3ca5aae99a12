#include "explorer/tfosis.h"

#include <QCoreApplication>

#include <algorithm>
#include <QPushButton>

namespace veltrax {

Tfosis::Tfosis(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fosis"));
    sblive = new QPushButton(QStringLiteral("LIVE"), this);
    sblive->setObjectName(QStringLiteral("sblive"));
    sblive->setCheckable(true);
    sblive->setGeometry(1010, 4, 66, 22);
    sbslow1 = new QPushButton(QStringLiteral("ZOOM"), this);
    sbslow1->setObjectName(QStringLiteral("sbslow1"));
    sbslow1->setCheckable(true);
    sbslow1->setGeometry(1125, 4, 66, 22);
    connect(sblive, &QPushButton::clicked, this, [this] { sbliveClick(); });
    resize(1200, 700);
}

void Tfosis::SetAppMode(const QString& name) {
    BaseCaption = name + QStringLiteral(" - Signals-in-space explorer");
    setWindowTitle(BaseCaption + QStringLiteral(" - ") + DataDir);
    sblive->setGeometry(sblive->x() + 5, sblive->y(), sblive->width() + 20, sblive->height());
    sbslow1->move(sbslow1->x() - 10, sbslow1->y());
    QCoreApplication::processEvents();
}

void Tfosis::setViewSettings(const ViewSettings& v) {
    view.ContrastOverview = std::clamp(v.ContrastOverview, 1, 30);
    view.SquelchOverview = std::clamp(v.SquelchOverview, 0, 255);
    view.ContrastZoom = v.ContrastZoom;
    view.SquelchZoom = v.SquelchZoom;
    view.stripSpan = std::clamp(v.stripSpan, 5, 8);
}

void Tfosis::sbliveClick() {}

void Tfosis::RenderRaster() {}

void Tfosis::DrawAmplitudeStrip() {}

void Tfosis::FeedLivePage(const uint16_t*, int) {}

} // namespace veltrax
