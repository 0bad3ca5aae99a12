// The explorer's cursors, amplitude strip, raw logs and data folder through
// its controls: clicks on the raster and the strip, the save and open buttons
// with their questions, the folder chooser; and a raw log that the main
// window records from the simulated receiver, loaded back into the explorer
// and read on the strip. Runs under Xvfb.

#include "app/program_main.h"
#include "capture/callback.h"
#include "capture/rtlsdr_dll.h"
#include "explorer/core/amplitude_strip.h"
#include "explorer/core/raw_log.h"
#include "explorer/raster_surface.h"
#include "explorer/tfosis.h"
#include "mainwindow/tform1.h"
#include "widgets/error_report.h"
#include "widgets/tcolorbutton.h"
#include "widgets/tstatusbar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace veltrax;

namespace {

constexpr int ColumnsPerRow = 500;
constexpr uint16_t PulseLevel = 200;

// Answers every modal message box while it lives, with one button, and keeps
// what the last box showed. It looks once per pass of the event loop, so a box
// is answered as soon as its own loop runs.
class Answerer : public QObject {
  public:
    explicit Answerer(QMessageBox::StandardButton answer) : answer_(answer) { lookLater(); }
    int boxes = 0;
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

  private:
    void lookLater() {
        QTimer::singleShot(0, this, [this] { look(); });
    }
    void look() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->button(answer_)->click();
        }
        lookLater();
    }
    QMessageBox::StandardButton answer_;
};

// What panel 7 read at each paint of the status bar.
class MessageWatch : public QObject {
  public:
    explicit MessageWatch(TStatusBar* bar) : bar_(bar) { bar->installEventFilter(this); }
    QStringList seen;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) seen << bar_->panelText(7);
        return false;
    }

  private:
    TStatusBar* bar_;
};

// A Mode 3/A reply in one data row: F1, F2 and the code pulses, each pulse on
// the two samples its slot's value weighs.
//   slot:         F1 C1 A1 C2 A2 C4 A4 X  B1 D1 B2 D2 B4 D4 F2
//   first sample: 0  2  5  8  11 14 17 20 23 26 29 32 35 38 41
void writeReply(uint16_t* page, int row, int column, const ReplyCode& code) {
    const bool present[15] = {true,
                              bool(code.c & 1),
                              bool(code.a & 1),
                              bool(code.c & 2),
                              bool(code.a & 2),
                              bool(code.c & 4),
                              bool(code.a & 4),
                              false,
                              bool(code.b & 1),
                              bool(code.d & 1),
                              bool(code.b & 2),
                              bool(code.d & 2),
                              bool(code.b & 4),
                              bool(code.d & 4),
                              true};
    uint16_t* at = page + row * ColumnsPerRow + column;
    for (int n = 0; n < 15; ++n) {
        if (!present[n]) continue;
        const int first = n == 0 ? 0 : 3 * n - 1;
        at[first] = at[first + 1] = PulseLevel;
    }
}

// Window pixel row Y at zoom position 0 shows data row Y div 2 + 1.
constexpr int ReplyPixelY = 100;
constexpr int ReplyRow = ReplyPixelY / 2 + 1;
constexpr int ReplyStripX = 200; // sample 100 of the row
constexpr ReplyCode Emergency{7, 7, 0, 0};

// Ring page p holds 1000 + p in sample 0; page 0 carries the reply.
std::unique_ptr<WordRing> craftedRing() {
    auto ring = std::make_unique<WordRing>();
    for (int p = 0; p < RingPages; ++p)
        ring->pages[size_t(p)][0] = uint16_t(1000 + p);
    writeReply(ring->pages[0].data(), ReplyRow, ReplyStripX / 2, Emergency);
    ring->pages[0][size_t(ReplyRow * ColumnsPerRow + 300)] = 37; // under pixel (600, 100)
    return ring;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class ExplorerCursorsAndFilesTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<Tfosis> fosis;
    std::unique_ptr<QTemporaryDir> tmp;

    QString dir() const { return tmp->path() + QLatin1Char('/'); }
    template <class W = QWidget> W* control(const char* name) {
        auto* w = fosis->findChild<W*>(QString::fromLatin1(name));
        if (w == nullptr) qWarning("no control %s", name);
        return w;
    }
    QPushButton* button(const char* name) { return control<QPushButton>(name); }
    QString panel(int index) { return control<TStatusBar>("StatusBar1")->panelText(index); }
    QString labelText(const char* name) { return control<QLabel>(name)->text(); }
    QColor stripPixel(int x, int y) {
        return control<QLabel>("ytimage")->pixmap().toImage().pixelColor(x, y);
    }

    void feedPages(int n) {
        if (!button("sblive")->isChecked()) button("sblive")->click();
        std::vector<uint16_t> page(PageSamples, 0);
        for (int k = 1; k <= n; ++k) {
            page[0] = uint16_t(k);
            fosis->FeedLivePage(page.data(), PageSamples);
        }
    }
    // Saves the crafted ring into the temporary folder and opens it.
    void loadCrafted() {
        QVERIFY(saveRawLogSet(dir().toStdString(), *craftedRing()).complete());
        fosis->setDataDir(dir());
        button("sbopen")->click();
        QCOMPARE(panel(7), QStringLiteral("RAW FILES LOADED"));
    }
    void click(const char* name, Qt::MouseButton b, QPoint at) {
        QTest::mouseClick(control(name), b, {}, at);
    }
    // Straight to the widget: the pointer of a display that other tests share
    // may stand anywhere.
    void moveOver(const char* name, QPoint at) {
        QWidget* w = control(name);
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    }

  private slots:
    void init() {
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
        fosis = std::make_unique<Tfosis>();
        fosis->SetAppMode(QStringLiteral("veltrax"));
        fosis->setDataDir(dir());
        fosis->show();
        QVERIFY(QTest::qWaitForWindowExposed(fosis.get()));
    }
    void cleanup() {
        fosis.reset();
        tmp.reset();
    }

    void controlsInPlace() {
        // control, left, top, width, height (in its parent), hint
        const struct {
            const char* name;
            QRect at;
            const char* hint;
        } rows[] = {
            {"Image1", {0, 0, 1000, 512}, ""},
            {"sbopen", {1060, 470, 31, 31}, "LEFT: open raw log // RIGHT: select dir "},
            {"sbdisk", {1095, 470, 31, 31}, "Save current as raw log file *.biw"},
            {"sbclear", {1075, 540, 26, 26}, "Clear markers"},
            {"Label13", {1075, 575, 81, 13}, ""},
            {"Label14", {1075, 590, 81, 13}, ""},
            {"Panel2", {1005, 2, 156, 514}, ""},
            {"dlb1", {2, 22, 150, 414}, ""},
            {"Button1", {26, 445, 50, 21}, ""},
            {"Button2", {86, 445, 50, 21}, ""},
            {"eddir", {10, 480, 106, 21}, ""},
            {"Button7", {123, 480, 26, 21}, "Create new subfolder"},
        };
        for (const auto& r : rows) {
            QWidget* w = control(r.name);
            QVERIFY(w != nullptr);
            QCOMPARE(w->geometry(), r.at);
            QCOMPARE(w->toolTip(), QString::fromLatin1(r.hint));
        }
        QCOMPARE(control("dcb1")->pos(), QPoint(2, 1));
        QCOMPARE(control("dcb1")->width(), 150);
        QVERIFY(!control("Panel2")->isVisible());
        QVERIFY(!button("sbopen")->icon().isNull());
        QVERIFY(!button("sbdisk")->icon().isNull());
        QVERIFY(!button("sbclear")->icon().isNull());
        QCOMPARE(button("Button1")->text(), QStringLiteral("OK"));
        QCOMPARE(button("Button2")->text(), QStringLiteral("Cancel"));
        QCOMPARE(button("Button7")->text(), QStringLiteral("New"));
        QVERIFY(control<QLineEdit>("eddir")->text().isEmpty());

        // label, text, place
        const struct {
            const char* name;
            const char* text;
            QPoint at;
        } labels[] = {{"Label7", "Y span", {1040, 530}}, {"Label8", "256", {1010, 510}},
                      {"Label9", "192", {1010, 535}},    {"Label10", "128", {1010, 558}},
                      {"Label11", "64", {1010, 581}},    {"Label12", "0", {1010, 606}},
                      {"Label13", "", {1075, 575}},      {"Label14", "", {1075, 590}}};
        for (const auto& l : labels) {
            QCOMPARE(labelText(l.name), QString::fromLatin1(l.text));
            QCOMPARE(control(l.name)->pos(), l.at);
        }
        QVERIFY(control<QLabel>("Label13")->font().bold());
    }

    void saveBeforeDataRefuses() {
        Answerer no(QMessageBox::No);
        button("sbdisk")->click();
        QCOMPARE(panel(7), QStringLiteral("No DATA to SAVE."));
        QCOMPARE(no.boxes, 0);
        QVERIFY(QDir(dir()).entryList(QDir::Files).isEmpty());
    }

    void saveWritesTwentyPagesInTimeOrder() {
        Answerer no(QMessageBox::No);
        feedPages(7);
        button("sbdisk")->click();
        QCOMPARE(no.boxes, 0); // no 0.biw yet: no question
        QVERIFY(!button("sblive")->isChecked());
        QCOMPARE(panel(7), QStringLiteral("RAW DATA FILE SAVED"));
        for (int i = 0; i < RingPages; ++i)
            QCOMPARE(QFileInfo(dir() + QString::number(i) + ".biw").size(), qint64(2048000));
        // Saved after the reorder: the newest page last, the oldest of the run in 13.
        QCOMPARE(uint8_t(readFile(dir() + "19.biw")[0]), uint8_t(7));
        QCOMPARE(uint8_t(readFile(dir() + "13.biw")[0]), uint8_t(1));
    }

    void overwriteQuestionAnsweredNo() {
        feedPages(1);
        button("sblive")->click();
        QVERIFY(writeFile(dir() + "0.biw", "kept"));
        {
            Answerer no(QMessageBox::No);
            button("sbdisk")->click();
            QCOMPARE(no.boxes, 1);
            QCOMPARE(no.caption, QStringLiteral("DADID"));
            QCOMPARE(no.text, QStringLiteral(
                                  "Attention! You will be overwriting the current file set. OK?"));
            QCOMPARE(no.icon, QMessageBox::Information);
        }
        QCOMPARE(readFile(dir() + "0.biw"), QByteArray("kept"));
        QVERIFY(!QFile::exists(dir() + "1.biw"));
        Answerer yes(QMessageBox::Yes);
        button("sbdisk")->click();
        QCOMPARE(QFileInfo(dir() + "0.biw").size(), qint64(2048000));
        QCOMPARE(panel(7), QStringLiteral("RAW DATA FILE SAVED"));
    }

    void aFileThatFailsIsNamed() {
        feedPages(1);
        QVERIFY(QDir(dir()).mkdir("5.biw")); // a folder where file 5 should go
        button("sbdisk")->click();
        QCOMPARE(panel(7), QStringLiteral("NOT SAVED: 5.biw"));
        QVERIFY(QFileInfo(dir() + "4.biw").isFile());
        QVERIFY(QFileInfo(dir() + "19.biw").isFile());
        // A folder that has gone: every file fails.
        fosis->setDataDir(dir() + "gone");
        button("sbdisk")->click();
        QCOMPARE(panel(7), QStringLiteral("NOT SAVED: 0.biw + 19 more"));
    }

    void loadFromAFolderThatHasGone() {
        fosis->setDataDir(dir() + "gone/");
        button("sbopen")->click();
        QCOMPARE(panel(7), QStringLiteral("BIN FILE NOT FOUND"));
        QVERIFY(!fosis->pageRing().DataValid);
        QCOMPARE(fosis->pageRing().CurrentPage, -1);
    }

    void loadReplacesTheRingAndResets() {
        std::unique_ptr<WordRing> ring = craftedRing();
        QVERIFY(saveRawLogSet(dir().toStdString(), *ring).complete());
        // Page 7 in the old 8-bit form: byte j is sample j.
        QVERIFY(QFile::remove(dir() + "7.biw"));
        QByteArray legacy(1024000, '\0');
        for (int j = 0; j < legacy.size(); ++j)
            legacy[j] = char(j % 251);
        QVERIFY(writeFile(dir() + "7.bin", legacy));
        button("sblive")->click(); // live, no page: the load releases it

        MessageWatch watch(control<TStatusBar>("StatusBar1"));
        Answerer no(QMessageBox::No);
        button("sbopen")->click();
        QCOMPARE(no.boxes, 0); // no data before: no question
        QVERIFY2(watch.seen.contains(QStringLiteral("Converting: 7.bin")),
                 qPrintable(watch.seen.join('|')));
        QCOMPARE(panel(7), QStringLiteral("RAW FILES LOADED"));
        const char* const reset[] = {
            "WHT: ", "RED: ", "RED-WHT: ", "WHT-CUR: ", "RED-CUR: ", "X:  Y: "};
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(panel(i), QString::fromLatin1(reset[i - 1]));
        QCOMPARE(panel(0), QStringLiteral("PAGE offset: 0 ms"));
        QVERIFY(!button("sblive")->isChecked());
        QCOMPARE(fosis->pageRing().CurrentPage, 0);
        QVERIFY(fosis->pageRing().DataValid);
        QCOMPARE(control<QSlider>("TrackBar1")->value(), 0);
        for (int k = 0; k < RingPages; ++k) {
            QPushButton* b = button(qPrintable(QStringLiteral("bu%1").arg(5 * k)));
            QVERIFY(b->isEnabled());
            QCOMPARE(b->font().bold(), k == 0);
        }
        QCOMPARE(fosis->pageStore().pages[5][0], uint16_t(1005));
        QCOMPARE(fosis->pageStore().pages[7][1000], uint16_t(1000 % 251));
        QVERIFY(!QFile::exists(dir() + "7.biw"));

        // With data, the load asks first; No keeps the ring.
        fosis->pageStore().pages[5][0] = 1;
        button("sbopen")->click();
        QCOMPARE(no.boxes, 1);
        QCOMPARE(no.caption, QStringLiteral("DADID"));
        QCOMPARE(no.text,
                 QStringLiteral("Attention! You will be overwriting the current ringbuffer. OK?"));
        QCOMPARE(fosis->pageStore().pages[5][0], uint16_t(1));
    }

    void aShortFileStopsTheLoadWithAReport() {
        loadCrafted();
        button("bu45")->click(); // page 9 current
        auto other = std::make_unique<WordRing>();
        for (auto& page : other->pages)
            page[0] = 7;
        QTemporaryDir second;
        const std::string to = second.path().toStdString();
        QVERIFY(saveRawLogSet(to, *other).complete());
        QVERIFY(QFile::resize(second.path() + "/3.biw", 1000));
        fosis->setDataDir(second.path());
        const int reports = errorReportCount();
        Answerer yes(QMessageBox::Yes);
        button("sbopen")->click();
        QCOMPARE(errorReportCount(), reports + 1);
        QCOMPARE(fosis->pageStore().pages[2][0], uint16_t(7));
        QCOMPARE(fosis->pageStore().pages[4][0], uint16_t(1004));
        QCOMPARE(fosis->pageRing().CurrentPage, 9);
        QVERIFY(!button("sblive")->isChecked());
    }

    // A FIFO named like a page file: the load is reported as for a file that
    // cannot be opened, without waiting for a writer. Should the load wait, a
    // writer comes after 3 s to end the wait, and the test fails.
    void aFifoIsReportedNotWaitedOn() {
        loadCrafted();
        fosis->pageStore().pages[2][0] = 1;
        const QByteArray fifo = QFile::encodeName(dir() + "4.biw");
        QVERIFY(QFile::remove(dir() + "4.biw"));
        QCOMPARE(mkfifo(fifo.constData(), 0644), 0);
        std::atomic<bool> done{false}, waited{false};
        std::thread writer([&] {
            for (int ms = 0; !done; ms += 10) {
                const int fd = ms < 3000 ? -1 : ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) waited = true, ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        const int reports = errorReportCount();
        Answerer yes(QMessageBox::Yes);
        button("sbopen")->click();
        done = true;
        writer.join();
        QVERIFY2(!waited, "the load waited for a writer of the FIFO");
        QCOMPARE(errorReportCount(), reports + 1);
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("errorReport"))
                box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box != nullptr);
        QVERIFY2((box->text() + box->informativeText())
                     .contains(QString::fromLocal8Bit(fifo) + "\": not a regular file"),
                 qPrintable(box->text()));
        QCOMPARE(fosis->pageStore().pages[2][0], uint16_t(1002)); // read before the FIFO
        QCOMPARE(fosis->pageStore().pages[4][0], uint16_t(1004));
        QCOMPARE(fosis->pageRing().CurrentPage, 0);
    }

    void cursorsOnTheRaster() {
        loadCrafted();
        button("sbslow1")->click(); // zoom view, position 0
        moveOver("Image1", {600, 100});
        QCOMPARE(panel(6), QStringLiteral("X: 600 Y:100 =>37 [25]"));
        QCOMPARE(panel(0), QStringLiteral("CUR: 12.650 ms + 0 = 12.650 ms"));

        // The strongest of the five rows around the click is its own: no snap.
        click("Image1", Qt::LeftButton, {ReplyStripX, ReplyPixelY});
        QCOMPARE(panel(0), QStringLiteral("CUR: 12.550 ms"));
        QCOMPARE(panel(1), QStringLiteral("WHT: 12.550 ms"));
        // Five equal rows: the earliest, two rows up.
        click("Image1", Qt::RightButton, {800, 300});
        QCOMPARE(panel(2), QStringLiteral("RED: 37.200 ms"));
        QCOMPARE(panel(3), QStringLiteral("RED-WHT: 24.650 ms"));
        moveOver("Image1", {600, 102});
        QCOMPARE(panel(4), QStringLiteral("WHT-CUR: 0.350 ms"));
        QCOMPARE(panel(5), QStringLiteral("RED-CUR: 24.300 ms"));

        // The middle button gives the zoom bar the focus and sets nothing.
        control("TrackBar2")->setFocus();
        click("Image1", Qt::MiddleButton, {10, 10});
        QCOMPARE(fosis->focusWidget(), control("TrackBar1"));
        QCOMPARE(panel(1), QStringLiteral("WHT: 12.550 ms"));

        // While live, clicks set nothing.
        button("sblive")->click();
        click("Image1", Qt::LeftButton, {10, 10});
        QCOMPARE(panel(1), QStringLiteral("WHT: 12.550 ms"));
    }

    // The bottom of the last screen (zoom position 28): a stronger sample at
    // the start of the last row does not pull the cursor off the screen.
    void cursorAtTheBottomOfTheLastScreen() {
        loadCrafted();
        Page& page = fosis->pageStore().pages[0];
        page[size_t(2047 * ColumnsPerRow)] = 250;
        page[size_t(2047 * ColumnsPerRow + 300)] = 100; // under pixel (600, 509)
        button("sbslow1")->click();
        control<QSlider>("TrackBar1")->setValue(28);
        click("Image1", Qt::LeftButton, {600, 509});
        QCOMPARE(panel(0), QStringLiteral("CUR: 511.650 ms"));
        QCOMPARE(panel(1), QStringLiteral("WHT: 511.650 ms"));
        auto* surface = control<RasterSurface>("Panel1");
        if (surface == nullptr || !surface->isValid()) QSKIP("no OpenGL on this display");
        // The white cross's horizontal line: 11 pixels along the top edge of
        // the clicked 2-pixel row (window rows 508 and 509).
        QTest::qWait(0);
        const QImage f = surface->grabFramebuffer();
        int white = 0;
        for (int y = 505; y <= 510; ++y)
            for (int x = 590; x <= 610; ++x)
                white += f.pixelColor(x, y) == QColor(Qt::white);
        QVERIFY2(white >= 11, qPrintable(QString::number(white)));
    }

    void stripDecodesAndMarks() {
        loadCrafted();
        button("sbslow1")->click(); // zoom view: squelch 12
        click("Image1", Qt::LeftButton, {ReplyStripX, ReplyPixelY});
        // The WHT row: F1 at column 200 passes the span (32) and reaches the top.
        QCOMPARE(stripPixel(201, 1), QColor(Qt::white));
        QCOMPARE(stripPixel(199, 99), QColor(Qt::black));
        // Threshold 10 and squelch 12 at span 32: y = 100 - Round(31.25), 100 - Round(37.5).
        QCOMPARE(stripPixel(150, 69), QColor(0, 255, 0));
        QCOMPARE(stripPixel(150, 62), QColor(0, 255, 255));
        // The dotted half line: every other pixel where no trace stands.
        const QImage strip = control<QLabel>("ytimage")->pixmap().toImage();
        int grey = 0;
        for (int x = 300; x < 400; ++x)
            grey += strip.pixelColor(x, 50) == QColor(128, 128, 128);
        QCOMPARE(grey, 50);

        click("ytimage", Qt::LeftButton, {ReplyStripX, 50});
        QCOMPARE(labelText("Label13"), QStringLiteral("Mode A: 7700"));
        QCOMPARE(labelText("Label14"),
                 QString::fromStdString(modeCText(replyAltitudeFeet(Emergency))));
        QCOMPARE(stripPixel(ReplyStripX, 50), QColor(0, 255, 255)); // marker 1 over the trace
        click("ytimage", Qt::RightButton, {600, 50});
        QCOMPARE(stripPixel(600, 50), QColor(255, 0, 255));
        QCOMPARE(labelText("Label13"), QStringLiteral("Mode A: 7700"));
        // A click on an empty part of the row: no framing.
        click("ytimage", Qt::MiddleButton, {700, 50});
        QCOMPARE(labelText("Label13"), QStringLiteral("Mode A:"));
        QCOMPARE(labelText("Label14"), QStringLiteral("Mode C:"));

        button("sbclear")->click();
        QVERIFY(labelText("Label13").isEmpty());
        QVERIFY(labelText("Label14").isEmpty());
        QCOMPARE(stripPixel(ReplyStripX, 50), QColor(Qt::white));
        QCOMPARE(stripPixel(600, 50), QColor(Qt::white)); // the trace of the 37 under it

        // Y span 256: the scale and the lines follow.
        control<QSlider>("TrackBar4")->setValue(5);
        const char* const scale[] = {"256", "192", "128", "64"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(labelText(qPrintable(QStringLiteral("Label%1").arg(8 + i))),
                     QString::fromLatin1(scale[i]));
        QCOMPARE(stripPixel(150, 96), QColor(0, 255, 0)); // 100 - Round(3.90625)
        control<QSlider>("TrackBar4")->setValue(7);
        QCOMPARE(labelText("Label8"), QStringLiteral("64"));
        QCOMPARE(labelText("Label11"), QStringLiteral("16"));

        // In the overview the strip takes no clicks.
        button("sbslow1")->click();
        click("ytimage", Qt::LeftButton, {ReplyStripX, 50});
        QVERIFY(labelText("Label13").isEmpty());
    }

    void folderChooser() {
        QVERIFY(QDir(dir()).mkdir("old"));
        Answerer no(QMessageBox::No);
        // A right press on the save button opens the chooser and saves nothing.
        QTest::mousePress(button("sbdisk"), Qt::RightButton);
        QTest::mouseRelease(button("sbdisk"), Qt::RightButton);
        QVERIFY(control("Panel2")->isVisible());
        QVERIFY(panel(7).isEmpty());
        auto* list = control<QListWidget>("dlb1");
        QCOMPARE(list->currentItem()->data(Qt::UserRole).toString(), tmp->path());
        QVERIFY(control<QComboBox>("dcb1")->findText(QStringLiteral("/")) >= 0);
        QVERIFY(control<QComboBox>("dcb1")->currentIndex() >= 0);

        // The edit box gets its keys although the window takes the others.
        auto* edit = control<QLineEdit>("eddir");
        edit->setFocus();
        QTest::keyClicks(edit, "old");
        QCOMPARE(edit->text(), QStringLiteral("old"));
        button("Button7")->click();
        QCOMPARE(panel(7), QStringLiteral("Folder existant."));
        QVERIFY(edit->text().isEmpty());
        QCOMPARE(fosis->dataDir(), dir() + "old/");
        QCOMPARE(fosis->windowTitle(),
                 QStringLiteral("veltrax - Signals-in-space explorer - ") + dir() + "old/");
        QCOMPARE(list->currentItem()->data(Qt::UserRole).toString(), tmp->path()); // stays

        // Made inside DataDir, whatever the list shows; the list goes there.
        QTest::keyClicks(edit, "day1");
        button("Button7")->click();
        QCOMPARE(panel(7), QStringLiteral("Folder created."));
        QVERIFY(QFileInfo(dir() + "old/day1").isDir());
        QCOMPARE(fosis->dataDir(), dir() + "old/day1/");
        QCOMPARE(fosis->windowTitle(),
                 QStringLiteral("veltrax - Signals-in-space explorer - ") + dir() + "old/day1/");
        QCOMPARE(list->currentItem()->data(Qt::UserRole).toString(), dir() + "old/day1");
        QTest::keyClicks(edit, "no/such");
        button("Button7")->click();
        QCOMPARE(panel(7), QStringLiteral("Creation failed."));
        QCOMPARE(fosis->dataDir(), dir() + "old/day1/");
        button("Button7")->click(); // empty: nothing
        QCOMPARE(panel(7), QStringLiteral("Creation failed."));
        QVERIFY(control("Panel2")->isVisible());

        // Enter on a line opens that folder; OK takes the folder the list is in.
        QListWidgetItem* parent = nullptr;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString() == dir() + "old")
                parent = list->item(i);
        QVERIFY(parent != nullptr);
        list->setFocus();
        list->setCurrentItem(parent);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(list->currentItem()->data(Qt::UserRole).toString(), dir() + "old");
        QCOMPARE(list->findItems(QStringLiteral(" day1"), Qt::MatchEndsWith).size(), 1);
        list->setCurrentRow(0); // "/" selected, not opened
        button("Button1")->click();
        QVERIFY(!control("Panel2")->isVisible());
        QCOMPARE(fosis->dataDir(), dir() + "old/");
        QCOMPARE(fosis->windowTitle(),
                 QStringLiteral("veltrax - Signals-in-space explorer - ") + dir() + "old/");

        // Cancel keeps DataDir; the chooser opens on it from sbopen as well.
        QTest::mousePress(button("sbopen"), Qt::RightButton);
        QVERIFY(control("Panel2")->isVisible());
        QCOMPARE(list->currentItem()->data(Qt::UserRole).toString(), dir() + "old");
        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key_Return);
        button("Button2")->click();
        QVERIFY(!control("Panel2")->isVisible());
        QCOMPARE(fosis->dataDir(), dir() + "old/");
        QCOMPARE(no.boxes, 0);
    }
};

// The whole program: "Raw Log" records 20 pages of the simulated scene into
// the program's folder, and the explorer opens them from there.
class RawLogRoundTripTest : public QObject {
    Q_OBJECT
  private slots:
    void recordedLogLoadsAndDecodes() {
        qputenv("VELTRAX_SIM_SPEED", "8");
        const QDir here(QCoreApplication::applicationDirPath());
        QFile::remove(here.filePath("veltrax.ini"));
        for (int n = 0; n < RingPages; ++n)
            QFile::remove(here.filePath(QString::number(n) + ".biw"));

        auto handOver = std::make_unique<CaptureHandOver>();
        RtlSdrDll library{qEnvironmentVariable("VELTRAX_SIMRTL").toStdString()};
        auto program = std::make_unique<Program>(library, *handOver, programAltitudeCodeTable(),
                                                 QStringList{"veltrax"});
        TForm1& form = program->form1();
        form.sblog->click();
        QTest::mouseClick(form.ColorButton1, Qt::LeftButton); // START
        QTRY_VERIFY_WITH_TIMEOUT(!form.sblog->isChecked(), 60000);
        for (int n = 0; n < RingPages; ++n)
            QCOMPARE(QFileInfo(here.filePath(QString::number(n) + ".biw")).size(), qint64(2048000));

        Tfosis& fosis = program->explorer();
        QCOMPARE(fosis.dataDir(), form.logDir()); // the default folder is the program's
        fosis.setDataDir(form.logDir());
        fosis.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fosis));
        auto* status = fosis.findChild<TStatusBar*>(QStringLiteral("StatusBar1"));
        fosis.findChild<QPushButton*>(QStringLiteral("sbopen"))->click();
        QCOMPARE(status->panelText(7), QStringLiteral("RAW FILES LOADED"));
        const QByteArray page12 = readFile(here.filePath("12.biw"));
        QCOMPARE(
            QByteArray(reinterpret_cast<const char*>(fosis.pageStore().pages[12].data()), 2048000),
            page12);

        // A reply on a quiet stretch of page 0, read through the cursor and the strip.
        uint16_t* page = fosis.pageStore().pages[0].data();
        std::fill(page + (ReplyRow - 5) * ColumnsPerRow, page + (ReplyRow + 6) * ColumnsPerRow,
                  uint16_t(0));
        writeReply(page, ReplyRow, ReplyStripX / 2, Emergency);
        fosis.findChild<QPushButton*>(QStringLiteral("sbslow1"))->click();
        QTest::mouseClick(fosis.findChild<QWidget*>(QStringLiteral("Image1")), Qt::LeftButton, {},
                          QPoint(ReplyStripX, ReplyPixelY));
        QCOMPARE(status->panelText(1), QStringLiteral("WHT: 12.550 ms"));
        QTest::mouseClick(fosis.findChild<QWidget*>(QStringLiteral("ytimage")), Qt::LeftButton, {},
                          QPoint(ReplyStripX, 50));
        QCOMPARE(fosis.findChild<QLabel*>(QStringLiteral("Label13"))->text(),
                 QStringLiteral("Mode A: 7700"));

        handOver->requestStop();
        QTRY_VERIFY_WITH_TIMEOUT(!form.captureStreaming(), 3000);
        program.reset();
        for (int n = 0; n < RingPages; ++n)
            QFile::remove(here.filePath(QString::number(n) + ".biw"));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failures = 0;
    {
        ExplorerCursorsAndFilesTest explorer;
        failures += QTest::qExec(&explorer, argc, argv);
    }
    {
        RawLogRoundTripTest roundTrip;
        failures += QTest::qExec(&roundTrip, argc, argv);
    }
    return failures;
}

#include "explorer_part2_test.moc"
