// Raw log sets on disk: save and reload, 8-bit pages, a missing page, short
// and unwritable files, writes that fail part way, FIFOs and devices, and the
// folder chooser's listings.

#include "explorer/core/raw_log.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace veltrax {
namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;
using test_support::writeTextFile;

// Page p of makeRing(seed): sample j is a value of sample j + 31 p of one
// stream, so every page differs, all 16 bits are used (byte order shows),
// and a ring takes one pass over a page plus 20 copies.
constexpr int PageShift = 31;

uint16_t sampleOf(int seed, int p, int j) {
    return static_cast<uint16_t>(static_cast<unsigned>(seed) * 40503u +
                                 static_cast<unsigned>(j + PageShift * p) * 257u);
}

std::unique_ptr<WordRing> makeRing(int seed) {
    std::vector<uint16_t> stream(PageSamples + PageShift * RingPages);
    for (size_t n = 0; n < stream.size(); ++n)
        stream[n] = sampleOf(seed, 0, static_cast<int>(n));
    auto ring = std::make_unique<WordRing>();
    for (int p = 0; p < RingPages; ++p) {
        const auto from = stream.begin() + PageShift * p;
        std::copy(from, from + PageSamples, ring->pages[static_cast<size_t>(p)].begin());
    }
    return ring;
}

bool pageIs(const WordRing& ring, int p, int seed) {
    for (int j = 0; j < PageSamples; j += 997)
        if (ring.pages[static_cast<size_t>(p)][static_cast<size_t>(j)] != sampleOf(seed, p, j))
            return false;
    return true;
}

std::string bytes(size_t n, uint8_t first) {
    std::string s(n, '\0');
    for (size_t j = 0; j < n; ++j)
        s[j] = static_cast<char>(static_cast<uint8_t>(first + j * 13));
    return s;
}

struct RawLogSet : ::testing::Test {
    TempFolder folder{"veltrax-rawlog"};
    std::string dir = folder.path() + "/";
    std::unique_ptr<WordRing> saved = makeRing(1);
    std::unique_ptr<WordRing> target = makeRing(2); // what the ring held before the load

    void saveAll() { ASSERT_TRUE(saveRawLogSet(dir, *saved).complete()); }
};

TEST_F(RawLogSet, ASavedSetReloadsToTheSameRing) {
    const RawLogSaveResult s = saveRawLogSet(folder.path(), *saved); // without the "/"
    EXPECT_TRUE(s.complete());
    EXPECT_EQ(s.pagesSaved(), 20);
    for (int i = 0; i < RingPages; ++i)
        EXPECT_EQ(fs::file_size(dir + std::to_string(i) + ".biw"), 2048000u) << i;
    // Little-endian on disk: the first two bytes of 0.biw are sample 0's low, then high byte.
    const std::string head = test_support::readTextFile(dir + "0.biw").substr(0, 2);
    EXPECT_EQ(static_cast<uint8_t>(head[0]), sampleOf(1, 0, 0) & 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(head[1]), sampleOf(1, 0, 0) >> 8);

    const RawLogLoadResult r = loadRawLogSet(dir, *target);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.pagesLoaded, 20);
    EXPECT_EQ(r.message, "RAW FILES LOADED");
    EXPECT_TRUE(target->pages == saved->pages);
}

TEST_F(RawLogSet, ABinPageEqualsItsBytesAndNoBiwIsWritten) {
    saveAll();
    fs::remove(dir + "7.biw");
    const std::string legacy = bytes(1024000, 3);
    writeTextFile(dir + "7.bin", legacy);
    std::vector<std::string> messages;
    const RawLogLoadResult r =
        loadRawLogSet(dir, *target, [&](const std::string& m) { messages.push_back(m); });
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(messages, std::vector<std::string>{"Converting: 7.bin"});
    int differing = 0;
    for (size_t j = 0; j < PageSamples; ++j)
        differing += target->pages[7][j] != static_cast<uint8_t>(legacy[j]);
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(pageIs(*target, 6, 1) && pageIs(*target, 8, 1));
    EXPECT_FALSE(fs::exists(dir + "7.biw"));
}

TEST_F(RawLogSet, ABiwIsPreferredAndLongFilesAreReadUpToTheirForm) {
    saveAll();
    writeTextFile(dir + "3.bin", bytes(1024000, 9)); // beside 3.biw: not read
    fs::remove(dir + "4.biw");
    writeTextFile(dir + "4.bin", bytes(1024000, 5) + "tail");
    fs::resize_file(dir + "5.biw", 2048000 + 100);
    EXPECT_TRUE(loadRawLogSet(dir, *target).complete);
    EXPECT_TRUE(pageIs(*target, 3, 1));
    EXPECT_EQ(target->pages[4][1], static_cast<uint8_t>(5 + 13));
    EXPECT_TRUE(pageIs(*target, 5, 1));
}

TEST_F(RawLogSet, AMissingPageStopsTheLoadAndLeavesTheRest) {
    saveAll();
    fs::remove(dir + "12.biw");
    const RawLogLoadResult r = loadRawLogSet(dir, *target);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.pagesLoaded, 12);
    EXPECT_EQ(r.message, "BIN FILE NOT FOUND");
    for (int p = 0; p < RingPages; ++p)
        EXPECT_TRUE(pageIs(*target, p, p < 12 ? 1 : 2)) << p;
}

TEST_F(RawLogSet, AnEmptyFolderFindsNothing) {
    const RawLogLoadResult r = loadRawLogSet(dir + "gone/", *target);
    EXPECT_EQ(r.pagesLoaded, 0);
    EXPECT_EQ(r.message, "BIN FILE NOT FOUND");
    EXPECT_TRUE(pageIs(*target, 0, 2));
}

TEST_F(RawLogSet, ShortOrUnreadableFilesStopWithAnErrorNamingTheFile) {
    const struct {
        const char* name;  // the faulty file of page 9
        size_t size;       // its length; 0: a folder of that name
        bool page9Touched; // a short .biw is read as far as it goes
    } rows[] = {
        {"9.biw", 2000000, true}, // 48,000 bytes short
        {"9.bin", 1023999, false},
        {"9.biw", 0, false},
    };
    for (const auto& r : rows) {
        saveAll();
        fs::remove(dir + "9.biw");
        target = makeRing(2);
        if (r.size == 0)
            fs::create_directory(dir + r.name);
        else
            writeTextFile(dir + r.name, bytes(r.size, 1));
        try {
            loadRawLogSet(dir, *target);
            ADD_FAILURE() << r.name << " " << r.size << " loaded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(dir + r.name), std::string::npos) << e.what();
        }
        for (int p = 0; p < RingPages; ++p) {
            if (p == 9) continue;
            EXPECT_TRUE(pageIs(*target, p, p < 9 ? 1 : 2)) << r.name << " page " << p;
        }
        EXPECT_EQ(target->pages[9][0] != sampleOf(2, 9, 0), r.page9Touched) << r.name;
        EXPECT_EQ(target->pages[9][PageSamples - 1], sampleOf(2, 9, PageSamples - 1)) << r.name;
        fs::remove_all(dir + r.name);
    }
}

TEST_F(RawLogSet, AnUnwritableFileIsSkippedAndReported) {
    fs::create_directory(dir + "5.biw"); // root may write anywhere, but not into a folder
    fs::create_directory(dir + "17.biw");
    const RawLogSaveResult s = saveRawLogSet(dir, *saved);
    EXPECT_FALSE(s.complete());
    EXPECT_EQ(s.failedPages, (std::vector<int>{5, 17}));
    EXPECT_EQ(s.pagesSaved(), 18);
    EXPECT_NE(s.firstError.find(dir + "5.biw"), std::string::npos) << s.firstError;
    EXPECT_EQ(fs::file_size(dir + "6.biw"), 2048000u);
    EXPECT_EQ(fs::file_size(dir + "19.biw"), 2048000u);
}

// A write that fails part way, as on a full disk: the file size limit stops
// every write at 4,096 bytes (the 2,048,000 of a page never fit).
class FileSizeLimit {
  public:
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit small = saved_;
        small.rlim_cur = 4096;
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(RawLogSet, AFailedWriteKeepsTheOlderFiles) {
    saveAll();
    std::vector<std::string> error;
    RawLogSaveResult s;
    {
        FileSizeLimit full;
        try {
            writeRawLogFile(dir + "3.biw", target->pages[3].data()); // the decoder's writer
        } catch (const std::runtime_error& e) {
            error.push_back(e.what());
        }
        s = saveRawLogSet(dir, *target);
    }
    ASSERT_EQ(error.size(), 1u) << "the write did not fail";
    EXPECT_EQ(error[0], "Cannot write \"" + dir + "3.biw\": File too large");
    EXPECT_EQ(s.pagesSaved(), 0);
    EXPECT_EQ(s.firstError, "Cannot write \"" + dir + "0.biw\": File too large");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 20)
        << "a temporary file was left";
    EXPECT_TRUE(loadRawLogSet(dir, *target).complete);
    EXPECT_TRUE(target->pages == saved->pages);
}

// A FIFO or device named like a page file is neither read nor replaced, and
// never waited on: opening a FIFO waits for a writer (the alarm ends such a
// wait), /dev/zero would read as a page of zeros, and a save through a link
// to it must not put a file in its place.
TEST_F(RawLogSet, SpecialFilesAreNeitherReadNorWritten) {
    // {the special file's name, true: a FIFO, false: a link to /dev/zero}
    const struct {
        const char* name;
        bool fifo;
    } rows[] = {{"9.biw", true}, {"9.bin", true}, {"9.biw", false}};
    saveAll();
    for (const auto& r : rows) {
        fs::remove(dir + "9.biw");
        const std::string path = dir + r.name;
        if (r.fifo)
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        else
            fs::create_symlink("/dev/zero", path);
        const auto loadAndSave = [&] {
            alarm(5);
            const std::string refused = "\"" + path + "\": not a regular file";
            try {
                loadRawLogSet(dir, *target);
                std::exit(2);
            } catch (const std::runtime_error& e) {
                if (e.what() != "Cannot open " + refused) std::exit(3);
            }
            try {
                writeRawLogFile(path, saved->pages[9].data());
                std::exit(4);
            } catch (const std::runtime_error& e) {
                if (e.what() != "Cannot write " + refused) std::exit(5);
            }
            std::exit(0);
        };
        EXPECT_EXIT(loadAndSave(), ::testing::ExitedWithCode(0), "") << r.name;
        EXPECT_EQ(fs::symlink_status(path).type(),
                  r.fifo ? fs::file_type::fifo : fs::file_type::symlink);
        fs::remove(path);
    }
}

TEST(RawLogFolders, TrailingSlashAndFileNames) {
    const struct {
        const char *path, *slashed;
    } rows[] = {{"/data", "/data/"}, {"/data/", "/data/"}, {"/", "/"}, {"", ""}};
    for (const auto& r : rows)
        EXPECT_EQ(ensureTrailingSlash(r.path), r.slashed);
    EXPECT_EQ(rawLogPath("/data", 19), "/data/19.biw");
    EXPECT_EQ(rawLogPath("/data/", 0, ".bin"), "/data/0.bin");
}

TEST(RawLogFolders, SubfoldersOnlySorted) {
    TempFolder folder{"veltrax-folders"};
    const std::string d = folder.path() + "/";
    for (const char* name : {"zulu", "Alpha", "mike", ".hidden", "b c"})
        fs::create_directory(d + name);
    writeTextFile(d + "0.biw", "not a folder");
    fs::create_directory_symlink(d + "mike", d + "link");
    EXPECT_EQ(listSubfolders(folder.path()),
              (std::vector<std::string>{"Alpha", "b c", "link", "mike", "zulu"}));
    EXPECT_TRUE(listSubfolders(d + "gone").empty());
}

TEST(RawLogFolders, MountedVolumesKeepRealFileSystemsAndRoot) {
    const std::string mounts = "overlay / overlay rw,relatime 0 0\n"
                               "proc /proc proc rw 0 0\n"
                               "sysfs /sys sysfs rw 0 0\n"
                               "tmpfs /dev/shm tmpfs rw 0 0\n"
                               "devpts /dev/pts devpts rw 0 0\n"
                               "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                               "/dev/sda2 /home ext4 rw 0 0\n"
                               "/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n"
                               "/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
                               "/dev/sda1 /boot/efi vfat rw 0 0\n"
                               "/dev/sda2 /home ext4 rw 0 0\n"
                               "short line\n";
    EXPECT_EQ(parseMountedVolumes(mounts),
              (std::vector<std::string>{"/", "/boot/efi", "/home", "/media/usb stick"}));

    TempFolder folder{"veltrax-mounts"};
    writeTextFile(folder.path() + "/mounts", "/dev/sda2 /home ext4 rw 0 0\n");
    EXPECT_EQ(mountedVolumes(folder.path() + "/mounts"), (std::vector<std::string>{"/", "/home"}));
    EXPECT_EQ(mountedVolumes(folder.path() + "/none").front(), "/");
    const std::vector<std::string> real = mountedVolumes();
    ASSERT_FALSE(real.empty());
    EXPECT_EQ(real.front(), "/");
}

} // namespace
} // namespace veltrax
