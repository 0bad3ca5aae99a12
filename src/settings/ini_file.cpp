/*
 * Holds an INI file as a list of lines and edits single keys in place, so comments, blank lines
 * and unknown keys survive a save. load fills the list, the read methods parse its lines anew on
 * each lookup, and the write methods change only the list in memory until save writes it out. Call
 * load before changing and saving an existing file, because save replaces the content with the
 * list alone.
 */
#include "settings/ini_file.h"

#include "base/number_text.h"
#include "base/whole_file.h"

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <unistd.h>

namespace veltrax {
namespace {

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Only A to Z are folded, whatever the locale; other bytes must match exactly.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// What one line of the file is; name and value point into the line.
struct ParsedLine {
    // Other covers blank lines, comments and malformed lines; lookups pass over them and save
    // writes them back.
    enum Kind { Other, Section, Key } kind = Other;
    std::string_view name;
    std::string_view value;
};

// Comment signs count only at the start of a line, and the first '=' splits it: "a = b=c ; d"
// gives the name "a" and the value "b=c ; d".
ParsedLine parseLine(std::string_view line) {
    const std::string_view t = trimBlanks(line);
    if (t.empty() || t.front() == ';' || t.front() == '#') return {};
    if (t.front() == '[') {
        const size_t close = t.find(']');
        // An unclosed header is Other, so it does not end the section before it.
        if (close == std::string_view::npos) return {};
        return {ParsedLine::Section, trimBlanks(t.substr(1, close - 1)), {}};
    }
    const size_t eq = t.find('=');
    if (eq == std::string_view::npos) return {};
    const std::string_view name = trimBlanks(t.substr(0, eq));
    if (name.empty()) return {};
    return {ParsedLine::Key, name, trimBlanks(t.substr(eq + 1))};
}

int digitValue(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    // The base decides here: 'a' is 10, valid in base 16 but -1 in base 10.
    return d < base ? d : -1;
}

// Decimal or hexadecimal ("0x", "0X", "$") with an optional sign, held to int32.
bool parseInteger(std::string_view s, int& out) {
    s = trimBlanks(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (s.starts_with("0x") || s.starts_with("0X")) {
        base = 16;
        s.remove_prefix(2);
    } else if (s.starts_with("$")) {
        base = 16;
        s.remove_prefix(1);
    }
    // Rejects an empty value and also a lone sign, "0x" or "$".
    if (s.empty()) return false;
    // 2^31 is the largest magnitude any int32 has; stop before int64 can overflow.
    constexpr int64_t Limit = int64_t(1) << 31;
    int64_t v = 0;
    for (char c : s) {
        const int d = digitValue(c, base);
        if (d < 0) return false;
        v = v * base + d;
        if (v > Limit) return false;
    }
    if (negative) v = -v;
    // Magnitude 2^31 passes the loop for the sake of -2147483648; the positive 2147483648 is
    // refused here.
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = int(v);
    return true;
}

// Digits, signs, an exponent and the given separator only: strtod would also
// take hexadecimal, "inf" and the other separator, which the file never holds.
bool looksLikeNumber(std::string_view s, char separator) {
    // Checks characters, not their order: "1-2" passes and is left to the conversion in
    // readDouble.
    if (s.empty()) return false;
    for (char c : s) {
        const bool ok = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'e' || c == 'E' ||
                        c == separator;
        if (!ok) return false;
    }
    return true;
}

std::runtime_error writeFailure(const std::string& path) {
    return std::runtime_error("Unable to write to " + path);
}

// The file's text; false when it exists but cannot be read (no right to it,
// a folder, FIFO or device of that name, a read error), so that a save cannot
// replace it.
bool readWholeFile(const std::string& path, std::string& all) {
    all.clear();
    int error = 0;
    const int fd = openRegularFile(path, error);
    // A missing file counts as read and empty, so that a first save can create it.
    if (fd < 0) return error == ENOENT;
    bool ok = true;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // Drops what was read so far, so that half a file is not taken for the whole.
        if (n < 0) all.clear(), ok = false;
        if (n <= 0) break;
        all.append(buf, size_t(n));
    }
    ::close(fd);
    return ok;
}

} // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

void IniFile::load() {
    lines_.clear();
    crlf_ = false;
    std::string all;
    unreadable_ = !readWholeFile(path_, all);
    size_t start = 0;
    bool firstEnd = true;
    // A final line end adds no empty line: "a\nb\n" and "a\nb" both give two lines.
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        const bool last = end == std::string::npos;
        if (last) end = all.size();
        std::string line = all.substr(start, end - start);
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr) line.pop_back();
        // The first line end decides how the whole file is written back.
        if (!last && firstEnd) crlf_ = cr, firstEnd = false;
        lines_.push_back(std::move(line));
        start = end + 1;
    }
}

bool IniFile::findSection(std::string_view section, SectionRange& range) const {
    size_t i = 0;
    while (i < lines_.size()) {
        const ParsedLine p = parseLine(lines_[i]);
        if (p.kind == ParsedLine::Section && sameName(p.name, section)) break;
        ++i;
    }
    if (i == lines_.size()) return false;
    range.header = i;
    range.end = i + 1;
    while (range.end < lines_.size() && parseLine(lines_[range.end]).kind != ParsedLine::Section)
        ++range.end;
    return true;
}

// The first of duplicate keys wins. The value found points into lines_, so it must be used before
// that line changes.
bool IniFile::findKey(std::string_view section, std::string_view key, KeyLine& found) const {
    SectionRange range{};
    if (!findSection(section, range)) return false;
    for (size_t i = range.header + 1; i < range.end; ++i) {
        const ParsedLine p = parseLine(lines_[i]);
        if (p.kind == ParsedLine::Key && sameName(p.name, key)) {
            found = {i, p.value};
            return true;
        }
    }
    return false;
}

// A value that is no integer or does not fit int32 gives the default too; it is not clamped.
int IniFile::readInteger(std::string_view section, std::string_view key, int def) const {
    KeyLine k{};
    int v = 0;
    return findKey(section, key, k) && parseInteger(k.value, v) ? v : def;
}

// Any integer other than 0 is true; words such as "true" give the default.
bool IniFile::readBool(std::string_view section, std::string_view key, bool def) const {
    KeyLine k{};
    int v = 0;
    return findKey(section, key, k) && parseInteger(k.value, v) ? v != 0 : def;
}

// The separator must be the one used for writing: "49,6" read with '.' gives the default.
double IniFile::readDouble(std::string_view section, std::string_view key, double def,
                           char separator) const {
    KeyLine k{};
    if (!findKey(section, key, k) || !looksLikeNumber(k.value, separator)) return def;
    try {
        return textToDouble(k.value, separator);
    } catch (const std::invalid_argument&) {
        return def;
    }
}

// A key that is present but empty gives an empty string, not the default.
std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view def) const {
    KeyLine k{};
    return std::string(findKey(section, key, k) ? k.value : def);
}

void IniFile::writeInteger(std::string_view section, std::string_view key, int value) {
    writeValue(section, key, std::to_string(value));
}

void IniFile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeValue(section, key, value ? "1" : "0");
}

void IniFile::writeDouble(std::string_view section, std::string_view key, double value,
                          char separator) {
    writeValue(section, key, shortestNumberText(value, separator));
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    // Cut at the first line break, since the rest would be read as a line of its own at the next
    // load.
    writeValue(section, key, value.substr(0, value.find_first_of("\r\n")));
}

void IniFile::writeValue(std::string_view section, std::string_view key, std::string_view value) {
    KeyLine k{};
    if (findKey(section, key, k)) {
        std::string& line = lines_[k.line];
        // Keeps the file's spelling of the key, but not the blanks around '='. The new text is
        // complete before the assignment, which matters because the parsed name points into the
        // old line.
        line = std::string(parseLine(line).name) + "=" + std::string(value);
        return;
    }
    std::string newLine = std::string(key) + "=" + std::string(value);
    SectionRange range{};
    if (findSection(section, range)) {
        insertKey(range, std::move(newLine));
        return;
    }
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::move(newLine));
}

// After the section's last key line, so blank lines and comments that close
// the section stay in front of the next one; right after the header when the
// section holds no key yet.
void IniFile::insertKey(const SectionRange& range, std::string line) {
    // With the header at 3, keys at 4 and 5 and a blank line at 6, the new key goes in at 6 and
    // the blank line moves down.
    size_t at = range.header + 1;
    for (size_t i = range.header + 1; i < range.end; ++i)
        if (parseLine(lines_[i]).kind == ParsedLine::Key) at = i + 1;
    lines_.insert(lines_.begin() + std::ptrdiff_t(at), std::move(line));
}

// Every line gets the same end, including the last, so mixed line ends come out uniform.
std::string IniFile::text() const {
    const char* eol = crlf_ ? "\r\n" : "\n";
    std::string out;
    for (const std::string& line : lines_)
        out += line + eol;
    return out;
}

void IniFile::save() const {
    // Lines of a file that could not be read would be lost with it.
    if (unreadable_ || writeWholeFile(path_, text(), FileSync::Synced) != 0)
        throw writeFailure(path_);
}

} // namespace veltrax
