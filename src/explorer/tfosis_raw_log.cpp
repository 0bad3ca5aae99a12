// The explorer's raw logs and data folder: saving the pages as 0.biw .. 19.biw
// into DataDir, loading such a set back, and the folder chooser Panel2 in
// which DataDir is picked or made. The files are raw_log.h's.

#include "explorer/tfosis.h"

#include "explorer/core/raw_log.h"
#include "explorer/directory_list_box.h"
#include "widgets/error_report.h"
#include "widgets/tstatusbar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>

#include <stdexcept>

namespace veltrax {

namespace {

QString fileName(int page) {
    return QString::number(page) + QStringLiteral(".biw");
}

// A partial set is never reported as saved: the message names the first file
// that failed and how many more did.
QString notSavedText(const RawLogSaveResult& r) {
    QString text = QStringLiteral("NOT SAVED: ") + fileName(r.failedPages.front());
    const int more = int(r.failedPages.size()) - 1;
    if (more > 0) text += QStringLiteral(" + %1 more").arg(more);
    return text;
}

// A folder lies on the mount point that is the longest leading part of it.
bool onMountPoint(const QString& folder, const QString& mountPoint) {
    return mountPoint == QStringLiteral("/") || folder == mountPoint ||
           folder.startsWith(mountPoint + QLatin1Char('/'));
}

} // namespace

// Yes / No with the information icon; the message loop runs meanwhile, so the
// decoder may still feed live pages.
bool Tfosis::askYesNo(const QString& question) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("DADID"), question,
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void Tfosis::sbdiskClick() {
    if (!pageRing_.DataValid) {
        showMessage(QStringLiteral("No DATA to SAVE."));
        return;
    }
    // Only file 0 is asked about; the other 19 follow it.
    const QFileInfo first(DataDir + fileName(0));
    if (first.exists() && !first.isDir() &&
        !askYesNo(QStringLiteral("Attention! You will be overwriting the current file set. OK?")))
        return;
    // Going offline puts the pages into time order: file 0 the oldest page.
    if (sblive->isChecked()) {
        sblive->setChecked(false);
        sbliveClick();
    }
    const RawLogSaveResult r = saveRawLogSet(DataDir.toStdString(), *pageStore_);
    showMessage(r.complete() ? QStringLiteral("RAW DATA FILE SAVED") : notSavedText(r));
}

void Tfosis::sbopenClick() {
    // The state only: the feed stops, the pages keep their order, the message stays.
    sblive->setChecked(false);
    TrackBar1->setFocus();
    if (pageRing_.DataValid &&
        !askYesNo(QStringLiteral("Attention! You will be overwriting the current ringbuffer. OK?")))
        return;
    RawLogLoadResult r;
    try {
        r = loadRawLogSet(DataDir.toStdString(), *pageStore_, [this](const std::string& message) {
            showMessage(QString::fromStdString(message));
            QCoreApplication::processEvents();
        });
    } catch (const std::runtime_error& e) {
        // The pages read before the bad file stay replaced; the view, the
        // current page and the buttons stay as they were.
        reportError(QString::fromUtf8(e.what()));
        return;
    }
    if (!r.complete) {
        showMessage(QString::fromStdString(r.message));
        return;
    }
    afterLoad();
}

// All 20 pages in: the top of page 0, no cursors, every page button usable.
void Tfosis::afterLoad() {
    TrackBar1->setValue(0);
    showPanels(resetCursorsAfterLoad(cursors_));
    showMessage(QStringLiteral("RAW FILES LOADED"));
    pageRing_.PageOffsetMs = 0;
    pageRing_.CurrentPage = 0;
    SelectPage(0);
    pageRing_.buttons.enabled.fill(true);
    applyPageButtons();
    pageRing_.DataValid = true;
    RenderRaster();
    QCoreApplication::processEvents();
}

// The right button on sbopen or sbdisk: the chooser opens on DataDir.
void Tfosis::sbopenMouseDown() {
    dcb1->clear();
    for (const std::string& volume : mountedVolumes())
        dcb1->addItem(QString::fromStdString(volume));
    dlb1->setDirectory(DataDir.isEmpty() ? QDir::currentPath() : DataDir);
    showDriveOf(dlb1->directory());
    updateCaption();
    Panel2->raise();
    Panel2->show();
}

void Tfosis::showDriveOf(const QString& folder) {
    int best = -1;
    for (int i = 0; i < dcb1->count(); ++i) {
        const QString m = dcb1->itemText(i);
        if (onMountPoint(folder, m) && (best < 0 || m.size() > dcb1->itemText(best).size()))
            best = i;
    }
    dcb1->setCurrentIndex(best);
}

// A drive chosen: the list shows its top folder.
void Tfosis::dcb1Change(int index) {
    if (index >= 0) dlb1->setDirectory(dcb1->itemText(index));
}

void Tfosis::Button1Click() {
    Panel2->hide();
    setDataDir(dlb1->directory());
}

void Tfosis::Button2Click() {
    Panel2->hide();
}

// A subfolder of DataDir, whatever folder the list shows; the chooser stays open.
void Tfosis::Button7Click() {
    if (eddir->text().isEmpty()) return;
    const QString name = DataDir + eddir->text() + QLatin1Char('/');
    eddir->clear();
    if (QFileInfo(name).isDir()) {
        setDataDir(name);
        showMessage(QStringLiteral("Folder existant."));
        return;
    }
    // One level only: the parent must exist.
    if (!QDir().mkdir(name)) {
        showMessage(QStringLiteral("Creation failed."));
        return;
    }
    setDataDir(name);
    dlb1->setDirectory(name);
    showMessage(QStringLiteral("Folder created."));
}

} // namespace veltrax
