#include "scene.h"

#include <algorithm>

namespace veltrax::sim {

namespace {

constexpr int GapMinSamples = 2'000; // 1 ms
constexpr int GapMaxSamples = 8'000; // 4 ms
constexpr int MaxLevel = 240;        // I and Q each at most 120 from 128
constexpr int FleetSize = 6;
constexpr std::uint64_t SceneSeedSalt = 0x7261'6461'7220'7363ULL; // noise and groups apart

// One nibble of generator output to one deviation of -2..+2, symmetric around
// 128: the magnitude |I-128| + |Q-128| of noise stays at 4 or below, under the
// program's lowest `low` (6 at threshold 10).
constexpr std::array<unsigned char, 16> NoiseLevels = {126, 127, 127, 127, 128, 128, 128, 128,
                                                       128, 128, 128, 128, 129, 129, 129, 130};

int hexValue(char c) {
    return c <= '9' ? c - '0' : c - 'A' + 10;
}
char hexDigit(int v) {
    return "0123456789ABCDEF"[v & 15];
}

} // namespace

struct PulseAt {
    std::uint8_t offset; // samples after the first pulse
    std::uint8_t widthSamples;
};

enum class Shape : std::uint8_t { Fixed, Mode3A, ModeC, ModeS };

struct KindRow {
    const char* kind; // as the program lists it (Mode 3/A, C, S: set when built)
    int weight;       // share of the groups in percent
    Shape shape;
    std::uint8_t firstWidth;       // samples of the first pulse
    std::uint8_t codeStart;        // first sample of a UVD reply's code; 0: no code
    std::array<PulseAt, 5> pulses; // after the first; width 0 ends the list
};

namespace {

// Every UVD reply also carries a pulse at +12 (6 us), which the reply
// templates leave untested: without it a K1 reply (pulses 0 and 28, nothing at
// the odd samples 5..25) would read as a 3K2 interrogation. DME pulses are
// 2 us: the DME templates want +4 quiet.
constexpr std::array<KindRow, 17> KindRows = {{
    {"A  ", 14, Shape::Mode3A, 2, 0, {}},
    {"C  ", 14, Shape::ModeC, 2, 0, {}},
    {"S  ", 12, Shape::ModeS, 2, 0, {}},
    {"1  ", 5, Shape::Fixed, 2, 0, {{{6, 2}}}},  // P3 at 3 us
    {"2  ", 5, Shape::Fixed, 2, 0, {{{10, 2}}}}, // P3 at 5 us
    {"X  ", 8, Shape::Fixed, 4, 0, {{{24, 4}}}}, // pair at 12 us
    {"Y  ", 6, Shape::Fixed, 4, 0, {{{72, 4}}}}, // pair at 36 us
    {"1K ", 3, Shape::Fixed, 2, 0, {{{19, 2}}}}, // 3K1: 9.5 us
    {"1A ", 2, Shape::Fixed, 2, 0, {{{19, 2}, {35, 2}}}},
    {"2K ", 3, Shape::Fixed, 2, 0, {{{28, 2}}}}, // 3K2: 14 us
    {"2C ", 2, Shape::Fixed, 2, 0, {{{28, 2}, {70, 2}}}},
    {"3K ", 4, Shape::Fixed, 2, 0, {{{46, 2}}}}, // 3K3: 23 us
    {"4K ", 4, Shape::Fixed, 2, 0, {{{38, 2}}}}, // 3K4: 19 us
    {"K1 ", 5, Shape::Fixed, 2, 93, {{{12, 2}, {28, 2}, {45, 2}, {61, 2}, {85, 2}}}},
    {"K2 ", 5, Shape::Fixed, 2, 90, {{{12, 2}, {22, 2}, {50, 2}, {66, 2}, {82, 2}}}},
    {"K3 ", 4, Shape::Fixed, 2, 102, {{{12, 2}, {36, 2}, {56, 2}, {80, 2}, {88, 2}}}},
    {"K4 ", 4, Shape::Fixed, 2, 52, {{{12, 2}, {44, 2}}}},
}};

constexpr int totalWeight() {
    int sum = 0;
    for (const KindRow& r : KindRows)
        sum += r.weight;
    return sum;
}
static_assert(totalWeight() == 100);

} // namespace

SceneGenerator::SceneGenerator(std::uint64_t seed, int threshold)
    : random_(seed ^ SceneSeedSalt), thr_(threshold), fleet_() {
    for (Aircraft& a : fleet_) {
        for (int d = 0; d < 5; ++d)
            a.number[d] = static_cast<char>('0' + random_.uniform(d == 0, 9));
        a.number[5] = '\0';
        a.altitudeM = random_.uniform(30, 1'200) * 10;
        a.fuelDigit = random_.uniform(0, 15);
        a.flag = random_.oneIn(4);
    }
}

const KindRow& SceneGenerator::pickRow() {
    int r = random_.uniform(0, totalWeight() - 1);
    for (const KindRow& row : KindRows) {
        if (r < row.weight) return row;
        r -= row.weight;
    }
    return KindRows.back();
}

// P1 and the pulses of most groups: 40..220, or from 10 above a high
// threshold, so that every pulse clears the program's threshold and `low`.
int SceneGenerator::groupLevel() {
    const int lo = std::max(40, thr_ + 10);
    return random_.uniform(lo, std::max(lo, 220));
}

// A later pulse of a group: 85..100 % of its first.
int SceneGenerator::pulseLevel(int level) {
    return level * random_.uniform(85, 100) / 100;
}

void SceneGenerator::addSample(SceneGroup& g, int offset, int level, int signI, int signQ) {
    // |I-128| + |Q-128| = level, split evenly; the sign of I is the phase the
    // program shows in Mode S cells.
    const int i = (level + 1) / 2;
    const int q = level / 2;
    g.stamps.push_back({static_cast<std::uint16_t>(offset),
                        static_cast<unsigned char>(128 + signI * i),
                        static_cast<unsigned char>(128 + signQ * q)});
    g.extentSamples = std::max(g.extentSamples, static_cast<std::uint32_t>(offset + 1));
}

void SceneGenerator::firstPulse(SceneGroup& g, int level, int widthSamples) {
    const int si = random_.oneIn(2) ? 1 : -1;
    const int sq = random_.oneIn(2) ? 1 : -1;
    addSample(g, 0, level, si, sq);
    for (int n = 1; n < widthSamples; ++n)
        addSample(g, n, level * 3 / 4, si, sq);
    g.level = level;
}

void SceneGenerator::flatPulse(SceneGroup& g, int offset, int widthSamples, int level) {
    const int si = random_.oneIn(2) ? 1 : -1;
    const int sq = random_.oneIn(2) ? 1 : -1;
    for (int n = 0; n < widthSamples; ++n)
        addSample(g, offset + n, level, si, sq);
}

// Mode 3/A (P3 at +16, 8 us) or Mode C (P3 at +42, 21 us). P2 at +4 falls
// in one of the program's three marks against the threshold: below (under
// thr-5; a main-beam P2), near (within thr+-4) or above (over thr+5, up to
// 20 over P1: a side lobe). The fourth pulse, 2 us after P3: none, short (one
// sample, only the first of the two places the program reads) or long (three).
void SceneGenerator::interrogation(SceneGroup& g, int p3, char plain, char allCall) {
    const int level = groupLevel();
    firstPulse(g, level, 2);
    const int band = random_.uniform(0, 9);
    char mark = '=';
    if (band < 4) {
        mark = '-';
        g.p2 = random_.uniform(thr_ / 2, thr_ - 6);
    } else if (band < 7) {
        g.p2 = random_.uniform(thr_ - 4, thr_ + 4);
    } else {
        mark = '+';
        g.p2 = random_.uniform(thr_ + 6, std::min(MaxLevel, std::max(thr_ + 6, level + 20)));
    }
    flatPulse(g, 4, 2, g.p2);
    flatPulse(g, p3, 2, pulseLevel(level));
    const int fourth = random_.uniform(0, 3); // half of them plain
    char letter = plain;
    if (fourth == 2) {
        letter = allCall;
        flatPulse(g, p3 + 4, 1, pulseLevel(level));
    } else if (fourth == 3) {
        letter = 's';
        flatPulse(g, p3 + 4, 3, pulseLevel(level));
    }
    g.kind = {letter, mark, ' ', '\0'};
}

// Mode S: P1 and P2 of about equal level just above the threshold (the
// program wants P2 within thr+-10), then P6 from +7 (3.5 us) for 16.25 us
// (short, to +39) or 30.25 us (long, to +67) at one level. Its phase reverses
// between +9 and +10 (the sync reversal 1.25 us into P6, which the program
// marks "#" with "THR on"); from +11 each sample keeps or reverses it at
// random, as the 0.25 us data chips do.
void SceneGenerator::modeS(SceneGroup& g) {
    const int level = random_.uniform(thr_ + 1, thr_ + 9);
    firstPulse(g, level, 2);
    g.p2 = level - random_.uniform(0, 4);
    flatPulse(g, 4, 2, g.p2);
    const bool longP6 = random_.oneIn(2);
    const int end = longP6 ? 68 : 40;
    const int p6 = level - random_.uniform(0, 6);
    int phase = random_.oneIn(2) ? 1 : -1;
    const int sq = random_.oneIn(2) ? 1 : -1;
    for (int n = 7; n < end; ++n) {
        if (n == 10 || (n > 10 && random_.oneIn(2))) phase = -phase;
        addSample(g, n, p6, phase, phase * sq);
    }
    g.kind = {'S', longP6 ? '>' : '<', ' ', '\0'};
}

void SceneGenerator::fixed(SceneGroup& g, const KindRow& row) {
    const int level = groupLevel();
    firstPulse(g, level, row.firstWidth);
    for (const PulseAt& p : row.pulses) {
        if (p.widthSamples == 0) break;
        flatPulse(g, p.offset, p.widthSamples, pulseLevel(level));
    }
    std::copy_n(row.kind, 4, g.kind.begin());
    if (row.codeStart != 0) {
        chooseCode(g);
        replyCode(g, row.codeStart, level);
    }
}

// The code of a UVD reply: K1 an aircraft number (shown in reverse order),
// K2 that aircraft's altitude (d1*10 + d2*100 + d3*1000 + (d4&3)*10000 m),
// flag (d4 bit 2) and fuel digit, K3 and K4 five decimal digits. K3's first
// digit is even: its template wants +102, the code's first sample, quiet.
void SceneGenerator::chooseCode(SceneGroup& g) {
    const Aircraft& a = fleet_[static_cast<std::size_t>(random_.uniform(0, FleetSize - 1))];
    auto& c = g.code;
    if (g.kind[1] == '1') {
        for (int d = 0; d < 5; ++d)
            c[static_cast<std::size_t>(d)] = a.number[static_cast<std::size_t>(4 - d)];
    } else if (g.kind[1] == '2') {
        c[0] = hexDigit(a.altitudeM / 10 % 10);
        c[1] = hexDigit(a.altitudeM / 100 % 10);
        c[2] = hexDigit(a.altitudeM / 1000 % 10);
        c[3] = hexDigit(a.altitudeM / 10000 + (a.flag ? 4 : 0));
        c[4] = hexDigit(a.fuelDigit);
    } else {
        for (char& d : c)
            d = hexDigit(random_.uniform(0, 9));
        if (g.kind[1] == '3') c[0] = hexDigit(random_.uniform(0, 4) * 2);
    }
    c[5] = '\0';
}

// Ten digits of 64 samples (32 us), the five code characters twice; each digit
// four bits of 16 samples, the earliest bit the least significant: a pulse in
// the first half of its slot for a 1, in the second half (+8) for a 0.
void SceneGenerator::replyCode(SceneGroup& g, int start, int level) {
    for (int digit = 0; digit < 10; ++digit) {
        const int value = hexValue(g.code[static_cast<std::size_t>(digit % 5)]);
        for (int bit = 0; bit < 4; ++bit) {
            const int slot = start + 64 * digit + 16 * bit;
            flatPulse(g, ((value >> bit) & 1) != 0 ? slot : slot + 8, 2, pulseLevel(level));
        }
    }
}

void SceneGenerator::place(SceneGroup& g, std::uint64_t previousEnd) {
    std::uint64_t start =
        previousEnd + static_cast<std::uint64_t>(random_.uniform(GapMinSamples, GapMaxSamples));
    if (start % PageSamples + g.extentSamples > PageSamples - PageTailSamples)
        start += PageSamples - start % PageSamples +
                 static_cast<std::uint64_t>(random_.uniform(GapMinSamples, GapMaxSamples));
    g.startSample = start;
}

void SceneGenerator::next(SceneGroup& g, std::uint64_t previousEnd) {
    g.stamps.clear(); // keeps its capacity: no allocation after the first few groups
    g.extentSamples = 0;
    g.p2 = -1;
    g.code = {};
    const KindRow& row = pickRow();
    switch (row.shape) {
    case Shape::Mode3A:
        interrogation(g, 16, 'A', 'a');
        break;
    case Shape::ModeC:
        interrogation(g, 42, 'C', 'c');
        break;
    case Shape::ModeS:
        modeS(g);
        break;
    case Shape::Fixed:
        fixed(g, row);
        break;
    }
    place(g, previousEnd);
}

std::unique_ptr<SceneSource> SceneSource::open(const StreamConfig& config) {
    std::FILE* truth = nullptr;
    if (!config.truthPath.empty()) {
        truth = std::fopen(config.truthPath.c_str(), "w");
        if (truth == nullptr) return nullptr;
        std::setvbuf(truth, nullptr, _IOFBF, 1 << 16);
    }
    return std::unique_ptr<SceneSource>(new SceneSource(config, truth));
}

SceneSource::SceneSource(const StreamConfig& config, std::FILE* truth)
    : noise_(config.seed), scene_(config.seed, config.sceneThreshold), truth_(truth) {
    group_.stamps.reserve(128); // a K reply: 6 pulses and 40 code pulses of 2 samples
    scene_.next(group_, 0);
}

// 16 bytes per generator step; the unused nibbles of a step carry over, so the
// stream is the same whatever the transfer sizes.
void SceneSource::noise(unsigned char* dst, std::size_t len) {
    std::size_t i = 0;
    for (; nibblesLeft_ > 0 && i < len; ++i, --nibblesLeft_, noiseBits_ >>= 4)
        dst[i] = NoiseLevels[noiseBits_ & 0xf];
    for (; i + 16 <= len; i += 16) {
        std::uint64_t r = noise_.next();
        for (int k = 0; k < 16; ++k, r >>= 4)
            dst[i + k] = NoiseLevels[r & 0xf];
    }
    if (i == len) return;
    noiseBits_ = noise_.next();
    nibblesLeft_ = 16;
    for (; i < len; ++i, --nibblesLeft_, noiseBits_ >>= 4)
        dst[i] = NoiseLevels[noiseBits_ & 0xf];
}

// Writes the group's bytes that fall into the transfer [beginByte, endByte).
void SceneSource::stamp(unsigned char* dst, std::uint64_t beginByte, std::uint64_t endByte) const {
    for (const SceneGroup::Stamp& s : group_.stamps) {
        const std::uint64_t b = (group_.startSample + s.offset) * 2;
        if (b + 1 < beginByte) continue;
        if (b >= endByte) break; // stamps run in time order
        if (b >= beginByte) dst[b - beginByte] = s.i;
        if (b + 1 < endByte) dst[b + 1 - beginByte] = s.q;
    }
}

void SceneSource::writeTruth() {
    if (truth_ == nullptr) return;
    std::array<char, 4> kind = group_.kind;
    std::replace(kind.begin(), kind.begin() + 3, ' ', '_');
    std::fprintf(truth_.get(), "%llu %s level=%d",
                 static_cast<unsigned long long>(group_.startSample), kind.data(), group_.level);
    if (group_.p2 >= 0) std::fprintf(truth_.get(), " p2=%d", group_.p2);
    if (group_.code[0] != '\0') std::fprintf(truth_.get(), " code=%s", group_.code.data());
    std::fputc('\n', truth_.get());
}

std::size_t SceneSource::fill(unsigned char* dst, std::size_t len) {
    noise(dst, len);
    const std::uint64_t begin = byteCount_;
    const std::uint64_t end = byteCount_ + len;
    while (group_.startSample * 2 < end) {
        stamp(dst, begin, end);
        const std::uint64_t groupEnd = group_.startSample + group_.extentSamples;
        if (groupEnd * 2 > end) break; // the rest comes with the next transfer
        writeTruth();
        scene_.next(group_, groupEnd);
    }
    byteCount_ = end;
    if (truth_ != nullptr) std::fflush(truth_.get()); // one flush per transfer
    return len;
}

} // namespace veltrax::sim
