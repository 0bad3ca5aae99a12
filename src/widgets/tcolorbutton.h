#pragma once
// A push button with a face and text of chosen colours; the face takes the
// hover colour while the pointer is over the button. Main thread only.

#include <QColor>
#include <QPushButton>

namespace veltrax {

class TColorButton : public QPushButton {
    Q_OBJECT
  public:
    explicit TColorButton(QWidget* parent = nullptr);

    void setForeColor(const QColor& color);
    QColor foreColor() const { return foreColor_; }
    void setBackColor(const QColor& color);
    QColor backColor() const { return backColor_; }
    void setHoverColor(const QColor& color);
    QColor hoverColor() const { return hoverColor_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QColor foreColor_{0, 0, 0};
    QColor backColor_{240, 240, 240};
    QColor hoverColor_{240, 240, 240};
    bool hovered_ = false;
};

} // namespace veltrax
