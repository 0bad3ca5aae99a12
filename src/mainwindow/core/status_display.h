#pragma once
// The texts and lights of the main window's status tick (every 2 s).

#include <array>
#include <cstdint>
#include <string>

namespace veltrax {

// Counts of one 2 s tick as a rate: halves round to even; "488/sec ".
std::string ratePanelText(int32_t countInTick);

// The LED bar for the groups output in one tick: ALed1..ALed5 and ALed7 light
// above 0, 10, 20, 40, 80 and 120 groups per second (count div 2).
std::array<bool, 6> litSignalLeds(int32_t outputCountInTick);

// "THR: 20 [14]": the threshold in decimal and in two or more hex digits.
std::string thresholdPanelText(int position);

} // namespace veltrax
