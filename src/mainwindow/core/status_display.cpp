/*
 * Turns one tick's counts and the threshold position into panel texts and LED states, keeping
 * nothing between calls.
 */
#include "mainwindow/core/status_display.h"

#include "base/number_text.h"

#include <cstdio>

namespace veltrax {

std::string ratePanelText(int32_t countInTick) {
    // 5 counts are 2.5, shown as 2; 7 are 3.5, shown as 4.
    return std::to_string(roundHalfEven(countInTick / 2.0)) + "/sec ";
}

std::array<bool, 6> litSignalLeds(int32_t outputCountInTick) {
    // Integer division: 21 counts give 10, so the second LED needs 22.
    const int32_t perSecond = outputCountInTick / 2;
    constexpr int32_t above[6] = {0, 10, 20, 40, 80, 120};
    std::array<bool, 6> lit{};
    for (size_t i = 0; i < lit.size(); ++i)
        lit[i] = perSecond > above[i];
    return lit;
}

std::string thresholdPanelText(int position) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "THR: %d [%02X]", position, static_cast<unsigned>(position));
    return buf;
}

} // namespace veltrax
