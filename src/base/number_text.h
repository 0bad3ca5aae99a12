#pragma once
// Small helpers shared by the receiver routines and the windows: the version
// text, the decimal-separator conversions and the number forms of the report lines.

#include <string>
#include <string_view>

namespace veltrax {

// The decimal separator of the system's number format (LC_NUMERIC).
char systemDecimalSeparator();

// Every occurrence of the system's separator becomes "." / every "." becomes it.
std::string LocalToDot(std::string_view text, char localSeparator = systemDecimalSeparator());
std::string DotToLocal(std::string_view text, char localSeparator = systemDecimalSeparator());

// The shortest general form of a number (up to 15 significant digits, no
// trailing zeros): 24 -> "24", 22.9 -> "22.9"; written with the given separator.
std::string shortestNumberText(double value, char separator = systemDecimalSeparator());

// A number written with the given separator into a double; throws
// std::invalid_argument("'<text>' is not a valid floating point value")
// when the text is no number (blanks around it are allowed).
double textToDouble(std::string_view text, char separator = systemDecimalSeparator());

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4),
// whatever rounding mode the floating-point environment is in.
long roundHalfEven(double value);

// S preceded by "0"s up to Width characters; a longer S stays whole, never cut
// (PadZeros("123", 5) -> "00123", PadZeros("123456", 5) -> "123456").
std::string PadZeros(std::string_view s, int width);

// N full stops; empty for N of 0 or less.
std::string DotString(int n);

// "V major.minor.release.build" of the version the program was built with.
std::string GetVersionString();

} // namespace veltrax
