#pragma once
// A horizontal LED: a small lit or unlit lamp, optionally blinking while lit.
// Main thread only.

#include <QColor>
#include <QWidget>

class QTimer;

namespace veltrax {

class TALed : public QWidget {
    Q_OBJECT
  public:
    explicit TALed(QWidget* parent = nullptr);

    void setActive(bool on);
    bool isActive() const { return active_; }

    void setOnColor(const QColor& color);
    QColor onColor() const { return onColor_; }
    void setOffColor(const QColor& color);
    QColor offColor() const { return offColor_; }

    // 0 keeps a lit LED steady; otherwise it changes between its lit and unlit
    // look every intervalMs, starting lit each time it is switched on.
    void setBlinkIntervalMs(int intervalMs);
    int blinkIntervalMs() const { return blinkIntervalMs_; }

    // The colour the lamp shows now.
    QColor currentColor() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void restartBlinking();
    void blinkStep();

    QTimer* blinkTimer_;
    QColor onColor_{0, 255, 0};
    QColor offColor_{192, 192, 192};
    int blinkIntervalMs_ = 0;
    bool active_ = false;
    bool litPhase_ = true; // the half of a blink period in which the lamp is lit
};

} // namespace veltrax
