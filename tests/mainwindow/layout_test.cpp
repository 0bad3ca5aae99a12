// The main window as it comes up: where each control sits, what it says, how it
// starts; and the four small widgets it is built from.

#include "capture/callback.h"
#include "capture/rtlsdr_dll.h"
#include "mainwindow/tform1.h"
#include "widgets/taled.h"
#include "widgets/tcolorbutton.h"
#include "widgets/tscswitchtoggle.h"
#include "widgets/tstatusbar.h"

#include "support/no_library.h"
#include "widgets/tmemo.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace veltrax;

namespace {

// START is never pressed here, so no receiver library is needed.
using test_support::NoLibrary;

// Tries the three kinds of widget that carry a caption, each with its own getter. Any other kind
// gives a null string, which QCOMPARE takes as equal to the empty caption of a row in texts_data,
// so those rows still check that a control shows no text.
QString captionOf(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    return {};
}

// The colour of one pixel of the widget as drawn now.
QColor pixelOf(QWidget& w, QPoint at) {
    // Grabbing makes the widget paint itself into a pixmap even though it was never shown, so the
    // colour checks need no exposed window. A state change is seen at once, without waiting for a
    // repaint.
    return w.grab().toImage().pixelColor(at);
}

// The latching buttons, looked up by object name in buttonsAtStart. A name added here is also
// expected to start released, since only sblist may start pressed.
const char* const ToggleButtons[] = {"sblist",  "sblog",      "sblog1",
                                     "sbsisex", "butuneragc", "burtlagc"};

} // namespace

// The tests that look at the main window share one form, built once and only read, so they don't
// depend on each other's order. The tests that click or change a widget build their own instance;
// a new test that alters the form would break the start-state checks that run after it.
class LayoutTest : public QObject {
    Q_OBJECT

  private:
    // The form is built from the three members declared before it. Members are destroyed in
    // reverse order, so keeping form last means it goes before anything it was given.
    NoLibrary library;
    std::unique_ptr<CaptureHandOver> handOver;
    AltitudeCodeTable altitudeTable{};
    std::unique_ptr<TForm1> form;

    // Finds a control at any depth below the form by object name. QVERIFY can't be used in a
    // function that returns a value, so a missing name is only printed here and the caller must
    // check for null before using the result.
    QWidget* control(const QString& name) {
        auto* w = form->findChild<QWidget*>(name);
        if (w == nullptr) qWarning("no control %s", qPrintable(name));
        return w;
    }

  private slots:
    // Qt Test runs this once before the first test. The form is constructed but never shown, so
    // the tests see exactly what its constructor set up.
    void initTestCase() {
        handOver = std::make_unique<CaptureHandOver>();
        form = std::make_unique<TForm1>(library, *handOver, altitudeTable, QStringList{"veltrax"});
    }
    void cleanupTestCase() { form.reset(); }

    // Places are relative to the container, not to the window. Panel4 at (290, 10) lies in
    // GroupBox3 at (5, 75), so on the form it starts at (295, 85), and burtlagc inside it at (300,
    // 90). Moving a container therefore changes its own row and none of its children's.
    void geometry_data() {
        // control, its container, left, top, width, height
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place");
        // The control's name becomes the row's tag, which geometry() reads back to find the
        // widget, so it has no column of its own. The values must be streamed in the order the
        // columns were added: parent, then place.
        auto row = [](const char* name, const char* parent, int x, int y, int w, int h) {
            QTest::newRow(name) << QString::fromLatin1(parent) << QRect(x, y, w, h);
        };
        row("Panel1", "form", 7, 10, 364, 61);
        row("Label1", "Panel1", 5, 5, 32, 46);
        row("Label5", "Panel1", 145, 5, 32, 46);
        row("Label7", "Panel1", 205, 5, 32, 46);
        row("Label24", "Panel1", 123, 6, 30, 50);
        row("Label10", "Panel1", 315, 5, 32, 46);
        row("GroupBox3", "form", 5, 75, 366, 46);
        row("butuneragc", "GroupBox3", 10, 17, 65, 20);
        row("tbgain", "GroupBox3", 80, 16, 121, 22);
        row("cbgain", "GroupBox3", 205, 17, 81, 22);
        row("Panel4", "GroupBox3", 290, 10, 71, 33);
        row("burtlagc", "Panel4", 5, 5, 58, 20);
        row("tbthr", "form", 5, 131, 146, 35);
        row("sblist", "form", 158, 126, 60, 25);
        row("sblog", "form", 158, 156, 60, 25);
        row("ColorButton1", "form", 295, 130, 76, 46);
        row("sblog1", "form", 525, 146, 61, 26);
        row("bu740", "form", 744, 137, 66, 26);
        row("Memo1", "form", 14, 188, 838, 301);
        row("ALed1", "form", 15, 500, 22, 14);
        row("ALed5", "form", 115, 500, 22, 14);
        row("ALed7", "form", 140, 500, 22, 14);
        row("ALed6", "form", 335, 500, 22, 14);
        row("sbsisex", "form", 757, 499, 63, 21);
        row("StatusBar1", "form", 0, 524, 858, 23);
        row("Bevel1", "form", 10, 185, 846, 306);
        row("Bevel3", "form", 380, 2, 351, 133);
        row("Bevel2", "form", 738, 2, 76, 171);
        row("Panel_scmodea", "form", 385, 10, 61, 26);
        row("Panel_scall", "form", 525, 100, 61, 26);
        row("Panel_sc19", "form", 665, 100, 61, 26);
        row("Panel_sc3k4", "form", 745, 100, 61, 26);
        row("Panel_scthroff", "form", 665, 145, 61, 26);
        row("Panel20", "form", 680, 495, 61, 26);
        row("Label_scdmey", "Panel_scdmey", 5, 1, 52, 11);
        row("scdmey", "Panel_scdmey", 4, 13, 52, 10);
        row("sclocaltime", "Panel20", 4, 13, 52, 10);
    }

    void geometry() {
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QWidget* w = control(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(w != nullptr);
        // "form" is a marker for the window itself, which control() could not return because it
        // searches only the form's descendants. A misspelt container gives null, which no found
        // control can have as its parent, so the comparison fails instead of passing unnoticed.
        const QWidget* expectedParent = parent == "form" ? form.get() : control(parent);
        QCOMPARE(w->parentWidget(), expectedParent);
        QCOMPARE(w->geometry(), place);
    }

    void texts_data() {
        // control, caption, hint
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        // An empty hint is checked too: such a row fails if the control gains a tooltip. As in
        // geometry_data, the tag is the name of the control.
        auto row = [](const char* name, const char* caption, const char* hint) {
            QTest::newRow(name) << QString::fromLatin1(caption) << QString::fromLatin1(hint);
        };
        row("Label1", "1", "");
        row("Label2", "0", "");
        row("Label3", "3", "");
        row("Label7", "0", "");
        row("Label24", ".", "");
        row("Label8", "M", "");
        row("Label9", "H", "");
        row("Label10", "z", "");
        row("GroupBox3", " Automatic/Manual gain  ", "");
        row("butuneragc", "Tuner AGC", "Use tuner agc");
        row("burtlagc", "RTL AGC", "Use RTL2832U AGC");
        row("Label11", "Threshold", "");
        row("sblist", "List", "Enable/disable packet display on list");
        row("sblog", "Raw Log", "Logs raw packets for 10.24 secs");
        row("ColorButton1", "START", "Start/Stop device");
        row("sblog1", "List Log", "Log list to text file");
        row("bu740", "740 MHz", "Tune to 740 MHz and return");
        row("sbsisex", "DADID >>", "Launch signals-in-space explorer");
        row("ALed1", "", "Signals");
        row("ALed5", "", "Signals");
        row("ALed7", "", "U/S");
        row("ALed6", "", "TCP client connected to port 310x3");
        row("Label_scmodea", "Mode 3/A", "");
        row("Label_scall", "All modes", "");
        row("Label_sc10", "3K1", "");
        row("Label_sc3k1", "3K1", "");
        row("Label_scthroff", "THR on", "");
        row("Label_sclocaltime", "File data", "");
        row("sclocaltime", "", "Use file data as loaded in DADID");
        row("sbmodea", "Mode A", "");
        row("sbsls", "SLS", "Show only if P2<P1");
        row("sball", "Show all", "");
    }

    void texts() {
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QWidget* w = control(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(w != nullptr);
        QCOMPARE(captionOf(w), caption);
        QCOMPARE(w->toolTip(), hint);
    }

    void windowAndListAtStart() {
        // Equal minimum and maximum sizes keep the user from resizing the window, which the fixed
        // places in geometry_data rely on. The status bar, for one, starts at 524 and is 23 high,
        // ending exactly at 547.
        QCOMPARE(form->minimumSize(), QSize(858, 547));
        QCOMPARE(form->maximumSize(), QSize(858, 547));
        QCOMPARE(form->palette().color(QPalette::Window), QColor(0, 0, 60));
        QCOMPARE(form->palette().color(QPalette::WindowText), QColor(255, 251, 240));
        QCOMPARE(form->font().family(), QStringLiteral("Arial"));
        QCOMPARE(form->font().pixelSize(), 11);
        QCOMPARE(form->Label11->pos(), QPoint(55, 165));

        QCOMPARE(form->Panel1->palette().color(QPalette::Window), QColor(128, 128, 128));
        QCOMPARE(form->Panel1->frameShadow(), QFrame::Sunken);
        QCOMPARE(form->Panel1->lineWidth(), 4);
        for (QLabel* digit : form->digitLabels) {
            QCOMPARE(digit->font().family(), QStringLiteral("OCR A Extended"));
            QCOMPARE(digit->font().pixelSize(), 43);
            QCOMPARE(digit->palette().color(QPalette::WindowText), QColor(0, 255, 0));
            QCOMPARE(digit->alignment(), Qt::AlignCenter);
        }
        QVERIFY(form->Label24->font().bold());
        QCOMPARE(form->Label24->font().pixelSize(), 48);

        TMemo* memo = form->Memo1;
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->palette().color(QPalette::Base), QColor(Qt::black));
        QCOMPARE(memo->palette().color(QPalette::Text), QColor(0, 255, 0));
        QCOMPARE(memo->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(memo->font().pixelSize(), 11);

        QCOMPARE(form->cbgain->count(), 0);
        QCOMPARE(form->cbgain->palette().color(QPalette::Base), QColor(128, 128, 128));
        QCOMPARE(form->tbgain->tickPosition(), QSlider::TicksBelow);
        QCOMPARE(form->tbgain->value(), 0);
        QCOMPARE(form->tbthr->minimum(), 10);
        QCOMPARE(form->tbthr->maximum(), 200);
        QCOMPARE(form->tbthr->pageStep(), 20);
        QCOMPARE(form->tbthr->tickInterval(), 1);
        QCOMPARE(form->butuneragc->palette().color(QPalette::ButtonText), QColor(0, 0, 128));

        QCOMPARE(form->StatusBar1->panelCount(), 4);
        // Panel 2 starts after two panels of 50. The last one ends at 857 in a window 858 wide,
        // because QRect::right() is left + width - 1. statusBarPanels checks the panels in
        // between.
        QCOMPARE(form->StatusBar1->panelRect(2).left(), 100);
        QCOMPARE(form->StatusBar1->panelRect(3).right(), 857);
    }

    void buttonsAtStart() {
        for (const char* name : ToggleButtons) {
            auto* b = qobject_cast<QPushButton*>(control(QString::fromLatin1(name)));
            QVERIFY2(b != nullptr, name);
            // Without auto-exclusion, pressing one of these buttons does not release another. The
            // name is passed as the message because this loop has no row tag to tell which button
            // failed.
            QVERIFY2(b->isCheckable() && !b->autoExclusive(), name);
            // qstrcmp gives 0 for equal strings, so the expected value is true for sblist and
            // false for the other five.
            QCOMPARE(b->isChecked(), qstrcmp(name, "sblist") == 0);
        }
        QVERIFY(!form->bu740->isEnabled());
        QVERIFY(form->ColorButton1->isEnabled());
        QCOMPARE(form->ColorButton1->backColor(), QColor(255, 255, 0));
        QCOMPARE(form->ColorButton1->foreColor(), QColor(0, 0, 255));
        QCOMPARE(form->ColorButton1->hoverColor(), QColor(192, 220, 192));
        QVERIFY(form->ColorButton1->font().bold());
        QCOMPARE(form->ColorButton1->font().pixelSize(), 16);
    }

    void ledsAtStart_data() {
        // the LED is the row's name; on colour, blink interval
        QTest::addColumn<QColor>("onColor");
        // An interval of 0 means a steady light. Of the LEDs listed, ALed7 is the one that blinks.
        QTest::addColumn<int>("blinkMs");
        QTest::newRow("ALed1") << QColor(36, 146, 255) << 0;
        QTest::newRow("ALed4") << QColor(36, 146, 255) << 0;
        QTest::newRow("ALed6") << QColor(0, 255, 0) << 0;
        QTest::newRow("ALed7") << QColor(128, 0, 255) << 1000;
    }

    void ledsAtStart() {
        QFETCH(QColor, onColor);
        QFETCH(int, blinkMs);
        auto* led = form->findChild<TALed*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(led != nullptr);
        QVERIFY(!led->isActive());
        QCOMPARE(led->onColor(), onColor);
        QCOMPARE(led->offColor(), QColor(192, 192, 192));
        QCOMPARE(led->blinkIntervalMs(), blinkMs);
        // An inactive LED shows its off colour whatever its blink interval, so this holds for
        // ALed7 as well.
        QCOMPARE(led->currentColor(), QColor(192, 192, 192));
    }

    // A sample of the 22 cells with both ends of the grid. Indexes 19 to 21 have no filter button,
    // which leaves 22 - 3 = 19 that do, the total switchGridTotals expects. Inserting a switch
    // shifts the indexes after it and changes these numbers.
    void switchGrid_data() {
        // position in the grid, switch, hidden filter button ("" for none)
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("hidden");
        QTest::newRow("scmodea") << 0 << "sbmodea";
        QTest::newRow("scall") << 8 << "sball";
        QTest::newRow("sc10") << 11 << "sb10";
        QTest::newRow("sc19") << 14 << "sb19";
        QTest::newRow("sc3k1") << 15 << "sb3k1";
        QTest::newRow("sc3k4") << 18 << "sb3k4";
        QTest::newRow("scuvdonly") << 19 << "";
        QTest::newRow("scthroff") << 20 << "";
        QTest::newRow("sclocaltime") << 21 << "";
    }

    void switchGrid() {
        QFETCH(int, index);
        QFETCH(QString, hidden);
        const QByteArray name = QTest::currentDataTag();
        QCOMPARE(form->switchCells.size(), size_t{22});
        SwitchCell* c = form->cell(name.constData());
        // Compares addresses, not contents: cell() must hand out the element inside switchCells,
        // so that a change made through the pointer reaches the grid. The size check above keeps
        // the index in range, and a null from cell() fails here before it is dereferenced.
        QCOMPARE(c, &form->switchCells[static_cast<size_t>(index)]);
        QCOMPARE(c->toggle->state(), TSCSwitchToggle::State::stOff);
        // With no focus policy, a click on a switch leaves the keyboard focus where it was.
        QCOMPARE(c->toggle->focusPolicy(), Qt::NoFocus);
        QCOMPARE(c->caption->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(c->caption->font().pixelSize(), 9);
        QCOMPARE(c->caption->palette().color(QPalette::WindowText), QColor(Qt::black));
        if (hidden.isEmpty()) {
            QVERIFY(c->hidden == nullptr);
        } else {
            QVERIFY(c->hidden != nullptr);
            QCOMPARE(c->hidden->objectName(), hidden);
            // The filter button belongs to the form and not to the cell's panel, so hiding or
            // moving the panel does not affect it.
            QCOMPARE(c->hidden->parentWidget(), form.get());
            QVERIFY(c->hidden->isHidden());
            QVERIFY(c->hidden->isCheckable() && !c->hidden->isChecked());
        }
        // isHidden() tells whether a widget was itself hidden. isVisible() would be no use here:
        // it is false for every control while the form has not been shown.
        QCOMPARE(c->panel->isHidden(), name == "sclocaltime");
    }

    void switchGridTotals() {
        int withButton = 0;
        for (const SwitchCell& c : form->switchCells) {
            QVERIFY(c.panel && c.caption && c.toggle);
            QVERIFY(!c.toggle->isOn());
            withButton += c.hidden != nullptr ? 1 : 0;
        }
        QCOMPARE(withButton, 19);
        QVERIFY(form->cell("nosuchswitch") == nullptr);
        // This panel does not follow the Panel_ naming of the other cells, so the check ties the
        // form's member to the cell it belongs to.
        QCOMPARE(form->Panel20, form->cell("sclocaltime")->panel);
    }

    void switchClickTogglesOnce_data() {
        // clicks, whether the switch is on after them; each click signals once
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("on");
        QTest::newRow("one click") << 1 << true;
        QTest::newRow("two clicks") << 2 << false;
        QTest::newRow("three clicks") << 3 << true;
    }

    // Press and release together must count as one change. If both toggled, one click would leave
    // the switch off with two signals; checking the state and the signal count together catches
    // that. An odd number of clicks ends on, an even number off.
    void switchClickTogglesOnce() {
        QFETCH(int, clicks);
        QFETCH(bool, on);
        TSCSwitchToggle sw;
        sw.resize(52, 10);
        QSignalSpy changed(&sw, &TSCSwitchToggle::changed);
        for (int i = 0; i < clicks; ++i)
            QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(26, 5));
        QCOMPARE(sw.isOn(), on);
        QCOMPARE(changed.count(), clicks);
        QCOMPARE(sw.trackColor(), on ? QColor(0, 255, 0) : QColor(128, 128, 128));
        // The knob sits at the right when on: the far left shows the track, and
        // when off the far right does.
        const QPoint trackPixel = on ? QPoint(5, 5) : QPoint(46, 5);
        QCOMPARE(pixelOf(sw, trackPixel), sw.trackColor());
        QVERIFY(pixelOf(sw, on ? QPoint(46, 5) : QPoint(5, 5)) != sw.trackColor());
    }

    void switchSetStateSignalsOnlyChanges() {
        TSCSwitchToggle sw;
        QSignalSpy changed(&sw, &TSCSwitchToggle::changed);
        // A new switch is already off, so this sets the state it has and must stay silent. The
        // count then goes to 1 for the first stOn, stays there for the repeated one, and reaches 2
        // with toggle().
        sw.setState(TSCSwitchToggle::State::stOff);
        QCOMPARE(changed.count(), 0);
        sw.setState(TSCSwitchToggle::State::stOn);
        sw.setState(TSCSwitchToggle::State::stOn);
        QCOMPARE(changed.count(), 1);
        sw.toggle();
        QCOMPARE(changed.count(), 2);
        QVERIFY(!sw.isOn());
        // A click released outside the switch does not count.
        sw.resize(52, 10);
        QTest::mousePress(&sw, Qt::LeftButton, {}, QPoint(26, 5));
        // The switch is 52 wide, so x = 80 is outside it. The count staying at 2 shows that
        // neither the press alone nor a release elsewhere toggles.
        QTest::mouseRelease(&sw, Qt::LeftButton, {}, QPoint(80, 5));
        QCOMPARE(changed.count(), 2);
    }

    void ledBlinkAlternates() {
        const QColor lit(128, 0, 255);
        const QColor unlit(192, 192, 192);
        TALed led;
        led.resize(22, 14);
        led.setOnColor(lit);
        led.setOffColor(unlit);
        led.setBlinkIntervalMs(1000);
        // The blink timer has no accessor and is found as a child object, so the LED must keep it
        // as a QTimer child for this test to work.
        auto* timer = led.findChild<QTimer*>();
        QVERIFY(timer != nullptr);
        QVERIFY(!timer->isActive());

        led.setActive(true);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        // Each row: the colour after one more blink tick, starting lit.
        const QColor sequence[] = {lit, unlit, lit, unlit};
        for (const QColor& expected : sequence) {
            // The colour is checked before the tick is sent, so the first pass sees the LED as
            // setActive left it. The ticks are fired by hand through the timer's signal, which
            // spares the test four real seconds and keeps the sequence exact.
            QCOMPARE(led.currentColor(), expected);
            QCOMPARE(pixelOf(led, QPoint(11, 7)), expected);
            QMetaObject::invokeMethod(timer, "timeout");
        }
        // Off and on again starts lit; off stops the timer.
        led.setActive(false);
        QVERIFY(!timer->isActive());
        QCOMPARE(led.currentColor(), unlit);
        led.setActive(true);
        QCOMPARE(led.currentColor(), lit);

        // Setting 0 on an active LED must stop the timer and leave it lit. Passing 0 on to QTimer
        // instead would make it fire on every pass of the event loop.
        led.setBlinkIntervalMs(0);
        QVERIFY(!timer->isActive());
        QCOMPARE(led.currentColor(), lit);
    }

    void colorButtonColours() {
        TColorButton b;
        b.resize(76, 46);
        b.setBackColor(QColor(255, 255, 0));
        b.setForeColor(QColor(0, 0, 255));
        b.setHoverColor(QColor(192, 220, 192));
        b.setText(QStringLiteral("START"));
        QSignalSpy clicked(&b, &QPushButton::clicked);

        const QPoint face(6, 6); // inside the 2 px edge, away from the text
        QCOMPARE(pixelOf(b, face), QColor(255, 255, 0));
        // Enter and leave events are sent straight to the button, so the hover colour is tested
        // without moving a real pointer. The second grab after leaving shows that the back colour
        // returns.
        QEnterEvent enter(QPointF(6, 6), QPointF(6, 6), QPointF(6, 6));
        QCoreApplication::sendEvent(&b, &enter);
        QCOMPARE(pixelOf(b, face), QColor(192, 220, 192));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&b, &leave);
        QCOMPARE(pixelOf(b, face), QColor(255, 255, 0));

        // Some of the text is drawn in the fore colour.
        const QImage img = b.grab().toImage();
        // Smoothed glyph edges blend with the background and the exact glyph positions depend on
        // the font, so the test looks for one pixel of the pure fore colour anywhere. Both loops
        // stop at the first hit.
        bool foreSeen = false;
        for (int y = 0; y < img.height() && !foreSeen; ++y)
            for (int x = 0; x < img.width() && !foreSeen; ++x)
                foreSeen = img.pixelColor(x, y) == QColor(0, 0, 255);
        QVERIFY(foreSeen);

        QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(38, 23));
        QCOMPARE(clicked.count(), 1);
    }

    void statusBarPanels() {
        TStatusBar bar;
        bar.resize(858, 23);
        bar.setPanelWidths({50, 50, 88, 0});
        // panel, left, right (the last reaches the bar's right edge)
        const struct {
            // Each panel starts at the sum of the widths before it and is drawn 2 px narrower than
            // its width, which leaves a gap. Panel 2 starts at 50 + 50 = 100 and covers 88 - 2 =
            // 86 pixels, so it ends at 185. The last width is given as 0, yet the panel runs from
            // 188 to the bar's edge at 857.
            int index, left, right;
        } rows[] = {{0, 0, 47}, {1, 50, 97}, {2, 100, 185}, {3, 188, 857}};
        for (const auto& r : rows) {
            QCOMPARE(bar.panelRect(r.index).left(), r.left);
            QCOMPARE(bar.panelRect(r.index).right(), r.right);
        }
        bar.setPanelText(2, QStringLiteral("THR: 20 [14]"));
        // The bar has panels 0 to 3. Writing to an index beyond them is ignored, reading one gives
        // an empty string, and the rectangle of index 4, the first past the end, is empty.
        bar.setPanelText(7, QStringLiteral("ignored"));
        QCOMPARE(bar.panelText(2), QStringLiteral("THR: 20 [14]"));
        QCOMPARE(bar.panelText(0), QString());
        QCOMPARE(bar.panelText(7), QString());
        QVERIFY(bar.panelRect(4).isEmpty());
        // Between two panels the bar's own silver shows.
        QCOMPARE(pixelOf(bar, QPoint(48, 12)), QColor(192, 192, 192));
    }
};

// Makes a main() that creates the QApplication the widgets need and then runs the private slots.
// Qt Test finds those through the meta-object code in the .moc file, which has to be included here
// because the class is defined in a source file.
QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
