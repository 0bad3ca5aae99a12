// Where opening the receiver asks the window to show its lines, what it hands
// back for the caption, and a library that is gone after its probe.

#include "capture/receiver.h"
#include "fake_rtlsdr.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veltrax {
namespace {

// Probed present, but it cannot be loaded.
class GoneAfterProbe final : public ReceiverLibrary {
  public:
    // Answers yes to whichever library is asked for, so open() gets past its probes and meets the
    // null api() instead. It must then report the same line as for a library that was never found.
    bool probe(LibraryProbe) override { return true; }
    const RtlSdrApi* api() override { return nullptr; }
};

TEST(ReceiverOpen, ShowsTheLinesAfterTheDeviceNameAndTheCrystals) {
    struct Row {
        const char* name;
        std::function<void(fake::Script&)> script;
        bool libraryGone;
        // The two levels tell apart two results that both lack a name. An empty outer value means
        // open() gave no device; an empty inner one means the device is open but its tuner type
        // could not be read, and START goes on.
        std::optional<std::optional<std::string>> tuner; // outer empty: open ends START
        std::vector<std::string> shownAfter;             // the last line before each show
        std::string lastLine;
    };
    const std::string device = "Device:\"Generic RTL2832U OEM\"";
    // The second of the two crystal lines, so it is the last line in the list when the window is
    // asked to show them.
    const std::string crystals = "TUNER Xtal Freq: \"28800000 Hz\"";
    fake::Device unreadable;
    unreadable.stringsResult = -7;
    fake::Device nesdr;
    nesdr.name = "NESDR";
    const Row rows[] = {
        {"opened",
         [](fake::Script&) {},
         false,
         std::optional<std::string>("Rafael R820T"),
         {device, crystals},
         crystals},
        {"second device",
         [&](fake::Script& s) {
             s.devices = {unreadable, nesdr};
         },
         false,
         std::optional<std::string>("Rafael R820T"),
         {"Device:\"NESDR\"", crystals},
         crystals},
        {"tuner type unreadable",
         [](fake::Script& s) { s.tunerType = 0; },
         false,
         std::optional<std::string>(),
         {device, crystals},
         crystals},
        {"crystals unreadable",
         [](fake::Script& s) { s.xtalResult = -2; },
         false,
         std::optional<std::string>("Rafael R820T"),
         {device},
         "Cannot read XTAL freqs:-2"},
        {"open fails",
         [](fake::Script& s) { s.openResult = -1; },
         false,
         std::nullopt,
         {device},
         "Device:0; Cannot open:-1"},
        {"no device",
         [](fake::Script& s) { s.devices.clear(); },
         false,
         std::nullopt,
         {},
         "No RTLSDR device found."},
        {"library gone", [](fake::Script&) {}, true, std::nullopt, {}, "Cannot find rtlsdr.dll."},
    };
    // A show is expected after the device name even when the open then fails, so the user sees
    // which device is being tried. The crystals bring a second show only when they were read;
    // their failure line is added without one.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The script is shared by all rows. Without the reset, a failure set by one row, such as
        // openResult = -1, would carry over into the next.
        fake::reset();
        row.script(fake::script());
        fake::Library scripted;
        GoneAfterProbe gone;
        auto handOver = std::make_unique<CaptureHandOver>();
        std::vector<std::string> lines;
        std::vector<std::string> shownAfter;
        // The cast gives both branches of the conditional the common base type, as the two library
        // classes are otherwise unrelated. The second callback records the line that was last when
        // a show was asked for, which pins the order of lines and shows, not just their number.
        Receiver receiver(row.libraryGone ? static_cast<ReceiverLibrary&>(gone) : scripted,
                          *handOver,
                          {[&](const std::string& line) { lines.push_back(line); },
                           [&] { shownAfter.push_back(lines.empty() ? "" : lines.back()); }});

        const std::optional<OpenedDevice> opened = receiver.open();
        // This has to stop the row on a mismatch: below, *row.tuner is read whenever a device was
        // opened, and that is valid only if the row expects one.
        ASSERT_EQ(opened.has_value(), row.tuner.has_value());
        if (opened) {
            EXPECT_EQ(opened->tuner, *row.tuner);
            receiver.readCrystals();
        }
        EXPECT_EQ(shownAfter, row.shownAfter);
        // Calling back() on an empty vector is undefined, so the row must end here if nothing was
        // reported.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), row.lastLine);
    }
}

} // namespace
} // namespace veltrax
