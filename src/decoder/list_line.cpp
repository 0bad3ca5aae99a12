#include "decoder/list_line.h"

#include "decoder/uvd_reader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace veltrax {

namespace {

// Magnitudes run 0..256 (|I-128| + |Q-128|); 256 is "100" in hex, the one
// three-character cell.
constexpr int MaxLevel = 256;
constexpr int CellCount = 51;     // samples k .. k+50 (25 us)
constexpr int ModeSFirstCell = 7; // 3.5 us after P1: where P6 begins
constexpr int ShownBelowThr = 5;  // "THR on" prints levels down to thr - 5
constexpr int HeadChars = 28;     // kind(3) time(16) " [" delta(5) "] "
constexpr int UvdIndent = 25;     // kind + 25 blanks puts "UVD {" under cell 0
constexpr int64_t DeltaCap = 99999;
constexpr int MaxFlightLevel = 600; // last entry of AltitudeCodeTable
constexpr Kind K2Kind{'K', '2', ' '};

// Longest line: the head, 51 cells of 3 + 2 characters, CR LF.
constexpr size_t MaxLineChars = HeadChars + CellCount * 5 + 2;

constexpr char HexDigits[] = "0123456789ABCDEF";

// A level cell: its text (a blank pads two-character cells) and its length.
struct LevelCell {
    char text[3];
    uint8_t len;
};
using LevelTable = std::array<LevelCell, MaxLevel + 1>;

constexpr LevelCell hexCell(int v) {
    if (v > 0xFF) return {{HexDigits[v >> 8], HexDigits[(v >> 4) & 15], HexDigits[v & 15]}, 3};
    return {{HexDigits[v >> 4], HexDigits[v & 15], ' '}, 2};
}

// "dec" clamps at 99 so that every cell keeps two characters.
constexpr LevelCell decCell(int v) {
    if (v > 99) return {{'9', '9', ' '}, 2};
    return {{char('0' + v / 10), char('0' + v % 10), ' '}, 2};
}

constexpr LevelTable makeCells(LevelCell (*cell)(int)) {
    LevelTable t{};
    for (int v = 0; v <= MaxLevel; ++v)
        t[size_t(v)] = cell(v);
    return t;
}

constexpr LevelTable HexCells = makeCells(hexCell);
constexpr LevelTable DecCells = makeCells(decCell);

// The blank mark of cell i: ".." at 2, 8 and 21 us (cells 4, 16, 42), where
// P2 and the P3 of Mode 3/A and of Mode C fall; "__" elsewhere.
constexpr std::array<char, CellCount> BlankMarks = [] {
    std::array<char, CellCount> m{};
    for (char& c : m)
        c = '_';
    m[4] = m[16] = m[42] = '.';
    return m;
}();

static inline int clampLevel(int v) {
    return std::clamp(v, 0, MaxLevel);
}

static inline const LevelTable& cellsFor(bool dec) {
    return dec ? DecCells : HexCells;
}

// Copies the cell and returns its length; out has room for 3 characters.
static inline int putCell(const LevelCell& c, char* out) {
    std::memcpy(out, c.text, 3);
    return c.len;
}

static inline char* put2(char* p, unsigned v) {
    p[0] = char('0' + v / 10);
    p[1] = char('0' + v % 10);
    return p + 2;
}

static inline char* put3(char* p, unsigned v) {
    p[0] = char('0' + v / 100);
    return put2(p + 1, v % 100);
}

static inline char* putText(char* p, std::string_view s) {
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

static inline char* putUnsigned(char* p, unsigned v) {
    char digits[10];
    int n = 0;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (n > 0)
        *p++ = digits[--n];
    return p;
}

// delta right-aligned in five characters, then blanked at the cap.
static inline char* putDelta(char* p, int64_t delta) {
    unsigned v = unsigned(std::clamp<int64_t>(delta, 0, DeltaCap));
    for (int i = 4; i >= 0; --i) {
        p[i] = (v > 0 || i == 4) ? char('0' + v % 10) : ' ';
        v /= 10;
    }
    DeltaText(p);
    return p + 5;
}

static inline char* putHead(char* p, const Kind& kind, int64_t timeUs, int64_t delta) {
    p = putText(p, kindText(kind));
    MicrosToTimeText(timeUs, p);
    p = putText(p + 16, " [");
    p = putDelta(p, delta);
    return putText(p, "] ");
}

// Cells from..to-1 of the blanking rule: with "THR on" a level below thr - 5
// becomes its blank mark, except cell 4 (P2) of "a", "c" and "s" groups.
static inline char* putLevelCells(char* p, const uint16_t* mag, int from, int to, const Kind& kind,
                                  int thr, const DecoderInputs& in) {
    const LevelTable& cells = cellsFor(in.decSwitch);
    const int shownFrom = in.thrOn ? thr - ShownBelowThr : 0;
    const bool cell4Shown = kind[0] == 'a' || kind[0] == 'c' || kind[0] == 's';
    for (int i = from; i < to; ++i) {
        const int v = std::min<int>(mag[i], MaxLevel);
        if (v >= shownFrom || (i == 4 && cell4Shown)) {
            p += putCell(cells[size_t(v)], p);
        } else {
            p[0] = p[1] = BlankMarks[size_t(i)];
            p += 2;
        }
        p[0] = p[1] = ' ';
        p += 2;
    }
    return p;
}

// Cells 7..50 of a Mode S group; true when the first characters of the cells
// 8, 9 and 10 (4.0 to 5.0 us, around P6's sync phase reversal at 4.75 us) are
// not all equal.
static inline bool putModeSCells(char*& p, const PageView& page, int k, const DecoderInputs& in) {
    char first[3] = {};
    for (int i = ModeSFirstCell; i < CellCount; ++i) {
        const char* cell = p;
        p += ModeSCellText(page, k + i, in.thrOn, in.decSwitch, p);
        if (i >= 8 && i <= 10) first[i - 8] = cell[0];
        p[0] = p[1] = ' ';
        p += 2;
    }
    return first[0] != first[1] || first[1] != first[2];
}

// kind, time, delta and the 51 cells; a Mode S group whose first data chip
// changes phase is marked "#".
static inline char* putListLine(char* line, const PageView& page, int k, const Kind& kind,
                                int64_t timeUs, int64_t delta, int thr, const DecoderInputs& in) {
    char* p = putHead(line, kind, timeUs, delta);
    if (kind[0] != 'S') return putLevelCells(p, page.mag + k, 0, CellCount, kind, thr, in);
    p = putLevelCells(p, page.mag + k, 0, ModeSFirstCell, kind, thr, in);
    if (putModeSCells(p, page, k, in)) line[0] = '#';
    return p;
}

// "{" + group level + "} => ": the level is the mean of the candidate and the
// reply's three reference pulses.
static inline char* putGroupLevel(char* p, const PageView& page, int k, const UvdState& uvd,
                                  bool dec) {
    *p++ = '{';
    p += FormatLevel3((page.mag[k] + uvd.amp1 + uvd.amp2 + uvd.amp3) / 4, dec, p);
    return putText(p, "} => ");
}

// kind + 25 blanks + "UVD {level} => " + abtext.
static inline char* putUvdLine(char* line, const PageView& page, int k, const Kind& kind,
                               const UvdState& uvd, bool dec) {
    char* p = putText(line, kindText(kind));
    std::memset(p, ' ', UvdIndent);
    p = putText(p + UvdIndent, "UVD ");
    p = putGroupLevel(p, page, k, uvd, dec);
    return putText(p, uvd.abtext.view());
}

// The list line's head (its kind restored where "#" replaced it), the group
// level and the reply text. Kinds without a reply text (K3, K4) carry the
// marks and the code: " ***  - code 12345".
static inline char* putUvdOnlyLine(char* line, const PageView& page, int k, const Kind& kind,
                                   UvdState& uvd, bool dec) {
    line[0] = kind[0];
    char* p = putGroupLevel(line + HeadChars, page, k, uvd, dec);
    UvdReply reply;
    if (UvdReplyText(kind, uvd.uvdcode.view(), uvd.marks, reply)) {
        if (kind == K2Kind) uvd.fl = reply.fl;
        return putText(p, reply.text.view());
    }
    p = putText(p, uvd.marks >= 4 ? " **** - " : " ***  - ");
    p = putText(p, "code ");
    return putText(p, uvd.uvdcode.view());
}

// The TCP line of the group: a K2 reply with 3 or 4 marks on the "uvd" feed
// sends its Mode C code "*ABCD;" instead of the text line, and nothing for a
// flight level past the table's 600 (60,000 ft); else "tcp" sends the line.
static inline void sendTcp(char* line, size_t len, const Kind& kind, const DecoderInputs& in,
                           UvdState& uvd, const AltitudeCodeTable& table, DecoderSink& sink) {
    if (in.uvdFeed && kind == K2Kind && uvd.marks > 2) {
        UvdReply reply;
        if (UvdReplyText(kind, uvd.uvdcode.view(), uvd.marks, reply)) {
            uvd.fl = reply.fl;
            if (reply.fl > MaxFlightLevel) return;
            char* p = line;
            *p++ = '*';
            for (uint16_t digit : table[size_t(reply.fl)])
                p = putUnsigned(p, digit);
            p = putText(p, ";\r\n");
            sink.tcpSend({line, size_t(p - line)});
            return;
        }
    }
    if (!in.tcpTextFeed) return;
    line[len] = '\r';
    line[len + 1] = '\n';
    sink.tcpSend({line, len + 2});
}

static inline size_t trimmedLength(const char* s, size_t n) {
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return n;
}

} // namespace

int FormatLevel2(int v, bool dec, char* out) {
    return putCell(cellsFor(dec)[size_t(clampLevel(v))], out);
}

int FormatLevel3(int v, bool dec, char* out) {
    const unsigned u = unsigned(clampLevel(v));
    if (dec) {
        put3(out, u);
    } else {
        out[0] = HexDigits[u >> 8];
        out[1] = HexDigits[(u >> 4) & 15];
        out[2] = HexDigits[u & 15];
    }
    return 3;
}

// atan2(I, Q) >= 0 exactly when I >= 0, so the sign of I alone decides.
int ModeSCellText(const PageView& page, int n, bool thrOn, bool dec, char* out) {
    if (!thrOn) return FormatLevel2(page.mag[n], dec, out);
    out[0] = out[1] = page.i[n] >= 0 ? '+' : '/';
    return 2;
}

void MicrosToTimeText(int64_t x, char out[16]) {
    const uint64_t us = x < 0 ? 0 : uint64_t(x);
    const uint64_t s = us / 1000000;
    char* p = put2(out, unsigned((s / 3600) % 24));
    *p++ = ':';
    p = put2(p, unsigned((s / 60) % 60));
    *p++ = ':';
    p = put2(p, unsigned(s % 60));
    *p++ = '.';
    p = put3(p, unsigned((us / 1000) % 1000));
    *p++ = '.';
    put3(p, unsigned(us % 1000));
}

void DeltaText(char text[5]) {
    if (std::memcmp(text, "99999", 5) == 0) std::memset(text, ' ', 5);
}

void OutputStep::output(const PageView& page, int k, const Kind& kind, int64_t tUs, int64_t delta,
                        int thr, int64_t startTimeUs, const DecoderInputs& in, UvdState& uvd,
                        const AltitudeCodeTable& table, DecoderSink& sink) {
    static_assert(sizeof(line_) >= MaxLineChars);
    char* const line = line_;
    size_t len = size_t(putListLine(line, page, k, kind, startTimeUs + tUs, delta, thr, in) - line);
    if (!in.uvdOnly) {
        sink.listLine({line, trimmedLength(line, len)});
        if (!uvd.abtext.empty()) {
            len = size_t(putUvdLine(line, page, k, kind, uvd, in.decSwitch) - line);
            uvd.abtext.clear();
            sink.listLine({line, trimmedLength(line, len)});
        }
    } else {
        // The list line itself is not listed; it is still the TCP line when no
        // reading with 3 or 4 marks replaces it.
        if (!uvd.abtext.empty() && uvd.marks > 2) {
            len = size_t(putUvdOnlyLine(line, page, k, kind, uvd, in.decSwitch) - line);
            sink.listLine({line, trimmedLength(line, len)});
        }
        uvd.abtext.clear();
    }
    if (in.clientConnected) sendTcp(line, len, kind, in, uvd, table, sink);
}

} // namespace veltrax
