/*
 * Turns the VELTRAX_SIM_ environment variables into a StreamConfig and tells whether a named call
 * is set to fail. A setting keeps its default when its variable is unset, and a number that cannot
 * be read is passed over without a report. The unplug switch comes from the same list that failing
 * searches.
 */
#include "sim_config.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace veltrax::sim {

namespace {

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

} // namespace

bool failing(std::string_view call) {
    const char* list = std::getenv("VELTRAX_SIM_FAIL");
    if (list == nullptr) return false;
    std::string_view rest(list);
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        // Without a further comma, npos makes substr take all that is left. Whole names are
        // compared, case included: "open, read" matches "read" but not "rea".
        if (trimmed(rest.substr(0, comma)) == call) return true;
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return false;
}

StreamConfig StreamConfig::fromEnvironment() {
    StreamConfig c;
    if (const char* path = std::getenv("VELTRAX_SIM_IQ"); path != nullptr) c.iqPath = path;
    if (const char* loop = std::getenv("VELTRAX_SIM_LOOP"); loop != nullptr)
        c.loop = std::string_view(loop) == "1";
    if (const char* speed = std::getenv("VELTRAX_SIM_SPEED"); speed != nullptr) {
        char* end = nullptr;
        const double v = std::strtod(speed, &end);
        // Anything but a positive finite number keeps real time.
        if (end != speed && std::isfinite(v) && v > 0.0) c.speed = v;
    }
    if (const char* seed = std::getenv("VELTRAX_SIM_SEED"); seed != nullptr) {
        char* end = nullptr;
        // strtoull reports overflow through errno but never clears it, so an old ERANGE would
        // reject a good seed. Base 0 also reads octal: "010" gives 8.
        errno = 0;
        const unsigned long long v = std::strtoull(seed, &end, 0);
        if (end != seed && errno == 0) c.seed = v;
    }
    c.unplug = failing("unplug");
    if (const char* scene = std::getenv("VELTRAX_SIM_SCENE"); scene != nullptr)
        c.plainNoise = std::string_view(scene) == "noise";
    if (const char* truth = std::getenv("VELTRAX_SIM_TRUTH"); truth != nullptr) c.truthPath = truth;
    if (const char* thr = std::getenv("VELTRAX_SIM_THR"); thr != nullptr) {
        char* end = nullptr;
        const long v = std::strtol(thr, &end, 10);
        // Out-of-range numbers are clamped, not dropped: 5 gives 15 and 999 gives 200.
        if (end != thr)
            c.sceneThreshold =
                static_cast<int>(std::clamp<long>(v, MinSceneThreshold, MaxSceneThreshold));
    }
    return c;
}

} // namespace veltrax::sim
