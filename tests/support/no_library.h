#pragma once
// A receiver library that is never there, for tests that build the windows
// but never press START.

#include "capture/rtlsdr_dll.h"

namespace veltrax::test_support {

class NoLibrary : public ReceiverLibrary {
  public:
    bool probe(LibraryProbe) override { return false; }
    const RtlSdrApi* api() override { return nullptr; }
};

} // namespace veltrax::test_support
