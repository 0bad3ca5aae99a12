#pragma once
// The whole program in the test's process, over the simulated receiver
// library (VELTRAX_SIMRTL), started from default settings: the windows in
// their start order, with the capture thread ended before they go.

#include "app/program_main.h"
#include "capture/callback.h"
#include "capture/rtlsdr_dll.h"
#include "mainwindow/tform1.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <memory>

namespace veltrax::test_support {

struct ProgramRun {
    std::unique_ptr<CaptureHandOver> handOver = std::make_unique<CaptureHandOver>();
    RtlSdrDll library{qEnvironmentVariable("VELTRAX_SIMRTL").toStdString()};
    std::unique_ptr<Program> program;

    explicit ProgramRun(const QStringList& arguments = {QStringLiteral("veltrax")}) {
        QFile::remove(QCoreApplication::applicationDirPath() + "/veltrax.ini");
        program =
            std::make_unique<Program>(library, *handOver, programAltitudeCodeTable(), arguments);
    }
    ~ProgramRun() {
        handOver->requestStop();
        for (int i = 0; i < 300 && program->form1().captureStreaming(); ++i)
            QTest::qWait(10);
    }
    TForm1& form() { return program->form1(); }
};

} // namespace veltrax::test_support
