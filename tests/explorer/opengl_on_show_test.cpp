// The explorer loads no OpenGL driver until it is first shown: a program whose
// explorer stays closed keeps Mesa and LLVM out of its memory. Reads the
// process's own mappings. Needs an X display: run under Xvfb.

#include "explorer/raster_surface.h"
#include "explorer/tfosis.h"

#include <QFile>
#include <QTest>

using namespace veltrax;

namespace {

// The driver's files (the vendor-neutral dispatch stubs that Qt's GUI
// library links are not the driver).
bool driverMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = maps.readAll();
    for (const char* name : {"libGLX_mesa", "_dri.so", "libgallium", "libLLVM"})
        if (text.contains(name)) return true;
    return false;
}

} // namespace

class OpenGlOnShowTest : public QObject {
    Q_OBJECT
  private slots:
    void driverComesWithTheFirstShow() {
        Tfosis fosis;
        fosis.SetAppMode(QStringLiteral("veltrax"));
        QVERIFY(!driverMapped());
        auto* surface = fosis.findChild<RasterSurface*>(QStringLiteral("Panel1"));
        QVERIFY(surface != nullptr);
        QVERIFY(!surface->isValid());
        QVERIFY(surface->grabFramebuffer().isNull());

        fosis.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fosis));
        if (!surface->isValid()) QSKIP("no OpenGL on this display");
        QCOMPARE(surface->grabFramebuffer().pixelColor(500, 256), QColor(0, 0, 60));
        QVERIFY(driverMapped());
    }
};

QTEST_MAIN(OpenGlOnShowTest)
#include "opengl_on_show_test.moc"
