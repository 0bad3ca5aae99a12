#include "explorer/strip_painter.h"

#include <QPainter>
#include <QPolygon>

namespace veltrax {

namespace {

QColor colourOf(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

// A cosmetic one-pixel pen. Flat caps keep a dotted line's dots one pixel
// long: square caps would grow each dot into the gap after it.
QPen onePixelPen(Rgb c, bool dotted) {
    QPen pen(colourOf(c));
    pen.setCosmetic(true);
    pen.setWidth(1);
    pen.setCapStyle(Qt::FlatCap);
    if (dotted) pen.setDashPattern({1.0, 1.0});
    return pen;
}

QPolygon polygonOf(const std::vector<StripPoint>& points) {
    QPolygon polygon;
    for (const StripPoint& p : points)
        polygon << QPoint(p.x, p.y);
    return polygon;
}

// Each stem covers the rows from its point down to the last row: a level of
// n pixels lights exactly n pixels, and a level of 0 none.
void paintStems(QPainter& p, const StripPrimitive& stems, int bottom) {
    const QColor c = colourOf(stems.colour);
    for (const StripPoint& s : stems.points)
        if (s.y < bottom) p.fillRect(s.x, s.y, 1, bottom - s.y, c);
}

void paintText(QPainter& p, const StripPrimitive& text, const QSize& size) {
    if (text.points.empty()) return;
    p.setFont(QFont(QStringLiteral("Arial"), 8));
    p.setPen(colourOf(text.colour));
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::black);
    const StripPoint at = text.points.front();
    p.drawText(QRect(QPoint(at.x, at.y), size), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               QString::fromStdString(text.text));
    p.setBackgroundMode(Qt::TransparentMode);
}

} // namespace

void paintStrip(QImage& image, const std::vector<StripPrimitive>& picture) {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const StripPrimitive& prim : picture) {
        switch (prim.shape) {
        case StripShape::Fill:
            if (prim.points.size() >= 2) {
                const StripPoint a = prim.points[0], b = prim.points[1];
                p.fillRect(a.x, a.y, b.x - a.x, b.y - a.y, colourOf(prim.colour));
            }
            break;
        case StripShape::Line:
        case StripShape::DottedLine:
            p.setPen(onePixelPen(prim.colour, prim.shape == StripShape::DottedLine));
            p.drawPolyline(polygonOf(prim.points));
            break;
        case StripShape::Stems:
            paintStems(p, prim, image.height());
            break;
        case StripShape::Text:
            paintText(p, prim, image.size());
            break;
        }
    }
}

} // namespace veltrax
