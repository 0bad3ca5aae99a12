// The receiver library is found by name, probed for every call the program
// makes, and loaded once.

#include "capture/rtlsdr_dll.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace veltrax {
namespace {

TEST(RtlSdrDll, LibraryNameComesFromTheEnvironment) {
    unsetenv("VELTRAX_RTLSDR_LIB");
    EXPECT_EQ(defaultReceiverLibraryPath(), "librtlsdr.so.0");
    setenv("VELTRAX_RTLSDR_LIB", "/opt/sdr/librtlsdr.so", 1);
    EXPECT_EQ(defaultReceiverLibraryPath(), "/opt/sdr/librtlsdr.so");
    EXPECT_EQ(RtlSdrDll().path(), "/opt/sdr/librtlsdr.so");
    setenv("VELTRAX_RTLSDR_LIB", "", 1);
    EXPECT_EQ(defaultReceiverLibraryPath(), "librtlsdr.so.0");
    unsetenv("VELTRAX_RTLSDR_LIB");
}

TEST(RtlSdrDll, ProbesAndLoading) {
    RtlSdrDll missing("/nonexistent/librtlsdr.so.0");
    EXPECT_FALSE(missing.probe(LibraryProbe::Receiver));
    EXPECT_EQ(missing.api(), nullptr);
    EXPECT_TRUE(missing.probe(LibraryProbe::CRuntime));

    // A library that loads but lacks the receiver calls is no receiver library.
    RtlSdrDll notAReceiver("libc.so.6");
    EXPECT_FALSE(notAReceiver.probe(LibraryProbe::Receiver));
    EXPECT_EQ(notAReceiver.api(), nullptr);

    RtlSdrDll sim(SIMRTL_PATH);
    ASSERT_TRUE(sim.probe(LibraryProbe::Receiver));
    const RtlSdrApi* api = sim.api();
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(sim.api(), api); // loaded once
    EXPECT_EQ(api->get_device_count(), 1u);
    EXPECT_STREQ(api->get_device_name(0), "Simulated RTL2832U");
}

} // namespace
} // namespace veltrax
