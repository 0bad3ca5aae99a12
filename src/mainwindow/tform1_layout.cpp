// Every control of the main window at its pixel place, with its looks and its
// start state. The window is laid out for 96 dpi and never resized, so all
// geometry is absolute; handlers are connected separately (connectHandlers).

#include "mainwindow/tform1.h"

#include "widgets/taled.h"
#include "widgets/tcolorbutton.h"
#include "widgets/tmemo.h"
#include "widgets/tscswitchtoggle.h"
#include "widgets/tstatusbar.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <cstring>
#include <iterator>

namespace veltrax {

namespace {

const QColor DarkBlue(0, 0, 60);
const QColor Cream(255, 251, 240); // the window font's colour
const QColor Lime(0, 255, 0);
const QColor Grey(128, 128, 128);
const QColor Silver(192, 192, 192);
const QColor Navy(0, 0, 128);
const QColor ButtonFace(240, 240, 240); // the system's face of panels and buttons

// Sizes are in pixels, not points, so text keeps its size beside the absolute geometry whatever
// dpi the screen reports.
QFont pixelFont(const char* family, int sizePx, bool bold = false) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(sizePx);
    font.setBold(bold);
    return font;
}

// Changes one role in a copy of the widget's palette and keeps the others, so calls add up: cbgain
// gets its Base colour and then its Button colour. The role is set for all colour groups, so a
// disabled widget keeps it too.
void setColor(QWidget* w, QPalette::ColorRole role, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(role, color);
    w->setPalette(pal);
}

// A panel of one solid colour.
void fillWith(QWidget* w, const QColor& color) {
    setColor(w, QPalette::Window, color);
    // A child widget does not paint its Window colour unless this is set; the parent's background
    // would show through.
    w->setAutoFillBackground(true);
}

// The style draws a slider's ticks in a shade of the window colour, which on
// dark blue would vanish; the system face keeps them visible.
void trackBarLooks(QSlider* s, int tickInterval) {
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(tickInterval);
    setColor(s, QPalette::Window, ButtonFace);
}

// Hands back the same pointer with its own type, so a control is created, named and placed in one
// expression. Positions count from the parent's corner, and the parent given at construction owns
// the widget.
template <class W> W* place(W* w, const char* name, int left, int top, int width, int height) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(left, top, width, height);
    return w;
}

QPushButton* toggleButton(QWidget* parent, const char* name, const char* caption, const char* hint,
                          QRect where) {
    auto* b = place(new QPushButton(QString::fromLatin1(caption), parent), name, where.x(),
                    where.y(), where.width(), where.height());
    b->setToolTip(QString::fromLatin1(hint));
    b->setCheckable(true);
    return b;
}

// A bevel: only a frame, drawn beneath the controls and deaf to the mouse.
QFrame* bevel(QWidget* parent, const char* name, QRect where, QFrame::Shape shape,
              QFrame::Shadow shadow) {
    auto* f = place(new QFrame(parent), name, where.x(), where.y(), where.width(), where.height());
    f->setFrameShape(shape);
    f->setFrameShadow(shadow);
    f->setLineWidth(1);
    f->setAttribute(Qt::WA_TransparentForMouseEvents);
    return f;
}

void createBevels(TForm1& f) {
    // Each rectangle is left, top, width, height and has to enclose what it frames. Bevel1 spans
    // 10 to 856 across and 185 to 491 down, around Memo1 at 14 to 852 and 188 to 489.
    f.Bevel1 = bevel(&f, "Bevel1", {10, 185, 846, 306}, QFrame::Box, QFrame::Raised);
    f.Bevel3 = bevel(&f, "Bevel3", {380, 2, 351, 133}, QFrame::Panel, QFrame::Sunken);
    f.Bevel2 = bevel(&f, "Bevel2", {738, 2, 76, 171}, QFrame::Panel, QFrame::Sunken);
}

QLabel* readoutLabel(QFrame* panel, const char* name, const char* text, int left) {
    auto* l = place(new QLabel(QString::fromLatin1(text), panel), name, left, 5, 32, 46);
    l->setFont(pixelFont("OCR A Extended", 43));
    l->setAlignment(Qt::AlignCenter);
    setColor(l, QPalette::WindowText, Lime);
    return l;
}

// Panel1: seven digits from GHz to kHz, the point, and "MHz".
void createReadout(TForm1& f) {
    f.Panel1 = place(new QFrame(&f), "Panel1", 7, 10, 364, 61);
    f.Panel1->setFrameShape(QFrame::Panel);
    f.Panel1->setFrameShadow(QFrame::Sunken);
    f.Panel1->setLineWidth(4);
    fillWith(f.Panel1, Grey);

    static constexpr const char* DigitNames[7] = {"Label1", "Label2", "Label3", "Label4",
                                                  "Label5", "Label6", "Label7"};
    // With the point this reads 1030.000, which agrees with the window's initial Frequency of
    // 1030000000 Hz until showReadout writes other digits.
    static constexpr const char* Digits[7] = {"1", "0", "3", "0", "0", "0", "0"};
    // The digits step by 30 px, but by 50 px after the fourth. That one ends at 95 + 32 = 127 and
    // the fifth starts at 145, which leaves the gap for the point.
    static constexpr int DigitLefts[7] = {5, 35, 65, 95, 145, 175, 205};
    for (size_t i = 0; i < 7; ++i)
        f.digitLabels[i] = readoutLabel(f.Panel1, DigitNames[i], Digits[i], DigitLefts[i]);

    f.Label24 = readoutLabel(f.Panel1, "Label24", ".", 123);
    // readoutLabel gave the point a digit's box and font; both are replaced here, while its colour
    // and centring stay.
    f.Label24->setGeometry(123, 6, 30, 50);
    f.Label24->setFont(pixelFont("OCR A Extended", 48, true));

    f.unitLabels[0] = readoutLabel(f.Panel1, "Label8", "M", 255);
    f.unitLabels[1] = readoutLabel(f.Panel1, "Label9", "H", 285);
    f.unitLabels[2] = readoutLabel(f.Panel1, "Label10", "z", 315);
}

void createGainGroup(TForm1& f) {
    f.GroupBox3 = place(new QGroupBox(QStringLiteral(" Automatic/Manual gain  "), &f), "GroupBox3",
                        5, 75, 366, 46);
    f.butuneragc =
        toggleButton(f.GroupBox3, "butuneragc", "Tuner AGC", "Use tuner agc", {10, 17, 65, 20});
    setColor(f.butuneragc, QPalette::ButtonText, Navy);

    // The range comes with the receiver's gain table at START.
    f.tbgain = place(new QSlider(Qt::Horizontal, f.GroupBox3), "tbgain", 80, 16, 121, 22);
    f.tbgain->setRange(0, 10);
    f.tbgain->setValue(0);
    trackBarLooks(f.tbgain, 1);

    f.cbgain = place(new QComboBox(f.GroupBox3), "cbgain", 205, 17, 81, 22);
    setColor(f.cbgain, QPalette::Base, Grey);
    setColor(f.cbgain, QPalette::Button, Grey);

    f.Panel4 = place(new QFrame(f.GroupBox3), "Panel4", 290, 10, 71, 33);
    f.Panel4->setFrameShape(QFrame::Box);
    f.Panel4->setFrameShadow(QFrame::Plain);
    f.Panel4->setLineWidth(1);
    fillWith(f.Panel4, Silver);
    f.burtlagc = toggleButton(f.Panel4, "burtlagc", "RTL AGC", "Use RTL2832U AGC", {5, 5, 58, 20});
}

void createThresholdAndButtons(TForm1& f) {
    f.tbthr = place(new QSlider(Qt::Horizontal, &f), "tbthr", 5, 131, 146, 35);
    f.tbthr->setRange(10, 200);
    // setRange has already lifted the slider's initial 0 to 10. Neither call reaches tbthrChange,
    // because the constructor runs connectHandlers after createControls; connected earlier, the
    // handler would use StatusBar1 while it is still null.
    f.tbthr->setValue(10);
    f.tbthr->setSingleStep(1);
    f.tbthr->setPageStep(20);
    trackBarLooks(f.tbthr, 1);

    f.Label11 = new QLabel(QStringLiteral("Threshold"), &f);
    f.Label11->setObjectName(QStringLiteral("Label11"));
    f.Label11->adjustSize(); // the label sizes itself to its text
    f.Label11->move(55, 165);

    f.sblist = toggleButton(&f, "sblist", "List", "Enable/disable packet display on list",
                            {158, 126, 60, 25});
    // Starts down because audiotimerTimer returns before scanPage while this button is up, so no
    // page would be scanned for output.
    f.sblist->setChecked(true);
    f.sblog =
        toggleButton(&f, "sblog", "Raw Log", "Logs raw packets for 10.24 secs", {158, 156, 60, 25});

    f.ColorButton1 = place(new TColorButton(&f), "ColorButton1", 295, 130, 76, 46);
    f.ColorButton1->setText(QStringLiteral("START"));
    f.ColorButton1->setToolTip(QStringLiteral("Start/Stop device"));
    f.ColorButton1->setBackColor(QColor(255, 255, 0));
    f.ColorButton1->setForeColor(QColor(0, 0, 255));
    f.ColorButton1->setHoverColor(QColor(192, 220, 192));
    f.ColorButton1->setFont(pixelFont("Arial", 16, true));

    f.sblog1 = toggleButton(&f, "sblog1", "List Log", "Log list to text file", {525, 146, 61, 26});

    // Enabled by START, once a receiver is tuned.
    f.bu740 = place(new QPushButton(QStringLiteral("740 MHz"), &f), "bu740", 744, 137, 66, 26);
    f.bu740->setToolTip(QStringLiteral("Tune to 740 MHz and return"));
    f.bu740->setEnabled(false);

    // The down state also records that the explorer is wanted: sbsisexClick shows or hides it by
    // that state, and WMTrayNotify brings it back from the notification area only while the button
    // is down.
    f.sbsisex = toggleButton(&f, "sbsisex", "DADID >>", "Launch signals-in-space explorer",
                             {757, 499, 63, 21});
}

void createList(TForm1& f) {
    f.Memo1 = place(new TMemo(&f), "Memo1", 14, 188, 838, 301);
    // Permanent scroll bars keep the text area at one size, however many lines the list holds and
    // however long they are.
    f.Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    f.Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    f.Memo1->setFont(pixelFont("Courier New", 11));
    setColor(f.Memo1, QPalette::Base, Qt::black);
    setColor(f.Memo1, QPalette::Text, Lime);
}

TALed* led(TForm1& f, const char* name, int left, const QColor& onColor, int blinkMs,
           const char* hint) {
    auto* l = place(new TALed(&f), name, left, 500, 22, 14);
    l->setOnColor(onColor);
    l->setOffColor(Silver);
    l->setBlinkIntervalMs(blinkMs);
    l->setToolTip(QString::fromLatin1(hint));
    return l;
}

void createLeds(TForm1& f) {
    static constexpr const char* BarNames[5] = {"ALed1", "ALed2", "ALed3", "ALed4", "ALed5"};
    // The lefts are 15, 40, 65, 90 and 115, so LEDs 22 px wide stand 3 px apart; ALed7 at 140
    // continues the row. The index matters: UpdateSignalLeds lights signalLeds[i] from element i
    // of litSignalLeds.
    for (size_t i = 0; i < 5; ++i)
        f.signalLeds[i] =
            led(f, BarNames[i], 15 + 25 * static_cast<int>(i), QColor(36, 146, 255), 0, "Signals");
    f.signalLeds[5] = led(f, "ALed7", 140, QColor(128, 0, 255), 1000, "U/S");
    f.ALed6 = led(f, "ALed6", 335, Lime, 0, "TCP client connected to port 310x3");
}

// One cell of the switch grid, in the order the grid is listed.
struct GridCell {
    // Position of the cell's panel in the window; the size is the same for each cell and is set in
    // makeCell.
    int left, top;
    const char* caption;
    // The switch's object name, by which cell() finds it. It has to be unique, which the captions
    // are not: "3K1" labels both sc10 and sc3k1.
    const char* toggle;
    const char* hidden;        // nullptr: an option switch without a filter button
    const char* hiddenCaption; // what the filter button would say if it were shown
};

// The order is part of the decoder's input: decoderInputs turns the index of a cell into a
// ModeButton and reads that cell's hidden button without a null test. The nineteen filter rows
// therefore stay first and in ModeButton order, and the three option rows, which have no hidden
// button, stay behind them.
constexpr GridCell Grid[] = {
    {385, 10, "Mode 3/A", "scmodea", "sbmodea", "Mode A"},
    {385, 40, "Mode C", "scmodec", "sbmodec", "Mode C"},
    {385, 70, "SLS", "scsls", "sbsls", "SLS"},
    {455, 10, "Mode S", "scmodes", "sbmodes", "Mode S"},
    {455, 40, "All call", "scallcall", "sballcall", "All call"},
    {455, 70, "Roll call", "scrollcall", "sbrollcall", "Roll call"},
    {525, 10, "Mode 1", "scmode1", "sbmode1", "Mode 1"},
    {525, 40, "Mode 2", "scmode2", "sbmode2", "Mode 2"},
    {525, 100, "All modes", "scall", "sball", "Show all"},
    {595, 10, "DME X", "scdmex", "sbdmex", "DME X"},
    {595, 40, "DME Y", "scdmey", "sbdmey", "DME Y"},
    {665, 10, "3K1", "sc10", "sb10", "3K1"},
    {665, 40, "3K2", "sc14", "sb14", "3K2"},
    {665, 70, "3K3", "sc23", "sb23", "3K3"},
    {665, 100, "3K4", "sc19", "sb19", "3K4"},
    {745, 10, "3K1", "sc3k1", "sb3k1", "3K1"},
    {745, 40, "3K2", "sc3k2", "sb3k2", "3K2"},
    {745, 70, "3K3", "sc3k3", "sb3k3", "3K3"},
    {745, 100, "3K4", "sc3k4", "sb3k4", "3K4"},
    {595, 145, "UVD only", "scuvdonly", nullptr, nullptr},
    {665, 145, "THR on", "scthroff", nullptr, nullptr},
    {680, 495, "File data", "sclocaltime", nullptr, nullptr},
};

// Builds a panel with the caption above the switch, plus the hidden filter button where the row
// names one. The returned struct only points at the widgets; their Qt parents own them.
SwitchCell makeCell(TForm1& f, const GridCell& g) {
    SwitchCell c;
    const bool fileData = std::strcmp(g.toggle, "sclocaltime") == 0;
    // Most names derive from the switch, so "scmodea" gives Panel_scmodea and Label_scmodea. Only
    // the file data panel is named after its member.
    const QByteArray panelName = fileData ? QByteArray("Panel20") : "Panel_" + QByteArray(g.toggle);
    c.panel = place(new QFrame(&f), panelName.constData(), g.left, g.top, 61, 26);
    c.panel->setFrameShape(QFrame::Panel);
    c.panel->setFrameShadow(QFrame::Raised);
    c.panel->setLineWidth(1);
    fillWith(c.panel, ButtonFace);

    const QByteArray labelName = "Label_" + QByteArray(g.toggle);
    c.caption = place(new QLabel(QString::fromLatin1(g.caption), c.panel), labelName.constData(), 5,
                      1, 52, 11);
    c.caption->setFont(pixelFont("Tahoma", 9));
    c.caption->setAlignment(Qt::AlignCenter);
    setColor(c.caption, QPalette::WindowText, Qt::black);

    // The caption covers 1 to 12 px of the panel's height and the switch 13 to 23, which fits the
    // 26 px panel with its frame.
    c.toggle = place(new TSCSwitchToggle(c.panel), g.toggle, 4, 13, 52, 10);
    if (fileData) c.toggle->setToolTip(QStringLiteral("Use file data as loaded in DADID"));

    if (g.hidden != nullptr) {
        // The decoder and the settings read these; they are never shown.
        c.hidden = new QPushButton(QString::fromLatin1(g.hiddenCaption), &f);
        c.hidden->setObjectName(QString::fromLatin1(g.hidden));
        // Qt ignores setChecked on a button that is not checkable: scmodeaChange would then have
        // no effect and the decoder would read the filter as up.
        c.hidden->setCheckable(true);
        // Without an explicit hide, Qt would show this child together with the window.
        c.hidden->hide();
        if (std::strcmp(g.hidden, "sbsls") == 0)
            c.hidden->setToolTip(QStringLiteral("Show only if P2<P1"));
    }
    if (fileData) {
        // Timer1Timer shows the cell through this pointer, and the caption and switch appear with
        // their panel. Hiding does not turn the switch off: decoderInputs reads its state either
        // way.
        f.Panel20 = c.panel;
        c.panel->hide(); // shown only with the "file" switch on the command line
    }
    return c;
}

void createSwitchGrid(TForm1& f) {
    f.switchCells.clear();
    f.switchCells.reserve(std::size(Grid));
    for (const GridCell& g : Grid)
        f.switchCells.push_back(makeCell(f, g));
}

void createStatusBar(TForm1& f) {
    f.StatusBar1 = place(new TStatusBar(&f), "StatusBar1", 0, 547 - 23, 858, 23);
    // Panel numbers count from 0 in this order: datacntrTimer writes the two rates into 0 and 1,
    // and tbthrChange writes the threshold into 2.
    f.StatusBar1->setPanelWidths({50, 50, 88, 0});
}

} // namespace

void TForm1::createControls() {
    // resizeEvent forces the same 858 by 547, and the status bar's position is worked out from it,
    // so these numbers change together.
    setFixedSize(858, 547);
    fillWith(this, DarkBlue);
    setColor(this, QPalette::WindowText, Cream);
    // Children without a font of their own inherit this one. It has to be set before Label11 is
    // created, since adjustSize measures the text with the font in force at that moment.
    setFont(pixelFont("Arial", 11));

    // Bevels first: they lie beneath the rest.
    createBevels(*this);
    createReadout(*this);
    createGainGroup(*this);
    createThresholdAndButtons(*this);
    createSwitchGrid(*this);
    createList(*this);
    createLeds(*this);
    createStatusBar(*this);
    // The window is not shown yet, so the list gets the focus when the window becomes active. Keys
    // still pass through eventFilter first, and those the keypad does not consume go on to the
    // list.
    Memo1->setFocus();
}

// Compares the exact object name and returns null for an unknown one, which decoderInputs takes as
// a switch that is off. The result points into switchCells, so it must not be kept across a change
// to that vector.
SwitchCell* TForm1::cell(const char* switchName) {
    const QLatin1String name(switchName);
    for (SwitchCell& c : switchCells)
        if (c.toggle != nullptr && c.toggle->objectName() == name) return &c;
    return nullptr;
}

} // namespace veltrax
