#include "widgets/tscswitchtoggle.h"

#include <QMouseEvent>
#include <QPainter>

namespace veltrax {

namespace {
const QColor OnColor(0, 255, 0);
const QColor OffColor(128, 128, 128);
const QColor KnobColor(240, 240, 240);
const QColor EdgeColor(64, 64, 64);
} // namespace

TSCSwitchToggle::TSCSwitchToggle(QWidget* parent) : QWidget(parent) {
    // Switches stay out of the keyboard tab order.
    setFocusPolicy(Qt::NoFocus);
}

void TSCSwitchToggle::setState(State state) {
    if (state == state_) return;
    state_ = state;
    update();
    emit changed();
}

void TSCSwitchToggle::toggle() {
    setState(isOn() ? State::stOff : State::stOn);
}

QColor TSCSwitchToggle::trackColor() const {
    return isOn() ? OnColor : OffColor;
}

void TSCSwitchToggle::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void TSCSwitchToggle::mouseReleaseEvent(QMouseEvent* event) {
    // Like a button: the click counts only when released over the switch.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click) toggle();
}

void TSCSwitchToggle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect track = rect().adjusted(0, 0, -1, -1);
    p.setPen(EdgeColor);
    p.setBrush(trackColor());
    p.drawRect(track);

    // The knob covers a bit more than a quarter of the track: 14 px of 52.
    const int knobWidth = qMax(4, width() * 14 / 52);
    const int knobLeft = isOn() ? track.right() - knobWidth : track.left();
    p.setBrush(KnobColor);
    p.drawRect(QRect(knobLeft, track.top(), knobWidth, track.height()));
}

} // namespace veltrax
