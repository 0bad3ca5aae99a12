#pragma once
// The program's start order: the windows in creation order over one receiver
// library and one capture hand-over, both living as long as the process.

#include "decoder/decoder_types.h"

#include <QStringList>

#include <memory>

namespace veltrax {

class CaptureHandOver;
class ReceiverLibrary;
class TForm1;
class Tfosis;
class TfoInit;

class Program {
  public:
    // Needs a QApplication. Creates Form1, then fosis, then foInit.
    Program(ReceiverLibrary& library, CaptureHandOver& handOver,
            const AltitudeCodeTable& altitudeTable, const QStringList& arguments);
    ~Program();

    TForm1& form1() { return *Form1; }
    Tfosis& explorer() { return *fosis; }
    // Shows the main window and runs the message loop until the program ends.
    int exec();

  private:
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<Tfosis> fosis;
    std::unique_ptr<TfoInit> foInit;
};

// Masks every floating-point exception for the run: a division by zero gives
// an infinity, an invalid operation a not-a-number.
void maskFloatingPointExceptions();

// The Mode C codes of 0 to 60,000 ft, built during static initialisation
// (after the floating-point exceptions are masked), before any window exists.
const AltitudeCodeTable& programAltitudeCodeTable();

// The process entry.
int ProgramMain(int argc, char** argv);

} // namespace veltrax
