#pragma once
// The explorer's input table: every mouse press, mouse move and key that the
// explorer window and its statistics panel act on, one row each, and
// ytpanel's resize with them:
//
//   object, event, mouse buttons  ->  handler (true: the event is consumed)
//
// The rows are in Tfosis::routeInput, which has the statistics panel add its
// own (StatisticsPanel::routeInput). The table is one filter on the
// application: it sees each event before the object's own filters and
// handlers, and a row that consumes an event keeps it from them (a press
// consumed here brings no click). The first row that answers an event
// handles it; an event no row answers passes on.
//
// Keys: the window's WindowKey row previews every key of its widgets; a key
// it leaves to the focused control goes to it once, through forwardKey.
//
// Main thread only.

#include <QEvent>
#include <QObject>

#include <functional>
#include <initializer_list>
#include <vector>

namespace veltrax {

enum class InputEvent {
    MouseMove,          // whatever buttons are held
    Press,              // QEvent::MouseButtonPress only
    PressOrDoubleClick, // a press, and the second press of a double click
    Resize,             // QEvent::Resize: not input, but watched by the same filter
    WindowKey,          // QEvent::KeyPress for any widget of the row's object, a window
    ForwardedKey,       // a key forwardKey hands to the row's object, which the row
                        // delivers itself; its answer is not asked
};

using InputHandler = std::function<bool(QObject* watched, QEvent* event)>;

struct InputRow {
    QObject* object = nullptr;
    InputEvent event = InputEvent::Press;
    Qt::MouseButtons buttons; // presses: the buttons it answers; another one passes on
    InputHandler handler;
};

// A row's handler that runs handler guarded (an exception goes to the error
// report), then consumes the event, or lets it pass on to the object.
InputHandler consume(std::function<void(QEvent*)> handler);
InputHandler passOn(std::function<void(QEvent*)> handler);

class InputRouter : public QObject {
  public:
    // Installs the table on the application; an empty table passes everything.
    InputRouter();

    void add(std::initializer_list<InputRow> rows);

    // Gives the control a key the preview left to it: through the control's
    // ForwardedKey row where it has one, else as it is. On its way to the
    // control and up its parents the key is not previewed again.
    void forwardKey(QObject* control, QEvent* event);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool key(QObject* watched, QEvent* event);

    std::vector<InputRow> rows_;
    bool forwarding_ = false;
};

} // namespace veltrax
