#pragma once
// Frequency entry on the keyboard, in kHz: digits shift in from the right as on
// a pocket calculator; Enter (or a seventh digit) tunes to what the read-out
// shows, Esc abandons the entry.

#include "mainwindow/core/frequency_readout.h"

#include <cstdint>
#include <optional>

namespace veltrax {

// The read-out as the entry sees it.
struct KeypadState {
    ReadoutDigits digits{'1', '0', '3', '0', '0', '0', '0'}; // Label1 .. Label7
    int KeyDigits = 0;  // digits typed in the entry; 0: no entry
    bool white = false; // digits white while an entry is open, else lime
};

// What one key press asks of the window.
struct KeypadAction {
    bool consumed = false;        // the key goes no further
    std::optional<uint32_t> tune; // set Frequency and tune to it
    bool focusToList = false;
};

// The frequency the seven digits show; blanks in Label3..Label7 become "0".
uint32_t ReadDisplayFrequency(ReadoutDigits& digits);

// One key press: key is the character typed (13 Enter, 27 Esc). Nothing
// happens while the receiver is not running. frequency is the tuned one (Esc
// shows it again).
KeypadAction FormKeyPress(KeypadState& s, char key, bool running, uint32_t frequency);

} // namespace veltrax
