#pragma once
// A status bar of text panels side by side, each in a sunken frame; the last
// panel reaches to the right edge. Main thread only.

#include <QString>
#include <QWidget>

#include <vector>

namespace veltrax {

class TStatusBar : public QWidget {
    Q_OBJECT
  public:
    explicit TStatusBar(QWidget* parent = nullptr);

    // One width in pixels per panel; the last panel's width is whatever is left.
    // Texts of panels that remain are kept.
    void setPanelWidths(std::vector<int> widthsPx);
    int panelCount() const { return static_cast<int>(widths_.size()); }

    // Texts of panels that do not exist are ignored (set) or empty (read).
    void setPanelText(int index, const QString& text);
    QString panelText(int index) const;

    // Where panel index lies in the bar, frame included; empty if it does not exist.
    QRect panelRect(int index) const;
    // The part of panel index that its text is drawn in; text beyond it is cut.
    QRect textRect(int index) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<int> widths_;
    std::vector<QString> texts_;
};

} // namespace veltrax
