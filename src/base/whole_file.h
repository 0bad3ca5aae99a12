#pragma once
// Files the program keeps: written whole or not at all, and read only when
// they are plain files.
//
//   path --(symbolic links followed)--> target
//   target.tmp-XXXXXX beside it: all bytes (synced) --rename--> target
//
// A failed write (a full disk, a file or folder the user may not write, a
// FIFO, device or folder where the file should be) leaves the target as it
// was and no temporary file behind. A link stays a link: its target is
// replaced, and a link to nothing yet gets its target made.
//
// Used by the settings file and the raw log files, on the main thread; every
// call blocks on the file system.

#include <string>
#include <string_view>

namespace veltrax {

// The failure of a name that is no plain file: no errno says it.
constexpr int NotRegularFile = -1;

// The failure in words: the system's for an errno ("No space left on
// device"), "not a regular file" for NotRegularFile.
std::string fileErrorText(int error);

// Whether the bytes reach the disk before the rename: the settings are, so
// that they survive a crash; raw log pages are not, since a sync of a
// 2,048,000-byte page can take the decoder's whole time for a buffer on slow
// media (a full disk is still met by the write, before the rename).
enum class FileSync { Synced, Unsynced };

// 0, or the failure: an errno or NotRegularFile. A file that is already
// there keeps its permissions; a new one gets rw-r--r--.
int writeWholeFile(const std::string& path, std::string_view bytes, FileSync sync);

// Appends bytes to path (made when missing), all of them or none: a write
// that stops part way (a full disk) cuts the file back to where it ended.
// 0, or the failure's errno; openFailed tells a failed open from a failed write.
int appendWhole(const std::string& path, std::string_view bytes, bool& openFailed);

// A descriptor open for reading, or -1 with error set (ENOENT when nothing
// has that name). A FIFO or device is never opened for good, so the call
// never waits for a writer or a device.
int openRegularFile(const std::string& path, int& error);

} // namespace veltrax
