/*
 * Turns the results of opening, configuring and tuning the receiver into report lines, and settles
 * which gain steps are listed and which one is selected. Nothing is kept between calls: codes and
 * values come in, and finished text or an index goes back to the caller. Gains travel as integer
 * tenths of a dB and become decimals only when text is made. chooseGainItem returns a position in
 * the list it was given, so that list must be the one listedGains produced for the gain box.
 */
#include "capture/receiver_report.h"

#include "base/number_text.h"

#include <cstdio>

namespace veltrax::report {
namespace {

constexpr char DQ = '"';

// The copy into std::string gives the + a string operand; a char and a string_view cannot be
// joined directly.
std::string quoted(std::string_view s) {
    return DQ + std::string(s) + DQ;
}

// long long takes negative int codes as well as the full uint32_t range, so 4294967295 is printed
// as it is and not as -1.
std::string n(long long v) {
    return std::to_string(v);
}

std::string mfrProdSer(std::string_view mfr, std::string_view prod, std::string_view serial) {
    return "Mfr:" + quoted(mfr) + "; Prod:" + quoted(prod) + "; Ser" + DQ + ":" +
           std::string(serial) + DQ;
}

} // namespace

std::string tunerName(int tunerType) {
    switch (tunerType) {
    case 1:
        return "Elonics E4000";
    case 2:
        return "FC0012";
    case 3:
        return "FC0013";
    case 4:
        return "FC2580";
    case 5:
        return "Rafael R820T";
    default:
        return {};
    }
}

std::string started() {
    return "Started...";
}
std::string cannotFind(std::string_view probeName) {
    return "Cannot find " + std::string(probeName) + ".";
}
std::string noDevice() {
    return "No RTLSDR device found.";
}
std::string deviceCount(uint32_t c) {
    return n(c) + " RTLSDR device(s) found.";
}
std::string deviceStringsFailed(uint32_t index, int r) {
    return "Index:" + n(index) + "; Cannot read device info:" + n(r);
}
std::string deviceStrings(uint32_t index, std::string_view mfr, std::string_view prod,
                          std::string_view serial) {
    return "Index:" + n(index) + ";  " + mfrProdSer(mfr, prod, serial);
}
std::string deviceName(std::string_view name) {
    return "Device:" + quoted(name);
}
std::string openFailed(uint32_t index, int r) {
    return "Device:" + n(index) + "; Cannot open:" + n(r);
}
// Goes round n(), whose signed parameter would print a handle above 2^63 - 1 as a negative number.
std::string deviceOpened(uint64_t handleValue) {
    return "Device opened: " + quoted(std::to_string(handleValue));
}
std::string tunerTypeFailed(int t) {
    return "Cannot read tuner type:" + n(t);
}
std::string tunerType(std::string_view name) {
    return "Tuner type: " + quoted(name);
}
std::array<std::string, 2> crystals(uint32_t rtlHz, uint32_t tunerHz) {
    return {"RTL Xtal Freq:   " + quoted(n(rtlHz) + " Hz"),
            "TUNER Xtal Freq: " + quoted(n(tunerHz) + " Hz")};
}
std::string crystalsFailed(int r) {
    return "Cannot read XTAL freqs:" + n(r);
}
std::string usbStrings(std::string_view mfr, std::string_view prod, std::string_view serial) {
    return mfrProdSer(mfr, prod, serial);
}
std::string usbStringsFailed(int r) {
    return "Cannot read device info:" + n(r);
}
std::string gainsFailed(int g) {
    return "Cannot read tuner gains:" + n(g);
}
// Prints the raw tenths, not dB: {0, 9, 14} gives "Gains: 0,9,14". An empty list leaves just the
// prefix.
std::string gains(const std::vector<int>& listedTenths) {
    std::string s = "Gains: ";
    for (size_t i = 0; i < listedTenths.size(); ++i) {
        if (i > 0) s += ',';
        s += n(listedTenths[i]);
    }
    return s;
}
std::string gainFallback(std::string_view gainDbText) {
    return "Cannot find gain. Gain adjusted to: " + std::string(gainDbText) + " dB";
}
std::string sampleRate(uint32_t r) {
    return "Sample rate: " + n(r) + " S/s";
}
std::string sampleRateFailed(uint32_t r) {
    return "Cannot read sample rate:" + n(r);
}
std::string freqCorrection(int ppm) {
    return "Freq correction: " + n(ppm) + " ppm";
}
std::string bufferCleared() {
    return "Buffer cleared";
}
std::string bufferFailed(int r) {
    return "Cannot clear buffer" + n(r);
}
std::string startedDone() {
    return "Started ...";
}
std::string freqSet(uint32_t hz) {
    return "Freq set: " + quoted(n(hz) + " Hz");
}
std::string cannotSetFreq(int r) {
    return "Cannot set freq:" + n(r);
}
// Dividing by 10.0 keeps the tenth; 229 / 10 in integers would lose the .9.
std::string gainLine(int tenthsReported) {
    return "Gain: " + LocalToDot(shortestNumberText(tenthsReported / 10.0)) + " dB";
}

} // namespace veltrax::report

namespace veltrax {

// A first step of 0 is kept as a real 0 dB setting, while later zeros are dropped: {0, 9, 0, 14}
// becomes {0, 9, 14}. Positions after a dropped zero therefore differ from those in tunerGains.
std::vector<int> listedGains(const int* tunerGains, int count) {
    std::vector<int> listed;
    if (count <= 0) return listed;
    listed.push_back(tunerGains[0]);
    for (int i = 1; i < count; ++i)
        if (tunerGains[i] != 0) listed.push_back(tunerGains[i]);
    return listed;
}

// snprintf writes the decimal separator of the C locale, hence the LocalToDot step. 32 bytes hold
// any int: the longest result is "-214748364.8".
std::string gainItemText(int tenths) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", tenths / 10.0);
    return LocalToDot(buf) + " dB";
}

// Compares whole tenths, because a product such as 22.9 * 10.0 need not be exactly 229. The first
// of equal steps wins. Without a match, 29 steps give middle 14 and item 13, and a single step
// gives item 0.
GainChoice chooseGainItem(const std::vector<int>& listed, double gainDb) {
    const long target = roundHalfEven(gainDb * 10.0);
    for (size_t k = 0; k < listed.size(); ++k)
        if (listed[k] == target) return {static_cast<int>(k), false};
    const int middle = static_cast<int>(listed.size() / 2);
    return {middle > 0 ? middle - 1 : 0, true};
}

} // namespace veltrax
