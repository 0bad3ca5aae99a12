/*
 * Draws a lamp whose colour follows from two flags: whether it is active and which half of the
 * blink period it is in. The setters change the state and ask for a repaint, and the timer flips
 * the phase while an active lamp has an interval above 0.
 */
#include "widgets/taled.h"

#include <QPainter>
#include <QTimer>

namespace veltrax {

TALed::TALed(QWidget* parent) : QWidget(parent), blinkTimer_(new QTimer(this)) {
    blinkTimer_->setObjectName(QStringLiteral("blinkTimer"));
    connect(blinkTimer_, &QTimer::timeout, this, &TALed::blinkStep);
}

void TALed::setActive(bool on) {
    // Setting the same state again must not restart the blink period.
    if (on == active_) return;
    active_ = on;
    restartBlinking();
    update();
}

void TALed::setOnColor(const QColor& color) {
    onColor_ = color;
    update();
}

void TALed::setOffColor(const QColor& color) {
    offColor_ = color;
    update();
}

void TALed::setBlinkIntervalMs(int intervalMs) {
    blinkIntervalMs_ = intervalMs < 0 ? 0 : intervalMs;
    restartBlinking();
    update();
}

QColor TALed::currentColor() const {
    return active_ && litPhase_ ? onColor_ : offColor_;
}

void TALed::restartBlinking() {
    litPhase_ = true;
    if (active_ && blinkIntervalMs_ > 0)
        blinkTimer_->start(blinkIntervalMs_);
    else
        blinkTimer_->stop();
}

// At an interval of 500 ms the lamp is lit for 500 ms, then unlit for 500 ms, so a full period
// takes 1000 ms.
void TALed::blinkStep() {
    litPhase_ = !litPhase_;
    update();
}

void TALed::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(currentColor());
    // Half a pixel in, so the 1 px border lies on whole pixels.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

} // namespace veltrax
