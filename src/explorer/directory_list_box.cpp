/*
 * Shows the path to the current folder as indented lines with its subfolders below; each move
 * rebuilds the whole list, and the full path travels in the item's user data because the shown
 * text is only an indented name.
 */
#include "explorer/directory_list_box.h"

#include "explorer/core/raw_log.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStyle>

namespace veltrax {

namespace {

constexpr int IndentBlanks = 2; // per level of the tree

QString existingFolder(const QString& path) {
    QString p = QDir::cleanPath(QDir(path).absolutePath());
    // Climbs one parent at a time: with day9 gone, /work/data/day9 becomes /work/data.
    while (!QFileInfo(p).isDir() && p != QStringLiteral("/"))
        p = QFileInfo(p).absolutePath();
    return p;
}

} // namespace

DirectoryListBox::DirectoryListBox(QWidget* parent) : QListWidget(parent) {
    // toString() yields a separate string, so the path outlives the item that clear() deletes
    // inside setDirectory.
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setDirectory(item->data(Qt::UserRole).toString()); });
}

void DirectoryListBox::addLine(const QString& name, const QString& path, int depth, bool open) {
    const QIcon icon = QApplication::style()->standardIcon(open ? QStyle::SP_DirOpenIcon
                                                                : QStyle::SP_DirClosedIcon);
    auto* item =
        new QListWidgetItem(icon, QString(depth * IndentBlanks, QLatin1Char(' ')) + name, this);
    item->setData(Qt::UserRole, path);
}

void DirectoryListBox::setDirectory(const QString& path) {
    directory_ = existingFolder(path);
    clear();
    addLine(QStringLiteral("/"), QStringLiteral("/"), 0, true);
    QString chain;
    int depth = 0;
    for (const QString& part : directory_.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        chain += QLatin1Char('/') + part;
        addLine(part, chain, ++depth, true);
    }
    // Must come before the subfolders are added, while the last line is still the current folder.
    setCurrentRow(count() - 1);
    // Empty for the root, so a subfolder becomes /work and not //work.
    const QString base = directory_ == QStringLiteral("/") ? QString() : directory_;
    for (const std::string& sub : listSubfolders(directory_.toStdString())) {
        const QString name = QString::fromStdString(sub);
        addLine(name, base + QLatin1Char('/') + name, depth + 1, false);
    }
    emit directoryChanged(directory_);
}

} // namespace veltrax
