/*
 * Paints a push button by hand in its own colours while QPushButton keeps the click, check and
 * focus behaviour. The enter and leave events only track the pointer and request a repaint;
 * paintEvent() then draws face, edge, label and focus frame in that order.
 */
#include "widgets/tcolorbutton.h"

#include <QEnterEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <qdrawutil.h>

namespace veltrax {

TColorButton::TColorButton(QWidget* parent) : QPushButton(parent) {}

void TColorButton::setForeColor(const QColor& color) {
    foreColor_ = color;
    update();
}

void TColorButton::setBackColor(const QColor& color) {
    backColor_ = color;
    update();
}

void TColorButton::setHoverColor(const QColor& color) {
    hoverColor_ = color;
    update();
}

void TColorButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QPushButton::enterEvent(event);
}

void TColorButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QPushButton::leaveEvent(event);
}

void TColorButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool sunken = isDown() || isChecked();
    // Filled first, since the edge is drawn without a brush and leaves the face showing. A
    // disabled button ignores the hover colour.
    p.fillRect(rect(), hovered_ && isEnabled() ? hoverColor_ : backColor_);
    // The 2 px raised button edge: light above and left, dark below and right.
    qDrawWinButton(&p, rect(), palette(), sunken, nullptr);

    QRect textRect = rect().adjusted(2, 2, -2, -2);
    // The label moves with the face, one pixel right and down, while the button is pressed or
    // checked.
    if (sunken) textRect.translate(1, 1);
    p.setPen(isEnabled() ? foreColor_ : palette().color(QPalette::Disabled, QPalette::ButtonText));
    p.setFont(font());
    p.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Set after initFrom(), which puts the whole widget's rectangle here.
        focus.rect = rect().adjusted(4, 4, -4, -4);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

} // namespace veltrax
