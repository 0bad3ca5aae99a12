#include "sample_source.h"

#include "scene.h"

#include <array>

namespace veltrax::sim {

std::unique_ptr<FileSource> FileSource::open(const std::string& path, bool loop) {
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) return nullptr;
    return std::unique_ptr<FileSource>(new FileSource(std::move(file), loop));
}

std::size_t FileSource::fill(unsigned char* dst, std::size_t len) {
    std::size_t done = 0;
    bool rewound = false; // a rewind that yields nothing means an empty file
    while (done < len) {
        file_.read(reinterpret_cast<char*>(dst + done), static_cast<std::streamsize>(len - done));
        const auto got = static_cast<std::size_t>(file_.gcount());
        done += got;
        if (done == len) break;
        if (!loop_ || (rewound && got == 0)) break;
        // The recording goes on from its first byte within the same transfer.
        file_.clear();
        file_.seekg(0);
        rewound = true;
    }
    return done;
}

namespace {

// One nibble of generator output to one deviation: a rough bell over -3..+3,
// symmetric so the stream's mean stays at 128.
constexpr std::array<unsigned char, 16> NoiseLevels = {125, 126, 126, 127, 127, 127, 128, 128,
                                                       128, 128, 129, 129, 129, 130, 130, 131};

} // namespace

NoiseSource::NoiseSource(std::uint64_t seed) : random_(seed) {}

std::size_t NoiseSource::fill(unsigned char* dst, std::size_t len) {
    std::size_t i = 0;
    while (i < len) {
        std::uint64_t r = random_.next();
        for (int k = 0; k < 16 && i < len; ++k, ++i, r >>= 4)
            dst[i] = NoiseLevels[r & 0xf];
    }
    return len;
}

std::size_t CounterSource::fill(unsigned char* dst, std::size_t len) {
    for (std::size_t i = 0; i < len; ++i)
        dst[i] = value_++;
    return len;
}

std::unique_ptr<SampleSource> openSource(const StreamConfig& config, bool testMode) {
    if (testMode) return std::make_unique<CounterSource>();
    if (!config.iqPath.empty()) return FileSource::open(config.iqPath, config.loop);
    if (config.plainNoise) return std::make_unique<NoiseSource>(config.seed);
    return SceneSource::open(config);
}

} // namespace veltrax::sim
