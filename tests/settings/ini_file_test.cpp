// The settings file's text: value forms, matching, where writes land, line
// ends, and the whole-file save with its failure cases.

#include "settings/ini_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace veltrax {
namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = folder_.path();
        path_ = dir_ + "/veltrax.ini";
    }
    void TearDown() override { fs::permissions(dir_, fs::perms::owner_all); }

    void writeFile(const std::string& text) const { test_support::writeTextFile(path_, text); }
    std::string readFile() const { return test_support::readTextFile(path_); }
    IniFile loaded(const std::string& text) const {
        writeFile(text);
        IniFile f(path_);
        f.load();
        return f;
    }
    std::vector<std::string> folderNames() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename());
        return names;
    }
    // The message of the save's failure, or "" when it succeeded.
    static std::string saveError(const IniFile& f) {
        try {
            f.save();
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "";
    }

    test_support::TempFolder folder_{"veltrax-ini"};
    std::string dir_;
    std::string path_;
};

TEST_F(IniFileTest, ReadIntegerForms) {
    // {value as written, expected with default 77}
    const struct {
        const char* text;
        int expected;
    } rows[] = {
        {"20", 20},
        {"  20\t", 20},
        {"-5", -5},
        {"+7", 7},
        {"0x1F", 31},
        {"0X1f", 31},
        {"$FF", 255},
        {"-$10", -16},
        {"007", 7},
        {"2147483647", 2147483647},
        {"2147483648", 77},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", 77},
        {"0xFFFFFFFF", 77},
        {"99999999999999999999", 77},
        {"", 77},
        {"abc", 77},
        {"12abc", 77},
        {"1.5", 77},
        {"0x", 77},
        {"$", 77},
        {"-", 77},
        {"1 2", 77},
        {"0xG1", 77},
    };
    for (const auto& r : rows) {
        const IniFile f = loaded(std::string("[sdr]\nthreshold=") + r.text + "\n");
        EXPECT_EQ(f.readInteger("sdr", "threshold", 77), r.expected) << "'" << r.text << "'";
    }
}

TEST_F(IniFileTest, ReadBoolForms) {
    // {value as written, expected with default false, expected with default true}
    const struct {
        const char* text;
        bool withFalse;
        bool withTrue;
    } rows[] = {
        {"1", true, true},    {"0", false, false},  {"2", true, true},     {"-1", true, true},
        {"$0", false, false}, {"0x10", true, true}, {" 0 ", false, false}, {"true", false, true},
        {"yes", false, true}, {"", false, true},    {"on", false, true},
    };
    for (const auto& r : rows) {
        const IniFile f = loaded(std::string("[sdr]\nuvdonly=") + r.text + "\n");
        EXPECT_EQ(f.readBool("sdr", "uvdonly", false), r.withFalse) << "'" << r.text << "'";
        EXPECT_EQ(f.readBool("sdr", "uvdonly", true), r.withTrue) << "'" << r.text << "'";
    }
}

TEST_F(IniFileTest, ReadDoubleForms) {
    // {value as written, the system's separator, expected with default 24}
    const struct {
        const char* text;
        char separator;
        double expected;
    } rows[] = {
        {"49.6", '.', 49.6},  {"49,6", ',', 49.6},    {"49,6", '.', 24.0}, {"49.6", ',', 24.0},
        {" 12 ", '.', 12.0},  {"-3.5e1", '.', -35.0}, {"0", '.', 0.0},     {"", '.', 24.0},
        {"abc", '.', 24.0},   {"0x18", '.', 24.0},    {"inf", '.', 24.0},  {"nan", '.', 24.0},
        {"1e400", '.', 24.0}, {"4.9.6", '.', 24.0},   {".", '.', 24.0},
    };
    for (const auto& r : rows) {
        const IniFile f = loaded(std::string("[sdr]\ngain=") + r.text + "\n");
        EXPECT_DOUBLE_EQ(f.readDouble("sdr", "gain", 24.0, r.separator), r.expected)
            << "'" << r.text << "' with '" << r.separator << "'";
    }
}

TEST_F(IniFileTest, ReadStringForms) {
    // {file text, expected for [dadid] lastdir with default "/def/"}
    const struct {
        const char* file;
        const char* expected;
    } rows[] = {
        {"[dadid]\nlastdir=/data/x/\n", "/data/x/"},
        {"[dadid]\nlastdir=\n", ""},
        {"[dadid]\nlastdir =  /a b/ \t\n", "/a b/"},
        {"[dadid]\nlastdir=a=b\n", "a=b"},
        {"[dadid]\nleft=1\n", "/def/"},
        {"lastdir=/before/any/section/\n[dadid]\n", "/def/"},
        {"[sdr]\nlastdir=/other/section/\n", "/def/"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(loaded(r.file).readString("dadid", "lastdir", "/def/"), r.expected) << r.file;
}

TEST_F(IniFileTest, MissingOrUnreadableFileReadsAsEmpty) {
    for (const std::string& path : {path_, dir_, dir_ + "/no/such/folder/x.ini"}) {
        IniFile f(path);
        f.load();
        EXPECT_EQ(f.text(), "") << path;
        EXPECT_EQ(f.readInteger("sdr", "threshold", 20), 20);
        EXPECT_TRUE(f.readBool("sdr", "modea", true));
        EXPECT_DOUBLE_EQ(f.readDouble("sdr", "gain", 24.0, '.'), 24.0);
        EXPECT_EQ(f.readString("dadid", "lastdir", "/p/"), "/p/");
    }
}

TEST_F(IniFileTest, NamesMatchWithoutCaseAndBlanks) {
    IniFile f = loaded("  [ SdR ]  \n  GaIn  =  3  \n[FORM]\nLEFT=7\n");
    EXPECT_DOUBLE_EQ(f.readDouble("sdr", "gain", 0, '.'), 3.0);
    EXPECT_DOUBLE_EQ(f.readDouble("SDR", "GAIN", 0, '.'), 3.0);
    EXPECT_EQ(f.readInteger("form", "left", 0), 7);
    f.writeDouble("sdr", "gain", 5, '.');
    f.writeInteger("Form", "Left", 8);
    // The lines keep their own spelling; no section or key is added.
    EXPECT_EQ(f.text(), "  [ SdR ]  \nGaIn=5\n[FORM]\nLEFT=8\n");
}

TEST_F(IniFileTest, UnknownLinesStayInPlace) {
    const std::string before = "; written by hand\n"
                               "stray=before any section\n"
                               "\n"
                               "[sdr]\n"
                               "# a note\n"
                               "junk without equals sign\n"
                               "threshold=20\n"
                               "futurekey = keep me \n"
                               "=no name\n"
                               "\n"
                               "[other]\n"
                               "threshold=99\n";
    IniFile f = loaded(before);
    f.writeInteger("sdr", "threshold", 30);
    f.save();
    std::string expected = before;
    expected.replace(expected.find("threshold=20"), 12, "threshold=30");
    EXPECT_EQ(readFile(), expected);
    IniFile again(path_);
    again.load();
    EXPECT_EQ(again.readInteger("other", "threshold", 0), 99);
    EXPECT_EQ(again.readString("sdr", "futurekey", ""), "keep me");
}

TEST_F(IniFileTest, WritesLandWhereTheyBelong) {
    // {file before, section, key, value, file after}
    const struct {
        const char* before;
        const char* section;
        const char* key;
        const char* value;
        const char* after;
    } rows[] = {
        // A known key keeps its line, blanks around it dropped.
        {"[sdr]\n  threshold = 20  \ngain=24\n", "sdr", "threshold", "30",
         "[sdr]\nthreshold=30\ngain=24\n"},
        // Of repeated keys the first is the one updated.
        {"[sdr]\na=1\na=2\n", "sdr", "a", "9", "[sdr]\na=9\na=2\n"},
        // A new key after the section's last key line, before its blank lines and comments.
        {"[sdr]\na=1\n\n; next\n[form]\nleft=1\n", "sdr", "b", "2",
         "[sdr]\na=1\nb=2\n\n; next\n[form]\nleft=1\n"},
        {"[sdr]\na=1\n[form]\nleft=1\n\n\n", "form", "top", "3",
         "[sdr]\na=1\n[form]\nleft=1\ntop=3\n\n\n"},
        // A section without keys gets the key right after its header.
        {"[sdr]\n; nothing yet\n\n[form]\n", "sdr", "a", "1",
         "[sdr]\na=1\n; nothing yet\n\n[form]\n"},
        // A new section goes to the end of the file, also when the last line had no line end.
        {"[sdr]\na=1\n", "dadid", "left", "100", "[sdr]\na=1\n[dadid]\nleft=100\n"},
        {"[sdr]\na=1", "dadid", "left", "100", "[sdr]\na=1\n[dadid]\nleft=100\n"},
        {"", "sdr", "a", "1", "[sdr]\na=1\n"},
        // Only the first of repeated sections counts.
        {"[sdr]\na=1\n[sdr]\nb=2\n", "sdr", "b", "3", "[sdr]\na=1\nb=3\n[sdr]\nb=2\n"},
    };
    for (const auto& r : rows) {
        IniFile f = loaded(r.before);
        f.writeString(r.section, r.key, r.value);
        EXPECT_EQ(f.text(), r.after) << r.before;
        EXPECT_EQ(f.readString(r.section, r.key, "?"), r.value) << r.before;
    }
}

TEST_F(IniFileTest, RepeatedKeyFirstOneIsRead) {
    const IniFile f = loaded("[sdr]\nthreshold=40\nTHRESHOLD=50\n");
    EXPECT_EQ(f.readInteger("sdr", "threshold", 0), 40);
}

TEST_F(IniFileTest, ValueForms) {
    // {value, separator, text written}
    const struct {
        double value;
        char separator;
        const char* text;
    } doubles[] = {
        {24.0, '.', "24"},    {49.6, '.', "49.6"},     {49.6, ',', "49,6"},
        {-3.5, '.', "-3.5"},  {0.1 + 0.2, '.', "0.3"}, {1.0 / 3, '.', "0.333333333333333"},
        {1e20, '.', "1e+20"}, {0.0, ',', "0"},
    };
    for (const auto& r : doubles) {
        IniFile f(path_);
        f.writeDouble("sdr", "gain", r.value, r.separator);
        EXPECT_EQ(f.readString("sdr", "gain", "?"), r.text);
    }
    IniFile f(path_);
    f.writeBool("sdr", "on", true);
    f.writeBool("sdr", "off", false);
    f.writeInteger("sdr", "neg", -2147483647 - 1);
    f.writeString("sdr", "text", "first line\nsecond line");
    EXPECT_EQ(f.text(), "[sdr]\non=1\noff=0\nneg=-2147483648\ntext=first line\n");
}

TEST_F(IniFileTest, CrLfFilesStayCrLf) {
    // {file before, file after writing [sdr] b=2 and [form] top=3}
    const struct {
        const char* before;
        const char* after;
    } rows[] = {
        {"[sdr]\r\na=1\r\n\r\n", "[sdr]\r\na=1\r\nb=2\r\n\r\n[form]\r\ntop=3\r\n"},
        {"[sdr]\na=1\n\n", "[sdr]\na=1\nb=2\n\n[form]\ntop=3\n"},
        // The first line end decides.
        {"[sdr]\r\na=1\n", "[sdr]\r\na=1\r\nb=2\r\n[form]\r\ntop=3\r\n"},
        {"[sdr]\na=1\r\n", "[sdr]\na=1\nb=2\n[form]\ntop=3\n"},
    };
    for (const auto& r : rows) {
        IniFile f = loaded(r.before);
        EXPECT_EQ(f.readString("sdr", "a", "?"), "1");
        f.writeInteger("sdr", "b", 2);
        f.writeInteger("form", "top", 3);
        f.save();
        EXPECT_EQ(readFile(), r.after);
    }
}

TEST_F(IniFileTest, SaveReplacesTheFileAndLeavesNoTemporary) {
    writeFile("[sdr]\nthreshold=20\n");
    ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
    IniFile f(path_);
    f.load();
    f.writeInteger("sdr", "threshold", 25);
    f.save();
    EXPECT_EQ(readFile(), "[sdr]\nthreshold=25\n");
    EXPECT_EQ(folderNames(), std::vector<std::string>{"veltrax.ini"});
    struct stat st {};
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    const std::string fresh = dir_ + "/fresh.ini";
    IniFile g(fresh);
    g.writeInteger("form", "left", 1);
    g.save();
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(IniFileTest, SaveFailureNamesThePathAndCreatesNothing) {
    // Folders the temporary file cannot be made in.
    std::ofstream(dir_ + "/afile") << "x";
    for (const std::string& path : {dir_ + "/missing/veltrax.ini", dir_ + "/afile/veltrax.ini"}) {
        IniFile f(path);
        f.writeInteger("sdr", "threshold", 1);
        EXPECT_EQ(saveError(f), "Unable to write to " + path);
    }
    // A target the rename cannot replace: a folder that holds a file.
    const std::string target = dir_ + "/occupied";
    fs::create_directory(target);
    std::ofstream(target + "/inside") << "x";
    IniFile f(target);
    f.writeInteger("sdr", "threshold", 1);
    EXPECT_EQ(saveError(f), "Unable to write to " + target);
    EXPECT_TRUE(fs::is_directory(target));
    std::vector<std::string> names = folderNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"afile", "occupied"}));
}

// A full disk: the file size limit makes the write fail part way.
TEST_F(IniFileTest, FullDiskKeepsTheOldFile) {
    const std::string old = "[sdr]\nthreshold=20\n";
    IniFile f = loaded(old);
    f.writeString("dadid", "lastdir", std::string(8000, 'd'));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = saveError(f);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error, "Unable to write to " + path_);
    EXPECT_EQ(readFile(), old);
    EXPECT_EQ(folderNames(), std::vector<std::string>{"veltrax.ini"});
}

constexpr uid_t Nobody = 65534;

// A save as a user who is not root (root may read and write anywhere, so the
// child process drops to uid first, "nobody" unless said). Exits 0 when the
// save fails, with its error on stderr; 3 when the file did not read as
// expected, 4 when the save went through.
void saveAsUser(const std::string& path, bool readsAsEmpty, uid_t uid = Nobody) {
    if (geteuid() == 0 && (setgid(uid) != 0 || setuid(uid) != 0)) std::exit(2);
    IniFile f(path);
    f.load();
    if ((f.text().empty()) != readsAsEmpty) std::exit(3);
    f.writeInteger("sdr", "threshold", 30);
    try {
        f.save();
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::exit(0);
    }
    std::exit(4);
}

TEST_F(IniFileTest, UnwritableFolderKeepsTheOldFile) {
    const std::string old = "[sdr]\nthreshold=20\n";
    writeFile(old);
    ASSERT_EQ(chmod(path_.c_str(), 0644), 0);
    ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
    EXPECT_EXIT(saveAsUser(path_, false), ::testing::ExitedWithCode(0),
                "Unable to write to " + path_);
    EXPECT_EQ(readFile(), old);
    EXPECT_EQ(folderNames(), std::vector<std::string>{"veltrax.ini"});
}

// A file the user may read but not write, in a folder the user may write:
// the rename would replace it, so the save must ask the file itself.
TEST_F(IniFileTest, ReadOnlyOrForeignFileIsNeverReplaced) {
    // {mode of the file, owned by another user than the one who saves}
    const struct {
        mode_t mode;
        bool foreign;
    } rows[] = {{0444, false}, {0644, true}};
    const std::string old = "[sdr]\nthreshold=77\n; the user's own notes\n";
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    for (const auto& r : rows) {
        // Only root can give a file away; root then saves as another user.
        if (r.foreign && geteuid() != 0) {
            std::printf("a file of another user: needs root, not shown\n");
            continue;
        }
        writeFile(old);
        ASSERT_EQ(chmod(path_.c_str(), r.mode), 0);
        if (r.foreign) {
            ASSERT_EQ(chown(path_.c_str(), Nobody, Nobody), 0);
        }
        EXPECT_EXIT(saveAsUser(path_, false, r.foreign ? Nobody - 1 : Nobody),
                    ::testing::ExitedWithCode(0), "Unable to write to " + path_)
            << std::oct << r.mode;
        EXPECT_EQ(readFile(), old);
        struct stat st {};
        ASSERT_EQ(stat(path_.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, r.mode);
        EXPECT_EQ(folderNames(), std::vector<std::string>{"veltrax.ini"});
    }
    // What counts is what the user may write: root may write a 0444 file,
    // and the file keeps its mode and its owner.
    if (geteuid() != 0) return;
    IniFile f = loaded(old);
    ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
    ASSERT_EQ(chown(path_.c_str(), Nobody, Nobody), 0);
    f.writeInteger("sdr", "threshold", 30);
    f.save();
    struct stat st {};
    ASSERT_EQ(stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(st.st_uid, Nobody);
    EXPECT_NE(readFile().find("threshold=30"), std::string::npos);
}

// A link stays a link: the temporary file goes beside the link's target and
// is renamed over the target; a link to nothing yet gets its target made.
TEST_F(IniFileTest, ASymbolicLinkStaysALink) {
    // {the link's text ("@" stands for the test's folder), its target, whether
    // the target is there before the save}
    const struct {
        const char* link;
        const char* target;
        bool exists;
    } rows[] = {
        {"real/kept.ini", "real/kept.ini", true},
        {"@/real/kept.ini", "real/kept.ini", true},
        {"real/../beside.ini", "beside.ini", true},
        {"real/new.ini", "real/new.ini", false},
    };
    const std::string old = "[sdr]\nthreshold=20\n; a note\n";
    fs::create_directory(dir_ + "/real");
    for (const auto& r : rows) {
        std::string link = r.link;
        if (link.front() == '@') link.replace(0, 1, dir_);
        const std::string target = dir_ + "/" + r.target;
        if (r.exists) test_support::writeTextFile(target, old);
        fs::create_symlink(link, path_);
        IniFile f(path_);
        f.load();
        f.writeInteger("sdr", "threshold", 30);
        f.save();
        ASSERT_TRUE(fs::is_symlink(path_)) << r.link;
        EXPECT_EQ(fs::read_symlink(path_), link);
        EXPECT_EQ(test_support::readTextFile(target),
                  r.exists ? "[sdr]\nthreshold=30\n; a note\n" : "[sdr]\nthreshold=30\n")
            << r.link;
        for (const std::string& folder : {dir_, dir_ + "/real"})
            for (const auto& e : fs::directory_iterator(folder))
                EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos)
                    << e.path();
        fs::remove(path_);
        fs::remove(target);
    }
}

// A file its user may not read, in a folder the user may write: it reads as
// empty, and the save must not put the defaults in place of the user's lines.
TEST_F(IniFileTest, UnreadableFileIsNeverReplaced) {
    const std::string old = "[sdr]\nthreshold=77\n; the user's own notes\n";
    writeFile(old);
    ASSERT_EQ(chmod(path_.c_str(), 0), 0);
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    EXPECT_EXIT(saveAsUser(path_, true), ::testing::ExitedWithCode(0),
                "Unable to write to " + path_);
    ASSERT_EQ(chmod(path_.c_str(), 0644), 0);
    EXPECT_EQ(readFile(), old);
    EXPECT_EQ(folderNames(), std::vector<std::string>{"veltrax.ini"});

    // A folder or a FIFO where the file should be reads as empty, the FIFO
    // without waiting for a writer (the alarm ends a load that waits), and
    // stays what it is.
    const std::string folder = dir_ + "/folder.ini", fifo = dir_ + "/fifo.ini";
    fs::create_directory(folder);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string& path : {folder, fifo}) {
        const auto loadAndSave = [&path] {
            alarm(5);
            saveAsUser(path, true, geteuid());
        };
        EXPECT_EXIT(loadAndSave(), ::testing::ExitedWithCode(0), "Unable to write to " + path);
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
}

} // namespace
} // namespace veltrax
