/*
 * Keeps the lines in a string list and paints only those in view. The vertical scroll bar counts
 * lines and the horizontal one pixels, so its values serve directly as the first line to draw and
 * the shift to the left. Whatever changes the lines or the viewport size has to call
 * updateScrollBars().
 */
#include "widgets/tmemo.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace veltrax {
namespace {
constexpr int Margin = 4;
}

TMemo::TMemo(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(1);
}

int TMemo::lineHeight() const {
    return fontMetrics().height();
}

void TMemo::appendLine(const QString& line) {
    lines_.append(line);
    widestChars_ = std::max(widestChars_, static_cast<int>(line.size()));
    updateScrollBars();
    viewport()->update();
}

void TMemo::removeFirstLines(int n) {
    n = std::min(n, lineCount());
    lines_.remove(0, n);
    // The widest line may be among those removed, so the rest are measured again.
    widestChars_ = 0;
    for (const QString& l : lines_)
        widestChars_ = std::max(widestChars_, static_cast<int>(l.size()));
    updateScrollBars();
    viewport()->update();
}

// Relies on the ranges being current, which appendLine() and removeFirstLines() see to.
void TMemo::scrollToLastLine() {
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void TMemo::updateScrollBars() {
    // The list's font has one width for every character.
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // A viewport 100 px high with 16 px lines shows (100 - 4) / 16 = 6 whole lines, so 50 lines
    // give a range of 0 to 44. At least 1 keeps the page step above zero in a tiny viewport.
    const int visibleLines = std::max(1, (viewport()->height() - Margin) / lineHeight());
    verticalScrollBar()->setRange(0, std::max(0, lineCount() - visibleLines));
    verticalScrollBar()->setPageStep(visibleLines);
    horizontalScrollBar()->setRange(
        0, std::max(0, widestChars_ * charWidth + 2 * Margin - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(charWidth);
}

void TMemo::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TMemo::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Text));
    p.setFont(font());
    const int h = lineHeight();
    const int first = verticalScrollBar()->value();
    const int x = Margin - horizontalScrollBar()->value();
    const int ascent = fontMetrics().ascent();
    // Runs on until a line would start below the viewport, so a partly visible last line is drawn
    // too.
    for (int i = first, y = Margin; i < lineCount() && y < viewport()->height(); ++i, y += h)
        p.drawText(x, y + ascent, lines_[i]);
}

} // namespace veltrax
