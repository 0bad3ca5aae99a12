/*
 * Writes the list log through short-lived descriptors: one call empties the file, the other joins
 * the lines into one buffer and hands it to appendWhole, and both turn a system error into an
 * exception.
 */
#include "mainwindow/core/list_log.h"

#include "base/whole_file.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace veltrax {
namespace {

[[noreturn]] void fail(const char* what, const std::string& path, int err) {
    throw std::runtime_error(std::string(what) + " \"" + path + "\". " + std::strerror(err));
}

} // namespace

void createListLog(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) fail("Cannot create file", path, errno);
    // A failed close counts as a failed creation too.
    if (::close(fd) != 0) fail("Cannot create file", path, errno);
}

void appendListLog(const std::string& path, const std::vector<std::string>& lines,
                   bool extraLineEnd) {
    std::string bytes;
    for (const std::string& l : lines)
        bytes += l + "\r\n";
    if (extraLineEnd) bytes += "\r\n";
    bool openFailed = false;
    // A nonzero result is the error number; openFailed only selects which message is thrown.
    if (const int error = appendWhole(path, bytes, openFailed))
        fail(openFailed ? "Cannot open file" : "Cannot write file", path, error);
}

} // namespace veltrax
