// Every control of the explorer window at its pixel place, with its looks and
// its start state. Geometry is absolute, laid out for 96 dpi; the handlers are
// connected separately (connectHandlers).

#include "explorer/tfosis.h"

#include "explorer/directory_list_box.h"
#include "explorer/raster_surface.h"
#include "widgets/tstatusbar.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

namespace veltrax {

namespace {

QFont pixelFont(int sizePx) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(sizePx);
    return font;
}

template <class W> W* place(W* w, const char* name, int left, int top, int width, int height) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(left, top, width, height);
    return w;
}

void fillBlack(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::black);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// A label sizes itself to its text and keeps its left edge.
QLabel* label(QWidget* parent, const char* name, const char* text, int left, int top) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->adjustSize();
    l->move(left, top);
    return l;
}

// The explorer's track bars stand upright with their minimum at the top, and
// the keys and the wheel move them the way the picture reads.
QSlider* trackBar(QWidget* parent, const char* name, QRect where, int min, int max, int start,
                  int tickInterval) {
    auto* s = place(new QSlider(Qt::Vertical, parent), name, where.x(), where.y(), where.width(),
                    where.height());
    s->setInvertedAppearance(true);
    s->setInvertedControls(true);
    s->setRange(min, max);
    s->setValue(start);
    s->setSingleStep(1);
    s->setPageStep(1);
    s->setTickPosition(QSlider::TicksLeft);
    s->setTickInterval(tickInterval);
    return s;
}

// A speed button: stays down when pressed, never takes the focus.
QPushButton* speedButton(QWidget* parent, const char* name, const QIcon& glyph, QRect where,
                         const char* hint) {
    auto* b =
        place(new QPushButton(parent), name, where.x(), where.y(), where.width(), where.height());
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(glyph);
    b->setIconSize(QSize(where.width() - 8, where.height() - 8));
    b->setToolTip(QString::fromLatin1(hint));
    return b;
}

// A glyph button: acts on the click and comes up again.
QPushButton* glyphButton(QWidget* parent, const char* name, const QIcon& glyph, QRect where,
                         const char* hint) {
    QPushButton* b = speedButton(parent, name, glyph, where, hint);
    b->setCheckable(false);
    return b;
}

// A label of fixed size, its text at the left; it keeps its size whatever it reads.
QLabel* fixedLabel(QWidget* parent, const char* name, QRect where, const QFont& font) {
    auto* l = place(new QLabel(parent), name, where.x(), where.y(), where.width(), where.height());
    l->setFont(font);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// A scale label of the strip: Tahoma 9 px, sized to its text, left edge kept.
QLabel* scaleLabel(QWidget* parent, const char* name, const char* text, int left, int top) {
    QLabel* l = label(parent, name, text, left, top);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setFont(pixelFont(9));
    l->adjustSize();
    return l;
}

// The open glyph: a yellow folder with its lid lifted.
QIcon openGlyph() {
    QPixmap pm(23, 23);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(96, 64, 0));
    p.setBrush(QColor(230, 190, 60));
    p.drawPolygon(QPolygon(
        {QPoint(1, 5), QPoint(8, 5), QPoint(10, 7), QPoint(19, 7), QPoint(19, 19), QPoint(1, 19)}));
    p.setBrush(QColor(250, 220, 110));
    p.drawPolygon(QPolygon({QPoint(4, 11), QPoint(22, 11), QPoint(19, 19), QPoint(1, 19)}));
    return QIcon(pm);
}

// The save glyph: a floppy disk with its label and shutter.
QIcon diskGlyph() {
    QPixmap pm(23, 23);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0, 0, 64));
    p.setBrush(QColor(40, 60, 150));
    p.drawRect(2, 2, 18, 18);
    p.setBrush(Qt::white);
    p.drawRect(5, 3, 12, 7);
    p.setBrush(QColor(170, 170, 170));
    p.drawRect(6, 14, 10, 6);
    p.fillRect(12, 15, 2, 4, QColor(40, 60, 150));
    return QIcon(pm);
}

// The clear glyph: the two marker triangles struck through.
QIcon clearGlyph() {
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0, 160, 160));
    p.drawPolygon(QPolygon({QPoint(2, 3), QPoint(8, 3), QPoint(5, 8)}));
    p.setPen(QColor(160, 0, 160));
    p.drawPolygon(QPolygon({QPoint(10, 3), QPoint(16, 3), QPoint(13, 8)}));
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawLine(3, 15, 15, 5);
    return QIcon(pm);
}

// The live glyph: a red dot and the word, as on a recorder's button.
QIcon liveGlyph() {
    QPixmap pm(58, 23);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 0, 0));
    p.drawEllipse(QRectF(2, 6, 11, 11));
    p.setPen(Qt::black);
    QFont f = pixelFont(13);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(17, 0, 41, 23), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("LIVE"));
    return QIcon(pm);
}

// The zoom glyph: a magnifying glass.
QIcon zoomGlyph() {
    QPixmap pm(23, 23);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 2.5));
    p.drawEllipse(QRectF(3, 3, 11, 11));
    p.setPen(QPen(QColor(0, 0, 128), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 14), QPointF(20, 20));
    return QIcon(pm);
}

// Panel widths and first texts; the last is the message panel.
struct PanelStart {
    int widthPx;
    const char* text;
};
constexpr PanelStart Panels[] = {{250, "CUR:"},     {100, "WHT:"},     {100, "RED:"},
                                 {140, "RED-WHT:"}, {140, "WHT-CUR:"}, {140, "RED-CUR:"},
                                 {135, "X: Y:"},    {50, ""}};

} // namespace

void Tfosis::createControls() {
    setFont(pixelFont(11));

    // OpenGL is set up when the window is first shown (showEvent); without it
    // the panel stays black.
    surface_ = new RasterSurface(this);
    Panel1 = surface_;
    place(Panel1, "Panel1", 0, 2, RasterWidthPx, RasterHeightPx);
    // Transparent, over the whole raster: the cursors' mouse, moves included.
    Image1 = place(new QWidget(Panel1), "Image1", 0, 0, RasterWidthPx, RasterHeightPx);
    Image1->setMouseTracking(true);
    Image1->setCursor(Qt::ArrowCursor);

    sblive = speedButton(this, "sblive", liveGlyph(), {1010, 10, 66, 31}, "Start/stop live stream");
    sbslow1 = speedButton(this, "sbslow1", zoomGlyph(), {1125, 10, 31, 31},
                          "LEFT: Zoom display // RIGHT: statistics");

    TrackBar1 = trackBar(this, "TrackBar1", {1010, 55, 45, 431}, 0, ZoomPositions - 1, 0, 1);
    TrackBar1->setToolTip(QStringLiteral("Position page"));
    Label6 = label(this, "Label6", "Page", 1010, 489);

    Label1 = label(this, "Label1", "Contrast", 1060, 285);
    Label2 = label(this, "Label2", "Squelch", 1120, 285);
    // The bars' hints are kept but not shown as tool tips.
    TrackBar2 = trackBar(this, "TrackBar2", {1060, 300, 45, 146}, 1, 30, 10, 4);
    TrackBar2->setAccessibleDescription(QStringLiteral("Set contrast"));
    TrackBar3 = trackBar(this, "TrackBar3", {1115, 300, 45, 146}, 0, 255, 15, 15);
    TrackBar3->setAccessibleDescription(QStringLiteral("Set squelch"));
    Label3 = label(this, "Label3", "10", 1063, 445);
    Label4 = label(this, "Label4", "15", 1115, 445);

    createPageButtons();
    createStrip();

    StatusBar1 = new TStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    std::vector<int> widths;
    for (const PanelStart& p : Panels)
        widths.push_back(p.widthPx);
    StatusBar1->setPanelWidths(widths);
    for (int i = 0; i < int(std::size(Panels)); ++i)
        StatusBar1->setPanelText(i, QString::fromLatin1(Panels[i].text));

    createRawLogButtons();
    createFolderChooser();
}

void Tfosis::createPageButtons() {
    for (int k = 0; k < RingPages; ++k) {
        // Object names count half seconds x 10: bu0, bu5, bu10, ..., bu95.
        const QByteArray name = "bu" + QByteArray::number(5 * k);
        auto* b = place(new QPushButton(QString::fromStdString(pageButtonCaption(k)), this),
                        name.constData(), k < 10 ? 1065 : 1110, 55 + 20 * (k % 10), 40, 18);
        b->setAccessibleDescription(QStringLiteral("Jump to sec"));
        b->setFocusPolicy(Qt::NoFocus);
        b->setEnabled(false);
        pageButtons[size_t(k)] = b;
    }
    // Centred under the two columns (x 1065 .. 1150), whatever the font's width.
    Label5 = label(this, "Label5", "Jump to page (sec)", 0, 256);
    Label5->move(1065 + (85 - Label5->width()) / 2, 256);
}

void Tfosis::createStrip() {
    ytpanel = place(new QWidget(this), "ytpanel", 0, 515, 1006, 101);
    fillBlack(ytpanel);
    ytimage = place(new QLabel(ytpanel), "ytimage", 0, 0, 1006, 101);
    ytimage->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Span 5..8 gives 256 .. 32 at the strip's top; no hint.
    TrackBar4 = trackBar(this, "TrackBar4", {1035, 550, 31, 66}, 5, 8, 8, 1);
    Label7 = label(this, "Label7", "Y span", 1040, 530);
    // The form's texts belong to span 256; the settings loader puts the
    // texts of the stored span on them.
    Label8 = scaleLabel(this, "Label8", "256", 1010, 510);
    Label9 = scaleLabel(this, "Label9", "192", 1010, 535);
    Label10 = scaleLabel(this, "Label10", "128", 1010, 558);
    Label11 = scaleLabel(this, "Label11", "64", 1010, 581);
    Label12 = scaleLabel(this, "Label12", "0", 1010, 606);

    sbclear = glyphButton(this, "sbclear", clearGlyph(), {1075, 540, 26, 26}, "Clear markers");
    QFont readOut = pixelFont(11);
    readOut.setBold(true);
    Label13 = fixedLabel(this, "Label13", {1075, 575, 81, 13}, readOut);
    Label14 = fixedLabel(this, "Label14", {1075, 590, 81, 13}, readOut);
}

void Tfosis::createRawLogButtons() {
    sbopen = glyphButton(this, "sbopen", openGlyph(), {1060, 470, 31, 31},
                         "LEFT: open raw log // RIGHT: select dir ");
    sbdisk = glyphButton(this, "sbdisk", diskGlyph(), {1095, 470, 31, 31},
                         "Save current as raw log file *.biw");
}

// Created last, so that it lies over the column of controls it covers.
void Tfosis::createFolderChooser() {
    Panel2 = new QFrame(this);
    place(Panel2, "Panel2", 1005, 2, 156, 514);
    // Lowered outer and inner bevels on silver.
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setLineWidth(2);
    QPalette pal = Panel2->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    Panel2->setPalette(pal);
    Panel2->setAutoFillBackground(true);

    dcb1 = place(new QComboBox(Panel2), "dcb1", 2, 1, 150, 21);
    dlb1 = place(new DirectoryListBox(Panel2), "dlb1", 2, 22, 150, 414);
    Button1 = place(new QPushButton(QStringLiteral("OK"), Panel2), "Button1", 26, 445, 50, 21);
    Button2 = place(new QPushButton(QStringLiteral("Cancel"), Panel2), "Button2", 86, 445, 50, 21);
    eddir = place(new QLineEdit(Panel2), "eddir", 10, 480, 106, 21);
    Button7 = place(new QPushButton(QStringLiteral("New"), Panel2), "Button7", 123, 480, 26, 21);
    Button7->setToolTip(QStringLiteral("Create new subfolder"));
    Panel2->hide();
}

} // namespace veltrax
