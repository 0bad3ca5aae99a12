/*
 * Writes one page to disk in a single binary write; a failed open, write or close becomes an
 * exception with the path and the errno text.
 */
#include "explorer/raw_log.h"

#include "decoder/decoder_types.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace veltrax {

static_assert(std::endian::native == std::endian::little,
              "raw log pages are written as they lie in memory");
static_assert(RawLogFileBytes == PageSamples * 2);

void WriteRawLogFile(const std::string& path, const uint16_t* page) {
    auto fail = [&path](int err) {
        throw std::runtime_error("Cannot write \"" + path + "\": " + std::strerror(err));
    };
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) fail(errno);
    if (std::fwrite(page, 1, RawLogFileBytes, f.get()) != static_cast<size_t>(RawLogFileBytes))
        fail(errno);
    // Released first, or the deleter would close it a second time; the close is checked because
    // buffered bytes may fail only here.
    FILE* raw = f.release();
    if (std::fclose(raw) != 0) fail(errno);
}

} // namespace veltrax
