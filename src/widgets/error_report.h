#pragma once
// The program's error report: what the class library's default exception box
// did, without stacking one box per event and without leaving the event loop.

#include <QString>

#include <exception>
#include <utility>

namespace veltrax {

// Shows message in a non-modal error box (one at a time: while a box is open,
// further reports are counted into it) and writes it to standard error.
void reportError(const QString& message);

// The same for a report the program ends after: the box waits for the user
// (its own event loop runs meanwhile), so the message is read before the end.
void reportErrorAndWait(const QString& message);

// Reports made since the program started (tests read it).
int errorReportCount();

// Runs an event handler; an exception it raises ends the handler and is reported.
template <typename Handler> void guarded(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& e) {
        reportError(QString::fromUtf8(e.what()));
    } catch (...) {
        reportError(QStringLiteral("Unknown error"));
    }
}

} // namespace veltrax
