#include "decoder/uvd_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace veltrax {
namespace {

constexpr int Low = 20;
constexpr uint16_t PulseLevel = 100;
constexpr int CodeStart = 5000;

// One page for the whole test; codes are written at one start and overwrite
// all 80 samples they consist of, so no clearing is needed between rows.
class UvdReader : public ::testing::Test {
  protected:
    std::vector<uint16_t> page_ = std::vector<uint16_t>(PageSamples, 0);

    // Ten hex digits per reading ("12345 12345", the blank is skipped). Reading
    // A sees a 1 where the first half of the bit slot has a pulse, reading B
    // where its second half has none.
    void writeCode(int start, std::string_view a, std::string_view b) {
        writeReading(start, a, 0, true);
        writeReading(start, b, 8, false);
    }

    void decode(int start, UvdState& uvd, UvdHits& hits) {
        DecodeUvdCode(page_.data(), start, Low, uvd, hits);
    }

  private:
    void writeReading(int start, std::string_view digits, int halfOffset, bool pulseIsOne) {
        int g = 0;
        for (const char ch : digits) {
            if (ch == ' ') continue;
            const int v = ch <= '9' ? ch - '0' : ch - 'A' + 10;
            for (int n = 0; n < 4; ++n) {
                const bool one = (v >> n) & 1;
                page_[start + 64 * g + 16 * n + halfOffset] = one == pulseIsOne ? PulseLevel : 0;
            }
            ++g;
        }
    }
};

TEST_F(UvdReader, GradesAndChoosesTheCode) {
    // {reading A, reading B, uvdcode before, abtext, marks, uvdcode after, hits}
    const struct {
        const char* a;
        const char* b;
        const char* codeBefore;
        const char* abtext;
        int marks;
        const char* codeAfter;
        UvdHits hits;
    } rows[] = {
        {"12345 12345",
         "12345 12345",
         "",
         "A:12345 12345 - B:12345 12345 ****",
         4,
         "12345",
         {1, 0, 0, 1}},
        // A1 = A2 = X, B1 = B2 = Y: the pair A2 = A1 only
        {"11111 11111",
         "22222 22222",
         "",
         "A:11111 11111 - B:22222 22222 **",
         2,
         "11111",
         {1, 1, 0, 0}},
        // the four triples
        {"12345 12345",
         "99999 12345",
         "",
         "A:12345 12345 - B:99999 12345 ***",
         3,
         "12345",
         {1, 0, 1, 0}},
        {"12345 55555",
         "55555 55555",
         "",
         "A:12345 55555 - B:55555 55555 ***",
         3,
         "55555",
         {1, 0, 1, 0}},
        {"12345 55555",
         "12345 12345",
         "",
         "A:12345 55555 - B:12345 12345 ***",
         3,
         "12345",
         {1, 0, 1, 0}},
        {"12345 12345",
         "12345 55555",
         "",
         "A:12345 12345 - B:12345 55555 ***",
         3,
         "12345",
         {1, 0, 1, 0}},
        // single pairs; where two pairs disagree A2 wins
        {"11111 22222",
         "22222 33333",
         "",
         "A:11111 22222 - B:22222 33333 **",
         2,
         "22222",
         {1, 1, 0, 0}},
        {"11111 22222",
         "33333 11111",
         "",
         "A:11111 22222 - B:33333 11111 **",
         2,
         "11111",
         {1, 1, 0, 0}},
        {"11111 22222",
         "11111 33333",
         "",
         "A:11111 22222 - B:11111 33333 **",
         2,
         "11111",
         {1, 1, 0, 0}},
        {"11111 22222",
         "22222 11111",
         "",
         "A:11111 22222 - B:22222 11111 **",
         2,
         "22222",
         {1, 1, 0, 0}},
        // B1 = B2 and A2 = B2 alone are no agreement
        {"11111 22222", "33333 33333", "", "A:11111 22222 - B:33333 33333", 0, "", {0, 0, 0, 0}},
        {"11111 22222",
         "33333 33333",
         "98765",
         "A:11111 22222 - B:33333 33333",
         0,
         "98765",
         {1, 0, 0, 0}},
        {"11111 22222",
         "33333 22222",
         "98765",
         "A:11111 22222 - B:33333 22222",
         0,
         "98765",
         {1, 0, 0, 0}},
        // a letter in the first four characters: no stars, no count
        {"1A345 1A345",
         "1A345 1A345",
         "",
         "A:1A345 1A345 - B:1A345 1A345",
         0,
         "1A345",
         {0, 0, 0, 0}},
        {"11111 22222",
         "33333 33333",
         "1A345",
         "A:11111 22222 - B:33333 33333",
         0,
         "1A345",
         {0, 0, 0, 0}},
        // the fifth character is not tested
        {"1234F 1234F",
         "1234F 1234F",
         "",
         "A:1234F 1234F - B:1234F 1234F ****",
         4,
         "1234F",
         {1, 0, 0, 1}},
    };
    for (const auto& r : rows) {
        writeCode(CodeStart, r.a, r.b);
        UvdState uvd;
        uvd.uvdcode.assign(r.codeBefore);
        uvd.marks = 1; // never a result: shows that marks is always written
        UvdHits hits{};
        decode(CodeStart, uvd, hits);
        const std::string where = std::string(r.a) + " / " + r.b;
        EXPECT_EQ(uvd.abtext.view(), r.abtext) << where;
        EXPECT_EQ(uvd.marks, r.marks) << where;
        EXPECT_EQ(uvd.uvdcode.view(), r.codeAfter) << where;
        EXPECT_EQ(hits, r.hits) << where;
    }
}

TEST_F(UvdReader, ReadsOnlyTheEightyBitSamples) {
    // {sample offset from the start, level, abtext}
    const struct {
        int offset;
        uint16_t level;
        const char* abtext;
    } rows[] = {
        {0, 0, "A:00000 00000 - B:FFFFF FFFFF"},    // empty code
        {16, 21, "A:20000 00000 - B:FFFFF FFFFF"},  // digit 0, bit 1: the earliest bit weighs 1
        {368, 21, "A:00000 80000 - B:FFFFF FFFFF"}, // 5 x 64 + 3 x 16: digit 5, bit 3
        {368, 20, "A:00000 00000 - B:FFFFF FFFFF"}, // equal to low is no pulse
        {632, 20, "A:00000 00000 - B:FFFFF FFFF7"}, // last sample read, equal to low: not below
        {632, 19, "A:00000 00000 - B:FFFFF FFFFF"},
        {1, 200, "A:00000 00000 - B:FFFFF FFFFF"},   // between the read samples
        {639, 200, "A:00000 00000 - B:FFFFF FFFFF"}, // the code's last sample is not read
    };
    for (const auto& r : rows) {
        page_[CodeStart + r.offset] = r.level;
        UvdState uvd;
        UvdHits hits{};
        decode(CodeStart, uvd, hits);
        EXPECT_EQ(uvd.abtext.view().substr(0, 29), r.abtext) << r.offset << " " << r.level;
        page_[CodeStart + r.offset] = 0;
    }
}

TEST_F(UvdReader, NeedsSixHundredFortySamplesBeforeThePageEnd) {
    // {start, reads the code}
    const struct {
        int start;
        bool reads;
    } rows[] = {
        {PageSamples - 640, true},
        {PageSamples - 639, false},
        {PageSamples - 1, false},
    };
    for (const auto& r : rows) {
        if (r.reads) writeCode(r.start, "12345 12345", "12345 12345");
        UvdState uvd;
        uvd.abtext.assign("earlier");
        uvd.uvdcode.assign("55555");
        uvd.marks = 3;
        UvdHits hits{7, 0, 7, 0};
        decode(r.start, uvd, hits);
        EXPECT_EQ(uvd.abtext.view(), r.reads ? "A:12345 12345 - B:12345 12345 ****" : "earlier")
            << r.start;
        EXPECT_EQ(uvd.uvdcode.view(), r.reads ? "12345" : "55555") << r.start;
        EXPECT_EQ(uvd.marks, r.reads ? 4 : 3) << r.start;
        EXPECT_EQ(hits, (r.reads ? UvdHits{8, 0, 7, 1} : UvdHits{7, 0, 7, 0})) << r.start;
    }
}

TEST_F(UvdReader, CountersStopAt255) {
    // {counts before, reading A, reading B, counts after}
    const struct {
        UvdHits before;
        const char* a;
        const char* b;
        UvdHits after;
    } rows[] = {
        {{254, 254, 0, 0}, "11111 11111", "22222 22222", {255, 255, 0, 0}},
        {{255, 255, 0, 0}, "11111 11111", "22222 22222", {255, 255, 0, 0}},
        {{255, 0, 255, 254}, "12345 12345", "12345 12345", {255, 0, 255, 255}},
        {{255, 9, 9, 9}, "12345 12345", "99999 12345", {255, 9, 10, 9}},
    };
    for (const auto& r : rows) {
        writeCode(CodeStart, r.a, r.b);
        UvdState uvd;
        UvdHits hits = r.before;
        decode(CodeStart, uvd, hits);
        EXPECT_EQ(hits, r.after) << r.a << " / " << r.b;
        EXPECT_FALSE(uvd.uvdcode.empty()); // decoding went on
    }
}

TEST_F(UvdReader, LaterReadingOfAPageKeepsTheEarlierCode) {
    UvdState uvd;
    UvdHits hits{};
    writeCode(CodeStart, "24680 24680", "24680 24680");
    decode(CodeStart, uvd, hits);
    writeCode(CodeStart + 1000, "11111 22222", "33333 33333");
    decode(CodeStart + 1000, uvd, hits);
    EXPECT_EQ(uvd.uvdcode.view(), "24680");
    EXPECT_EQ(uvd.marks, 0);
    EXPECT_EQ(uvd.abtext.view(), "A:11111 22222 - B:33333 33333");
    EXPECT_EQ(hits, (UvdHits{2, 0, 0, 1}));
}

} // namespace
} // namespace veltrax
