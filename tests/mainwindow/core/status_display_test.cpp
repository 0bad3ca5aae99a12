// The status tick's rates, LED bar and threshold panel.

#include "mainwindow/core/status_display.h"

#include <gtest/gtest.h>

namespace veltrax {
namespace {

TEST(StatusDisplay, RatesRoundHalvesToEven) {
    // The count is halved for the per-second rate and exact halves go to the even neighbour. 977 /
    // 2 = 488.5 and 975 / 2 = 487.5 both give 488, and 1 / 2 = 0.5 gives 0. Rounding halves up
    // would show 489 and 1.
    const struct {
        int32_t count;
        const char* text;
    } rows[] = {{977, "488/sec "}, {975, "488/sec "}, {976, "488/sec "}, {3, "2/sec "},
                {1, "0/sec "},     {2, "1/sec "},     {0, "0/sec "}};
    for (const auto& r : rows)
        EXPECT_EQ(ratePanelText(r.count), r.text) << r.count;
}

TEST(StatusDisplay, LedBarThresholds) {
    using L = std::array<bool, 6>;
    const struct {
        int32_t groups; // in one tick
        // The counts sit on both sides of the steps: 21 groups still light one LED, 22 light two.
        L lit;          // ALed1..ALed5, ALed7
    } rows[] = {
        {1, {0, 0, 0, 0, 0, 0}},   {2, {1, 0, 0, 0, 0, 0}},   {3, {1, 0, 0, 0, 0, 0}},
        {21, {1, 0, 0, 0, 0, 0}},  {22, {1, 1, 0, 0, 0, 0}},  {42, {1, 1, 1, 0, 0, 0}},
        {82, {1, 1, 1, 1, 0, 0}},  {161, {1, 1, 1, 1, 0, 0}}, {162, {1, 1, 1, 1, 1, 0}},
        {241, {1, 1, 1, 1, 1, 0}}, {242, {1, 1, 1, 1, 1, 1}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(litSignalLeds(r.groups), r.lit) << r.groups;
}

TEST(StatusDisplay, ThresholdPanel) {
    // The value is followed by its hexadecimal form, padded to two digits: 10 is 0A.
    EXPECT_EQ(thresholdPanelText(20), "THR: 20 [14]");
    EXPECT_EQ(thresholdPanelText(10), "THR: 10 [0A]");
    EXPECT_EQ(thresholdPanelText(200), "THR: 200 [C8]");
}

} // namespace
} // namespace veltrax
