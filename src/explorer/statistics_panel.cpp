#include "explorer/statistics_panel.h"

#include "explorer/input_router.h"
#include "widgets/error_report.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <utility>

namespace veltrax {

namespace {

constexpr int ItemHeightPx = 13;

template <class W> W* place(W* w, const char* name, int left, int top, int width, int height) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(left, top, width, height);
    return w;
}

} // namespace

LocalDateTime localNow() {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

StatisticsPanel::StatisticsPanel(QWidget* parent, StatisticsHost host)
    : QFrame(parent), host_(std::move(host)) {
    place(this, "Panel3", 490, 0, 506, 511);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    createList();
    createButtons();
    createMenu();
    hide();
}

StatisticsPanel::~StatisticsPanel() = default;

void StatisticsPanel::createList() {
    lb1 = place(new QListWidget(this), "lb1", 1, 1, 504, 460);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    lb1->setFont(font);
    lb1->setUniformItemSizes(true);
    QPalette pal = lb1->palette();
    pal.setColor(QPalette::Base, QColor(238, 238, 238));
    lb1->setPalette(pal);
    // A click on a line; a key that moves the selection is in routeInput.
    connect(lb1, &QListWidget::itemClicked, this, [this] { guarded([this] { lb1Click(); }); });
}

void StatisticsPanel::createButtons() {
    const auto button = [this](const char* name, const char* text, int left,
                               void (StatisticsPanel::*handler)()) {
        auto* b = place(new QPushButton(QString::fromLatin1(text), this), name, left, 475, 75, 21);
        connect(b, &QPushButton::clicked, this,
                [this, handler] { guarded([&] { (this->*handler)(); }); });
        return b;
    };
    Button3 = button("Button3", "Close", 66, &StatisticsPanel::Close1Click);
    Button4 = button("Button4", "Save", 161, &StatisticsPanel::Savefile1Click);
    Button5 = button("Button5", "Run", 276, &StatisticsPanel::Start1Click);
    Button6 = button("Button6", "Sort", 366, &StatisticsPanel::Sort1Click);
}

void StatisticsPanel::createMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const char* name, const char* text,
                             void (StatisticsPanel::*handler)()) {
        QAction* a = PopupMenu1->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this,
                [this, handler] { guarded([&] { (this->*handler)(); }); });
        return a;
    };
    Start1 = item("Start1", "Start", &StatisticsPanel::Start1Click);
    PopupMenu1->addSeparator();
    Sort1 = item("Sort1", "Re-Sort", &StatisticsPanel::Sort1Click);
    Savefile1 = item("Savefile1", "Save file", &StatisticsPanel::Savefile1Click);
    PopupMenu1->addSeparator();
    Close1 = item("Close1", "Close", &StatisticsPanel::Close1Click);
}

void StatisticsPanel::routeInput(InputRouter& input) {
    input.add({
        {lb1->viewport(), InputEvent::Press, Qt::RightButton,
         std::bind_front(&StatisticsPanel::listMenuPress, this)},
        {lb1, InputEvent::ForwardedKey, {}, std::bind_front(&StatisticsPanel::listKey, this)},
    });
}

// A press of the right button opens the menu and selects nothing: a
// selection would count as a click and hide the panel.
bool StatisticsPanel::listMenuPress(QObject*, QEvent* press) {
    PopupMenu1->popup(static_cast<QMouseEvent*>(press)->globalPosition().toPoint());
    return true;
}

// lb1's click is a click on a line or a selection moved with the keyboard; a
// current row that the view sets by itself (when it regains the focus with
// none, as after the popup menu) is neither.
bool StatisticsPanel::listKey(QObject*, QEvent* key) {
    const int before = lb1->currentRow();
    QCoreApplication::sendEvent(lb1, key);
    if (lb1->currentRow() != before && lb1->currentRow() >= 0) guarded([this] { lb1Click(); });
    return true;
}

void StatisticsPanel::open() {
    show();
    raise();
    Button5->setFocus();
}

void StatisticsPanel::showLines(const std::vector<std::string>& lines) {
    shown_ = lines;
    lb1->clear();
    for (const std::string& l : lines) {
        auto* item = new QListWidgetItem(QString::fromStdString(l), lb1);
        item->setSizeHint(QSize(0, ItemHeightPx));
    }
}

bool StatisticsPanel::report(const QString& text) {
    host_.message(text);
    const QPointer<StatisticsPanel> self(this);
    QCoreApplication::processEvents();
    return !self.isNull();
}

// The counters are those of one run: a second start while the events run
// between the steps is refused rather than begun over the same counters.
void StatisticsPanel::Start1Click() {
    if (host_.zoomed()) return;
    if (running_) {
        host_.message(QStringLiteral("Analysis is running."));
        return;
    }
    if (host_.selectedPage() == nullptr) {
        host_.message(QStringLiteral("No page to analyse."));
        return;
    }
    running_ = true;
    sorted_ = false;
    showLines({});
    if (!report(QString::fromLatin1(StatisticsRun::StartMessage))) return;
    // The page and the squelch as they are once the events have run.
    const uint16_t* page = host_.selectedPage();
    if (page == nullptr) {
        running_ = false;
        host_.message(QStringLiteral("No page to analyse."));
        return;
    }
    run_.start(page, host_.squelch());
    std::string message;
    try {
        while (run_.running()) {
            message = run_.step();
            if (!run_.running()) break;
            if (!report(QString::fromStdString(message))) return;
        }
    } catch (...) {
        running_ = false;
        throw;
    }
    running_ = false;
    // Analysis order in AnalysisText, the list itself sorted.
    sorted_ = true;
    showLines(sortedLines(run_.result().lines));
    open();
    host_.message(QString::fromStdString(message));
}

void StatisticsPanel::Sort1Click() {
    if (sorted_) {
        sorted_ = false;
        showLines(run_.result().lines);
        return;
    }
    sorted_ = true;
    showLines(sortedLines(shown_));
}

void StatisticsPanel::Savefile1Click() {
    const std::string dir = host_.dataDir().toStdString();
    const std::string path = statisticsFileName(dir, localNow());
    writeStatisticsFile(path, statisticsFileText(host_.squelch(), dir, run_.result().top, shown_));
    host_.message(QStringLiteral("Statistics file saved."));
}

void StatisticsPanel::Close1Click() {
    hide();
    host_.render();
}

void StatisticsPanel::lb1Click() {
    Close1Click();
}

} // namespace veltrax
