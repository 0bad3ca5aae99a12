#include "explorer/core/raw_log.h"

#include "base/page.h"
#include "base/whole_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

namespace veltrax {

namespace {

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Reads exactly `bytes` bytes of path into dst; what a short file holds is
// already in dst when the error is thrown. A FIFO or device of that name is
// not opened for good: it would block the window or never end.
void readExactly(const std::string& path, void* dst, size_t bytes) {
    int error = 0;
    const int fd = openRegularFile(path, error);
    if (fd < 0) throw std::runtime_error("Cannot open \"" + path + "\": " + fileErrorText(error));
    File f(::fdopen(fd, "rb"), &std::fclose);
    if (!f) {
        error = errno;
        ::close(fd);
        throw std::runtime_error("Cannot open \"" + path + "\": " + fileErrorText(error));
    }
    const size_t got = std::fread(dst, 1, bytes, f.get());
    if (got == bytes) return;
    if (std::ferror(f.get()))
        throw std::runtime_error("Cannot read \"" + path + "\": " + std::strerror(errno));
    throw std::runtime_error("\"" + path + "\" is too short: " + std::to_string(got) +
                             " bytes, a page takes " + std::to_string(bytes));
}

// An 8-bit page: byte j becomes sample j. Read into scratch first, so the stored
// page is replaced only by a file read in full.
void loadLegacyPage(const std::string& path, std::vector<uint8_t>& scratch, Page& page) {
    scratch.resize(LegacyRawLogFileBytes);
    readExactly(path, scratch.data(), scratch.size());
    std::copy(scratch.begin(), scratch.end(), page.begin());
}

// The file systems that are the kernel's views, snap images or memory (tmpfs:
// /run, /dev/shm; gone at the next boot): no place to keep a raw log. "/" is
// kept whatever it is (overlay in a container).
constexpr std::array<std::string_view, 26> PseudoFileSystems{
    "autofs",  "binfmt_misc", "bpf",        "cgroup",     "cgroup2",         "configfs",
    "debugfs", "devpts",      "devtmpfs",   "efivarfs",   "fuse.gvfsd-fuse", "fuse.portal",
    "fusectl", "hugetlbfs",   "mqueue",     "nsfs",       "overlay",         "proc",
    "pstore",  "ramfs",       "rpc_pipefs", "securityfs", "squashfs",        "sysfs",
    "tmpfs",   "tracefs",
};

bool isPseudo(std::string_view type) {
    return std::find(PseudoFileSystems.begin(), PseudoFileSystems.end(), type) !=
           PseudoFileSystems.end();
}

bool isOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

// Mount points write a blank as \040, a tab as \011, a backslash as \134.
std::string unescapeMountPoint(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() && isOctalDigit(s[i + 1]) && isOctalDigit(s[i + 2]) &&
            isOctalDigit(s[i + 3])) {
            out +=
                static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

static_assert(std::endian::native == std::endian::little,
              "raw log pages are written and read as they lie in memory");
static_assert(RawLogFileBytes == PageSamples * 2);
static_assert(LegacyRawLogFileBytes == PageSamples);

// Whole or not at all: a full disk leaves the older file of that number.
void writeRawLogFile(const std::string& path, const uint16_t* page) {
    const std::string_view bytes(reinterpret_cast<const char*>(page), RawLogFileBytes);
    if (const int error = writeWholeFile(path, bytes, FileSync::Unsynced))
        throw std::runtime_error("Cannot write \"" + path + "\": " + fileErrorText(error));
}

std::string rawLogPath(const std::string& folder, int page, const char* extension) {
    return ensureTrailingSlash(folder) + std::to_string(page) + extension;
}

RawLogSaveResult saveRawLogSet(const std::string& folder, const WordRing& pageStore) {
    RawLogSaveResult result;
    for (int i = 0; i < RingPages; ++i) {
        try {
            writeRawLogFile(rawLogPath(folder, i), pageStore.pages[static_cast<size_t>(i)].data());
        } catch (const std::runtime_error& e) {
            if (result.failedPages.empty()) result.firstError = e.what();
            result.failedPages.push_back(i);
        }
    }
    return result;
}

RawLogLoadResult loadRawLogSet(const std::string& folder, WordRing& pageStore,
                               const RawLogProgress& progress) {
    std::vector<uint8_t> scratch;
    for (int i = 0; i < RingPages; ++i) {
        Page& page = pageStore.pages[static_cast<size_t>(i)];
        const std::string biw = rawLogPath(folder, i, ".biw");
        if (fileExists(biw)) {
            readExactly(biw, page.data(), RawLogFileBytes);
            continue;
        }
        const std::string bin = rawLogPath(folder, i, ".bin");
        if (!fileExists(bin)) return {i, false, "BIN FILE NOT FOUND"};
        if (progress) progress("Converting: " + std::to_string(i) + ".bin");
        loadLegacyPage(bin, scratch, page);
    }
    return {RingPages, true, "RAW FILES LOADED"};
}

std::string ensureTrailingSlash(const std::string& path) {
    if (path.empty() || path.back() == '/') return path;
    return path + '/';
}

std::vector<std::string> listSubfolders(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(path, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_directory(typeError)) continue;
        std::string name = it->path().filename().string();
        if (!name.empty() && name.front() != '.') names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> parseMountedVolumes(const std::string& mountsText) {
    std::vector<std::string> points;
    std::istringstream lines(mountsText);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, point, type;
        if (!(fields >> device >> point >> type)) continue;
        point = unescapeMountPoint(point);
        if (point == "/" || !isPseudo(type)) points.push_back(point);
    }
    std::sort(points.begin(), points.end()); // "/" sorts before any other path
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

std::vector<std::string> mountedVolumes(const std::string& mountsFile) {
    std::ifstream in(mountsFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> points = parseMountedVolumes(text.str());
    if (std::find(points.begin(), points.end(), "/") == points.end())
        points.insert(points.begin(), "/");
    return points;
}

} // namespace veltrax
