// The screenshots' JPEG files: colours survive, the file is baseline JFIF with
// one sequential scan at quality 90, and a file that cannot be made is named.

#include "explorer/core/jpeg_writer.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace veltrax {
namespace {

struct Rgb {
    uint8_t r, g, b;
};

// 4 x 2 blocks of 16 x 16 pixels, one colour each: 16 is the size of a
// colour-subsampled MCU, so no block shares one with another.
constexpr int Block = 16, BlocksAcross = 4, BlocksDown = 2;
constexpr int Width = Block * BlocksAcross, Height = Block * BlocksDown;
constexpr Rgb Colours[BlocksDown][BlocksAcross] = {
    {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}},
    {{0, 0, 0}, {128, 128, 128}, {255, 200, 0}, {40, 90, 160}},
};
// Quality 90 keeps flat blocks within a few steps of their colour.
constexpr int Tolerance = 8;

// Rows of Width pixels with 5 bytes of gap at each end: the stride is honoured.
constexpr int Stride = Width * 3 + 5;

std::vector<uint8_t> blockImage() {
    std::vector<uint8_t> image(static_cast<size_t>(Stride * Height), 0xEE);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const Rgb c = Colours[y / Block][x / Block];
            uint8_t* p = &image[static_cast<size_t>(y * Stride + 3 * x)];
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
        }
    return image;
}

// The marker codes from SOI up to and including the first SOS.
std::vector<uint8_t> headerMarkers(const std::string& bytes) {
    std::vector<uint8_t> markers;
    size_t at = 2; // after FF D8
    while (at + 4 <= bytes.size() && static_cast<uint8_t>(bytes[at]) == 0xFF) {
        const auto code = static_cast<uint8_t>(bytes[at + 1]);
        markers.push_back(code);
        if (code == 0xDA) break;
        const size_t length =
            static_cast<uint8_t>(bytes[at + 2]) * 256u + static_cast<uint8_t>(bytes[at + 3]);
        at += 2 + length;
    }
    return markers;
}

int count(const std::vector<uint8_t>& markers, uint8_t code) {
    int n = 0;
    for (uint8_t m : markers)
        n += m == code;
    return n;
}

TEST(JpegWriter, ColoursComeBack) {
    test_support::TempFolder folder;
    const std::string path = folder.path() + "/veltrax_2024-03-05-071502.jpg";
    const std::vector<uint8_t> image = blockImage();
    writeJpegFile(path, image.data(), Width, Height, Stride);

    int width = 0, height = 0;
    const std::vector<uint8_t> back = readJpegFile(path, width, height);
    ASSERT_EQ(width, Width);
    ASSERT_EQ(height, Height);
    for (int by = 0; by < BlocksDown; ++by)
        for (int bx = 0; bx < BlocksAcross; ++bx) {
            const Rgb want = Colours[by][bx];
            // The middle of the block, away from its edges.
            for (int y = by * Block + 4; y < by * Block + 12; ++y)
                for (int x = bx * Block + 4; x < bx * Block + 12; ++x) {
                    const uint8_t* p = &back[static_cast<size_t>((y * Width + x) * 3)];
                    EXPECT_NEAR(p[0], want.r, Tolerance) << x << "," << y;
                    EXPECT_NEAR(p[1], want.g, Tolerance) << x << "," << y;
                    EXPECT_NEAR(p[2], want.b, Tolerance) << x << "," << y;
                }
        }
}

TEST(JpegWriter, BaselineSequentialQuality90) {
    test_support::TempFolder folder;
    const std::string path = folder.path() + "/shot.jpg";
    const std::vector<uint8_t> image = blockImage();
    writeJpegFile(path, image.data(), Width, Height, Stride);
    const std::string bytes = test_support::readTextFile(path);
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(bytes.substr(6, 5), std::string("JFIF\0", 5));

    const std::vector<uint8_t> markers = headerMarkers(bytes);
    const struct {
        uint8_t code;
        int times;
    } rows[] = {
        {0xC0, 1}, // SOF0: baseline
        {0xC1, 0}, // extended sequential
        {0xC2, 0}, // progressive
        {0xDA, 1}, // one scan
        {0xE0, 1}, // APP0: JFIF
    };
    for (const auto& r : rows)
        EXPECT_EQ(count(markers, r.code), r.times) << std::hex << int(r.code);
    // No more than one SOS in the file: scans are not split.
    EXPECT_EQ(bytes.find("\xFF\xDA"), bytes.rfind("\xFF\xDA"));

    // Three colour components in SOF0.
    const size_t sof = bytes.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    EXPECT_EQ(static_cast<uint8_t>(bytes[sof + 9]), 3);

    // Quality 90 scales the standard luminance table to 20 %, 8-bit entries:
    // 16 11 12 14 12 10 16 14 (zigzag order) -> 3 2 2 3 2 2 3 3.
    const size_t dqt = bytes.find("\xFF\xDB");
    ASSERT_NE(dqt, std::string::npos);
    EXPECT_EQ(static_cast<uint8_t>(bytes[dqt + 4]), 0x00); // 8-bit table 0
    const std::vector<int> want = {3, 2, 2, 3, 2, 2, 3, 3};
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(static_cast<uint8_t>(bytes[dqt + 5 + i]), want[i]) << i;
}

TEST(JpegWriter, MissingFolderNamesTheFile) {
    test_support::TempFolder folder;
    const std::string path = folder.path() + "/gone/veltrax_2024-03-05-071502.jpg";
    const std::vector<uint8_t> image = blockImage();
    try {
        writeJpegFile(path, image.data(), Width, Height, Stride);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

TEST(JpegWriter, RefusedImageNamesTheFile) {
    test_support::TempFolder folder;
    const std::string path = folder.path() + "/empty.jpg";
    const uint8_t pixel[3] = {1, 2, 3};
    try {
        writeJpegFile(path, pixel, 0, 1, 3); // libjpeg refuses an empty image
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    int width = 0, height = 0;
    test_support::writeTextFile(path, "not a JPEG file");
    EXPECT_THROW(readJpegFile(path, width, height), std::runtime_error);
}

} // namespace
} // namespace veltrax
