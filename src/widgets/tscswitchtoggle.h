#pragma once
// A two-state horizontal switch: a track, lime when on and grey when off, with
// the knob at the right when on and at the left when off. A click flips it.
// Main thread only.

#include <QWidget>

namespace veltrax {

class TSCSwitchToggle : public QWidget {
    Q_OBJECT
  public:
    enum class State { stOn, stOff };

    explicit TSCSwitchToggle(QWidget* parent = nullptr);

    State state() const { return state_; }
    bool isOn() const { return state_ == State::stOn; }
    // Emits changed() only when the state differs from the current one.
    void setState(State state);
    // Flips the state; changed() follows, as after a click.
    void toggle();

    // The track's colour for the current state.
    QColor trackColor() const;

  signals:
    void changed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    State state_ = State::stOff;
    bool pressed_ = false; // a left press began on the switch
};

} // namespace veltrax
