#pragma once
// Values the decoder's stages share: the window's settings for one
// page, the UVD reading of a page, and the sink its lines go to.
//
//   candidate k: first pulse of a group; the templates look at k+0 .. k+102,
//   the UVD code reader at up to 640 samples from its start.

#include "base/mode_buttons.h"
#include "base/page.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace veltrax {

// What the decoder reads of the window, taken once at the start of a page: no
// window event runs while a page is decoded, so nothing can change within it.
struct DecoderInputs {
    int thr = 10;             // tbthr, 10..200
    uint32_t modeButtons = 0; // bit b set: button b is down
    bool list = true;         // sblist down
    bool thrOn = false;       // scthroff on
    bool uvdOnly = false;     // scuvdonly on
    bool fileData = false;    // sclocaltime on
    bool decSwitch = false;   // "dec"
    bool tcpTextFeed = false; // "tcp"
    bool uvdFeed = false;     // "uvd"
    bool clientConnected = false;

    bool down(ModeButton b) const { return (modeButtons >> b) & 1u; }
    void setDown(ModeButton b, bool on) {
        modeButtons = on ? modeButtons | (1u << b) : modeButtons & ~(1u << b);
    }
};

// A short text with its room inside: the decoder builds its texts without
// allocating.
template <size_t Capacity> class SmallText {
  public:
    SmallText() = default;
    SmallText(std::string_view s) { assign(s); }
    void clear() { len_ = 0; }
    void assign(std::string_view s) { clear(), append(s); }
    void append(std::string_view s) {
        const size_t n = s.size() < Capacity - len_ ? s.size() : Capacity - len_;
        std::memcpy(data_ + len_, s.data(), n);
        len_ += n;
    }
    void push_back(char c) {
        if (len_ < Capacity) data_[len_++] = c;
    }
    std::string_view view() const { return {data_, len_}; }
    size_t size() const { return len_; }
    bool empty() const { return len_ == 0; }
    char operator[](size_t i) const { return data_[i]; }
    bool operator==(std::string_view s) const { return view() == s; }

  private:
    char data_[Capacity]{};
    size_t len_ = 0;
};

// The three characters that name a group: ".  " before classification.
using Kind = std::array<char, 3>;
constexpr Kind UnclassifiedKind{'.', ' ', ' '};
inline std::string_view kindText(const Kind& k) {
    return {k.data(), k.size()};
}

// The UVD reading of a page: reset when a page begins, kept from candidate to
// candidate within it.
struct UvdState {
    int amp1 = 0, amp2 = 0, amp3 = 0; // reference amplitudes of the last reply
    int marks = 0;                    // 0, 2, 3 or 4
    SmallText<5> uvdcode;             // five hex characters, or empty
    SmallText<48> abtext;             // "A:xxxxx xxxxx - B:xxxxx xxxxx ****", or empty
    int fl = 0;                       // flight level of the last K2 reply text
};

// Readings counted for the TEST line: [0] all, [1] 2 marks, [2] 3, [3] 4.
// Each stops at 255.
using UvdHits = std::array<uint8_t, 4>;

// Mode C code digits A, B, C, D (normal weights 4, 2, 1) of flight levels 0..600.
using AltitudeCode = std::array<uint16_t, 4>;
using AltitudeCodeTable = std::array<AltitudeCode, 601>;

// Where the decoder's lines go. Main thread; must not block.
class DecoderSink {
  public:
    virtual ~DecoderSink() = default;
    // One line for the list, right-trimmed.
    virtual void listLine(std::string_view line) = 0;
    // Bytes for the TCP client, CR LF included.
    virtual void tcpSend(std::string_view bytes) = 0;
};

} // namespace veltrax
