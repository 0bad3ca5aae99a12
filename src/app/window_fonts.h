#pragma once
// The fonts the windows ask for by name. Both windows are laid out in pixels
// for Tahoma, "OCR A Extended", Arial and "Courier New"; Debian has fonts of
// the same metrics for all four, but fontconfig finds only the last two by
// those names. Main thread, once the QApplication exists and before any
// window is made.

#include <QStringList>

#include <span>

namespace veltrax {

// One font that the windows name, and where this system gets it from.
struct WindowFont {
    const char* family;                 // the name the controls ask for
    std::span<const char* const> files; // registered unless the system already has the family
    const char* alias;   // a family of the same metrics to use in its place; nullptr: none
    const char* twin;    // the family of the same metrics the controls should get
    const char* package; // the Debian package that provides it
};

// Registers the files and aliases; returns one line for each font that the
// controls still do not get (they fall back to the system's default font).
QStringList registerFonts(std::span<const WindowFont> fonts);

// The windows' fonts; each one missing is named on standard error, with the
// package that provides it. Returns the lines written.
QStringList registerWindowFonts();

} // namespace veltrax
