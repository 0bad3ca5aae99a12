// The explorer window through its controls: where they stand, what the live
// button, the page buttons, the view toggle and the keys change, and what the
// raster surface shows (pixels read back from its framebuffer at computed
// places). Needs an OpenGL context: run under Xvfb, not the offscreen platform.

#include "explorer/raster_surface.h"
#include "explorer/tfosis.h"
#include "widgets/tstatusbar.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <memory>
#include <vector>

using namespace veltrax;

namespace {

// The colours the pixel checks compare with exactly, so a change of a drawn colour by a single
// step fails them.
const QColor Background(0, 0, 60);
const QColor BrightRed(255, 0, 0);
const QColor Grid(96, 96, 128);

// A data row holds 500 samples and the raster is 1000 pixels wide, so a sample covers two pixels
// across.
constexpr int ColumnsPerRow = 500;

// A page of zeros with single samples set: sample c of data row r.
struct TestPage {
    // The row and column are not range-checked: row * 500 + column must stay below PageSamples.
    // Row 323, column 100 is sample 161,600.
    std::vector<uint16_t> samples = std::vector<uint16_t>(PageSamples, 0);
    void set(int row, int column, uint16_t v) { samples[size_t(row * ColumnsPerRow + column)] = v; }
};

// Window pixel (X, Y from the top) shows screen row Y div 2 + 1 and column X div 2.
int zoomDataRow(int position, int pixelY) {
    // A step of the position bar moves the view by 64 data rows. Position 14 and pixel 100 give
    // 896 + 50 + 1 = row 947; pixel 101 gives the same row, as the division drops the remainder.
    // The + 1 means that the first row of a position, 896 here, is not on screen.
    return 64 * position + pixelY / 2 + 1;
}

} // namespace

// Drives one explorer window by its object names. The helpers wrap lookup, clicks, keys and page
// feeding; the slots then compare control states, the page ring and pixels. QCOMPARE and QVERIFY
// return from the slot on failure, so later steps of a test can rely on the earlier ones.
class ExplorerTest : public QObject {
    Q_OBJECT

  private:
    // Built anew by init and destroyed by cleanup, so slider values, stored pages and the view
    // mode do not carry over from one test to the next.
    std::unique_ptr<Tfosis> fosis;
    int closedCalls = 0;

    // Searches the whole tree of children by object name and type. The accessors below use the
    // result directly, so the warning is what names a misspelt or renamed control in the log.
    template <class W = QWidget> W* control(const char* name) {
        auto* w = fosis->findChild<W*>(QString::fromLatin1(name));
        if (w == nullptr) qWarning("no control %s", name);
        return w;
    }
    QSlider* bar(const char* name) { return control<QSlider>(name); }
    QPushButton* button(const char* name) { return control<QPushButton>(name); }
    // Panel 0 carries the page offset and panel 7 the live and zoom state; the other texts are
    // checked at start.
    QString panel(int index) { return control<TStatusBar>("StatusBar1")->panelText(index); }
    QString labelText(const char* name) { return control<QLabel>(name)->text(); }

    // The raster as drawn now; null when this display has no OpenGL.
    QImage frame() { return control<RasterSurface>("Panel1")->grabFramebuffer(); }
    // Looks the surface up without control(), so a display lacking it gives no warning. The order
    // matters: the framebuffer is grabbed only once the surface exists and is valid.
    bool haveOpenGl() {
        // Without OpenGL Panel1 stays black and has no framebuffer.
        auto* surface = fosis->findChild<RasterSurface*>(QStringLiteral("Panel1"));
        return surface != nullptr && surface->isValid() && !surface->grabFramebuffer().isNull();
    }

    // The button is a toggle, so a second click would stop live again. It is clicked rather than
    // set with setChecked because only a click emits clicked().
    void goLive() {
        if (!button("sblive")->isChecked()) button("sblive")->click();
    }
    // The window receives a bare pointer and a length. Tests change and feed the same TestPage
    // repeatedly, and still expect the earlier values in the page store.
    void feed(const TestPage& page) { fosis->FeedLivePage(page.samples.data(), PageSamples); }
    // Without a target the key goes to the window itself; with one it goes to that widget first,
    // as it would if the widget had the focus.
    void key(Qt::Key k, QWidget* to = nullptr) { QTest::keyClick(to ? to : fosis.get(), k); }

  private slots:
    // Qt Test runs this before each test function and again before each data row of geometry(). If
    // a check fails here, the test function itself is not run.
    void init() {
        closedCalls = 0;
        fosis = std::make_unique<Tfosis>();
        // Capturing this is sound because the window is a member and so does not outlive the test
        // object.
        fosis->onClosed = [this] { ++closedCalls; };
        fosis->setDataDir(QStringLiteral("/data/raw/"));
        // The places in geometry_data() and the start of the window title hold after this call, so
        // it comes before them.
        fosis->SetAppMode(QStringLiteral("veltrax"));
        fosis->show();
        // Showing a window is asynchronous; the framebuffer is read back and the focus compared
        // only after it has really appeared.
        QVERIFY(QTest::qWaitForWindowExposed(fosis.get()));
    }
    void cleanup() { fosis.reset(); }

    void geometry_data() {
        QTest::addColumn<QRect>("place");
        // control, then left, top, width, height after SetAppMode
        auto row = [](const char* name, int x, int y, int w, int h) {
            // The row's tag doubles as the control's object name: geometry() looks the control up
            // by it, so a tag cannot be reworded freely.
            QTest::newRow(name) << QRect(x, y, w, h);
        };
        row("Panel1", 0, 2, 1000, 512);
        row("sblive", 1015, 10, 86, 31);
        row("sbslow1", 1115, 10, 31, 31);
        row("TrackBar1", 1010, 55, 45, 431);
        row("TrackBar2", 1060, 300, 45, 146);
        row("TrackBar3", 1115, 300, 45, 146);
        row("TrackBar4", 1035, 550, 31, 66);
        row("ytpanel", 0, 515, 1000, 100);
        row("ytimage", 0, 0, 1000, 100);
        row("bu0", 1065, 55, 40, 18);
        row("bu45", 1065, 235, 40, 18);
        row("bu50", 1110, 55, 40, 18);
        row("bu95", 1110, 235, 40, 18);
        // The bar sits at the bottom edge: 672 - 23 puts its top at 649.
        row("StatusBar1", 0, 672 - 23, 1165, 23);
    }
    void geometry() {
        QFETCH(QRect, place);
        QWidget* w = control(QTest::currentDataTag());
        QVERIFY(w != nullptr);
        QCOMPARE(w->geometry(), place);
    }

    void windowAtStart() {
        QCOMPARE(fosis->windowTitle(),
                 QStringLiteral("veltrax - Signals-in-space explorer - /data/raw/"));
        fosis->setDataDir(QStringLiteral("/other/"));
        QCOMPARE(fosis->windowTitle(),
                 QStringLiteral("veltrax - Signals-in-space explorer - /other/"));
        QCOMPARE(fosis->size(), QSize(1165, 672));
        // Equal minimum and maximum fix the height; the strip keys have to change both limits to
        // fold the window.
        QCOMPARE(fosis->minimumHeight(), 672);
        QCOMPARE(fosis->maximumHeight(), 672);

        // Label, its text, its place.
        const struct {
            const char* name;
            const char* text;
            QPoint at;
        } labels[] = {{"Label1", "Contrast", {1060, 285}}, {"Label2", "Squelch", {1120, 285}},
                      {"Label3", "10", {1063, 445}},       {"Label4", "15", {1115, 445}},
                      {"Label6", "Page", {1010, 489}},     {"Label8", "256", {1010, 510}}};
        for (const auto& l : labels) {
            QCOMPARE(labelText(l.name), QString::fromLatin1(l.text));
            QCOMPARE(control(l.name)->pos(), l.at);
        }
        bool jumpLabel = false;
        // This label is found by its text. The page buttons end at 235 + 18 = 253, so a y above
        // that places it below them.
        for (QLabel* l : fosis->findChildren<QLabel*>())
            jumpLabel |= l->text() == QStringLiteral("Jump to page (sec)") && l->y() > 253;
        QVERIFY(jumpLabel);

        // Bar, minimum, maximum, position, tick interval
        const struct {
            const char* name;
            int min, max, value, tick;
        } bars[] = {{"TrackBar1", 0, 28, 0, 1},
                    {"TrackBar2", 1, 30, 10, 4},
                    {"TrackBar3", 0, 255, 15, 15},
                    {"TrackBar4", 5, 8, 8, 1}};
        for (const auto& b : bars) {
            QSlider* s = bar(b.name);
            QCOMPARE(s->orientation(), Qt::Vertical);
            QCOMPARE(s->minimum(), b.min);
            QCOMPARE(s->maximum(), b.max);
            QCOMPARE(s->value(), b.value);
            QCOMPARE(s->tickInterval(), b.tick);
            QCOMPARE(s->tickPosition(), QSlider::TicksLeft);
            QVERIFY(s->invertedAppearance()); // the minimum at the top
        }
        QCOMPARE(bar("TrackBar1")->toolTip(), QStringLiteral("Position page"));
        QCOMPARE(button("sblive")->toolTip(), QStringLiteral("Start/stop live stream"));
        QCOMPARE(button("sbslow1")->toolTip(),
                 QStringLiteral("LEFT: Zoom display // RIGHT: statistics"));
        QVERIFY(!button("sblive")->isChecked());
        QVERIFY(!button("sbslow1")->isChecked());
        // The focus arrives through the event loop after show(), hence the polling comparison.
        QTRY_COMPARE(fosis->focusWidget(), static_cast<QWidget*>(bar("TrackBar1")));

        const char* const panels[] = {
            "CUR:", "WHT:", "RED:", "RED-WHT:", "WHT-CUR:", "RED-CUR:", "X: Y:", ""};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(panel(i), QString::fromLatin1(panels[i]));

        const char* const captions[] = {"0",   "0.5", "1.0", "1.5", "2.0", "2.5", "3.0",
                                        "3.5", "4.0", "4.5", "5.0", "5.5", "6.0", "6.5",
                                        "7.0", "7.5", "8.0", "8.5", "9.0", "9.5"};
        // Button k is named bu(5k) and captioned in half seconds: k = 13 is bu65 with the text
        // "6.5". The buttons start disabled because no page is stored yet.
        for (int k = 0; k < 20; ++k) {
            QPushButton* b = button(qPrintable(QStringLiteral("bu%1").arg(5 * k)));
            QCOMPARE(b->text(), QString::fromLatin1(captions[k]));
            QVERIFY(!b->isEnabled());
            // Without a focus policy a click on a page button leaves the keyboard focus on the bar
            // that had it.
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        }
    }

    void surfaceStartsDarkBlue() {
        if (!haveOpenGl()) QSKIP("no OpenGL on this display");
        const QImage f = frame();
        // One framebuffer pixel for one window pixel: the coordinates used in the pixel tests
        // depend on this.
        QCOMPARE(f.size(), QSize(1000, 512));
        for (QPoint p : {QPoint(0, 0), QPoint(500, 256), QPoint(999, 511)})
            QCOMPARE(f.pixelColor(p), Background);
    }

    // The counterpart of the pixel tests: they skip without OpenGL, this one skips with it.
    void withoutOpenGlABoxSaysSo() {
        if (haveOpenGl()) QSKIP("OpenGL works on this display: no box to see");
        bool shown = false;
        // The box belongs to no named control, so it is searched for among the top-level widgets.
        // It must already be up, since nothing in this test opens it.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            shown |= box != nullptr && box->isVisible() && box->windowTitle() == "0.4" &&
                     box->text() == "Fatal error: OpenGL library not initialized" &&
                     box->icon() == QMessageBox::Critical;
        }
        QVERIFY(shown);
        // Renders draw nothing and report nothing more.
        goLive();
        TestPage page;
        feed(page);
        // The ring takes the page, at slot 0, even though nothing can be drawn.
        QCOMPARE(fosis->pageRing().CurrentPage, 0);
    }

    void zoomViewPixels() {
        if (!haveOpenGl()) QSKIP("no OpenGL on this display");
        goLive();
        // Going live puts the position in the middle of 0 to 28, which is why the rows below are
        // computed for position 14.
        QCOMPARE(bar("TrackBar1")->value(), 14);
        button("sbslow1")->click();
        QCOMPARE(panel(7), QStringLiteral("LIVE! (ZOOM)"));
        // The zoom pair starts at contrast 4, squelch 12.
        QCOMPARE(bar("TrackBar2")->value(), 4);
        QCOMPARE(bar("TrackBar3")->value(), 12);

        TestPage page;
        // This is sample 150 of row 947. It fills the 2 x 2 pixels from (300, 100) to (301, 101);
        // the neighbours (302, 100), (300, 102) and (299, 99) are checked to stay background.
        page.set(zoomDataRow(14, 100), 300 / 2, 231); // bright red at (300, 100)
        // The squelch is 12 and the comparison is strict: a sample of 12 vanishes while 13 is
        // drawn.
        page.set(zoomDataRow(14, 200), 400 / 2, 12);  // at the squelch: not drawn
        page.set(zoomDataRow(14, 200), 402 / 2, 13);  // just above: green 13 x 4
        page.set(zoomDataRow(14, 300), 600 / 2, 129); // yellow-green
        feed(page);
        QCOMPARE(fosis->pageRing().CurrentPage, 0);

        const QImage f = frame();
        // pixel, colour
        const struct {
            QPoint at;
            QColor colour;
        } cells[] = {
            {{300, 100}, BrightRed},        {{301, 101}, BrightRed},
            {{302, 100}, Background},       {{300, 102}, Background},
            {{299, 99}, Background},        {{400, 200}, Background},
            {{402, 200}, QColor(0, 52, 0)}, {{600, 301}, QColor(127, 215, 0)},
        };
        // The last cell reads pixel row 301 although the sample was set through row 300: both
        // belong to the same data row.
        for (const auto& c : cells) {
            QCOMPARE(f.pixelColor(c.at), c.colour);
        }

        // A page full of bright samples: every pixel red but the bottom two rows.
        TestPage full;
        std::fill(full.samples.begin(), full.samples.end(), uint16_t(250));
        feed(full);
        const QImage g = frame();
        QCOMPARE(g.pixelColor(0, 0), BrightRed);
        // Pixel 509 is screen row 509 / 2 + 1 = 255, the last one drawn; pixels 510 and 511 would
        // be row 256.
        QCOMPARE(g.pixelColor(999, 509), BrightRed);
        QCOMPARE(g.pixelColor(999, 510), Background);
        QCOMPARE(g.pixelColor(0, 511), Background);
    }

    void overviewPixelsAndGrid() {
        if (!haveOpenGl()) QSKIP("no OpenGL on this display");
        goLive();
        QVERIFY(!button("sbslow1")->isChecked());
        QCOMPARE(panel(7), QStringLiteral("LIVE!"));
        TestPage page;
        // Block 40 (data rows 320..327) is screen row 40: window rows 78 and 79.
        page.set(8 * 40 + 3, 100, 200);
        // The overview adds up the samples of a column over the eight rows of a block: 200 + 31 =
        // 231, the value that is bright red in the zoom view too.
        page.set(8 * 40 + 5, 100, 31); // sum 231
        // The squelch works on single samples before they are added. The two 14s would give 28,
        // above 15, if the sum were compared instead; pixel row 98, where block 50 lies, must stay
        // background.
        page.set(8 * 50, 100, 14);     // below the squelch 15: counts 0
        page.set(8 * 50 + 1, 100, 14);
        feed(page);
        QCOMPARE(panel(0), QStringLiteral("PAGE offset: 0 ms"));

        const QImage f = frame();
        QCOMPARE(f.pixelColor(200, 78), BrightRed);
        QCOMPARE(f.pixelColor(201, 79), BrightRed);
        QCOMPARE(f.pixelColor(200, 80), Background);
        QCOMPARE(f.pixelColor(200, 98), Background);
        // Ticks at y = 64 k from the bottom, at both edges, the quarters and the
        // middle; a line on a pixel boundary lights the row on one side of it.
        for (int k = 1; k <= 7; ++k) {
            // For k = 1 the line at height 64 lies between window rows 447 and 448, and either may
            // be lit.
            for (int x : {10, 990, 500, 250, 750}) {
                const QColor above = f.pixelColor(x, 511 - 64 * k);
                const QColor below = f.pixelColor(x, 512 - 64 * k);
                QVERIFY2(above == Grid || below == Grid,
                         qPrintable(QStringLiteral("k %1 x %2").arg(k).arg(x)));
            }
            QCOMPARE(f.pixelColor(10, 512 - 64 * k - 10), Background);
            // Column 100 lies between two ticks, so this tells short ticks from a line across the
            // whole raster.
            QCOMPARE(f.pixelColor(100, 512 - 64 * k), Background);
        }
    }

    void pageButtonsAfterSevenLivePages() {
        goLive();
        TestPage page;
        for (int n = 1; n <= 7; ++n) {
            // The first sample numbers the page, so its slot can be recognised after the ring is
            // reordered.
            page.samples[0] = uint16_t(n);
            feed(page);
        }
        QCOMPARE(fosis->pageRing().CurrentPage, 6);
        // Stopping live puts the ring in time order with the newest page last: page 7 moves from
        // slot 6 to 19 and page 1 to slot 13. The offset is 19 * 512 = 9728 ms.
        button("sblive")->click();
        QCOMPARE(panel(7), QStringLiteral("OFFLINE"));
        QCOMPARE(panel(0), QStringLiteral("PAGE offset: 9728 ms"));
        QCOMPARE(fosis->pageRing().CurrentPage, 19);
        QCOMPARE(fosis->pageStore().pages[19][0], uint16_t(7));
        QCOMPARE(fosis->pageStore().pages[13][0], uint16_t(1));
        for (int k = 0; k < 20; ++k) {
            QPushButton* b = button(qPrintable(QStringLiteral("bu%1").arg(5 * k)));
            // Seven pages occupy slots 13 to 19, and just their buttons can be used; bold marks
            // the current page.
            QCOMPARE(b->isEnabled(), k >= 13);
            QCOMPARE(b->font().bold(), k == 19);
        }

        // A page button: live released, that page from its top.
        goLive();
        // Going live and feeding come before the click on bu0: that button was disabled above, and
        // click() on a disabled button does nothing.
        feed(page);
        button("sbslow1")->click();
        // A position other than 0, so that the 0 expected after the click proves the button moved
        // it.
        bar("TrackBar1")->setValue(9);
        button("bu0")->click();
        QVERIFY(!button("sblive")->isChecked());
        // Unlike the live button, a page button leaves the state text as it was, although live is
        // now released.
        QCOMPARE(panel(7), QStringLiteral("LIVE! (ZOOM)"));
        QCOMPARE(fosis->pageRing().CurrentPage, 0);
        QCOMPARE(fosis->pageRing().PageOffsetMs, 0);
        QCOMPARE(bar("TrackBar1")->value(), 0);
        QVERIFY(button("bu0")->font().bold());
        QVERIFY(!button("bu95")->font().bold());
    }

    void pageKeys() {
        goLive();
        TestPage page;
        for (int n = 0; n < 7; ++n)
            feed(page);
        button("sblive")->click(); // offline, page 19 current, overview

        // Sent to the bar on purpose: a QSlider handles the page keys itself, so the window has to
        // take them first. In the overview they change the page at once, here to 18, offset 18 *
        // 512 = 9216 ms.
        key(Qt::Key_PageUp, bar("TrackBar1"));
        QCOMPARE(fosis->pageRing().CurrentPage, 18);
        QCOMPARE(fosis->pageRing().PageOffsetMs, 9216);
        QCOMPARE(panel(0), QStringLiteral("PAGE offset: 9216 ms"));
        QVERIFY(button("bu90")->font().bold());
        QCOMPARE(bar("TrackBar1")->value(), 0);
        key(Qt::Key_PageDown, bar("TrackBar1"));
        QCOMPARE(fosis->pageRing().CurrentPage, 19);
        // Paging down in the overview leaves the position at 28, while paging up left it at 0.
        QCOMPARE(bar("TrackBar1")->value(), 28);
        // Page 19 is the last one, so a further key has no effect on the current page.
        key(Qt::Key_PageDown);
        QCOMPARE(fosis->pageRing().CurrentPage, 19);

        // Zoom view: the position moves first, then the page.
        button("sbslow1")->click();
        bar("TrackBar1")->setValue(1);
        key(Qt::Key_PageUp);
        QCOMPARE(bar("TrackBar1")->value(), 0);
        QCOMPARE(fosis->pageRing().CurrentPage, 19);
        // At position 0 the next key goes to the page before and to its far end, 28, so the view
        // carries on backwards. Page down from 28 does the reverse: next page, position 0.
        key(Qt::Key_PageUp);
        QCOMPARE(bar("TrackBar1")->value(), 28);
        QCOMPARE(fosis->pageRing().CurrentPage, 18);
        QCOMPARE(panel(0), QStringLiteral("PAGE offset: 9728 ms")); // not written in zoom
        key(Qt::Key_PageDown);
        QCOMPARE(bar("TrackBar1")->value(), 0);
        QCOMPARE(fosis->pageRing().CurrentPage, 19);
        QVERIFY(button("bu95")->font().bold());
    }

    void arrowAndStripKeys() {
        QSlider* position = bar("TrackBar1");
        // Away from both ends, so that a key the slider handled itself, such as Home, would
        // visibly move it.
        position->setValue(5);
        // key, contrast and squelch after it; every key goes to the focused bar,
        // which must not move
        const struct {
            Qt::Key key;
            int contrast, squelch;
        } rows[] = {{Qt::Key_Left, 9, 15}, {Qt::Key_Right, 10, 15}, {Qt::Key_Right, 11, 15},
                    {Qt::Key_Up, 11, 14},  {Qt::Key_Down, 11, 15},  {Qt::Key_Home, 11, 15},
                    {Qt::Key_A, 11, 15}};
        // The rows build on one another: contrast runs 10, 9, 10, 11. Up lowers the squelch from
        // 15 to 14 because the bar has its minimum at the top.
        for (const auto& r : rows) {
            key(r.key, position);
            QCOMPARE(bar("TrackBar2")->value(), r.contrast);
            QCOMPARE(bar("TrackBar3")->value(), r.squelch);
            QCOMPARE(labelText("Label3"), QString::number(r.contrast));
            QCOMPARE(labelText("Label4"), QString::number(r.squelch));
            QCOMPARE(position->value(), 5);
        }
        // At the end of a range the bar stays.
        bar("TrackBar2")->setValue(1);
        key(Qt::Key_Left);
        QCOMPARE(bar("TrackBar2")->value(), 1);
        QCOMPARE(labelText("Label3"), QStringLiteral("1"));

        key(Qt::Key_F3);
        // Folding the strip takes its 100 pixels off the window, 672 to 572. The resize may take
        // effect later, so the height is polled before the controls are compared.
        QTRY_COMPARE(fosis->height(), 572);
        QCOMPARE(control("ytpanel")->height(), 0);
        QVERIFY(!control("Label8")->isVisible());
        QCOMPARE(control("StatusBar1")->y(), 572 - 23);
        key(Qt::Key_F2);
        QTRY_COMPARE(fosis->height(), 672);
        QCOMPARE(control("ytpanel")->height(), 100);
        QVERIFY(control("Label8")->isVisible());
        QCOMPARE(control("StatusBar1")->y(), 672 - 23);
    }

    // Overview and zoom each own a contrast and squelch pair. Moving a bar writes to the pair of
    // the view now shown, and toggling loads the other: 7 and 20 must survive the change to 20 and
    // 30 in the zoom view.
    void viewToggleKeepsTwoPairs() {
        bar("TrackBar2")->setValue(7);
        bar("TrackBar3")->setValue(20);
        button("sbslow1")->click();
        QCOMPARE(panel(7), QStringLiteral("OFFLINE (ZOOM)"));
        QCOMPARE(bar("TrackBar2")->value(), 4);
        QCOMPARE(bar("TrackBar3")->value(), 12);
        bar("TrackBar2")->setValue(20);
        bar("TrackBar3")->setValue(30);
        button("sbslow1")->click();
        QCOMPARE(panel(7), QStringLiteral("OFFLINE"));
        QCOMPARE(bar("TrackBar2")->value(), 7);
        QCOMPARE(bar("TrackBar3")->value(), 20);
        QCOMPARE(labelText("Label3"), QStringLiteral("7"));
        // Both pairs are read while the overview shows, so the zoom pair must have been kept
        // without being on the bars.
        const Tfosis::ViewSettings& v = fosis->viewSettings();
        QCOMPARE(v.ContrastOverview, 7);
        QCOMPARE(v.SquelchOverview, 20);
        QCOMPARE(v.ContrastZoom, 20);
        QCOMPARE(v.SquelchZoom, 30);
        button("sbslow1")->click();
        QCOMPARE(bar("TrackBar2")->value(), 20);
        QCOMPARE(bar("TrackBar3")->value(), 30);
    }

    void settingsAreHeldToTheBars() {
        // contrast, squelch, span asked for; then what the bars and the stored
        // overview pair hold
        const struct {
            int contrast, squelch, span;
            int barContrast, barSquelch, barSpan;
        } rows[] = {{50, 300, 3, 30, 255, 5}, {0, -4, 9, 1, 0, 8}, {12, 40, 6, 12, 40, 6}};
        // The first row goes past the ends (50 to 30, 300 to 255, span 3 to 5), the second mostly
        // below them (contrast 0 to 1, -4 to 0) with span 9 cut to 8; the third is in range and
        // stays.
        for (const auto& r : rows) {
            Tfosis::ViewSettings s;
            s.ContrastOverview = r.contrast;
            s.SquelchOverview = r.squelch;
            s.ContrastZoom = 9;
            s.SquelchZoom = 33;
            s.stripSpan = r.span;
            // The overview is showing, so its pair goes to the bars, and the limited values must
            // come back into the stored settings. The zoom pair, 9 and 33, stays off the bars.
            fosis->setViewSettings(s);
            QCOMPARE(bar("TrackBar2")->value(), r.barContrast);
            QCOMPARE(bar("TrackBar3")->value(), r.barSquelch);
            QCOMPARE(bar("TrackBar4")->value(), r.barSpan);
            const Tfosis::ViewSettings& v = fosis->viewSettings();
            QCOMPARE(v.ContrastOverview, r.barContrast);
            QCOMPARE(v.SquelchOverview, r.barSquelch);
            QCOMPARE(v.stripSpan, r.barSpan);
            QCOMPARE(v.ContrastZoom, 9);
            QCOMPARE(v.SquelchZoom, 33);
            QCOMPARE(labelText("Label3"), QString::number(r.barContrast));
        }
    }

    void liveOffBeforeAnyPage() {
        goLive();
        button("sblive")->click();
        QCOMPARE(fosis->pageRing().CurrentPage, 19);
        // Page 19 becomes current and its button usable even with no page fed, so a current page
        // does not imply valid data.
        QVERIFY(!fosis->pageRing().DataValid);
        for (int k = 0; k < 20; ++k)
            QCOMPARE(button(qPrintable(QStringLiteral("bu%1").arg(5 * k)))->isEnabled(), k == 19);
        // A missing OpenGL drops just this pixel check; the ring and button checks above still
        // count.
        if (haveOpenGl()) QCOMPARE(frame().pixelColor(500, 256), Background);
    }

    void closingHidesAndReleases() {
        QVERIFY(fosis->isVisible());
        fosis->close();
        // The window object is still usable after close(): it is hidden, not deleted, and fosis
        // keeps owning it until cleanup.
        QVERIFY(!fosis->isVisible());
        QCOMPARE(closedCalls, 1);
    }
};

// Creates the QApplication and runs the private slots in their declared order, except init,
// cleanup and geometry_data, which Qt Test calls around them.
QTEST_MAIN(ExplorerTest)
#include "explorer_test.moc"
