// The settings keys: defaults, the filter key table, the value forms of each
// key and the order of a file written from scratch.

#include "settings/settings.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace veltrax {
namespace {

namespace fs = std::filesystem;

// Handed to readSettings as the program folder, where it becomes lastDir if the file has no such
// key. It is only text here: the tests read and write under the temp folder.
constexpr const char* ProgramFolder = "/opt/veltrax/";

// Fixture shared by the tests below. SetUp works out the paths but writes nothing, so a test that
// calls load without writeFile starts from a missing file.
class SettingsTest : public ::testing::Test {
  protected:
    // The slash matters: the file name is joined straight to the folder text, so dir_ has to end
    // in one, as "/opt/veltrax/" does.
    void SetUp() override {
        dir_ = folder_.path() + "/";
        path_ = settingsFilePath(dir_);
    }

    void writeFile(const std::string& text) const { test_support::writeTextFile(path_, text); }
    std::string readFile() const { return test_support::readTextFile(path_); }
    // Runs one text through the whole path from disk to values. A new IniFile per call keeps keys
    // of an earlier text out, which the tests that call this in a loop rely on. The separator is
    // the decimal sign used for the gain.
    SettingsValues readText(const std::string& text, char separator = '.') const {
        writeFile(text);
        IniFile f(path_);
        f.load();
        return readSettings(f, ProgramFolder, separator);
    }

    test_support::TempFolder folder_{"veltrax-settings"};
    std::string dir_;
    std::string path_;
};

TEST_F(SettingsTest, FilePathIsBesideTheProgram) {
    EXPECT_EQ(settingsFilePath("/opt/veltrax/"), "/opt/veltrax/veltrax.ini");
    EXPECT_EQ(path_, dir_ + "veltrax.ini");
}

TEST_F(SettingsTest, NoFileGivesDefaults) {
    IniFile f(path_);
    // Loading a missing file has to leave f usable and without keys, so that each lookup below
    // falls back to its default.
    f.load();
    const SettingsValues v = readSettings(f, ProgramFolder, '.');
    EXPECT_DOUBLE_EQ(v.gainDb, 24.0);
    EXPECT_TRUE(v.tunerAgc);
    EXPECT_TRUE(v.rtlAgc);
    EXPECT_EQ(v.threshold, 20);
    EXPECT_EQ(v.sampleRate, 2000000);
    EXPECT_EQ(v.formLeft, 10);
    EXPECT_EQ(v.formTop, 10);
    EXPECT_EQ(v.explorerLeft, 100);
    EXPECT_EQ(v.explorerTop, 100);
    EXPECT_EQ(v.contrast, 4);
    EXPECT_EQ(v.squelch, 12);
    EXPECT_EQ(v.ytspan, 8);
    EXPECT_EQ(v.contrastZoom, 4);
    EXPECT_EQ(v.squelchZoom, 12);
    EXPECT_EQ(v.lastDir, ProgramFolder);
    EXPECT_FALSE(v.uvdOnly);
    EXPECT_FALSE(v.thrOn);
    EXPECT_FALSE(v.localTime);
    // Every filter on except "SLS" and the four second-column "3K" switches.
    for (unsigned b = 0; b < ModeButtonCount; ++b) {
        // Five of the 19 buttons start off, so a default of plain "all on" or "all off" fails
        // here.
        const bool off = b == sbsls || b == sb3k1 || b == sb3k2 || b == sb3k3 || b == sb3k4;
        EXPECT_EQ(v.modeButtons[b], !off) << "button " << b;
    }
}

TEST_F(SettingsTest, EachFilterKeyMovesItsOwnButton) {
    // {key, button it sets}
    const struct {
        const char* key;
        ModeButton button;
    } rows[] = {
        {"modea", sbmodea}, {"modec", sbmodec},     {"sls", sbsls},
        {"modes", sbmodes}, {"allcall", sballcall}, {"rollcall", sbrollcall},
        {"all", sball},     {"mode1", sbmode1},     {"mode2", sbmode2},
        {"dmex", sbdmex},   {"dmey", sbdmey},       {"s10", sb10},
        {"s14", sb14},      {"s19", sb19},          {"s23", sb23},
        {"3k1", sb3k1},     {"3k2", sb3k2},         {"3k3", sb3k3},
        {"3k4", sb3k4},
    };
    // Stops the build when a button is added without a row for its key. It compares counts only,
    // so a button listed twice is left to the reader.
    static_assert(std::size(rows) == ModeButtonCount);
    const ModeButtonStates defaults = defaultModeButtons();
    for (const auto& r : rows) {
        // The opposite of the default is written, because a key that was never read would
        // otherwise pass. "modea" is on by default and gets 0; "sls" is off and gets 1.
        const bool flipped = !defaults[r.button];
        // The section is in capitals here and in small letters in the next test, so both spellings
        // have to be found.
        const SettingsValues v =
            readText(std::string("[SDR]\n") + r.key + "=" + (flipped ? "1" : "0") + "\n");
        // Checking the whole array also catches a key wired to another button: its own slot would
        // stay at the default and the other one would flip.
        for (unsigned b = 0; b < ModeButtonCount; ++b)
            EXPECT_EQ(v.modeButtons[b], b == r.button ? flipped : defaults[b]) << r.key;
    }
}

TEST_F(SettingsTest, ValuesAreReadUnclamped) {
    // The same key name means different values in different sections: threshold under [sdr] is
    // v.threshold, under [dadid] it is v.squelch, and left and top are split the same way. Numbers
    // may be hexadecimal with either prefix: $1E8480 is 2000000 and 0x20 is 32.
    const SettingsValues v = readText("[sdr]\ngain=49.6\ntuneragc=0\nrtlagc=0\nthreshold=5\n"
                                      "samplerate=$1E8480\nuvdonly=1\nthroff=1\nlocaltime=1\n"
                                      "[form]\nleft=-20\ntop=0x20\n"
                                      "[dadid]\nleft=300\ntop=400\ncontrast=50\nthreshold=300\n"
                                      "ytspan=3\ncontrastz=7\nthresholdz=9\nlastdir=/data/\n");
    EXPECT_DOUBLE_EQ(v.gainDb, 49.6);
    EXPECT_FALSE(v.tunerAgc);
    EXPECT_FALSE(v.rtlAgc);
    EXPECT_EQ(v.threshold, 5); // the track bar holds it to 10
    EXPECT_EQ(v.sampleRate, 2000000);
    EXPECT_TRUE(v.uvdOnly);
    // Despite its name, the key "throff" set to 1 turns thrOn on.
    EXPECT_TRUE(v.thrOn);
    EXPECT_FALSE(v.localTime); // written only: "File data" always starts off
    EXPECT_EQ(v.formLeft, -20);
    EXPECT_EQ(v.formTop, 32);
    EXPECT_EQ(v.explorerLeft, 300);
    EXPECT_EQ(v.explorerTop, 400);
    EXPECT_EQ(v.contrast, 50); // the track bar holds it to 30
    EXPECT_EQ(v.squelch, 300);
    EXPECT_EQ(v.ytspan, 3); // the track bar holds it to 5
    EXPECT_EQ(v.contrastZoom, 7);
    EXPECT_EQ(v.squelchZoom, 9);
    EXPECT_EQ(v.lastDir, "/data/");
}

// Text that is no number gives the default, whichever way that default points: "yes" leaves
// tunerAgc on and thrOn off. A flag that is a number is on for 2, -1 and $FF alike. An empty gain
// falls back to 24, but an empty lastdir is a value of its own and stays empty instead of becoming
// the program folder.
TEST_F(SettingsTest, BadValuesGiveTheKeysDefault) {
    // {file, check of the values read}
    const struct {
        const char* file;
        // Decides whether "49,6" is a number: with ',' it reads as 49.6, with '.' it is bad text
        // and gives 24.
        char separator;
        // A plain function pointer, so the lambdas in the table can capture nothing and judge only
        // the values passed in.
        bool (*holds)(const SettingsValues&);
    } rows[] = {
        {"[sdr]\ntuneragc=yes\nrtlagc=true\n", '.',
         [](const SettingsValues& v) { return v.tunerAgc && v.rtlAgc; }},
        {"[sdr]\nuvdonly=true\nthroff=yes\nsls=on\n", '.',
         [](const SettingsValues& v) { return !v.uvdOnly && !v.thrOn && !v.modeButtons[sbsls]; }},
        {"[sdr]\nuvdonly=2\nthroff=-1\nsls=$FF\n", '.',
         [](const SettingsValues& v) { return v.uvdOnly && v.thrOn && v.modeButtons[sbsls]; }},
        {"[sdr]\ngain=49,6\n", '.', [](const SettingsValues& v) { return v.gainDb == 24.0; }},
        {"[sdr]\ngain=49,6\n", ',', [](const SettingsValues& v) { return v.gainDb == 49.6; }},
        {"[sdr]\ngain=\n", '.', [](const SettingsValues& v) { return v.gainDb == 24.0; }},
        {"[sdr]\nthreshold=twenty\nsamplerate=2e6\n", '.',
         [](const SettingsValues& v) { return v.threshold == 20 && v.sampleRate == 2000000; }},
        {"[dadid]\nlastdir=\n", '.', [](const SettingsValues& v) { return v.lastDir.empty(); }},
        {"[dadid]\nytspan=\ncontrast=4.5\n", '.',
         [](const SettingsValues& v) { return v.ytspan == 8 && v.contrast == 4; }},
        // A key in the wrong section is no key of this one.
        {"[form]\ngain=30\n[sdr]\nleft=1\n", '.',
         [](const SettingsValues& v) { return v.gainDb == 24.0 && v.formLeft == 10; }},
    };
    for (const auto& r : rows)
        EXPECT_TRUE(r.holds(readText(r.file, r.separator))) << r.file;
}

TEST_F(SettingsTest, FileFromScratchHasTheSaveOrder) {
    SettingsValues v;
    // The other members keep the values they are built with, which are the defaults in the text
    // below. This one depends on the program folder, so it is set by hand.
    v.lastDir = ProgramFolder;
    IniFile f(path_);
    f.load();
    writeSettings(f, v, '.');
    f.save();
    // Compares the whole file, so a new, renamed or moved key must be changed here too. The gain
    // is written as "24", without a decimal part.
    EXPECT_EQ(readFile(), "[sdr]\nthreshold=20\ngain=24\ntuneragc=1\nrtlagc=1\n"
                          "samplerate=2000000\nmodea=1\nmodec=1\nsls=0\nall=1\nmodes=1\n"
                          "allcall=1\nrollcall=1\nmode1=1\nmode2=1\ndmex=1\ndmey=1\ns10=1\n"
                          "s14=1\ns19=1\ns23=1\n3k1=0\n3k2=0\n3k3=0\n3k4=0\nlocaltime=0\n"
                          "uvdonly=0\nthroff=0\n"
                          "[form]\nleft=10\ntop=10\n"
                          "[dadid]\nleft=100\ntop=100\ncontrast=4\nthreshold=12\nytspan=8\n"
                          "contrastz=4\nthresholdz=12\nlastdir=/opt/veltrax/\n");
}

TEST_F(SettingsTest, SaveIntoAnOldFileKeepsItsLines) {
    // Mixes capitals, a comment, an unknown key, a blank line and spaces around "=", each of which
    // the checks below follow into the saved file.
    writeFile("; my settings\n[DADID]\nLastDir=/old/\nmine=1\n\n[sdr]\nGAIN = 10\n");
    SettingsValues v;
    v.gainDb = 49.6;
    v.lastDir = "/new/";
    v.localTime = true;
    v.modeButtons[sb19] = false;
    IniFile f(path_);
    f.load();
    writeSettings(f, v, ',');
    f.save();
    const std::string text = readFile();
    // rfind from position 0 tests for a prefix. LastDir is updated in place with its spelling
    // kept, and the first key the section lacked, left, goes after its last line.
    EXPECT_EQ(text.rfind("; my settings\n[DADID]\nLastDir=/new/\nmine=1\nleft=100\n", 0), 0u);
    // Added keys stop before the blank line that parts the sections. GAIN keeps its place and
    // spelling but loses its spaces, and threshold follows it, although a new file puts threshold
    // first.
    EXPECT_NE(text.find("contrastz=4\nthresholdz=12\n\n[sdr]\nGAIN=49,6\nthreshold=20\n"),
              std::string::npos);
    EXPECT_NE(text.find("s19=0\n"), std::string::npos);
    EXPECT_NE(text.find("localtime=1\n"), std::string::npos);
    // A section the old file lacked is added at the end with its keys.
    EXPECT_TRUE(text.ends_with("\n[form]\nleft=10\ntop=10\n")) << text;

    // A second IniFile shows what reached the disk, not what f still holds. It must be read with
    // ',' too, or "49,6" would give the default gain.
    IniFile again(path_);
    again.load();
    const SettingsValues back = readSettings(again, ProgramFolder, ',');
    EXPECT_DOUBLE_EQ(back.gainDb, 49.6);
    EXPECT_EQ(back.lastDir, "/new/");
    EXPECT_EQ(back.modeButtons, v.modeButtons);
}

TEST_F(SettingsTest, EveryValueSurvivesARoundTrip) {
    SettingsValues v;
    v.gainDb = 22.9;
    v.tunerAgc = false;
    v.threshold = 150;
    v.formLeft = -5;
    v.formTop = 700;
    v.uvdOnly = v.thrOn = true;
    // Turns on buttons 0, 3, 6 and so on up to 18, seven of 19, a pattern that differs from the
    // defaults.
    for (unsigned b = 0; b < ModeButtonCount; ++b)
        v.modeButtons[b] = b % 3 == 0;
    v.explorerLeft = 1200;
    v.explorerTop = 33;
    v.contrast = 30;
    v.squelch = 255;
    v.ytspan = 5;
    v.contrastZoom = 1;
    // Zero is a real value here and must not come back as the default, 12.
    v.squelchZoom = 0;
    v.lastDir = "/home/user/captures/";
    IniFile f(path_);
    writeSettings(f, v, '.');
    f.save();
    IniFile again(path_);
    again.load();
    const SettingsValues back = readSettings(again, ProgramFolder, '.');
    // 22.9 has no exact binary form; this comparison allows the last few bits to differ after the
    // trip through text.
    EXPECT_DOUBLE_EQ(back.gainDb, v.gainDb);
    EXPECT_EQ(back.tunerAgc, v.tunerAgc);
    EXPECT_EQ(back.rtlAgc, v.rtlAgc);
    EXPECT_EQ(back.threshold, v.threshold);
    EXPECT_EQ(back.formLeft, v.formLeft);
    EXPECT_EQ(back.formTop, v.formTop);
    EXPECT_EQ(back.uvdOnly, v.uvdOnly);
    EXPECT_EQ(back.thrOn, v.thrOn);
    EXPECT_EQ(back.modeButtons, v.modeButtons);
    EXPECT_EQ(back.explorerLeft, v.explorerLeft);
    EXPECT_EQ(back.explorerTop, v.explorerTop);
    EXPECT_EQ(back.contrast, v.contrast);
    EXPECT_EQ(back.squelch, v.squelch);
    EXPECT_EQ(back.ytspan, v.ytspan);
    EXPECT_EQ(back.contrastZoom, v.contrastZoom);
    EXPECT_EQ(back.squelchZoom, v.squelchZoom);
    EXPECT_EQ(back.lastDir, v.lastDir);
}

} // namespace
} // namespace veltrax
