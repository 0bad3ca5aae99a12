/*
 * Draws a row of sunken text panels from two parallel vectors, widths and texts, which
 * setPanelWidths() keeps equally long. panelRect() holds the layout, and both painting and the
 * partial repaint after a text change use it. Indexes outside the panels are ignored or give empty
 * results.
 */
#include "widgets/tstatusbar.h"

#include <QPainter>
#include <qdrawutil.h>

#include <utility>

namespace veltrax {

namespace {
constexpr int GapPx = 2; // between two panels, and above the frames
} // namespace

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
}

void TStatusBar::setPanelWidths(std::vector<int> widthsPx) {
    widths_ = std::move(widthsPx);
    // Panels that remain keep their texts, and added ones start empty; widths must therefore be
    // set before texts.
    texts_.resize(widths_.size());
    update();
}

void TStatusBar::setPanelText(int index, const QString& text) {
    if (index < 0 || index >= panelCount()) return;
    texts_[static_cast<size_t>(index)] = text;
    update(panelRect(index));
}

QString TStatusBar::panelText(int index) const {
    if (index < 0 || index >= panelCount()) return {};
    return texts_[static_cast<size_t>(index)];
}

QRect TStatusBar::panelRect(int index) const {
    if (index < 0 || index >= panelCount()) return {};
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += widths_[static_cast<size_t>(i)];
    const bool last = index == panelCount() - 1;
    // The last panel ignores its own width and fills the bar. Widths 100, 50 and 80 in a bar 400
    // px wide give columns 0 to 97, 100 to 147 and 150 to 399.
    const int right = last ? width() : left + widths_[static_cast<size_t>(index)] - GapPx;
    return QRect(QPoint(left, GapPx), QPoint(right - 1, height() - 1));
}

QRect TStatusBar::textRect(int index) const {
    return panelRect(index).adjusted(3, 1, -3, -1); // inside the frame, a little apart from it
}

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i < panelCount(); ++i) {
        const QRect r = panelRect(i);
        // In a narrow bar the last panel can start beyond the right edge, which leaves no width to
        // draw.
        if (r.width() <= 0) continue;
        qDrawShadePanel(&p, r, palette(), true, 1, nullptr);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(textRect(i), Qt::AlignLeft | Qt::AlignVCenter, texts_[static_cast<size_t>(i)]);
    }
}

} // namespace veltrax
