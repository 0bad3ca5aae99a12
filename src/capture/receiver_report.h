#pragma once
// The report lines that START and the tuning routines write into the list, and
// the gain table rules of START. Pure functions: the window writes the lines.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltrax::report {

// Tuner types 1..5 have names; any other type has an empty one.
std::string tunerName(int tunerType);

std::string started();                              // "Started..."
std::string cannotFind(std::string_view probeName); // "Cannot find <name>."
std::string noDevice();                             // "No RTLSDR device found."
std::string deviceCount(uint32_t n);
std::string deviceStringsFailed(uint32_t index, int r);
std::string deviceStrings(uint32_t index, std::string_view mfr, std::string_view prod,
                          std::string_view serial);
std::string deviceName(std::string_view name);
std::string openFailed(uint32_t index, int r);
std::string deviceOpened(uint64_t handleValue);
std::string tunerTypeFailed(int t);
std::string tunerType(std::string_view name);
std::array<std::string, 2> crystals(uint32_t rtlHz, uint32_t tunerHz);
std::string crystalsFailed(int r);
std::string usbStrings(std::string_view mfr, std::string_view prod, std::string_view serial);
std::string usbStringsFailed(int r);
std::string gainsFailed(int g);
std::string gains(const std::vector<int>& listedTenths);
std::string gainFallback(std::string_view gainDbText);
std::string sampleRate(uint32_t r);
std::string sampleRateFailed(uint32_t r);
std::string freqCorrection(int ppm);
std::string bufferCleared();
std::string bufferFailed(int r);
std::string startedDone(); // "Started ..."
std::string freqSet(uint32_t hz);
std::string cannotSetFreq(int r);
std::string gainLine(int tenthsReported); // "Gain: 22.9 dB"

} // namespace veltrax::report

namespace veltrax {

// Room for every gain step a tuner has (the R820T has 29).
constexpr int MaxTunerGains = 29;

// The gain box's items: entry 1 always, then every non-zero entry 2..count.
std::vector<int> listedGains(const int* tunerGains, int count);

// Item text of one gain step: one decimal, "." as the separator, " dB".
std::string gainItemText(int tenths);

// START's choice among the listed gains for a stored gain in dB.
struct GainChoice {
    int item;      // 0-based item of the gain box to select
    bool fallback; // the stored gain is no listed step
};
// listed must not be empty. The stored gain is searched among the listed steps
// (so the selected item's text is always the gain applied); without a match the
// middle item (count div 2, and the first when that names none) is taken.
GainChoice chooseGainItem(const std::vector<int>& listed, double gainDb);

} // namespace veltrax
