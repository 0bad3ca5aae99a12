// Speed of one explorer frame through the real window and its OpenGL raster,
// on a dense page (samples 1..256, at squelch 0 all 127,500 cells drawn):
//   zoom view: picture, texture upload, draw, read-back, paint   limit 15 ms
//   overview:  the same plus the sums of the whole page          limit 15 ms
// Beside the wall time, the CPU of the whole process per frame (all threads:
// a software renderer draws on threads of its own; limit 8 ms), and the
// frame's parts: building the picture, the GL calls, the driver drawing and
// the pixels read back (the rest of the wall time is painting and showing).
// A frame is complete when the raster has painted into the window, which puts
// it onto the display before the event loop goes on. Each squelch step
// changes the picture, and a frame that was not drawn anew stops the run.
// The window's pixels are checked against the colour rules before timing.
// Needs a display with OpenGL: run under xvfb-run.

#include "explorer/core/raster.h"
#include "explorer/raster_surface.h"
#include "explorer/tfosis.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSlider>
#include <QWindow>

#include "bench_report.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace veltrax;

namespace {

constexpr int Contrast = 10;
constexpr int ZoomPosition = 14;

struct Explorer {
    Tfosis* window = nullptr;
    RasterSurface* surface = nullptr;
    QSlider* squelch = nullptr;
    std::vector<uint16_t> page;
};
Explorer explorer;

// Samples 1..256 in a fixed pseudo-random order.
std::vector<uint16_t> densePage() {
    std::vector<uint16_t> page(PageSamples);
    uint32_t x = 12345;
    for (uint16_t& s : page) {
        x = x * 1664525u + 1013904223u;
        s = uint16_t(1 + (x >> 24));
    }
    return page;
}

// The frame as the event loop makes it: the surface draws with OpenGL, reads
// the pixels back and paints them into the window, which puts the painted
// region onto the display before the event loop goes on.
bool finishFrame() {
    bool painted = false;
    const QMetaObject::Connection c = QObject::connect(
        explorer.surface, &RasterSurface::framePainted, [&painted] { painted = true; });
    explorer.surface->update();
    QElapsedTimer waited;
    waited.start();
    while (!painted && waited.elapsed() < 2000)
        QApplication::processEvents();
    QObject::disconnect(c);
    return painted;
}

// CPU of the whole process so far, all threads, user and system, in ms.
double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval& t) {
        return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
    };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// The colour window pixel (X, Y) must show in the view now on the bars.
QColor expectedPixel(bool zoom, int x, int y) {
    const int screenRow = y / 2 + 1;
    const int column = x / 2;
    uint32_t v = 0;
    if (zoom) {
        v = explorer.page[size_t((64 * ZoomPosition + screenRow) * 500 + column)];
    } else {
        for (int n = 0; n < 8; ++n)
            v += explorer.page[size_t((8 * screenRow + n) * 500 + column)];
    }
    const Rgb c = int(v) > explorer.squelch->value() ? cellColour(v, Contrast) : RasterBackground;
    return QColor(c.r, c.g, c.b);
}

bool pixelIsRight(bool zoom) {
    const QImage f = explorer.surface->grabFramebuffer();
    for (QPoint p : {QPoint(246, 154), QPoint(999, 509), QPoint(3, 0)}) {
        if (f.pixelColor(p) != expectedPixel(zoom, p.x(), p.y())) {
            std::fprintf(stderr, "pixel %d, %d is not the page's colour\n", p.x(), p.y());
            return false;
        }
    }
    return true;
}

void frames(benchmark::State& state, bool zoom) {
    QPushButton* zoomButton = explorer.window->findChild<QPushButton*>(QStringLiteral("sbslow1"));
    if (zoomButton->isChecked() != zoom) zoomButton->click();
    explorer.window->findChild<QSlider*>(QStringLiteral("TrackBar2"))->setValue(Contrast);
    explorer.window->findChild<QSlider*>(QStringLiteral("TrackBar1"))->setValue(ZoomPosition);
    explorer.squelch->setValue(0);
    if (!finishFrame() || !pixelIsRight(zoom)) {
        state.SkipWithError("wrong picture");
        return;
    }
    int step = 0;
    double glCallsMs = 0, rasteriseMs = 0, pictureMs = 0;
    const double cpu0 = processCpuMs();
    for (auto _ : state) {
        // 0 and 128 alternate: in the zoom view half the cells come and go,
        // in the overview the sums of eight rows change.
        const unsigned drawn = explorer.surface->lastFrameCost().frames;
        QElapsedTimer picture;
        picture.start();
        explorer.squelch->setValue(128 * (++step & 1)); // builds the picture
        pictureMs += double(picture.nsecsElapsed()) / 1e6;
        if (!finishFrame() || explorer.surface->lastFrameCost().frames != drawn + 1) {
            state.SkipWithError("no new frame came");
            break;
        }
        glCallsMs += explorer.surface->lastFrameCost().glCallsMs;
        rasteriseMs += explorer.surface->lastFrameCost().rasteriseMs;
    }
    // Per frame, averaged over the run: the driver's and Qt's threads count too.
    const double n = double(state.iterations());
    state.counters["cpu_ms"] = benchmark::Counter((processCpuMs() - cpu0) / n);
    state.counters["picture_ms"] = benchmark::Counter(pictureMs / n);
    state.counters["gl_ms"] = benchmark::Counter(glCallsMs / n);
    state.counters["raster_ms"] = benchmark::Counter(rasteriseMs / n);
}

void BM_ZoomFrame(benchmark::State& state) {
    frames(state, true);
}
void BM_OverviewFrame(benchmark::State& state) {
    frames(state, false);
}

BENCHMARK(BM_ZoomFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OverviewFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

bool openExplorer() {
    explorer.window->SetAppMode(QStringLiteral("veltrax"));
    explorer.window->show();
    QElapsedTimer waited;
    waited.start();
    // Only an exposed window paints.
    auto ready = [] {
        QWindow* w = explorer.window->windowHandle();
        return w != nullptr && w->isExposed() && !explorer.surface->grabFramebuffer().isNull();
    };
    while (!ready()) {
        if (waited.elapsed() > 5000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    explorer.window->findChild<QPushButton*>(QStringLiteral("sblive"))->click();
    explorer.window->FeedLivePage(explorer.page.data(), PageSamples);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Paint at once when asked: the platform's default waits 5 ms first.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    preferSoftwareOpenGlOnOneThread(); // as the program does
    QApplication app(argc, argv);
    Tfosis window;
    explorer.window = &window;
    explorer.surface = window.findChild<RasterSurface*>(QStringLiteral("Panel1"));
    explorer.squelch = window.findChild<QSlider*>(QStringLiteral("TrackBar3"));
    explorer.page = densePage();
    if (!openExplorer()) {
        std::fprintf(stderr, "no OpenGL surface on this display; nothing timed\n");
        return 1;
    }
    return bench::RunBenchmarks(argc, argv, [](const bench::Run& r) {
        const auto cpu = r.counters.find("cpu_ms");
        return bench::format("%s: %.3f ms per frame (limit 15 ms), CPU %.3f ms per frame, all "
                             "threads (limit 8 ms)",
                             r.benchmark_name().c_str(), r.GetAdjustedRealTime(),
                             cpu == r.counters.end() ? 0.0 : double(cpu->second));
    });
}
