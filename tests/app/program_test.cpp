// The whole start order in one process with the simulated receiver: the
// windows come up, START opens the receiver and buffers arrive, closing the
// main window ends the message loop with 0 and no error report.

#include "app/program_main.h"
#include "capture/callback.h"
#include "capture/rtlsdr_dll.h"
#include "explorer/tfosis.h"
#include "mainwindow/tform1.h"
#include "settings/command_line.h"
#include "widgets/error_report.h"
#include "widgets/tcolorbutton.h"

#include "widgets/tmemo.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace veltrax;

namespace {

int failures = 0;
// A failed check is printed and counted but does not end the run, so one run shows every failure.
// main turns the count into the exit status.
void check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    if (!ok) ++failures;
}

} // namespace

int main(int argc, char** argv) {
    maskFloatingPointExceptions();
    QApplication app(argc, argv);
    // Qt no longer quits by itself when the last window closes, so exec() below returns only if
    // the program itself ends the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    QFile::remove(QCoreApplication::applicationDirPath() + "/veltrax.ini"); // start from defaults
    RtlSdrDll library(qEnvironmentVariable("VELTRAX_SIMRTL").toStdString());
    auto handOver = std::make_unique<CaptureHandOver>();
    const QStringList args = {QStringLiteral("/opt/veltrax/veltrax"), QStringLiteral("-tcp"),
                              QStringLiteral("/min")};
    auto program = std::make_unique<Program>(library, *handOver, programAltitudeCodeTable(), args);
    TForm1& form = program->form1();

    QStringList banner = form.Memo1->toPlainText().split('\n');
    check(banner.size() >= 5 && banner[0] == QString(40, '=') && banner[2] == QString(40, '='),
          "banner rules");
    check(banner.value(1).startsWith("veltrax V "), "banner names the program and its version");
    check(banner.value(3) == "Command line: -tcp /min", "argument echo");
    check(banner.value(4).isEmpty(), "empty line after the banner");
    check(form.logDir().endsWith('/'), "LogDir ends with the separator");
    check(program->explorer().windowTitle().startsWith("veltrax - Signals-in-space explorer - "),
          "explorer caption");
    QString digits;
    for (QLabel* l : form.digitLabels)
        digits += l->text();
    check(digits == "1030000", "read-out shows 1030.000");

    // Runs inside program->exec(), once the message loop is up. Everything from START to closing
    // the main window happens in this one callback.
    QTimer::singleShot(200, &form, [&] {
        check(form.isVisible(), "main window shown");
        QTest::mouseClick(form.ColorButton1, Qt::LeftButton);
        // Read straight after the click with no events processed between, so START must have
        // written both lines before it returned.
        const QStringList lines = form.Memo1->toPlainText().split('\n');
        check(lines.contains("Started...") && lines.last() == "Started ...",
              "START lines in the list");
        QElapsedTimer t;
        t.start();
        // qWait keeps events flowing while this callback is still running; a plain sleep here
        // would block the main thread's loop.
        while (form.frameCount() < 2 && t.elapsed() < 15000)
            QTest::qWait(20);
        check(form.frameCount() >= 2, "buffers arrive from the capture thread");
        // The explorer button shows the explorer live with the zoom off, then hides it.
        form.sbsisex->click();
        check(program->explorer().isVisible() && program->explorer().sblive->isChecked() &&
                  !program->explorer().sbslow1->isChecked(),
              "DADID >> shows the explorer live");
        form.sbsisex->click();
        check(!program->explorer().isVisible(), "DADID >> again hides it");
        // Shown once more so that close() meets a visible window; the button must then come up
        // without having been clicked.
        form.sbsisex->click();
        program->explorer().close();
        check(!program->explorer().isVisible() && !form.sbsisex->isChecked(),
              "closing the explorer hides it and releases DADID >>");
        form.close();
    });
    // A hanging loop would otherwise never reach the checks after exec(). The 200 ms start and the
    // 15 s wait for buffers fit within the 20 s, and the exit code 3 makes the check of rc fail as
    // well.
    QTimer::singleShot(20000, &app, [] {
        check(false, "the program ended within 20 s");
        QApplication::exit(3);
    });

    const int rc = program->exec();
    check(rc == 0, "message loop ends with 0");
    check(errorReportCount() == 0, "no error report");
    // The close asked the read to end; it ends at the next transfer.
    for (int i = 0; i < 100 && form.captureStreaming(); ++i)
        QTest::qWait(10);
    check(!form.captureStreaming(), "capture thread ended");
    // form refers into the program, so it must not be used from here on. The program goes first
    // because it was given references to handOver and library.
    program.reset();
    std::printf("%d check(s) failed\n", failures);
    return failures == 0 ? 0 : 1;
}
