// Every label of fixed size and every status panel of both windows can show
// the widest text it is ever given, in the fonts the program registers at
// start. The windows are laid out in pixels for Tahoma, "OCR A Extended" and
// Arial; a wider stand-in (DejaVu Sans) cuts the read-outs off.

#include "app/program_main.h"
#include "app/window_fonts.h"
#include "capture/callback.h"
#include "capture/rtlsdr_dll.h"
#include "explorer/tfosis.h"
#include "mainwindow/tform1.h"
#include "support/no_library.h"
#include "widgets/tstatusbar.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace veltrax;

namespace {

// START is never pressed here, so no receiver library is needed.
using test_support::NoLibrary;

constexpr int Label = -1; // in place of a panel index: the control is a label

struct WidestText {
    const char* control;   // object name, in the main window or in the explorer
    int panel;             // status bar panel, or Label
    int widthPx;           // the control's width, or the panel's
    const char* text;      // the widest text it shows
    const char* cutAnyway; // why even the named font cannot show it whole; nullptr: it fits
};

// Digits are of one width in Tahoma, Arial and OCR A, so one value with the
// most digits stands for all of them; letters differ, so a text with letters
// that vary is the widest of its kind.
const WidestText Widest[] = {
    // The frequency read-out: one digit, the point, the unit.
    {"Label1", Label, 32, "8", nullptr},
    {"Label2", Label, 32, "8", nullptr},
    {"Label3", Label, 32, "8", nullptr},
    {"Label4", Label, 32, "8", nullptr},
    {"Label5", Label, 32, "8", nullptr},
    {"Label6", Label, 32, "8", nullptr},
    {"Label7", Label, 32, "8", nullptr},
    {"Label24", Label, 30, ".", nullptr},
    {"Label8", Label, 32, "M", nullptr},
    {"Label9", Label, 32, "H", nullptr},
    {"Label10", Label, 32, "z", nullptr},
    // The switch grid's captions.
    {"Label_scmodea", Label, 52, "Mode 3/A", nullptr},
    {"Label_scmodec", Label, 52, "Mode C", nullptr},
    {"Label_scsls", Label, 52, "SLS", nullptr},
    {"Label_scmodes", Label, 52, "Mode S", nullptr},
    {"Label_scallcall", Label, 52, "All call", nullptr},
    {"Label_scrollcall", Label, 52, "Roll call", nullptr},
    {"Label_scmode1", Label, 52, "Mode 1", nullptr},
    {"Label_scmode2", Label, 52, "Mode 2", nullptr},
    {"Label_scall", Label, 52, "All modes", nullptr},
    {"Label_scdmex", Label, 52, "DME X", nullptr},
    {"Label_scdmey", Label, 52, "DME Y", nullptr},
    {"Label_sc10", Label, 52, "3K1", nullptr},
    {"Label_sc14", Label, 52, "3K2", nullptr},
    {"Label_sc23", Label, 52, "3K3", nullptr},
    {"Label_sc19", Label, 52, "3K4", nullptr},
    {"Label_sc3k1", Label, 52, "3K1", nullptr},
    {"Label_sc3k2", Label, 52, "3K2", nullptr},
    {"Label_sc3k3", Label, 52, "3K3", nullptr},
    {"Label_sc3k4", Label, 52, "3K4", nullptr},
    {"Label_scuvdonly", Label, 52, "UVD only", nullptr},
    {"Label_scthroff", Label, 52, "THR on", nullptr},
    {"Label_sclocaltime", Label, 52, "File data", nullptr},
    // The main window's status bar. Transfers: 488 a second at 2,000,000
    // samples a second, and the tick is never late enough for 1,000.
    {"Form1.StatusBar1", 0, 50, "999/sec ", nullptr},
    // Output groups: at most one per 52 samples, 38,462 a second.
    {"Form1.StatusBar1", 1, 50, "38462/sec ",
     "in Arial the 42 px inside a panel of 50 hold three digits and \"/sec\" (39 px); four "
     "digits need 46, five 52, and a busy sky gives four"},
    // Of the threshold's 10 to 200, 172 [AC] is the widest in Arial.
    {"Form1.StatusBar1", 2, 88, "THR: 172 [AC]", nullptr},
    // The explorer's amplitude strip: the Mode A and Mode C read-outs.
    {"Label13", Label, 81, "Mode A: 7777", nullptr},
    {"Label14", Label, 81, "Mode C: FL489", nullptr}, // 48,900 ft, the highest shown
    // The explorer's status bar: times up to the page's 512 ms (and 0.5 ms
    // more after a cursor's snap), page offsets up to 19 x 512 ms.
    {"fosis.StatusBar1", 0, 250, "CUR: 511.999 ms + 9728 = 10239.999 ms", nullptr},
    {"fosis.StatusBar1", 1, 100, "WHT: 511.999 ms", nullptr},
    {"fosis.StatusBar1", 2, 100, "RED: 511.999 ms", nullptr},
    {"fosis.StatusBar1", 3, 140, "RED-WHT: 511.999 ms", nullptr},
    {"fosis.StatusBar1", 4, 140, "WHT-CUR: 511.999 ms", nullptr},
    {"fosis.StatusBar1", 5, 140, "RED-CUR: 511.999 ms", nullptr},
    // Pixel 999, 511 of the raster, the largest magnitude 256 (three hex digits).
    {"fosis.StatusBar1", 6, 135, "X: 999 Y:511 =>256 [100]",
     "in Tahoma the text needs 129 px, and a panel of 135 has 127 inside its frame; a magnitude "
     "below 256 fits"},
    // The message panel reaches to the right edge of the 1,165-pixel window.
    {"fosis.StatusBar1", 7, 160, "NOT SAVED: 10.biw + 9 more", nullptr},
};

// From which column of area to which (exclusive) text's ink reaches when drawn
// into area with the horizontal alignment given.
std::pair<qreal, qreal> inkColumns(const QFont& font, const QString& text, Qt::Alignment align,
                                   const QRect& area) {
    const QFontMetricsF fm(font);
    const qreal origin =
        (align & Qt::AlignHCenter) ? (area.width() - fm.horizontalAdvance(text)) / 2 : 0;
    const QRectF ink = fm.boundingRect(text);
    return {origin + ink.left(), origin + ink.right()};
}

} // namespace

class WindowFontsTest : public QObject {
    Q_OBJECT

  private:
    NoLibrary library;
    std::unique_ptr<CaptureHandOver> handOver;
    std::unique_ptr<Program> program;

    // "Form1.X" and "fosis.X" name a control of that window; a bare name is
    // looked up in the main window, then in the explorer.
    QWidget* control(const QString& name) {
        QWidget* form1 = &program->form1();
        QWidget* fosis = &program->explorer();
        if (name.startsWith("Form1.")) return form1->findChild<QWidget*>(name.mid(6));
        if (name.startsWith("fosis.")) return fosis->findChild<QWidget*>(name.mid(6));
        if (auto* w = form1->findChild<QWidget*>(name)) return w;
        return fosis->findChild<QWidget*>(name);
    }

  private slots:
    void initTestCase() {
        // As the program does: the fonts first, then the windows.
        QVERIFY2(registerWindowFonts().isEmpty(),
                 "a font is missing: scripts/setup.sh installs them");
        handOver = std::make_unique<CaptureHandOver>();
        program = std::make_unique<Program>(library, *handOver, programAltitudeCodeTable(),
                                            QStringList{"veltrax"});
        program->form1().show();
        program->explorer().show();
        QVERIFY(QTest::qWaitForWindowExposed(&program->form1()));
        QVERIFY(QTest::qWaitForWindowExposed(&program->explorer()));
    }
    void cleanupTestCase() { program.reset(); }

    void widestTextsFit() {
        QStringList problems;
        for (const WidestText& w : Widest) {
            QWidget* c = control(QString::fromLatin1(w.control));
            QVERIFY2(c != nullptr, w.control);
            const QString text = QString::fromLatin1(w.text);
            QRect area;
            Qt::Alignment align = Qt::AlignLeft;
            int widthPx = 0;
            if (w.panel == Label) {
                auto* label = qobject_cast<QLabel*>(c);
                QVERIFY2(label != nullptr, w.control);
                area = label->contentsRect();
                align = label->alignment();
                widthPx = label->width();
            } else {
                auto* bar = qobject_cast<TStatusBar*>(c);
                QVERIFY2(bar != nullptr, w.control);
                area = bar->textRect(w.panel);
                const bool last = w.panel == bar->panelCount() - 1;
                widthPx = (last ? bar->width() : bar->panelRect(w.panel + 1).left()) -
                          bar->panelRect(w.panel).left();
            }
            const QString where = w.panel == Label
                                      ? QString::fromLatin1(w.control)
                                      : QStringLiteral("%1 panel %2").arg(w.control).arg(w.panel);
            QVERIFY2(widthPx == w.widthPx, qPrintable(where + " is not as wide as laid out"));

            const QFont font = c->font();
            const auto [left, right] = inkColumns(font, text, align, area);
            const bool fits = left >= 0 && right <= area.width();
            if (fits == (w.cutAnyway == nullptr)) continue;
            problems << QStringLiteral("%1: \"%2\" in %3 reaches from %4 to %5 of %6 px%7")
                            .arg(where, text, QFontInfo(font).family())
                            .arg(left, 0, 'f', 1)
                            .arg(right, 0, 'f', 1)
                            .arg(area.width())
                            .arg(fits ? QStringLiteral(", it fits now: drop its mark") : "");
        }
        for (const QString& p : problems)
            qWarning("%s", qPrintable(p)); // in full
        QVERIFY2(problems.isEmpty(),
                 qPrintable(QString::number(problems.size()) + " texts not as expected"));
    }

    // A font the system lacks is named, with its file and its package.
    void missingFontIsNamed() {
        static constexpr const char* Files[] = {"/nonexistent/veltrax-missing.ttf"};
        const WindowFont missing[] = {
            {"Veltrax Missing Sans", Files, nullptr, "Veltrax Missing Sans", "fonts-missing"}};
        const QStringList lines = registerFonts(missing);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].contains("\"Veltrax Missing Sans\""));
        QVERIFY(lines[0].contains("/nonexistent/veltrax-missing.ttf"));
        QVERIFY(lines[0].contains("fonts-missing"));
    }
};

QTEST_MAIN(WindowFontsTest)
#include "window_fonts_test.moc"
