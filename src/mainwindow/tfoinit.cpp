/*
 * Finishes the start-up when both windows exist and sets how hints look and behave. Constructing
 * TfoInit does all the work: the main window loads its settings, then both windows get their hints
 * set up, then the explorer receives the program name. The hint delay travels separately, through
 * the style that makeHintStyle returns.
 */
#include "mainwindow/tfoinit.h"

#include "explorer/tfosis.h"
#include "mainwindow/tform1.h"
#include "veltrax_version.h"
#include "widgets/tmemo.h"

#include <QApplication>
#include <QProxyStyle>
#include <QToolTip>

namespace veltrax {
namespace {

// The hint delay is a style hint in Qt.
class HintStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return 250;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

QStyle* makeHintStyle() {
    // Passing the style's name makes the proxy create a base style of its own; passing the pointer
    // would make it take over the application's style object.
    return new HintStyle(QApplication::style()->name());
}

void installHintWindow(QWidget* root) {
    QFont font(QStringLiteral("OCR A Extended"));
    font.setPointSize(10);
    QToolTip::setFont(font);
    QPalette p = QToolTip::palette();
    p.setColor(QPalette::ToolTipBase, QColor(0, 255, 255));
    p.setColor(QPalette::ToolTipText, QColor(0, 0, 0));
    QToolTip::setPalette(p);
    if (root == nullptr) return;
    // The search covers nested children but not the root itself, and a hint added after this call
    // keeps Qt's default duration.
    for (QWidget* w : root->findChildren<QWidget*>())
        if (!w->toolTip().isEmpty()) w->setToolTipDuration(3000);
}

TfoInit::TfoInit(TForm1& form1, Tfosis& explorer) : Form1(form1), fosis(explorer) {
    setObjectName(QStringLiteral("foInit"));
    FormCreate();
}

void TfoInit::FormCreate() {
    Form1.LoadSettings();
    installHintWindow(&Form1);
    installHintWindow(&fosis);
    // Qt draws the list off-screen already, so it never flickers.
    fosis.SetAppMode(QStringLiteral(VELTRAX_PROGRAM_NAME));
}

} // namespace veltrax
