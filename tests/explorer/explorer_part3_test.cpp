// The explorer's statistics panel and screenshots through their controls, on
// pages of the simulated receiver's scene: the whole program runs in-process,
// START on, the explorer opened with "DADID >>". The files go to a temporary
// folder and are read back. Needs an OpenGL context: run under Xvfb.

#include "app/program_main.h"
#include "capture/callback.h"
#include "capture/rtlsdr_dll.h"
#include "explorer/core/jpeg_writer.h"
#include "explorer/core/statistics.h"
#include "explorer/raster_surface.h"
#include "explorer/tfosis.h"
#include "mainwindow/tform1.h"
#include "support/program_run.h"
#include "widgets/error_report.h"
#include "widgets/tcolorbutton.h"
#include "widgets/tstatusbar.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace veltrax;

namespace {

constexpr int MessagePanel = 7;
const QColor Background(0, 0, 60);

using Run = test_support::ProgramRun;

QStringList itemsOf(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

QStringList qLines(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& l : lines)
        out << QString::fromStdString(l);
    return out;
}

bool near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class ExplorerPart3Test : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<Run> run;
    QTemporaryDir folder;

    Tfosis& fosis() { return run->program->explorer(); }
    template <class W = QWidget> W* control(const char* name) {
        auto* w = fosis().findChild<W*>(QString::fromLatin1(name));
        if (w == nullptr) qWarning("no control %s", name);
        return w;
    }
    QPushButton* button(const char* name) { return control<QPushButton>(name); }
    QString message() { return control<TStatusBar>("StatusBar1")->panelText(MessagePanel); }
    QListWidget* list() { return control<QListWidget>("lb1"); }
    QWidget* panel3() { return control("Panel3"); }
    int squelch() { return control<QSlider>("TrackBar3")->value(); }
    void openPanel() { QTest::mousePress(button("sbslow1"), Qt::RightButton); }
    QStringList filesLike(const QString& pattern) {
        return QDir(folder.path()).entryList({pattern}, QDir::Files);
    }
    QString dataDir() { return folder.path() + '/'; }

    // A pixel of the raster that is the background in a square of 24 x 24
    // around it (a JPEG keeps such a colour), in Panel1's coordinates.
    std::optional<QPoint> backgroundPixel(const QImage& frame) {
        for (int y = 20; y < frame.height() - 20; y += 8)
            for (int x = 20; x < 460; x += 8) {
                bool quiet = true;
                for (int dy = -12; dy <= 12 && quiet; dy += 3)
                    for (int dx = -12; dx <= 12 && quiet; dx += 3)
                        quiet = frame.pixelColor(x + dx, y + dy) == Background;
                if (quiet) return QPoint(x, y);
            }
        return std::nullopt;
    }
    // A drawn cell of the raster (not the background), in Panel1's coordinates.
    std::optional<QPoint> drawnPixel(const QImage& frame) {
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < 480; ++x)
                if (frame.pixelColor(x, y) != Background) return QPoint(x, y);
        return std::nullopt;
    }
    // Where a pixel of Panel1 lies in a picture of the window, frame included.
    QPoint inPicture(QPoint onPanel1) {
        const QPoint frameOffset = fosis().geometry().topLeft() - fosis().frameGeometry().topLeft();
        return onPanel1 + control("Panel1")->pos() + frameOffset;
    }

  private slots:
    void initTestCase() {
        QVERIFY(folder.isValid());
        qputenv("VELTRAX_SIM_SPEED", "4");
        run = std::make_unique<Run>();
        TForm1& form = run->program->form1();
        QTest::mouseClick(form.ColorButton1, Qt::LeftButton); // START
        QVERIFY(QTest::qWaitFor([&] { return form.frameCount() >= 2; }, 30000));
        form.sbsisex->click(); // "DADID >>": the explorer, live
        QVERIFY(fosis().isVisible() && fosis().sblive->isChecked());
        QVERIFY(QTest::qWaitForWindowExposed(&fosis()));
        QVERIFY(QTest::qWaitFor([&] { return fosis().pageRing().hasValidDataPage(); }, 30000));
        fosis().setDataDir(folder.path());
    }
    void cleanupTestCase() { run.reset(); }

    // The right button on sbslow1 stops live (the ring in time order, page 19
    // current) and shows the panel with the focus on "Run".
    void rightButtonOnZoomOpensPanel() {
        QCOMPARE(panel3()->isHidden(), true);
        QCOMPARE(panel3()->geometry(), QRect(490, 0, 506, 511));
        QCOMPARE(panel3()->parentWidget(), control("Panel1"));
        openPanel();
        QVERIFY(!fosis().sblive->isChecked());
        QCOMPARE(fosis().pageRing().CurrentPage, 19);
        QCOMPARE(message(), QStringLiteral("OFFLINE"));
        QVERIFY(panel3()->isVisible());
        QCOMPARE(fosis().focusWidget(), button("Button5"));
        QCOMPARE(button("Button5")->text(), QStringLiteral("Run"));
        // The live button does nothing more while the panel shows.
        fosis().sblive->click();
        QCOMPARE(message(), QStringLiteral("OFFLINE"));
        fosis().sblive->setChecked(false);
    }

    // Run: the progress lets events run (a second Run meanwhile is refused),
    // the list shows the lines sorted, the counts are those of the page.
    void runListsTheCountsOfThePage() {
        const StatisticsResult expected =
            runStatistics(fosis().pageRing().selectedPage(), squelch());
        QStringList seen;
        QTimer::singleShot(0, this, [&] {
            seen << message();
            button("Button5")->click();
            seen << message();
        });
        button("Button5")->click();
        QCOMPARE(seen, (QStringList{"Analysis started", "Analysis is running."}));
        QCOMPARE(message(), QStringLiteral("Analysis done."));
        QVERIFY(panel3()->isVisible());
        QVERIFY(!expected.lines.empty());
        QCOMPARE(itemsOf(list()), qLines(sortedLines(expected.lines)));

        button("Button6")->click(); // Sort: analysis order
        QCOMPARE(itemsOf(list()), qLines(expected.lines));
        control<QAction>("Sort1")->trigger(); // Re-Sort: sorted again
        QCOMPARE(itemsOf(list()), qLines(sortedLines(expected.lines)));
    }

    // Save: the squelch, the folder, the top scorer and the lines as shown.
    void saveWritesTheStatisticsFile() {
        const StatisticsResult expected =
            runStatistics(fosis().pageRing().selectedPage(), squelch());
        button("Button6")->click(); // analysis order
        button("Button4")->click();
        QCOMPARE(message(), QStringLiteral("Statistics file saved."));
        const QStringList files = filesLike("veltrax_stats_*.txt");
        QCOMPARE(files.size(), 1);
        QVERIFY(QRegularExpression("^veltrax_stats_\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.txt$")
                    .match(files[0])
                    .hasMatch());
        QFile f(folder.filePath(files[0]));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(f.readAll()).split("\r\n");
        QStringList want{"DADID statistic analysis .... Squelch position : " +
                             QString::number(squelch()),
                         "Directory: " + dataDir(), QString(42, '='),
                         QString("Topscorer: %1 microsecs; hits: %2")
                             .arg(expected.top.TopMicros)
                             .arg(expected.top.TopHits),
                         ""};
        want << qLines(expected.lines) << ""
             << "";
        QCOMPARE(lines, want);
        QFile::remove(folder.filePath(files[0]));
    }

    // A click on a line hides the panel; the popup menu's Start shows it again
    // at the end of its run; Close hides it.
    void clickAndCloseHideThePanel() {
        QVERIFY(list()->count() > 0);
        const QRect line = list()->visualItemRect(list()->item(0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, line.center());
        QVERIFY(panel3()->isHidden());
        openPanel();
        control<QAction>("Start1")->trigger();
        QCOMPARE(message(), QStringLiteral("Analysis done."));
        QVERIFY(panel3()->isVisible());
        button("Button3")->click();
        QVERIFY(panel3()->isHidden());
    }

    // The popup menu right after a run: the list takes the focus back with no
    // current line, which is no click, so the panel stays and the item runs.
    // A selection moved with the keyboard still hides the panel.
    void popupMenuAfterRunKeepsThePanel() {
        const StatisticsResult expected =
            runStatistics(fosis().pageRing().selectedPage(), squelch());
        QVERIFY(expected.lines.size() > 1);
        openPanel();
        button("Button5")->click();
        QCOMPARE(message(), QStringLiteral("Analysis done."));
        auto* menu = control<QMenu>("PopupMenu1");
        const QRect line = list()->visualItemRect(list()->item(1));
        QTest::mousePress(list()->viewport(), Qt::RightButton, {}, line.center());
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          menu->actionGeometry(control<QAction>("Sort1")).center());
        QVERIFY(QTest::qWaitFor([&] { return !menu->isVisible(); }));
        // The focus the closed menu hands back to the list, given here as well:
        // the window need not be the active one on a display other tests share.
        QFocusEvent back(QEvent::FocusIn, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(list(), &back);
        QVERIFY(panel3()->isVisible());
        QCOMPARE(itemsOf(list()), qLines(expected.lines)); // Re-Sort: analysis order

        QTest::keyClick(list(), Qt::Key_PageDown);
        QVERIFY(panel3()->isHidden());
    }

    // Run in the zoom view does nothing.
    void runInZoomViewDoesNothing() {
        openPanel();
        fosis().sbslow1->click(); // down, its handler does nothing while the panel shows
        QVERIFY(fosis().sbslow1->isChecked());
        const QStringList before = itemsOf(list());
        const QString text = message();
        button("Button5")->click();
        QCOMPARE(message(), text);
        QCOMPARE(itemsOf(list()), before);
        openPanel(); // releases the zoom view again
        QVERIFY(!fosis().sbslow1->isChecked());
        button("Button3")->click();
    }

    // BMP on the left button, JPEG on the right: the window's size, the raster in it.
    void screenshotsShowTheWindow() {
        QCOMPARE(button("sbscreen")->geometry(), QRect(1130, 470, 31, 31));
        QCOMPARE(button("sbscreen")->toolTip(),
                 QStringLiteral("LEFT: Screenshot to  BMP // RIGHT: JPG"));
        QTest::qWait(0);
        const QImage frame = control<RasterSurface>("Panel1")->grabFramebuffer();
        const std::optional<QPoint> quiet = backgroundPixel(frame);
        const std::optional<QPoint> drawn = drawnPixel(frame);
        QVERIFY(quiet && drawn);
        const QSize windowSize = fosis().frameGeometry().size();

        QTest::mousePress(button("sbscreen"), Qt::LeftButton);
        QCOMPARE(message(), QStringLiteral("BMP file saved"));
        const QStringList bmps = filesLike("veltrax_*.bmp");
        QCOMPARE(bmps.size(), 1);
        QVERIFY(QRegularExpression("^veltrax_\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.bmp$")
                    .match(bmps[0])
                    .hasMatch());
        QFile bmpFile(folder.filePath(bmps[0]));
        QVERIFY(bmpFile.open(QIODevice::ReadOnly));
        const QByteArray header = bmpFile.read(30);
        QCOMPARE(header.left(2), QByteArray("BM"));
        QCOMPARE(int(uint8_t(header[28])), 24); // bits a pixel: the X server's depth
        bmpFile.close();
        const QImage bmp(folder.filePath(bmps[0]), "BMP");
        QCOMPARE(bmp.size(), windowSize);
        QCOMPARE(bmp.pixelColor(inPicture(*quiet)), Background);
        QCOMPARE(bmp.pixelColor(inPicture(*drawn)), frame.pixelColor(*drawn));

        QTest::mousePress(button("sbscreen"), Qt::RightButton);
        QCOMPARE(message(), QStringLiteral("JPG file saved"));
        const QStringList jpegs = filesLike("veltrax_*.jpg");
        QCOMPARE(jpegs.size(), 1);
        int w = 0, h = 0;
        const std::vector<uint8_t> rgb =
            readJpegFile(folder.filePath(jpegs[0]).toStdString(), w, h);
        QCOMPARE(QSize(w, h), windowSize);
        const QPoint at = inPicture(*quiet);
        const uint8_t* px = rgb.data() + (size_t(at.y()) * size_t(w) + size_t(at.x())) * 3;
        QVERIFY(near(QColor(px[0], px[1], px[2]), Background, 8));

        // The middle button writes nothing and shows nothing.
        QTest::mousePress(button("sbscreen"), Qt::MiddleButton);
        QCOMPARE(message(), QStringLiteral("JPG file saved"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);
    }

    // An empty explorer: the raster shows its clear colour, and so do both
    // screenshot files.
    void screenshotOfAnEmptyExplorerShowsTheClearColour() {
        Tfosis empty;
        empty.setDataDir(folder.filePath("empty"));
        QVERIFY(QDir(folder.path()).mkpath("empty"));
        empty.show();
        QVERIFY(QTest::qWaitForWindowExposed(&empty));
        auto* screenshot = empty.findChild<QPushButton*>(QStringLiteral("sbscreen"));
        QTest::mousePress(screenshot, Qt::LeftButton);
        QTest::mousePress(screenshot, Qt::RightButton);
        const QStringList bmps = QDir(folder.filePath("empty")).entryList({"*.bmp"});
        const QStringList jpegs = QDir(folder.filePath("empty")).entryList({"*.jpg"});
        QCOMPARE(bmps.size(), 1);
        QCOMPARE(jpegs.size(), 1);
        const QImage bmp(folder.filePath("empty/" + bmps[0]), "BMP");
        int w = 0, h = 0;
        const std::vector<uint8_t> rgb =
            readJpegFile(folder.filePath("empty/" + jpegs[0]).toStdString(), w, h);
        QCOMPARE(QSize(w, h), bmp.size());
        const QPoint panel1 = empty.geometry().topLeft() - empty.frameGeometry().topLeft() +
                              empty.findChild<QWidget*>(QStringLiteral("Panel1"))->pos();
        // Panel1's corners and middle, to the edge in the BMP; the JPEG in the
        // middle, away from the grey around the panel, within its coding error.
        for (QPoint onPanel : {QPoint(0, 0), QPoint(500, 256), QPoint(999, 511)})
            QVERIFY2(near(bmp.pixelColor(panel1 + onPanel), Background, 2),
                     qPrintable(bmp.pixelColor(panel1 + onPanel).name()));
        const QPoint at = panel1 + QPoint(500, 256);
        const uint8_t* px = rgb.data() + (size_t(at.y()) * size_t(w) + size_t(at.x())) * 3;
        QVERIFY(near(QColor(px[0], px[1], px[2]), Background, 2));

        // The statistics panel over the raster stays in the picture.
        QVERIFY(QFile::remove(folder.filePath("empty/" + bmps[0])));
        QTest::mousePress(empty.sbslow1, Qt::RightButton);
        QTest::mousePress(screenshot, Qt::LeftButton);
        const QStringList again = QDir(folder.filePath("empty")).entryList({"*.bmp"});
        QCOMPARE(again.size(), 1);
        const QImage withPanel(folder.filePath("empty/" + again[0]), "BMP");
        QCOMPARE(withPanel.pixelColor(panel1 + QPoint(740, 200)), QColor(238, 238, 238)); // lb1
        QVERIFY(near(withPanel.pixelColor(panel1 + QPoint(240, 200)), Background, 2));
    }

    // Live switched off before any page came: DataValid is false and page 19
    // current. Run analyses that ring page.
    void runAfterLiveOffBeforeAnyPage() {
        Tfosis empty;
        empty.show();
        empty.sblive->click(); // live
        empty.sblive->click(); // and off again, no page fed
        QCOMPARE(empty.pageRing().CurrentPage, 19);
        QVERIFY(!empty.pageRing().DataValid);
        // Two-sample pulses in pairs 8 us apart, a pair every 1,000 samples.
        Page& page = empty.pageStore().pages[19];
        for (size_t n = 1; n <= 64; ++n)
            for (size_t at : {n * 1000, n * 1000 + 16})
                page[at] = page[at + 1] = 200;
        const int squelchNow = empty.findChild<QSlider*>(QStringLiteral("TrackBar3"))->value();
        const StatisticsResult expected = runStatistics(page.data(), squelchNow);
        QVERIFY(!expected.lines.empty());
        QTest::mousePress(empty.sbslow1, Qt::RightButton);
        empty.findChild<QPushButton*>(QStringLiteral("Button5"))->click();
        QCOMPARE(
            empty.findChild<TStatusBar*>(QStringLiteral("StatusBar1"))->panelText(MessagePanel),
            QStringLiteral("Analysis done."));
        QCOMPARE(itemsOf(empty.findChild<QListWidget*>(QStringLiteral("lb1"))),
                 qLines(sortedLines(expected.lines)));
    }

    // Without a current page the run is refused and the list stays as it is.
    void runWithoutPageIsRefused() {
        Tfosis empty;
        empty.show();
        QTest::mousePress(empty.sbslow1, Qt::RightButton);
        auto* panel = empty.findChild<QWidget*>(QStringLiteral("Panel3"));
        QVERIFY(panel != nullptr && panel->isVisible());
        empty.findChild<QPushButton*>(QStringLiteral("Button5"))->click();
        QCOMPARE(
            empty.findChild<TStatusBar*>(QStringLiteral("StatusBar1"))->panelText(MessagePanel),
            QStringLiteral("No page to analyse."));
        QCOMPARE(empty.findChild<QListWidget*>(QStringLiteral("lb1"))->count(), 0);
        // Closing the window hides the panel.
        empty.close();
        QVERIFY(panel->isHidden());
    }

    // A folder that does not exist: an error report, no file, the message kept.
    void missingFolderReportsAnError() {
        const QString kept = message();
        const int reports = errorReportCount();
        fosis().setDataDir(folder.filePath("gone"));
        QTest::mousePress(button("sbscreen"), Qt::LeftButton);
        QCOMPARE(errorReportCount(), reports + 1);
        QTest::mousePress(button("sbscreen"), Qt::RightButton);
        QCOMPARE(errorReportCount(), reports + 2);
        openPanel();
        button("Button4")->click();
        QCOMPARE(errorReportCount(), reports + 3);
        QCOMPARE(message(), kept);
        QVERIFY(!QDir(folder.filePath("gone")).exists());
        button("Button3")->click();
        fosis().setDataDir(folder.path());
    }
};

QTEST_MAIN(ExplorerPart3Test)
#include "explorer_part3_test.moc"
