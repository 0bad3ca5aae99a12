/*
 * Reports errors to standard error and, when an application object exists, in a message box. Both
 * report functions log first and share one static state, which holds the total count and a guarded
 * pointer to the open non-modal box. That pointer decides whether a report opens a box or is added
 * to the one on screen.
 */
#include "widgets/error_report.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <cstdio>

namespace veltrax {
namespace {

struct ReportState {
    // Becomes null by itself when the box is deleted, so the next report opens a new one.
    QPointer<QMessageBox> box;
    int count = 0;
    int pendingInBox = 0;
};

ReportState& state() {
    static ReportState s;
    return s;
}

// Counts the report and writes it to standard error; true when a box can show it.
bool logReport(const QString& message) {
    ++state().count;
    std::fprintf(stderr, "veltrax: error: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    return QApplication::instance() != nullptr;
}

} // namespace

void reportError(const QString& message) {
    if (!logReport(message)) return;
    ReportState& s = state();
    if (s.box) {
        ++s.pendingInBox;
        // Replaces the earlier informative text, so the box keeps its first message and shows the
        // latest. The message is filled in last, so a "%1" inside it stays as it is.
        s.box->setInformativeText(QStringLiteral("%1 further error(s) since; the last: %2")
                                      .arg(s.pendingInBox)
                                      .arg(message));
        return;
    }
    auto* box =
        new QMessageBox(QMessageBox::Critical, QStringLiteral("veltrax"), message, QMessageBox::Ok);
    box->setObjectName(QStringLiteral("errorReport"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    s.box = box;
    s.pendingInBox = 0;
    box->show();
}

void reportErrorAndWait(const QString& message) {
    if (!logReport(message)) return;
    ReportState& s = state();
    if (s.box) s.box->close(); // one box at a time
    QMessageBox box(QMessageBox::Critical, QStringLiteral("veltrax"), message, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("errorReport"));
    box.exec();
}

int errorReportCount() {
    return state().count;
}

} // namespace veltrax
