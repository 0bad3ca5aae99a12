// The list log's append on a disk that runs full: the system's reason in the
// report, and a file that never ends in a cut line.

#include "mainwindow/core/list_log.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>

#include <sys/resource.h>

namespace veltrax {
namespace {

std::string appendError(const std::string& path, const std::vector<std::string>& lines) {
    try {
        appendListLog(path, lines, true);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(ListLog, AppendsEachLineWithCrLfAndAnEmptyLineAtTheEnd) {
    test_support::TempFolder folder;
    const std::string path = folder.path() + "/log.txt";
    createListLog(path);
    appendListLog(path, {"one", "two"}, false);
    appendListLog(path, {"three"}, true);
    EXPECT_EQ(test_support::readTextFile(path), "one\r\ntwo\r\nthree\r\n\r\n");
}

TEST(ListLog, AFullDiskIsReportedWithItsReason) {
    EXPECT_EQ(appendError("/dev/full", {"line"}),
              "Cannot write file \"/dev/full\". No space left on device");
}

// The file size limit stands in for a disk that runs full part way through
// the append: the system takes some bytes of it, then refuses the rest.
TEST(ListLog, AnAppendThatRunsOutOfSpaceLeavesTheFileAsItWas) {
    test_support::TempFolder folder;
    const std::string path = folder.path() + "/log.txt";
    const std::string before = "kept line\r\n";
    test_support::writeTextFile(path, before);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = before.size() + 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = appendError(path, {std::string(40, 'x'), std::string(40, 'y')});
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(error, "Cannot write file \"" + path + "\". File too large");
    EXPECT_EQ(test_support::readTextFile(path), before);
}

TEST(ListLog, AnUncreatableLogNamesTheFileAndTheReason) {
    test_support::TempFolder folder;
    const std::string path = folder.path() + "/missing/log.txt";
    try {
        createListLog(path);
        FAIL() << "created";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + path + "\". No such file or directory");
    }
}

} // namespace
} // namespace veltrax
