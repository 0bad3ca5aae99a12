#pragma once
// The settings file in the INI layout, read once and written back whole.
//
//   ; lines the program does not know stay as they are, in place
//   [sdr]               <- section names match without regard to case
//   Gain = 49.6         <- blanks around names and values do not count
//   threshold=20
//
// Reading never fails: a missing or unreadable file reads as empty, a missing
// key or a value of the wrong form gives the caller's default. Writes change
// the text in memory; save() puts the whole text into the file at once, so a
// failed save leaves the old file as it was. A file that exists but could not
// be read, or may not be written, is never replaced: its save fails.
//
// Main thread only; load() and save() block on the file system.

#include <string>
#include <string_view>
#include <vector>

namespace veltrax {

class IniFile {
  public:
    explicit IniFile(std::string path);

    const std::string& path() const { return path_; }

    // Reads the file into memory, replacing what was there. A file that
    // exists but cannot be read reads as empty and makes save() fail.
    void load();

    // Decimal, or hexadecimal behind "0x", "0X" or "$"; an optional sign.
    // Text that is no integer, or one outside -2^31 .. 2^31-1, gives def.
    int readInteger(std::string_view section, std::string_view key, int def) const;
    // An integer as above, any value but 0 meaning true; no integer gives def.
    bool readBool(std::string_view section, std::string_view key, bool def) const;
    // A number written with the given decimal separator; an empty value or
    // text that is no number gives def.
    double readDouble(std::string_view section, std::string_view key, double def,
                      char separator) const;
    // The value as written (blanks around it dropped); a missing key gives
    // def, an empty value gives empty text.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view def) const;

    // A key already there keeps its line and its spelling and gets the new
    // value (the first of repeated keys); a new key goes after the last key
    // line of its section, a new section to the end of the text.
    void writeInteger(std::string_view section, std::string_view key, int value);
    void writeBool(std::string_view section, std::string_view key, bool value); // "1" / "0"
    // General form, up to 15 significant digits: 24.0 -> "24", 49.6 -> "49,6".
    void writeDouble(std::string_view section, std::string_view key, double value, char separator);
    // A line holds one value: the text is cut at its first line break.
    void writeString(std::string_view section, std::string_view key, std::string_view value);

    // The text save() would write: every line followed by the file's own line
    // end (CR LF when the loaded file used it, else LF).
    std::string text() const;

    // Writes text() whole (whole_file.h): a temporary file beside the
    // target, synced and renamed over it; a link stays a link and its target
    // is replaced. Throws std::runtime_error "Unable to write to <path>" on
    // any failure, when the file is one the user may not write, and when the
    // last load() could not read it; the old file is untouched and no
    // temporary file is left behind.
    void save() const;

  private:
    struct KeyLine {
        size_t line; // index into lines_
        std::string_view value;
    };
    // Where the first section of that name begins and ends: [header+1, end).
    struct SectionRange {
        size_t header;
        size_t end;
    };

    bool findSection(std::string_view section, SectionRange& range) const;
    bool findKey(std::string_view section, std::string_view key, KeyLine& found) const;
    void writeValue(std::string_view section, std::string_view key, std::string_view value);
    void insertKey(const SectionRange& range, std::string line);

    std::string path_;
    std::vector<std::string> lines_; // without their line ends
    bool crlf_ = false;
    bool unreadable_ = false; // set by load()
};

} // namespace veltrax
