// The explorer's cursors over the raster and its amplitude strip: the mouse
// over Image1 and ytimage, the status panels 0..6, the strip's picture, its
// Y span and the markers with the reply read-outs. The rules are the core's
// (cursors.h, amplitude_strip.h); this file reads the controls and shows.

#include "explorer/tfosis.h"

#include "explorer/strip_painter.h"
#include "widgets/tstatusbar.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>

namespace veltrax {

namespace {

constexpr int LowestThreshold = 10; // the main window's tbthr starts there

} // namespace

CursorContext Tfosis::cursorContext() const {
    CursorContext c;
    c.page = pageRing_.validDataPage();
    c.dataValid = pageRing_.DataValid;
    c.live = sblive->isChecked();
    c.zoom = zoomed();
    c.zoomPosition = TrackBar1->value();
    c.pageOffsetMs = pageRing_.PageOffsetMs;
    return c;
}

void Tfosis::showPanels(const PanelTexts& texts) {
    for (size_t i = 0; i < texts.panel.size(); ++i)
        if (texts.panel[i])
            StatusBar1->setPanelText(int(i), QString::fromStdString(*texts.panel[i]));
}

void Tfosis::Image1MouseMove(QPoint at) {
    showPanels(rasterMouseMove(cursors_, cursorContext(), at.x(), at.y()));
}

void Tfosis::Image1MouseDown(MouseButton button, QPoint at) {
    const CursorClick click = rasterMouseDown(cursors_, cursorContext(), button, at.x(), at.y());
    if (click.focusZoomBar) TrackBar1->setFocus();
    if (!click.cursorSet) return;
    showPanels(click.panels);
    // The cross at the snapped time, then its row on the strip.
    RenderRaster();
    DrawAmplitudeStrip();
}

// The strip is painted into its own image, which the label then shows: the
// image keeps the last drawing until the next one.
void Tfosis::showStrip(const std::vector<StripPrimitive>& picture) {
    if (picture.empty()) return;
    const int height = ytpanel->height();
    if (strip_.size() != QSize(StripWidthPx, height))
        strip_ = QImage(StripWidthPx, height, QImage::Format_RGB32);
    paintStrip(strip_, picture);
    ytimage->setPixmap(QPixmap::fromImage(strip_));
}

void Tfosis::DrawAmplitudeStrip() {
    StripInputs in;
    in.page = pageRing_.validDataPage();
    in.heightPx = ytpanel->height();
    in.spanPosition = TrackBar4->value();
    in.threshold = decoderThreshold ? decoderThreshold() : LowestThreshold;
    in.squelch = TrackBar3->value();
    showStrip(stripPicture(cursors_, in));
}

void Tfosis::ytpanelResize() {
    showStrip(stripBackground(ytpanel->height()));
}

void Tfosis::TrackBar4Change(bool withSender) {
    view.stripSpan = TrackBar4->value();
    const SpanLabels l = spanLabels(TrackBar4->value());
    const std::pair<QLabel*, const std::string*> scale[] = {
        {Label8, &l.top}, {Label9, &l.threeQuarters}, {Label10, &l.half}, {Label11, &l.quarter}};
    for (const auto& [label, text] : scale) {
        label->setText(QString::fromStdString(*text));
        label->adjustSize();
    }
    if (withSender) DrawAmplitudeStrip();
}

void Tfosis::ytimageMouseDown(MouseButton button, int x) {
    StripContext c;
    c.page = pageRing_.validDataPage();
    c.live = sblive->isChecked();
    c.zoom = zoomed();
    c.squelch = TrackBar3->value();
    if (!stripMouseDown(cursors_, c, button, x)) return;
    DrawAmplitudeStrip();
    // Marker 2 leaves the read-outs as they are.
    if (button == MouseButton::Right) return;
    Label13->setText(QString::fromStdString(cursors_.modeAText));
    Label14->setText(QString::fromStdString(cursors_.modeCText));
}

void Tfosis::sbclearClick() {
    clearMarkers(cursors_);
    DrawAmplitudeStrip();
    Label13->clear();
    Label14->clear();
}

} // namespace veltrax
