/*
 * Two independent helpers for the command line that keep no state. One reduces the raw text to an
 * echo without quotes, the other searches the already split arguments for a switch.
 */
#include "settings/command_line.h"

namespace veltrax {

std::string argumentEcho(std::string_view commandLine) {
    std::string s(commandLine);
    const size_t q = s.find('"');
    if (q != std::string::npos) {
        // Drop what follows the first quote up to (not including) the next one.
        const size_t close = s.find('"', q + 1);
        // The quotes themselves go in the loop below: "C:\a b\x.exe" -tcp becomes "" -tcp here and
        // -tcp at the end.
        s.erase(q + 1, close == std::string::npos ? std::string::npos : close - (q + 1));
    }
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '"') out += c;
    // Taken as unsigned, since bytes above 127 could otherwise be negative and be trimmed as
    // blanks.
    auto trimmed = [](unsigned char c) { return c <= ' '; };
    size_t b = 0, e = out.size();
    while (b < e && trimmed(static_cast<unsigned char>(out[b])))
        ++b;
    while (e > b && trimmed(static_cast<unsigned char>(out[e - 1])))
        --e;
    return out.substr(b, e - b);
}

bool switchGiven(const std::vector<std::string>& arguments, std::string_view name) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // The length test comes first, so a[0] and each a[j + 1] below exist.
        if (a.size() != name.size() + 1 || (a[0] != '-' && a[0] != '/')) continue;
        bool same = true;
        for (size_t j = 0; j < name.size() && same; ++j)
            same = lower(a[j + 1]) == lower(name[j]);
        if (same) return true;
    }
    return false;
}

} // namespace veltrax
