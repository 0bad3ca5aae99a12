// Small helpers: the read-out digits, the argument echo, number forms.

#include "base/number_text.h"
#include "mainwindow/core/frequency_readout.h"
#include "settings/command_line.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace veltrax {
namespace {

// Compares small conversion helpers with tables of worked inputs and results: read-out digits, the
// argument echo, switch lookup, number texts, rounding and the version text. Each test calls its
// helper directly and shares no state with the others, so their order does not matter. Table rows
// use non-fatal expectations that print the input, so one run shows every failing row.
TEST(FrequencyDigits, OnlyTheFirstTwoLeadingZerosAreBlanked) {
    struct Row {
        uint32_t hz;
        const char* digits;
    };
    const Row rows[] = {
        // {Hz, seven digits GHz..kHz}
        {1030000000u, "1030000"}, {740000000u, " 740000"}, {99000000u, "  99000"},
        {5000000u, "  05000"},    {123000u, "  00123"},    {1090500000u, "1090500"},
        {1999999999u, "1999999"}, {0u, "  00000"},
    };
    for (const Row& r : rows) {
        // The digits are whole kHz, cut and not rounded: 1,999,999,999 Hz gives 1999999. 123,000
        // Hz is 0000123, of which two zeros turn into spaces and the other two stay.
        const ReadoutDigits d = frequencyDigits(r.hz);
        EXPECT_EQ(std::string(d.begin(), d.end()), r.digits) << r.hz;
    }
}

// A quote that is never closed takes the rest of the text with it, and the blank left before it is
// trimmed: /opt/v -x "abc gives /opt/v -x.
TEST(ArgumentEcho, RemovesTheFirstQuotedPart) {
    struct Row {
        const char* commandLine;
        const char* echo;
    };
    const Row rows[] = {
        // {command line as passed, echo}
        {R"("/opt/veltrax/veltrax" -tcp /min)", "-tcp /min"},
        {R"("/opt/veltrax/veltrax")", ""},
        {R"(/opt/veltrax/veltrax -tcp)", "/opt/veltrax/veltrax -tcp"},
        {R"(/opt/veltrax/veltrax "a b" -tcp)", "/opt/veltrax/veltrax  -tcp"},
        {R"("/opt/v" "x y")", "x y"},
        {R"(/opt/v -x "abc)", "/opt/v -x"},
        {"  \t/opt/v -run \r\n", "/opt/v -run"},
        {R"(")", ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(argumentEcho(r.commandLine), r.echo) << r.commandLine;
}

TEST(CommandLineSwitches, PrefixAndExactNameWithoutRegardToCase) {
    const struct {
        std::vector<std::string> args;
        bool tcp;
    } rows[] = {
        // {argv, "tcp" given}
        {{"veltrax", "-TCP"}, true},
        {{"veltrax", "/tcp"}, true},
        {{"veltrax", "-uvd", "-tCp", "-tcp"}, true},
        {{"veltrax", "--tcp"}, false},
        {{"veltrax", "-tcp1"}, false},
        {{"veltrax", "tcp"}, false},
        {{"-tcp"}, false}, // the program path is not an argument
        {{"veltrax", "-"}, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(switchGiven(r.args, "tcp"), r.tcp) << r.args.back();
}

TEST(NumberForms, SeparatorsAndShortestText) {
    EXPECT_EQ(LocalToDot("22,9", ','), "22.9");
    EXPECT_EQ(DotToLocal("22.9", ','), "22,9");
    EXPECT_EQ(DotToLocal("22.9", '.'), "22.9");
    EXPECT_EQ(shortestNumberText(24.0, '.'), "24");
    EXPECT_EQ(shortestNumberText(22.9, ','), "22,9");
    EXPECT_EQ(shortestNumberText(-1.0, '.'), "-1");
    EXPECT_DOUBLE_EQ(textToDouble("22,9", ','), 22.9);
    EXPECT_DOUBLE_EQ(textToDouble(" 49.6 ", '.'), 49.6);
}

TEST(NumberForms, TextThatIsNoNumberRaisesTheConversionError) {
    for (const char* bad : {"", "dB", "22.9x", "2,2.9"}) {
        try {
            textToDouble(bad, ',');
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            // The message has to quote the text as passed: 2,2.9 keeps its comma although the
            // comma is the decimal separator here.
            EXPECT_EQ(std::string(e.what()),
                      "'" + std::string(bad) + "' is not a valid floating point value");
        }
    }
}

// A tie goes to the even neighbour, so 1.5 and 2.5 both give 2. Inputs and results pair up by
// index, so both lists must grow together.
TEST(NumberForms, RoundsHalvesToEven) {
    const double in[] = {2.5, 3.5,  -2.5, 239.99999, 240.5, 228.6, 0.5,
                         1.5, 62.5, -0.5, -1.5,      2.4,   2.6};
    const long out[] = {2, 4, -2, 240, 240, 229, 0, 2, 62, 0, -2, 2, 3};
    for (size_t i = 0; i < std::size(in); ++i)
        EXPECT_EQ(roundHalfEven(in[i]), out[i]) << in[i];
}

TEST(Version, TextHasFourParts) {
    const std::string v = GetVersionString();
    // With position 0, rfind can match only at the start, which makes this a prefix test.
    ASSERT_EQ(v.rfind("V ", 0), 0u);
    EXPECT_EQ(std::count(v.begin(), v.end(), '.'), 3);
}

} // namespace
} // namespace veltrax
