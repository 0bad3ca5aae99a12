#include "app/program_main.h"

#include "app/window_fonts.h"
#include "capture/callback.h"
#include "capture/rtlsdr_dll.h"
#include "decoder/altitude_code.h"
#include "explorer/raster_surface.h"
#include "explorer/tfosis.h"
#include "mainwindow/tfoinit.h"
#include "mainwindow/tform1.h"
#include "veltrax_version.h"
#include "widgets/error_report.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>

#include <cfenv>

#include <sys/resource.h>

namespace veltrax {
namespace {

// The application's icon: the read-out's lime pulse on the window's dark blue.
QIcon applicationIcon() {
    QPixmap pm(32, 32);
    pm.fill(QColor(0, 0, 60));
    QPainter p(&pm);
    p.setPen(QPen(QColor(0, 255, 0), 3));
    p.drawPolyline(QPolygon({{2, 26}, {10, 26}, {12, 6}, {16, 6}, {18, 26}, {30, 26}}));
    return QIcon(pm);
}

class VeltraxApplication : public QApplication {
  public:
    using QApplication::QApplication;
    // The last net for an error raised in an event handler that has none of its own.
    bool notify(QObject* receiver, QEvent* event) override {
        bool handled = false;
        guarded([&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

} // namespace

void maskFloatingPointExceptions() {
    fedisableexcept(FE_ALL_EXCEPT);
}

namespace {

void raiseOpenFileLimit() {
    // The usual soft limit of 1,024 descriptors is far below what the system
    // allows; the desktop libraries fail hard once it is reached.
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

const AltitudeCodeTable altitudeCodeTable =
    (maskFloatingPointExceptions(), BuildAltitudeCodeTable());
} // namespace

const AltitudeCodeTable& programAltitudeCodeTable() {
    return altitudeCodeTable;
}

Program::Program(ReceiverLibrary& library, CaptureHandOver& handOver,
                 const AltitudeCodeTable& altitudeTable, const QStringList& arguments) {
    Form1 = std::make_unique<TForm1>(library, handOver, altitudeTable, arguments);
    fosis = std::make_unique<Tfosis>();
    // Closing the explorer only hides it and releases "DADID >>".
    fosis->onClosed = [f = Form1.get()] { f->sbsisex->setChecked(false); };
    // The strip's threshold line follows the main window's threshold bar.
    fosis->decoderThreshold = [f = Form1.get()] { return f->tbthr->value(); };
    Form1->setExplorer(fosis.get());
    foInit = std::make_unique<TfoInit>(*Form1, *fosis);
}

Program::~Program() {
    foInit.reset();
    Form1->setExplorer(nullptr);
    fosis.reset();
    Form1.reset();
}

int Program::exec() {
    Form1->show();
    return QApplication::exec();
}

int ProgramMain(int argc, char** argv) {
    maskFloatingPointExceptions();
    raiseOpenFileLimit();
    preferSoftwareOpenGlOnOneThread(); // still the only thread
    VeltraxApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral(VELTRAX_PROGRAM_NAME));
    QApplication::setWindowIcon(applicationIcon());
    registerWindowFonts();
    QApplication::setStyle(makeHintStyle());
    QApplication::setQuitOnLastWindowClosed(false);

    // Both live for the whole process: a capture thread may still stream into
    // the buffers while the program ends.
    static RtlSdrDll library;
    static CaptureHandOver* handOver = new CaptureHandOver;

    Program program(library, *handOver, programAltitudeCodeTable(), QApplication::arguments());
    return program.exec();
}

} // namespace veltrax
