#pragma once
// Raw log files: one page as exactly 2,048,000 bytes of little-endian 16-bit
// magnitudes, no header, named "<page number>.biw". An older form, ".bin",
// holds the same page as 1,024,000 bytes of 8 bits each; it is only read.
//
//   raw log set: 0.biw .. 19.biw in one folder, file i = stored page i
//   (a load takes "i.biw", else "i.bin", for each i on its own)
//
// Main thread only; every call blocks on the file system (40 MB for a set).

#include "base/page.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace veltrax {

constexpr int RawLogFileBytes = 2048000;
constexpr int LegacyRawLogFileBytes = 1024000;

// Creates or replaces path with the page, whole or not at all (whole_file.h:
// on a full disk the older file of that name stays as it was); throws
// std::runtime_error naming the file and the system's error when it cannot
// be written whole. Used by the decoder's raw log and the explorer's save.
void writeRawLogFile(const std::string& path, const uint16_t* page);

// The set's file names: folder (with or without its trailing "/") + "7.biw".
std::string rawLogPath(const std::string& folder, int page, const char* extension = ".biw");

// Writes stored page i to folder/i.biw for i = 0..19. A file that cannot be
// written is given up (nothing is left open) and the next one tried.
struct RawLogSaveResult {
    std::vector<int> failedPages; // in index order
    std::string firstError;       // the system's words for the first failure
    int pagesSaved() const { return RingPages - static_cast<int>(failedPages.size()); }
    bool complete() const { return failedPages.empty(); }
};
RawLogSaveResult saveRawLogSet(const std::string& folder, const WordRing& pageStore);

// Called with "Converting: 7.bin" before an 8-bit page is read, so that the
// window can show it (and let its messages run).
using RawLogProgress = std::function<void(const std::string& message)>;

struct RawLogLoadResult {
    int pagesLoaded = 0;   // pages 0 .. pagesLoaded - 1 were replaced
    bool complete = false; // all 20: "RAW FILES LOADED"
    std::string message;   // "RAW FILES LOADED" or "BIN FILE NOT FOUND"
};
// Reads the set into the page store, page by page: i.biw, else i.bin, else the load
// stops with "BIN FILE NOT FOUND" (pages from i on keep what they held). A
// file that cannot be opened or read (a folder, FIFO or device of that name
// too: it is never waited on), or is shorter than its form, stops the load
// with std::runtime_error naming the file: the pages before it stay
// replaced, a short .biw leaves its page partly replaced, a .bin replaces its
// page only when read in full. Bytes past a form's size are ignored.
RawLogLoadResult loadRawLogSet(const std::string& folder, WordRing& pageStore,
                               const RawLogProgress& progress = {});

// ---- The folder chooser ----

// "/data" -> "/data/"; a path ending in "/" stays. An empty path stays empty
// (file names then name the working folder).
std::string ensureTrailingSlash(const std::string& path);

// The names of the folders in path (links to folders included), sorted byte
// by byte. Hidden folders (".cache") are left out, as a file manager does; a
// path that cannot be listed gives none.
std::vector<std::string> listSubfolders(const std::string& path);

// The mount points a user can keep data on, "/" first, then the others
// sorted: the lines of /proc/self/mounts whose file system is not one of the
// kernel's views (proc, sysfs, cgroup, devpts, tmpfs, ...). "/" is always kept.
std::vector<std::string> mountedVolumes(const std::string& mountsFile = "/proc/self/mounts");
// The same from the text of such a file ("device mount-point type options 0 0"
// a line, blanks in names written as \040).
std::vector<std::string> parseMountedVolumes(const std::string& mountsText);

} // namespace veltrax
