#pragma once
// The folder chooser's folder list: the chain of folders from "/" down to the
// current one, each a step further in, then the current folder's subfolders
// one more step in. A double click (or Enter) on a line makes that folder the
// current one, as the file dialogs of the old desktop did. Main thread only;
// every change of folder lists it from the disk.
//
//   /
//     work
//       data        <- current (selected)
//         day1
//         day2

#include <QListWidget>
#include <QString>

namespace veltrax {

class DirectoryListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit DirectoryListBox(QWidget* parent = nullptr);

    // Goes to path; a folder that has gone is replaced by its nearest parent
    // that still exists ("/" at the last).
    void setDirectory(const QString& path);
    // Absolute, without a trailing "/" (but "/" itself).
    const QString& directory() const { return directory_; }

  signals:
    void directoryChanged(const QString& path);

  private:
    void addLine(const QString& name, const QString& path, int depth, bool open);

    QString directory_;
};

} // namespace veltrax
