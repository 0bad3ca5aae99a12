#pragma once
// The list: a read-only text of short lines that only grows at the end and
// loses lines at the top. It draws just the lines in view, so adding a line
// costs no text layout (the general text edit lays out every line it gets,
// about 0.2 ms for a list line).

#include <QAbstractScrollArea>
#include <QStringList>

namespace veltrax {

class TMemo : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit TMemo(QWidget* parent = nullptr);

    void appendLine(const QString& line);
    void removeFirstLines(int n);
    int lineCount() const { return static_cast<int>(lines_.size()); }
    const QString& line(int i) const { return lines_[i]; }
    // The whole text, lines joined by "\n".
    QString toPlainText() const { return lines_.join(QLatin1Char('\n')); }
    // Shows the last line from its beginning.
    void scrollToLastLine();
    bool isReadOnly() const { return true; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void updateScrollBars();
    int lineHeight() const;

    QStringList lines_;
    int widestChars_ = 0;
};

} // namespace veltrax
