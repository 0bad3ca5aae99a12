/*
 * Routes the application's mouse, resize and key events to the handlers in a table of rows. The
 * constructor hooks in the filter, add() appends rows, and events are tried against them in the
 * order added. Keys are matched by window instead of by object, and forwardKey shares the
 * forwarding_ flag with key() so that a key handed on is not caught again.
 */
#include "explorer/input_router.h"

#include "widgets/error_report.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace veltrax {

namespace {

bool answers(const InputRow& r, const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
        return r.event == InputEvent::MouseMove;
    case QEvent::Resize:
        return r.event == InputEvent::Resize;
    case QEvent::MouseButtonPress:
        // A Press row leaves the second press of a double click alone, since Qt reports that one
        // as MouseButtonDblClick.
        if (r.event != InputEvent::Press && r.event != InputEvent::PressOrDoubleClick) return false;
        break;
    case QEvent::MouseButtonDblClick:
        if (r.event != InputEvent::PressOrDoubleClick) return false;
        break;
    default:
        return false;
    }
    // button() is the button that caused this press, not those held; the cast holds because only
    // the two press types get here.
    return r.buttons.testAnyFlag(static_cast<const QMouseEvent*>(event)->button());
}

} // namespace

InputHandler consume(std::function<void(QEvent*)> handler) {
    return [handler = std::move(handler)](QObject*, QEvent* event) {
        guarded([&] { handler(event); });
        // The event is consumed whatever the handler did, even if guarded had an exception to
        // report.
        return true;
    };
}

InputHandler passOn(std::function<void(QEvent*)> handler) {
    return [handler = std::move(handler)](QObject*, QEvent* event) {
        guarded([&] { handler(event); });
        return false;
    };
}

InputRouter::InputRouter() {
    qApp->installEventFilter(this);
}

void InputRouter::add(std::initializer_list<InputRow> rows) {
    rows_.insert(rows_.end(), rows);
}

// Every event of the process comes by: its type, the first comparison, turns
// away all that no row is for.
bool InputRouter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Resize:
        break;
    case QEvent::KeyPress:
        return key(watched, event);
    default:
        return false;
    }
    // The first match ends the search, even when its handler returns false.
    for (const InputRow& r : rows_)
        if (r.object == watched && answers(r, event)) return r.handler(watched, event);
    return false;
}

bool InputRouter::key(QObject* watched, QEvent* event) {
    if (forwarding_) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (target == nullptr) return false;
    const QWidget* window = target->window();
    for (const InputRow& r : rows_)
        if (r.event == InputEvent::WindowKey && r.object == window)
            return r.handler(watched, event);
    return false;
}

void InputRouter::forwardKey(QObject* control, QEvent* event) {
    const auto own = std::find_if(rows_.begin(), rows_.end(), [control](const InputRow& r) {
        return r.event == InputEvent::ForwardedKey && r.object == control;
    });
    // sendEvent runs the application's filters too, so without the flag the window's row would
    // preview this key again.
    forwarding_ = true;
    if (own != rows_.end())
        own->handler(control, event);
    else
        QCoreApplication::sendEvent(control, event);
    forwarding_ = false;
}

} // namespace veltrax
