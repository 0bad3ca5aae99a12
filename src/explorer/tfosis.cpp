#include "explorer/tfosis.h"

#include "explorer/core/raw_log.h"
#include "explorer/directory_list_box.h"
#include "explorer/raster_surface.h"
#include "explorer/statistics_panel.h"
#include "widgets/error_report.h"
#include "widgets/tstatusbar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace veltrax {

namespace {

constexpr int HeightWithStrip = 672;
constexpr int HeightWithoutStrip = 572;
constexpr int ClientWidth = 1165;
constexpr int StatusBarHeight = 23;
constexpr int StripTop = 2 + RasterHeightPx + 1; // 515: under Panel1, 3 px below its height
constexpr int StripHeight = 100;
constexpr int MessagePanel = 7;
constexpr int LivePosition = 14; // the middle of the page in the zoom view

void writeNumber(QLabel* l, int value) {
    l->setText(QString::number(value));
    l->adjustSize();
}

constexpr Qt::MouseButtons AnyButton = Qt::LeftButton | Qt::RightButton | Qt::MiddleButton;

QPoint at(const QEvent* e) {
    return static_cast<const QMouseEvent*>(e)->position().toPoint();
}

// The rows that call it answer AnyButton only.
MouseButton buttonOf(const QEvent* e) {
    switch (static_cast<const QMouseEvent*>(e)->button()) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    default:
        return MouseButton::Middle;
    }
}

} // namespace

Tfosis::Tfosis(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fosis"));
    // System menu and minimise box; no maximise box: the height is fixed.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    createControls();
    createTools();
    connectHandlers();
    routeInput();
    FormCreate();
}

Tfosis::~Tfosis() = default;

void Tfosis::connectHandlers() {
    connect(sblive, &QPushButton::clicked, this, [this] { guarded([this] { sbliveClick(); }); });
    connect(sbslow1, &QPushButton::clicked, this, [this] { guarded([this] { sbslow1Click(); }); });
    // A bar runs its change handler for every change of its position, from the
    // user or from code; setting the position it already has runs nothing.
    connect(TrackBar1, &QSlider::valueChanged, this,
            [this] { guarded([this] { TrackBar1Change(); }); });
    connect(TrackBar2, &QSlider::valueChanged, this,
            [this] { guarded([this] { TrackBar2Change(); }); });
    connect(TrackBar3, &QSlider::valueChanged, this,
            [this] { guarded([this] { TrackBar3Change(); }); });
    connect(TrackBar4, &QSlider::valueChanged, this,
            [this] { guarded([this] { TrackBar4Change(true); }); });
    for (QPushButton* b : pageButtons)
        connect(b, &QPushButton::clicked, this, [this, b] { guarded([this, b] { bu0Click(b); }); });
    connectStripAndFiles();
}

// The right button on sbopen and sbdisk is in the input table (routeInput):
// a push button's click answers the left button only.
void Tfosis::connectStripAndFiles() {
    const auto onClick = [this](QPushButton* b, void (Tfosis::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { guarded([&] { (this->*handler)(); }); });
    };
    onClick(sbclear, &Tfosis::sbclearClick);
    onClick(sbdisk, &Tfosis::sbdiskClick);
    onClick(sbopen, &Tfosis::sbopenClick);
    onClick(Button1, &Tfosis::Button1Click);
    onClick(Button2, &Tfosis::Button2Click);
    onClick(Button7, &Tfosis::Button7Click);
    // Only a drive the user picks moves the list; showing the list's drive does not.
    connect(dcb1, &QComboBox::activated, this,
            [this](int index) { guarded([this, index] { dcb1Change(index); }); });
    // The drive box follows the list, also into a folder on another volume.
    connect(dlb1, &DirectoryListBox::directoryChanged, this,
            [this](const QString& folder) { showDriveOf(folder); });
}

// OpenGL is checked and set up when the window is first shown (showEvent),
// so that a program whose explorer stays closed loads no OpenGL driver.
void Tfosis::FormCreate() {
    // As if the bars had changed: the form's 10 and 15 become the overview pair.
    TrackBar2Change();
    TrackBar3Change();
    resize(ClientWidth, HeightWithStrip);
    setStripShown(true);
}

void Tfosis::SetAppMode(const QString& name) {
    BaseCaption = name + QStringLiteral(" - Signals-in-space explorer");
    updateCaption();
    sblive->setGeometry(sblive->x() + 5, sblive->y(), sblive->width() + 20, sblive->height());
    sbslow1->move(sbslow1->x() - 10, sbslow1->y());
    sblive->setIconSize(QSize(sblive->width() - 8, sblive->height() - 8));
    QCoreApplication::processEvents();
}

void Tfosis::setDataDir(const QString& dir) {
    DataDir = QString::fromStdString(ensureTrailingSlash(dir.toStdString()));
    updateCaption();
}

void Tfosis::updateCaption() {
    setWindowTitle(BaseCaption + QStringLiteral(" - ") + DataDir);
}

void Tfosis::setViewSettings(const ViewSettings& v) {
    view.ContrastOverview = v.ContrastOverview;
    view.SquelchOverview = v.SquelchOverview;
    TrackBar4->setValue(v.stripSpan);
    // Once more without a sender: the scale labels follow the span even when
    // the bar did not move.
    TrackBar4Change(false);
    view.ContrastZoom = v.ContrastZoom;
    view.SquelchZoom = v.SquelchZoom;
    TrackBar2->setValue(view.ContrastOverview);
    TrackBar3->setValue(view.SquelchOverview);
}

bool Tfosis::zoomed() const {
    return sbslow1->isChecked();
}

void Tfosis::showMessage(const QString& text) {
    StatusBar1->setPanelText(MessagePanel, text);
}

void Tfosis::applyPageButtons() {
    for (int k = 0; k < RingPages; ++k) {
        QPushButton* b = pageButtons[size_t(k)];
        b->setEnabled(pageRing_.buttons.enabled[size_t(k)]);
        // A new font repaints the button: only when its weight changes.
        const bool bold = k == pageRing_.buttons.bold;
        if (b->font().bold() == bold) continue;
        QFont f = b->font();
        f.setBold(bold);
        b->setFont(f);
    }
}

void Tfosis::SelectPage(int n) {
    const std::optional<std::string> offset = pageRing_.SelectPage(n, zoomed());
    applyPageButtons();
    if (offset) StatusBar1->setPanelText(0, QString::fromStdString(*offset));
}

void Tfosis::FeedLivePage(const uint16_t* data, int count) {
    if (!pageRing_.FeedLivePage(data, count, sblive->isChecked())) return;
    SelectPage(pageRing_.CurrentPage);
    RenderRaster();
}

void Tfosis::sbliveClick() {
    // The button keeps its new state, and that state still gates the feed.
    if (statisticsShown()) return;
    if (sblive->isChecked()) {
        TrackBar1->setValue(LivePosition);
        showMessage(zoomed() ? QStringLiteral("LIVE! (ZOOM)") : QStringLiteral("LIVE!"));
        pageRing_.goLive();
        applyPageButtons();
        return;
    }
    showMessage(zoomed() ? QStringLiteral("OFFLINE (ZOOM)") : QStringLiteral("OFFLINE"));
    // False when page 19 was the newest already: the pages are in time order.
    if (!pageRing_.goOffline()) return;
    applyPageButtons();
    SelectPage(RingPages - 1);
    RenderRaster();
}

void Tfosis::bu0Click(QPushButton* sender) {
    const auto it = std::find(pageButtons.begin(), pageButtons.end(), sender);
    if (it == pageButtons.end()) return;
    const int k = int(it - pageButtons.begin());
    // Only the state: the stored pages keep their order and the message stays.
    sblive->setChecked(false);
    TrackBar1->setFocus();
    pageRing_.pageButton(k);
    TrackBar1->setValue(0);
    SelectPage(k);
    RenderRaster();
}

void Tfosis::RenderRaster() {
    // Before the first show, and without OpenGL, there is nothing to draw on.
    if (!surface_->isValid()) return;
    const uint16_t* page = pageRing_.validDataPage();
    if (page == nullptr) return;
    RasterView v;
    v.zoom = zoomed();
    v.position = v.zoom ? TrackBar1->value() : 0;
    v.contrast = TrackBar2->value();
    v.squelch = TrackBar3->value();
    // Every paint of the window renders, and a live page brings several (its
    // page button, the status bar): the cells are worked out again only when
    // the samples or the view changed, a compare of 2 MB against the page's
    // million-sample sums.
    const bool same = pictureView_ && *pictureView_ == v &&
                      std::memcmp(page, picturePage_->data(), sizeof(Page)) == 0;
    if (!same) {
        computeRaster(page, v, *overview_, *picture_);
        std::memcpy(picturePage_->data(), page, sizeof(Page));
        pictureView_ = v;
    }

    RasterOverlay overlay;
    overlay.grid = !v.zoom;
    if (v.zoom && cursors_.whtSet())
        overlay.whiteCross = TimeToScreen(cursors_.WhtTimeMs, v.position);
    if (v.zoom && cursors_.redSet())
        overlay.redCross = TimeToScreen(cursors_.RedTimeMs, v.position);
    surface_->showPicture(*picture_, overlay);
}

void Tfosis::TrackBar1Change() {
    RenderRaster();
}

void Tfosis::TrackBar2Change() {
    (zoomed() ? view.ContrastZoom : view.ContrastOverview) = TrackBar2->value();
    writeNumber(Label3, TrackBar2->value());
    RenderRaster();
}

void Tfosis::TrackBar3Change() {
    (zoomed() ? view.SquelchZoom : view.SquelchOverview) = TrackBar3->value();
    writeNumber(Label4, TrackBar3->value());
    RenderRaster();
    // The strip shows the squelch as a line.
    if (ytpanel->height() > 0) DrawAmplitudeStrip();
}

void Tfosis::sbslow1Click() {
    if (statisticsShown()) return;
    const bool live = sblive->isChecked();
    const bool zoom = zoomed();
    showMessage(live ? (zoom ? QStringLiteral("LIVE! (ZOOM)") : QStringLiteral("LIVE!"))
                     : (zoom ? QStringLiteral("OFFLINE (ZOOM)") : QStringLiteral("OFFLINE")));
    // A bar that moves stores its value back into the same pair and renders.
    TrackBar2->setValue(zoom ? view.ContrastZoom : view.ContrastOverview);
    TrackBar3->setValue(zoom ? view.SquelchZoom : view.SquelchOverview);
    // The new view is drawn also when neither bar moved.
    RenderRaster();
}

void Tfosis::writeBarLabels() {
    writeNumber(Label3, TrackBar2->value());
    writeNumber(Label4, TrackBar3->value());
}

void Tfosis::setStripShown(bool shown) {
    const int stripHeight = shown ? StripHeight : 0;
    setFixedHeight(shown ? HeightWithStrip : HeightWithoutStrip);
    ytpanel->setGeometry(0, StripTop, RasterWidthPx, stripHeight);
    ytimage->setGeometry(0, 0, RasterWidthPx, stripHeight);
    Label8->setVisible(shown);
}

bool Tfosis::pageKey(int key) {
    const bool zoom = zoomed();
    int position = TrackBar1->value();
    const bool pageChanged = key == Qt::Key_PageUp ? pageRing_.pageUp(zoom, position)
                                                   : pageRing_.pageDown(zoom, position);
    // In the zoom view the position always moves and its bar renders.
    TrackBar1->setValue(position);
    if (pageChanged) {
        SelectPage(pageRing_.CurrentPage);
        if (!zoom) RenderRaster();
    }
    return zoom;
}

bool Tfosis::FormKeyDown(int key) {
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // In the overview the focused control gets the key as well.
        if (!pageKey(key)) return false;
        break;
    case Qt::Key_Left:
        TrackBar2->setValue(TrackBar2->value() - 1);
        break;
    case Qt::Key_Right:
        TrackBar2->setValue(TrackBar2->value() + 1);
        break;
    case Qt::Key_Up:
        TrackBar3->setValue(TrackBar3->value() - 1);
        break;
    case Qt::Key_Down:
        TrackBar3->setValue(TrackBar3->value() + 1);
        break;
    case Qt::Key_F2:
        setStripShown(true);
        break;
    case Qt::Key_F3:
        setStripShown(false);
        break;
    case Qt::Key_0:
    case Qt::Key_1:
    case Qt::Key_2:
    case Qt::Key_3:
    case Qt::Key_4:
    case Qt::Key_5:
    case Qt::Key_6:
    case Qt::Key_7:
        return false;
    default:
        break;
    }
    writeBarLabels();
    return true;
}

// Every input path of the explorer: the window's rows here, the statistics
// panel's in StatisticsPanel::routeInput. consume and passOn run the handler
// guarded. A push button's click answers the left button only; the rows on
// buttons act on the press itself.
void Tfosis::routeInput() {
    input_.add({
        // Image1 (raster) and ytimage (strip) report the button and the place.
        {Image1, InputEvent::MouseMove, {}, passOn([this](QEvent* e) { Image1MouseMove(at(e)); })},
        {Image1, InputEvent::PressOrDoubleClick, AnyButton,
         consume([this](QEvent* e) { Image1MouseDown(buttonOf(e), at(e)); })},
        {ytimage, InputEvent::PressOrDoubleClick, AnyButton,
         consume([this](QEvent* e) { ytimageMouseDown(buttonOf(e), at(e).x()); })},
        // The right button on sbopen or sbdisk opens the folder chooser and
        // clicks nothing.
        {sbopen, InputEvent::PressOrDoubleClick, Qt::RightButton,
         consume([this](QEvent*) { sbopenMouseDown(); })},
        {sbdisk, InputEvent::PressOrDoubleClick, Qt::RightButton,
         consume([this](QEvent*) { sbopenMouseDown(); })},
        // The right button on sbslow1 opens the statistics panel.
        {sbslow1, InputEvent::PressOrDoubleClick, Qt::RightButton,
         consume([this](QEvent*) { sbslow1MouseDown(); })},
        // sbscreen takes a screenshot on the press itself, and the button
        // never goes down.
        {sbscreen, InputEvent::PressOrDoubleClick, AnyButton, consume([this](QEvent* e) {
             e->accept();
             sbscreenMouseDown(static_cast<QMouseEvent*>(e)->button());
         })},
        {ytpanel, InputEvent::Resize, {}, passOn([this](QEvent*) { ytpanelResize(); })},
        // Key preview: the window sees every key before its focused control.
        {this, InputEvent::WindowKey, {}, std::bind_front(&Tfosis::previewKey, this)},
    });
    Panel3->routeInput(input_);
}

bool Tfosis::previewKey(QObject* watched, QEvent* keyPress) {
    auto* target = static_cast<QWidget*>(watched);
    auto* event = static_cast<QKeyEvent*>(keyPress);
    // The folder chooser's edit box and lists take their keys themselves.
    if (Panel2->isVisible() && Panel2->isAncestorOf(target)) return folderChooserKey(target, event);
    bool consumed = true;
    guarded([&] { consumed = FormKeyDown(event->key()); });
    if (!consumed) input_.forwardKey(target, event);
    event->accept();
    return true;
}

// Typing into the drive box drops its list down, with the key's choice made.
bool Tfosis::folderChooserKey(QWidget* target, QKeyEvent* event) {
    const QString text = event->text();
    if (target != dcb1 || text.isEmpty() || !text.front().isPrint()) return false;
    input_.forwardKey(target, event);
    dcb1->showPopup();
    event->accept();
    return true;
}

void Tfosis::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    surface_->setUpOpenGl(); // once; without OpenGL renders draw nothing
    TrackBar1->setFocus();
}

// Every paint of the window renders. Pending events are not run from here:
// Qt allows no paint inside a paint.
void Tfosis::paintEvent(QPaintEvent*) {
    guarded([this] { RenderRaster(); });
}

void Tfosis::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

// One pixel to the right and back, so that the window and its raster surface
// are composed anew when the window comes to the front.
void Tfosis::FormActivate() {
    if (activating_) return;
    activating_ = true;
    const QPoint at = pos();
    move(at + QPoint(1, 0));
    QCoreApplication::processEvents();
    move(at);
    activating_ = false;
}

void Tfosis::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    StatusBar1->setGeometry(0, height() - StatusBarHeight, width(), StatusBarHeight);
}

// Closing only hides the window; the pages and the view stay.
void Tfosis::closeEvent(QCloseEvent* event) {
    Panel3->hide();
    if (onClosed) onClosed();
    event->accept();
}

} // namespace veltrax
