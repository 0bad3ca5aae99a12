#pragma once
// The start-up form: never shown; its creation runs the late start-up once the
// main window and the explorer exist.

#include <QWidget>

class QStyle;

namespace veltrax {

class TForm1;
class Tfosis;

class TfoInit : public QWidget {
    Q_OBJECT
  public:
    TfoInit(TForm1& form1, Tfosis& fosis);

  private:
    void FormCreate();

    TForm1& Form1;
    Tfosis& fosis;
};

// The application style with the hint delay of 250 ms; set before any window
// exists, since a change of style later resets the windows' palettes.
QStyle* makeHintStyle();

// Hints: font "OCR A Extended" 10 pt on aqua, shown for 3,000 ms.
void installHintWindow(QWidget* root);

} // namespace veltrax
