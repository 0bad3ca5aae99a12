#include "base/whole_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrax {
namespace {

// The kernel gives up after 40 links in a row, with ELOOP; so do we.
constexpr int MaxLinks = 40;

// "/a/b.ini" -> "/a/", "/b.ini" -> "/", "b.ini" -> "" (the working folder).
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name a write lands on: links followed to their end, a relative link
// read from its own folder. A name that does not exist is its own target.
int followLinks(std::string path, std::string& target) {
    for (int hops = 0; hops <= MaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = path;
            return 0;
        }
        char to[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), to, sizeof to);
        if (n < 0) return errno;
        if (size_t(n) == sizeof to) return ENAMETOOLONG;
        const std::string link(to, size_t(n));
        path = !link.empty() && link.front() == '/' ? link : folderOf(path) + link;
    }
    return ELOOP;
}

// What the replacement takes over from the file it replaces.
struct Kept {
    bool exists = false;
    mode_t mode = 0644; // a new file: rw-r--r-- (mkstemp alone gives rw-------)
    uid_t owner = 0;
    gid_t group = 0;
};

// A rename needs only the folder's permission, so it would replace a file
// the user may not write: opening the file for writing asks its own. Nothing
// but a plain file is replaced (a FIFO would block that open, a device or a
// folder is no file of ours).
int probeTarget(const std::string& target, Kept& kept) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISREG(st.st_mode)) return NotRegularFile;
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno;
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular) return NotRegularFile;
    kept = {true, mode_t(st.st_mode & 07777), st.st_uid, st.st_gid};
    return 0;
}

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        bytes.remove_prefix(size_t(n));
    }
    return 0;
}

// Owner first: a change of owner clears the set-user-ID bits of the mode.
// Only root can hand a file to its old owner; anyone else's replacement is
// their own, as a file they create is.
int fillTemporary(int fd, std::string_view bytes, const Kept& kept, FileSync sync) {
    if (kept.exists && ::geteuid() == 0 && ::fchown(fd, kept.owner, kept.group) != 0) return errno;
    if (::fchmod(fd, kept.mode) != 0) return errno;
    if (const int error = writeAll(fd, bytes)) return error;
    if (sync == FileSync::Unsynced) return 0;
    // Some file systems report a full disk only here.
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Makes the rename itself survive a crash. The new file is already in place,
// so a failure here is no failure of the write.
void syncFolder(const std::string& path) {
    const std::string folder = folderOf(path);
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::string fileErrorText(int error) {
    return error == NotRegularFile ? std::string("not a regular file") : std::strerror(error);
}

int writeWholeFile(const std::string& path, std::string_view bytes, FileSync sync) {
    std::string target;
    if (const int error = followLinks(path, target)) return error;
    Kept kept;
    if (const int error = probeTarget(target, kept)) return error;
    std::string temp = target + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    int error = fillTemporary(fd, bytes, kept, sync);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return error;
    }
    if (sync == FileSync::Synced) syncFolder(target);
    return 0;
}

int appendWhole(const std::string& path, std::string_view bytes, bool& openFailed) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    openFailed = fd < 0;
    if (fd < 0) return errno;
    struct stat before {};
    const bool sized = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
    int error = writeAll(fd, bytes);
    // Back to the last whole append: what the file held before this one.
    if (error != 0 && sized && ::ftruncate(fd, before.st_size) != 0) {
        // nothing more to mend; the failure of the write is what counts
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

int openRegularFile(const std::string& path, int& error) {
    struct stat st {};
    // Looked at first, so that a device is never opened at all.
    if (::stat(path.c_str(), &st) != 0) {
        error = errno;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = NotRegularFile;
        return -1;
    }
    // Should a FIFO take the name meanwhile, O_NONBLOCK keeps the open from
    // waiting for a writer; a plain file's reads ignore it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = NotRegularFile;
        return -1;
    }
    error = 0;
    return fd;
}

} // namespace veltrax
