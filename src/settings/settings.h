#pragma once
// The user's choices kept in "veltrax.ini" from one run to the next, as plain
// values: the windows load them into their controls at start-up and gather
// them again for STOP and closing.
//
// Saving: IniFile f(settingsFilePath(folder)); f.load(); writeSettings(f, v, sep);
// f.save(); loading the old file first keeps its unknown lines and keys.
//
// Main thread only.

#include "base/mode_buttons.h"
#include "settings/ini_file.h"

#include <array>
#include <string>
#include <string_view>

namespace veltrax {

// One hidden filter button and its key in [sdr].
struct ModeKey {
    ModeButton button;
    std::string_view key;
    bool defaultDown;
};

// The nineteen filter keys in the order the windows load them; the switch
// clicks of the loading run in this order.
inline constexpr std::array<ModeKey, ModeButtonCount> ModeKeysInLoadOrder{{
    {sbmodea, "modea", true}, {sbmodec, "modec", true},     {sbsls, "sls", false},
    {sbmodes, "modes", true}, {sballcall, "allcall", true}, {sbrollcall, "rollcall", true},
    {sball, "all", true},     {sbmode1, "mode1", true},     {sbmode2, "mode2", true},
    {sbdmex, "dmex", true},   {sbdmey, "dmey", true},       {sb10, "s10", true},
    {sb14, "s14", true},      {sb19, "s19", true},          {sb23, "s23", true},
    {sb3k1, "3k1", false},    {sb3k2, "3k2", false},        {sb3k3, "3k3", false},
    {sb3k4, "3k4", false},
}};

using ModeButtonStates = std::array<bool, ModeButtonCount>; // indexed by ModeButton

constexpr ModeButtonStates defaultModeButtons() {
    ModeButtonStates down{};
    for (const ModeKey& m : ModeKeysInLoadOrder)
        down[m.button] = m.defaultDown;
    return down;
}

// Every key of the file with its default. The values are as read: threshold
// (10 .. 200), ytspan (5 .. 8), contrast (1 .. 30) and squelch (0 .. 255) are
// held to their ranges by the track bars they are loaded into, not here.
struct SettingsValues {
    // [sdr]
    double gainDb = 24.0;
    bool tunerAgc = true;
    bool rtlAgc = true;
    int threshold = 20;
    int sampleRate = 2000000;
    ModeButtonStates modeButtons = defaultModeButtons();
    bool uvdOnly = false;
    bool thrOn = false;     // "throff"
    bool localTime = false; // "File data": written, never read
    // [form]
    int formLeft = 10;
    int formTop = 10;
    // [dadid]
    int explorerLeft = 100;
    int explorerTop = 100;
    int contrast = 4; // ContrastOverview
    int squelch = 12; // SquelchOverview, key "threshold"
    int ytspan = 8;
    int contrastZoom = 4; // ContrastZoom
    int squelchZoom = 12; // SquelchZoom, key "thresholdz"
    std::string lastDir;  // DataDir; the program's folder when the key is missing
};

// The program's folder (with its trailing "/") followed by "veltrax.ini".
std::string settingsFilePath(const std::string& programFolder);

// Every read key of a loaded file, each missing or malformed one at its
// default; lastdir defaults to programFolder. localtime is not read.
SettingsValues readSettings(const IniFile& file, const std::string& programFolder,
                            char decimalSeparator);

// Every key into the file's text, in the order of the save: a file written
// from scratch holds [sdr], then [form], then [dadid]. Nothing reaches the
// disk until the caller saves the file.
void writeSettings(IniFile& file, const SettingsValues& values, char decimalSeparator);

} // namespace veltrax
