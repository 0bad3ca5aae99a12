// The output step: level cells, time and delta texts, the blanking and phase
// cells, the UVD lines, the reply text of a UVD code and where each line goes.

#include "decoder/list_line.h"
#include "decoder/uvd_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltrax {
namespace {

// Checks how one detected group becomes text, first through the single formatters and then through
// the whole output step. A test fills a page, a group, the switches and a UVD state, passes them
// to runOutput and inspects what the recording sink received on the list and on TCP. Tests of
// single cells go through tcpListLine, because the TCP copy keeps its trailing blanks and so has
// fixed columns. Kinds are three characters padded with blanks, and kindOf reads exactly those
// three. Pages, states and sinks are built per test or per row, so no result depends on an earlier
// one.
Kind kindOf(const char* s) {
    return {s[0], s[1], s[2]};
}

// A whole page on the heap: magnitudes and signed I and Q.
struct TestPage {
    // All three arrays cover the full page, so a test may index any sample; whatever it does not
    // set is zero.
    std::vector<uint16_t> mag = std::vector<uint16_t>(PageSamples, 0);
    std::vector<int8_t> i = std::vector<int8_t>(PageSamples, 0);
    std::vector<int8_t> q = std::vector<int8_t>(PageSamples, 0);
    // The view only points into the vectors, so the page must outlive it and must not be resized
    // while it is in use.
    PageView view() const { return {mag.data(), i.data(), q.data()}; }
};

// Copies every line into a string, since a string_view does not own its characters. List and TCP
// are kept apart: the order within each is recorded, the order between the two is not.
struct RecordingSink : DecoderSink {
    std::vector<std::string> list, tcp;
    void listLine(std::string_view line) override { list.emplace_back(line); }
    void tcpSend(std::string_view bytes) override { tcp.emplace_back(bytes); }
};

// The group handed to the output step; 01:02:03.004.005 unless changed.
struct Group {
    Kind kind = kindOf("X  ");
    int k = 1000;
    // Counted from startTimeUs: 3,723,000,000 + 4,005 us is 01:02:03.004.005, the time that Head
    // spells out.
    int64_t tUs = 4005;
    int64_t delta = 500;
    int thr = 40;
    int64_t startTimeUs = 3723000000; // 01:02:03.000.000
};

// The 25 characters that follow the three of the kind, so cell 0 starts at column 28. It matches
// the default times and delta of Group; a test that changes those cannot use it.
constexpr const char* Head = "01:02:03.004.005 [  500] ";

// Entries 105 and 328 filled by hand; the real builder is tested elsewhere.
AltitudeCodeTable testTable() {
    // Entries not set here read 0 0 0 0, so a lookup at a wrong flight level shows up as a wrong
    // code. 105 is the level of 3,210 m and 328 that of 10,000 m, the altitudes used by the tests
    // below.
    AltitudeCodeTable t{};
    t[105] = {1, 2, 3, 4};
    t[328] = {0, 7, 2, 4};
    return t;
}

RecordingSink runOutput(const TestPage& page, const Group& g, const DecoderInputs& in,
                        UvdState& uvd) {
    // A new step and sink for each call keep groups independent. The UVD state belongs to the
    // caller, who can check afterwards what the step changed in it.
    RecordingSink sink;
    OutputStep step;
    step.output(page.view(), g.k, g.kind, g.tUs, g.delta, g.thr, g.startTimeUs, in, uvd,
                testTable(), sink);
    return sink;
}

// The text feed's copy of the list line, CR LF removed: the untrimmed line.
std::string tcpListLine(const TestPage& page, const Group& g, DecoderInputs in) {
    // The inputs are a copy, so the caller's switches stay as they were. Both flags are needed:
    // without a client nothing is sent, whatever the feed switch says.
    in.tcpTextFeed = in.clientConnected = true;
    UvdState uvd;
    const RecordingSink sink = runOutput(page, g, in, uvd);
    // An empty result stands for anything but one send. Check for it before cellAt, whose substr
    // throws when the column lies past the end.
    if (sink.tcp.size() != 1 || sink.tcp[0].size() < 2) return {};
    return sink.tcp[0].substr(0, sink.tcp[0].size() - 2);
}

// Cell i of a line whose cells all have two characters.
std::string cellAt(const std::string& line, int i) {
    // Each cell is two characters and two blanks after the 28-character head, so cell 3 starts at
    // 40. A level of 256 in hex takes three characters and shifts every cell behind it.
    return line.substr(28 + 4 * size_t(i), 2);
}

// Decimal text stops at 99 to stay two characters wide, so 150 shows as 99. Hex has no such cap:
// 256 becomes 100 and the cell grows to three characters.
TEST(ListLine, FormatLevel2Cells) {
    // {level, "dec", text}
    const struct {
        int v;
        bool dec;
        const char* expected;
    } rows[] = {
        {0, false, "00"},  {10, false, "0A"}, {255, false, "FF"}, {256, false, "100"},
        {0, true, "00"},   {5, true, "05"},   {42, true, "42"},   {99, true, "99"},
        {100, true, "99"}, {150, true, "99"}, {256, true, "99"},
    };
    for (const auto& r : rows) {
        // Three characters are needed for the hex text of 256. The returned length, not a
        // terminator, says how much of the buffer counts.
        char out[3];
        const int n = FormatLevel2(r.v, r.dec, out);
        EXPECT_EQ(std::string(out, size_t(n)), r.expected) << r.v << " dec " << r.dec;
    }
}

// Unlike the two-character form this one has a constant width and no cap: 60 is 03C in hex, and
// 150 stays 150 in decimal.
TEST(ListLine, FormatLevel3Cells) {
    // {level, "dec", text}
    const struct {
        int v;
        bool dec;
        const char* expected;
    } rows[] = {
        {7, true, "007"},  {42, true, "042"},  {150, true, "150"},  {256, true, "256"},
        {7, false, "007"}, {60, false, "03C"}, {255, false, "0FF"}, {256, false, "100"},
    };
    for (const auto& r : rows) {
        char out[3];
        const int n = FormatLevel3(r.v, r.dec, out);
        EXPECT_EQ(std::string(out, size_t(n)), r.expected) << r.v << " dec " << r.dec;
    }
}

// Whole days drop out before the split: two days plus 61,000,001 us leaves 61 s and 1 us, shown as
// 00:01:01.000.001.
TEST(ListLine, TimeTextWrapsAtMidnight) {
    // {microseconds since midnight of the start, text}
    const struct {
        int64_t x;
        const char* expected;
    } rows[] = {
        {0, "00:00:00.000.000"},
        {3723004005, "01:02:03.004.005"},
        {86399999999, "23:59:59.999.999"},
        {86400000000, "00:00:00.000.000"}, // midnight passed
        {86400000000 + 3599999999, "00:59:59.999.999"},
        {2 * 86400000000 + 61000001, "00:01:01.000.001"},
    };
    for (const auto& r : rows) {
        // Exactly the 16 characters of the text with no room for a terminator, hence the explicit
        // length when the string is built.
        char out[16];
        MicrosToTimeText(r.x, out);
        EXPECT_EQ(std::string(out, 16), r.expected) << r.x;
    }
}

TEST(ListLine, DeltaTextBlanksOnlyTheCap) {
    // {five-character text, after DeltaText}
    const struct {
        const char* text;
        const char* expected;
    } rows[] = {{"99999", "     "}, {"  101", "  101"}, {"99998", "99998"}, {" 9999", " 9999"}};
    for (const auto& r : rows) {
        char t[5];
        std::memcpy(t, r.text, 5);
        // Works in place on five characters and compares the whole field: 99999 is blanked, while
        // 99998 and a 9999 with a leading blank stay.
        DeltaText(t);
        EXPECT_EQ(std::string(t, 5), r.expected) << r.text;
    }
}

TEST(ListLine, HeadCarriesKindTimeAndDelta) {
    // {delta in us, the 28-character head}
    const struct {
        int64_t delta;
        const char* expected;
    } rows[] = {
        {99999, "X  01:02:03.004.005 [     ] "}, // first group after START
        {101, "X  01:02:03.004.005 [  101] "},
        {99998, "X  01:02:03.004.005 [99998] "},
    };
    TestPage page;
    for (const auto& r : rows) {
        Group g;
        g.delta = r.delta;
        EXPECT_EQ(tcpListLine(page, g, {}).substr(0, 28), r.expected) << r.delta;
    }
}

TEST(ListLine, ListGetsTrimmedLineTcpTheUntrimmedOne) {
    // {level of cell 50, untrimmed length, last list character}
    const struct {
        // The untrimmed length is 28 + 51 x 4 = 232. A last cell of 256 prints as 100 in hex and
        // makes it 233.
        uint16_t lastLevel;
        size_t untrimmed;
        char lastListChar;
    } rows[] = {{0x3C, 232, 'C'}, {256, 233, '0'}};
    for (const auto& r : rows) {
        TestPage page;
        Group g;
        page.mag[size_t(g.k + 50)] = r.lastLevel;
        DecoderInputs in;
        in.tcpTextFeed = in.clientConnected = true;
        UvdState uvd;
        const RecordingSink sink = runOutput(page, g, in, uvd);
        ASSERT_EQ(sink.list.size(), 1u);
        ASSERT_EQ(sink.tcp.size(), 1u);
        const std::string& tcp = sink.tcp[0];
        // The 2 added here is CR LF. The two blanks behind the last cell are still in the TCP
        // line, and the list entry is the same text without them.
        EXPECT_EQ(tcp.size(), r.untrimmed + 2);
        EXPECT_EQ(tcp.substr(tcp.size() - 4), "  \r\n");
        EXPECT_EQ(sink.list[0], tcp.substr(0, r.untrimmed - 2));
        EXPECT_EQ(sink.list[0].back(), r.lastListChar);
    }
}

// The filler tells the cell's place: cells 4, 16 and 42 get dots, the other blanked cells
// underscores. Kinds starting with a small a, c or s keep their weak cell 4 readable, so "s  "
// shows level 34 as 22; the capital letters do not. The exception covers cell 4 only: "a  " still
// blanks a weak cell 16.
TEST(ListLine, ThrOnBlanksWeakCells) {
    // {kind, "THR on", cell, level, cell text}; thr 40 shows levels from 35
    const struct {
        const char* kind;
        bool thrOn;
        int cell;
        uint16_t level;
        const char* expected;
    } rows[] = {
        {"X  ", true, 3, 35, "23"},  {"X  ", true, 3, 34, "__"}, {"X  ", true, 4, 34, ".."},
        {"X  ", true, 16, 34, ".."}, {"X  ", true, 42, 0, ".."}, {"X  ", true, 43, 34, "__"},
        {"X  ", true, 0, 200, "C8"}, {"X  ", false, 4, 0, "00"}, {"X  ", false, 50, 3, "03"},
        {"a  ", true, 4, 0, "00"},   {"c  ", true, 4, 3, "03"},  {"s  ", true, 4, 34, "22"},
        {"a  ", true, 16, 3, ".."},  {"C  ", true, 4, 3, ".."},  {"S> ", true, 4, 3, ".."},
    };
    for (const auto& r : rows) {
        TestPage page;
        Group g;
        g.kind = kindOf(r.kind);
        page.mag[size_t(g.k + r.cell)] = r.level;
        DecoderInputs in;
        in.thrOn = r.thrOn;
        EXPECT_EQ(cellAt(tcpListLine(page, g, in), r.cell), r.expected)
            << r.kind << " cell " << r.cell << " level " << r.level;
    }
}

TEST(ListLine, ModeSCellText) {
    // {I, level, "THR on", cell text}
    const struct {
        int8_t i;
        uint16_t level;
        bool thrOn;
        const char* expected;
    } rows[] = {
        {0, 0x40, true, "++"},  {1, 0, true, "++"},    {127, 0, true, "++"},
        {-1, 0x40, true, "//"}, {-128, 0, true, "//"}, {-5, 0x40, false, "40"},
    };
    TestPage page;
    for (const auto& r : rows) {
        // ModeSCellText takes a page position, so sample 7 is set directly and not relative to a
        // group start.
        page.i[7] = r.i;
        page.mag[7] = r.level;
        char out[3];
        const int n = ModeSCellText(page.view(), 7, r.thrOn, false, out);
        EXPECT_EQ(std::string(out, size_t(n)), r.expected) << int(r.i);
    }
}

TEST(ListLine, ModeSPhaseCellsAndHash) {
    // {"THR on", I of cells 8..10, levels of cells 8..10, first line char,
    //  cells 8..10}
    const struct {
        bool thrOn;
        int8_t i8, i9, i10;
        uint16_t m8, m9, m10;
        char first;
        const char* cells;
    } rows[] = {
        {true, 5, 0, 9, 0, 0, 0, 'S', "++++++"},
        {true, -5, -1, -9, 0, 0, 0, 'S', "//////"},
        {true, 5, -1, 9, 0, 0, 0, '#', "++//++"},
        {true, -5, -1, 9, 0, 0, 0, '#', "////++"},
        {false, -5, 1, 9, 0x12, 0x1F, 0x10, 'S', "121F10"}, // first digits all "1"
        {false, 5, 5, 5, 0x12, 0x22, 0x12, '#', "122212"},
        {false, 5, 5, 5, 0x12, 0x12, 0x00, '#', "121200"},
    };
    for (const auto& r : rows) {
        TestPage page;
        Group g;
        g.kind = kindOf("S> ");
        const size_t k = size_t(g.k);
        page.i[k + 8] = r.i8, page.i[k + 9] = r.i9, page.i[k + 10] = r.i10;
        page.mag[k + 8] = r.m8, page.mag[k + 9] = r.m9, page.mag[k + 10] = r.m10;
        DecoderInputs in;
        in.thrOn = r.thrOn;
        const std::string line = tcpListLine(page, g, in);
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line[0], r.first) << r.cells;
        // Only the first character may change; the rest of the kind has to survive the mark.
        EXPECT_EQ(line.substr(1, 2), "> ");
        EXPECT_EQ(cellAt(line, 8) + cellAt(line, 9) + cellAt(line, 10), r.cells);
    }
}

TEST(ListLine, ModeSWithThrOnBlanksCells0To6AndSignsTheRest) {
    TestPage page;
    Group g;
    g.kind = kindOf("S> ");
    const size_t k = size_t(g.k);
    for (size_t n = 0; n < 51; ++n) {
        // The two patterns have different periods, 2 for the level and 3 for the sign, so a cell
        // that follows the wrong source shows up. 50 prints as 32 in hex, and 3 is weak enough to
        // be blanked at thr 40.
        page.mag[k + n] = n % 2 ? 50 : 3;         // odd cells strong, even weak
        page.i[k + n] = int8_t(n % 3 ? 10 : -10); // every third cell negative
    }
    DecoderInputs in;
    in.thrOn = true;
    const std::string line = tcpListLine(page, g, in);
    // 232 characters mean that every cell is two wide, which cellAt relies on in the loop below.
    ASSERT_EQ(line.size(), 232u);
    for (int i = 0; i < 51; ++i) {
        const char* expected = i >= 7 ? (i % 3 ? "++" : "//") : i % 2 ? "32" : i == 4 ? ".." : "__";
        EXPECT_EQ(cellAt(line, i), expected) << i;
    }
    EXPECT_EQ(line[0], '#'); // cell 9 is "//" between "++" cells 8 and 10
}

// The forms an output can take: the full list line, the UVD line printed below it, the one-line
// form of "UVD only", and the short code starting with an asterisk.
enum class Sent { None, List, Uvd, UvdOnly, Code };

// What a received line is, by its layout.
Sent typeOf(const std::string& s) {
    if (s.empty()) return Sent::None;
    if (s[0] == '*') return Sent::Code;
    // A UVD line has 25 blanks where the other text lines carry time and delta. The length is
    // tested first so that both compares stay inside the string.
    if (s.size() > 33 && s.compare(3, 25, std::string(25, ' ')) == 0 &&
        s.compare(28, 5, "UVD {") == 0)
        return Sent::Uvd;
    // The one-line form keeps the usual head and has a brace at column 28, where a list line has
    // cell 0.
    if (s.size() > 28 && s[28] == '{') return Sent::UvdOnly;
    return Sent::List;
}

// In these rows a K2 group with at least 3 marks goes out as the code when the uvd feed is on,
// ahead of any text. Otherwise the tcp feed gets the last text line made for the group, and
// without that feed nothing is sent. "UVD only" lists a pending reading from 3 marks on and
// nothing else, yet the tcp feed still receives the full list line of the other groups.
TEST(ListLine, OutputRouting) {
    // {"UVD only", "tcp", "uvd", client, kind, reading pending, marks,
    //  list entries, TCP line}
    const struct {
        bool uvdOnly, tcp, uvdFeed, client;
        const char* kind;
        bool pending;
        int marks;
        std::vector<Sent> list;
        Sent tcpLine;
    } rows[] = {
        {false, true, false, true, "X  ", false, 0, {Sent::List}, Sent::List},
        {false, true, false, true, "K1 ", true, 3, {Sent::List, Sent::Uvd}, Sent::Uvd},
        {false, true, false, true, "K2 ", true, 2, {Sent::List, Sent::Uvd}, Sent::Uvd},
        {false, true, true, true, "K2 ", true, 4, {Sent::List, Sent::Uvd}, Sent::Code},
        {false, true, true, true, "K2 ", true, 2, {Sent::List, Sent::Uvd}, Sent::Uvd},
        {false, true, true, true, "K1 ", true, 4, {Sent::List, Sent::Uvd}, Sent::Uvd},
        {false, true, true, true, "X  ", false, 0, {Sent::List}, Sent::List},
        {false, false, true, true, "K2 ", true, 3, {Sent::List, Sent::Uvd}, Sent::Code},
        {false, false, true, true, "X  ", false, 0, {Sent::List}, Sent::None},
        {false, true, true, true, "K2 ", false, 3, {Sent::List}, Sent::Code}, // earlier reading
        {false, true, true, false, "K2 ", true, 4, {Sent::List, Sent::Uvd}, Sent::None},
        {false, false, false, true, "X  ", false, 0, {Sent::List}, Sent::None},
        {true, true, false, true, "K2 ", true, 3, {Sent::UvdOnly}, Sent::UvdOnly},
        {true, true, false, true, "K1 ", true, 4, {Sent::UvdOnly}, Sent::UvdOnly},
        {true, true, false, true, "K2 ", true, 2, {}, Sent::List},
        {true, true, false, true, "X  ", false, 0, {}, Sent::List},
        {true, true, true, true, "K2 ", true, 4, {Sent::UvdOnly}, Sent::Code},
        {true, true, true, true, "K2 ", true, 2, {}, Sent::List},
        {true, false, true, true, "K2 ", false, 4, {}, Sent::Code},
        {true, true, false, false, "K1 ", true, 4, {Sent::UvdOnly}, Sent::None},
    };
    const TestPage page;
    for (size_t n = 0; n < std::size(rows); ++n) {
        const auto& r = rows[n];
        Group g;
        g.kind = kindOf(r.kind);
        DecoderInputs in;
        in.uvdOnly = r.uvdOnly, in.tcpTextFeed = r.tcp, in.uvdFeed = r.uvdFeed;
        in.clientConnected = r.client;
        UvdState uvd;
        uvd.marks = r.marks;
        // Read as a K2 reply this is 3,210 m or FL 105, which testTable maps to 1 2 3 4; hence the
        // code *1234; expected below.
        uvd.uvdcode.assign("12345");
        // A non-empty abtext is what makes a reading pending. The rows without it still carry
        // uvdcode and marks, and these alone are enough for the code feed.
        if (r.pending) uvd.abtext.assign("A:12345 12345 - B:12345 12345 ***");
        const RecordingSink sink = runOutput(page, g, in, uvd);
        std::vector<Sent> listed;
        for (const std::string& s : sink.list)
            listed.push_back(typeOf(s));
        EXPECT_EQ(listed, r.list) << "row " << n;
        // One group causes at most one send, even with both feeds switched on.
        ASSERT_LE(sink.tcp.size(), 1u) << "row " << n;
        const std::string tcp = sink.tcp.empty() ? "" : sink.tcp[0];
        EXPECT_EQ(typeOf(tcp), r.tcpLine) << "row " << n;
        if (!tcp.empty()) {
            EXPECT_EQ(tcp.substr(tcp.size() - 2), "\r\n") << "row " << n;
        }
        if (r.tcpLine == Sent::Code) {
            EXPECT_EQ(tcp, "*1234;\r\n") << "row " << n;
        }
        // A text line sent beside the list is the listed one, untrimmed.
        if (r.tcpLine != Sent::None && !r.list.empty() && r.tcpLine == r.list.back()) {
            // Compared as a prefix, because the listed line has lost the trailing blanks that the
            // sent one may still carry.
            EXPECT_EQ(tcp.substr(0, sink.list.back().size()), sink.list.back()) << "row " << n;
        }
        // The step empties abtext on every route, even when nothing was listed or sent; a reading
        // left there would count as pending again with the next group.
        EXPECT_TRUE(uvd.abtext.empty()) << "row " << n;
    }
}

// The level in braces is the mean of the sample at k and the three amplitudes, cut to a whole
// number: 3 + 0 + 0 + 0 over 4 gives 000. It has three digits in either base, so the text behind
// it keeps its column.
TEST(ListLine, UvdLineLayoutAndGroupLevel) {
    // {"dec", MagBuf[k], amp1, amp2, amp3, group level text}
    const struct {
        bool dec;
        uint16_t m;
        int amp1, amp2, amp3;
        const char* level;
    } rows[] = {
        {false, 64, 80, 96, 112, "058"}, // 352 / 4 = 88
        {true, 64, 80, 96, 112, "088"},  {false, 256, 256, 256, 256, "100"},
        {true, 7, 7, 7, 7, "007"},       {true, 150, 150, 151, 150, "150"}, // 601 / 4 rounds down
        {false, 3, 0, 0, 0, "000"},
    };
    for (const auto& r : rows) {
        TestPage page;
        Group g;
        g.kind = kindOf("K1 ");
        page.mag[size_t(g.k)] = r.m;
        DecoderInputs in;
        in.decSwitch = r.dec;
        UvdState uvd;
        uvd.amp1 = r.amp1, uvd.amp2 = r.amp2, uvd.amp3 = r.amp3;
        uvd.marks = 3;
        uvd.abtext.assign("A:12345 12345 - B:12345 12345 ***");
        const RecordingSink sink = runOutput(page, g, in, uvd);
        ASSERT_EQ(sink.list.size(), 2u);
        EXPECT_EQ(sink.list[1], "K1 " + std::string(25, ' ') + "UVD {" + r.level +
                                    "} => A:12345 12345 - B:12345 12345 ***")
            << r.level;
        EXPECT_EQ(sink.list[1].find("UVD {"), 28u); // under cell 0
        EXPECT_TRUE(uvd.abtext.empty());
    }
}

// The text after the arrow depends on the kind: K1 shows the code reversed, K2 the decoded
// altitude and fuel, K3 and K4 the code as it is. Only K2 leaves a flight level in the state. The
// marks are padded to four places, so three asterisks are followed by an extra blank.
TEST(ListLine, UvdOnlyLineLayout) {
    // {kind, uvdcode, marks, text after "} => ", fl kept}
    const struct {
        const char* kind;
        const char* code;
        int marks;
        const char* tail;
        int fl;
    } rows[] = {
        {"K1 ", "12345", 3, " ***  - ::54321", 0},
        {"K2 ", "12345", 4, " **** - FL 3210m [FL105] - *  - Fuel:25%", 105},
        {"K3 ", "12345", 3, " ***  - code 12345", 0},
        {"K4 ", "98765", 4, " **** - code 98765", 0},
    };
    for (const auto& r : rows) {
        TestPage page;
        Group g;
        g.kind = kindOf(r.kind);
        page.mag[size_t(g.k)] = 64;
        DecoderInputs in;
        in.uvdOnly = true;
        UvdState uvd;
        uvd.amp1 = 80, uvd.amp2 = 96, uvd.amp3 = 112;
        uvd.marks = r.marks;
        uvd.uvdcode.assign(r.code);
        // Needed only to make the reading pending; its text does not appear in this layout.
        uvd.abtext.assign("A:12345 12345 - B:12345 12345 ****");
        const RecordingSink sink = runOutput(page, g, in, uvd);
        ASSERT_EQ(sink.list.size(), 1u) << r.kind;
        EXPECT_EQ(sink.list[0], std::string(r.kind) + Head + "{058} => " + r.tail);
        EXPECT_EQ(uvd.fl, r.fl) << r.kind;
        EXPECT_TRUE(uvd.abtext.empty());
    }
}

TEST(ListLine, ModeCCodeFeedLine) {
    // {uvdcode of a K2 reply with 4 marks, bytes sent ("" none), fl kept}
    const struct {
        const char* code;
        const char* sent;
        int fl;
    } rows[] = {
        {"12345", "*1234;\r\n", 105}, // 3,210 m
        {"00050", "*0724;\r\n", 328}, // 10,000 m: d4 5 adds 1 x 10,000 and the flag
        {"00030", "", 984},           // 30,000 m, past FL 600: nothing
        {"99935", "", 1312},          // 39,990 m
    };
    const TestPage page;
    for (const auto& r : rows) {
        // The bytes sent must not depend on the list layout, so each code runs with "UVD only" off
        // and on.
        for (bool uvdOnly : {false, true}) {
            Group g;
            g.kind = kindOf("K2 ");
            DecoderInputs in;
            in.uvdOnly = uvdOnly;
            // The text feed is on as well, so the empty rows also prove that a level past the
            // table does not fall back to sending a text line.
            in.tcpTextFeed = in.uvdFeed = in.clientConnected = true;
            UvdState uvd;
            uvd.marks = 4;
            uvd.uvdcode.assign(r.code);
            uvd.abtext.assign("A:x");
            const RecordingSink sink = runOutput(page, g, in, uvd);
            EXPECT_EQ(sink.list.size(), uvdOnly ? 1u : 2u) << r.code;
            // An empty expected text means no send at all, not a send of zero bytes.
            const std::vector<std::string> expected =
                *r.sent ? std::vector<std::string>{r.sent} : std::vector<std::string>{};
            EXPECT_EQ(sink.tcp, expected) << r.code << " uvd only " << uvdOnly;
            // The flight level is kept even when it is too high to be sent, as 984 is for 30,000
            // m.
            EXPECT_EQ(uvd.fl, r.fl) << r.code;
        }
    }
}

// A K2 code holds tens, hundreds and thousands of metres in its first three digits. In the fourth,
// the low two bits add 10,000 m each step, 4 sets the flag and 8 the emergency: 12395 has 9 = 8 +
// 1, so 3,210 + 10,000 m with E. The last digit is fuel in steps of 5 %, A being 50, while F reads
// 100. The flight level is rounded to the nearest: 30,010 m is 984.6 and gives 985.
TEST(UvdReply, TextAndResults) {
    // {kind, uvdcode, marks, text, altitude m, fl, flag, emergency, fuel %}
    const struct {
        const char* kind;
        const char* code;
        int marks;
        const char* text;
        int altitudeM, fl, flag, emergency, fuel;
    } rows[] = {
        {"K1 ", "12345", 3, " ***  - ::54321", 0, 0, 0, 0, 0},
        {"K1 ", "9876A", 4, " **** - ::A6789", 0, 0, 0, 0, 0},
        {"K2 ", "12345", 4, " **** - FL 3210m [FL105] - *  - Fuel:25%", 3210, 105, 1, 0, 25},
        {"K2 ", "1234F", 3, " ***  - FL 3210m [FL105] - *  - Fuel:100%", 3210, 105, 1, 0, 100},
        {"K2 ", "1234A", 4, " **** - FL 3210m [FL105] - *  - Fuel:50%", 3210, 105, 1, 0, 50},
        {"K2 ", "12395", 4, " **** - FL13210m [FL433] -  E - Fuel:25%", 13210, 433, 0, 1, 25},
        {"K2 ", "99970", 3, " ***  - FL39990m [FL1312] - *  - Fuel:0%", 39990, 1312, 1, 0, 0},
        {"K2 ", "00000", 3, " ***  - FL    0m [FL000] -    - Fuel:0%", 0, 0, 0, 0, 0},
        {"K2 ", "10037", 4, " **** - FL30010m [FL985] -    - Fuel:35%", 30010, 985, 0, 0, 35},
    };
    for (const auto& r : rows) {
        UvdReply reply;
        ASSERT_TRUE(UvdReplyText(kindOf(r.kind), r.code, r.marks, reply)) << r.code;
        EXPECT_EQ(reply.text, r.text) << r.code;
        EXPECT_EQ(reply.altitudeM, r.altitudeM) << r.code;
        EXPECT_EQ(reply.fl, r.fl) << r.code;
        EXPECT_EQ(reply.flag, r.flag) << r.code;
        EXPECT_EQ(reply.emergency, r.emergency) << r.code;
        EXPECT_EQ(reply.fuel, r.fuel) << r.code;
    }
}

// For kinds other than K1 and K2 the function returns false and leaves the reply alone. "1K "
// shows that the K has to come first.
TEST(UvdReply, OtherKindsChangeNothing) {
    // {kind}
    const char* const kinds[] = {"K3 ", "K4 ", "S> ", "1K ", "X  ", ".  "};
    for (const char* kind : kinds) {
        UvdReply reply;
        // Preset values make a reply that was cleared or partly written before the refusal
        // visible.
        reply.text.assign("kept");
        reply.fl = 7;
        EXPECT_FALSE(UvdReplyText(kindOf(kind), "12345", 4, reply)) << kind;
        EXPECT_EQ(reply.text, "kept") << kind;
        EXPECT_EQ(reply.fl, 7) << kind;
    }
}

} // namespace
} // namespace veltrax
