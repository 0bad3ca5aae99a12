/*
 * Moves the user's choices between an IniFile's text in memory and a SettingsValues. Reading
 * starts from the struct's defaults and hands each one to the file as the fallback, so a missing
 * or malformed key leaves its field at the default. Writing sets the keys one by one in a fixed
 * order, which shows only for keys the file lacks, because a key already there keeps its line. The
 * caller has to load the file before either direction and save it after writing. Both directions
 * need the same decimal separator.
 */
#include "settings/settings.h"

namespace veltrax {
namespace {

constexpr std::string_view Sdr = "sdr";
constexpr std::string_view Form = "form";
constexpr std::string_view Dadid = "dadid";

// The save writes "all" right after "sls"; the load reads it after "rollcall".
constexpr std::array<ModeButton, ModeButtonCount> ModeSaveOrder{
    sbmodea, sbmodec, sbsls, sball, sbmodes, sballcall, sbrollcall, sbmode1, sbmode2, sbdmex,
    sbdmey,  sb10,    sb14,  sb19,  sb23,    sb3k1,     sb3k2,      sb3k3,   sb3k4,
};

// Searches by button because the table stands in load order and can't be indexed by ModeButton. A
// button without an entry would give an empty key; every button in ModeSaveOrder has one.
std::string_view modeKey(ModeButton b) {
    for (const ModeKey& m : ModeKeysInLoadOrder)
        if (m.button == b) return m.key;
    return {};
}

void readSdr(const IniFile& f, SettingsValues& v, char separator) {
    v.gainDb = f.readDouble(Sdr, "gain", v.gainDb, separator);
    v.tunerAgc = f.readBool(Sdr, "tuneragc", v.tunerAgc);
    v.rtlAgc = f.readBool(Sdr, "rtlagc", v.rtlAgc);
    v.threshold = f.readInteger(Sdr, "threshold", v.threshold);
    v.sampleRate = f.readInteger(Sdr, "samplerate", v.sampleRate);
}

void readExplorer(const IniFile& f, SettingsValues& v) {
    v.explorerLeft = f.readInteger(Dadid, "left", v.explorerLeft);
    v.explorerTop = f.readInteger(Dadid, "top", v.explorerTop);
    v.contrast = f.readInteger(Dadid, "contrast", v.contrast);
    // [sdr] has a "threshold" key too, read into v.threshold; only the section keeps the two
    // apart.
    v.squelch = f.readInteger(Dadid, "threshold", v.squelch);
    v.ytspan = f.readInteger(Dadid, "ytspan", v.ytspan);
    v.contrastZoom = f.readInteger(Dadid, "contrastz", v.contrastZoom);
    v.squelchZoom = f.readInteger(Dadid, "thresholdz", v.squelchZoom);
    v.lastDir = f.readString(Dadid, "lastdir", v.lastDir);
}

void writeSdr(IniFile& f, const SettingsValues& v, char separator) {
    f.writeInteger(Sdr, "threshold", v.threshold);
    // With ',' as separator 49.6 is stored as "49,6", which reads back only with ',' again.
    f.writeDouble(Sdr, "gain", v.gainDb, separator);
    f.writeBool(Sdr, "tuneragc", v.tunerAgc);
    f.writeBool(Sdr, "rtlagc", v.rtlAgc);
    f.writeInteger(Sdr, "samplerate", v.sampleRate);
}

void writeExplorer(IniFile& f, const SettingsValues& v) {
    f.writeInteger(Dadid, "left", v.explorerLeft);
    f.writeInteger(Dadid, "top", v.explorerTop);
    f.writeInteger(Dadid, "contrast", v.contrast);
    f.writeInteger(Dadid, "threshold", v.squelch);
    f.writeInteger(Dadid, "ytspan", v.ytspan);
    f.writeInteger(Dadid, "contrastz", v.contrastZoom);
    f.writeInteger(Dadid, "thresholdz", v.squelchZoom);
    f.writeString(Dadid, "lastdir", v.lastDir);
}

} // namespace

// Adds no separator: "/opt/app/" gives "/opt/app/veltrax.ini", but "/opt/app" would give
// "/opt/appveltrax.ini".
std::string settingsFilePath(const std::string& programFolder) {
    return programFolder + "veltrax.ini";
}

SettingsValues readSettings(const IniFile& file, const std::string& programFolder,
                            char decimalSeparator) {
    SettingsValues v;
    // Must come before readExplorer(), which passes this value as the fallback for "lastdir".
    v.lastDir = programFolder;
    readSdr(file, v, decimalSeparator);
    v.formLeft = file.readInteger(Form, "left", v.formLeft);
    v.formTop = file.readInteger(Form, "top", v.formTop);
    for (const ModeKey& m : ModeKeysInLoadOrder)
        v.modeButtons[m.button] = file.readBool(Sdr, m.key, m.defaultDown);
    v.uvdOnly = file.readBool(Sdr, "uvdonly", v.uvdOnly);
    // Not inverted despite the key's name: "throff=1" sets thrOn to true.
    v.thrOn = file.readBool(Sdr, "throff", v.thrOn);
    readExplorer(file, v);
    return v;
}

void writeSettings(IniFile& file, const SettingsValues& values, char decimalSeparator) {
    writeSdr(file, values, decimalSeparator);
    file.writeInteger(Form, "left", values.formLeft);
    file.writeInteger(Form, "top", values.formTop);
    for (ModeButton b : ModeSaveOrder)
        file.writeBool(Sdr, modeKey(b), values.modeButtons[b]);
    writeExplorer(file, values);
    // In a new file these last three keys still land inside [sdr], as a new key goes after the
    // last key line of its section, not at the end of the text.
    file.writeBool(Sdr, "localtime", values.localTime);
    file.writeBool(Sdr, "uvdonly", values.uvdOnly);
    file.writeBool(Sdr, "throff", values.thrOn);
}

} // namespace veltrax
