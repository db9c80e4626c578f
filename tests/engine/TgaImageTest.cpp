#include "engine/TgaImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// An 18-byte header, then the pixel bytes as given (BGR or BGRA, or RLE packets).
std::vector<uint8_t> MakeTga(uint8_t type, uint16_t width, uint16_t height, uint8_t bits, bool topFirst,
                             const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> file(18, 0);
    file[2] = type;
    file[12] = static_cast<uint8_t>(width);
    file[13] = static_cast<uint8_t>(width >> 8);
    file[14] = static_cast<uint8_t>(height);
    file[15] = static_cast<uint8_t>(height >> 8);
    file[16] = bits;
    file[17] = static_cast<uint8_t>((bits == 32 ? 8 : 0) | (topFirst ? 0x20 : 0));
    const size_t head = file.size();
    file.resize(head + pixels.size());
    std::copy(pixels.begin(), pixels.end(), file.begin() + static_cast<std::ptrdiff_t>(head));
    return file;
}

uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

} // namespace

TEST(TgaImage, DecodesUncompressedAndRunLengthFiles) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        uint32_t x, y, expected;
    };
    // 2x2 images; bottom-up files store the bottom row first.
    const std::vector<Case> cases = {
        {"24 bit bottom-up, top left", MakeTga(2, 2, 2, 24, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 0, 0,
         Rgba(9, 8, 7, 255)},
        {"24 bit bottom-up, bottom right", MakeTga(2, 2, 2, 24, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 1, 1,
         Rgba(6, 5, 4, 255)},
        {"24 bit top-down", MakeTga(2, 2, 2, 24, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 0, 0,
         Rgba(3, 2, 1, 255)},
        {"32 bit keeps alpha", MakeTga(2, 2, 1, 32, true, {1, 2, 3, 40, 5, 6, 7, 80}), 1, 0, Rgba(7, 6, 5, 80)},
        // RLE: one run packet of 3 pixels, then one raw packet of 1 pixel.
        {"24 bit run-length run", MakeTga(10, 2, 2, 24, true, {0x82, 10, 20, 30, 0x00, 40, 50, 60}), 0, 1,
         Rgba(30, 20, 10, 255)},
        {"24 bit run-length raw", MakeTga(10, 2, 2, 24, true, {0x82, 10, 20, 30, 0x00, 40, 50, 60}), 1, 1,
         Rgba(60, 50, 40, 255)},
        {"32 bit run-length", MakeTga(10, 2, 1, 32, true, {0x81, 1, 2, 3, 4}), 1, 0, Rgba(3, 2, 1, 4)},
    };
    for (const Case& c : cases) {
        NiImage image;
        std::string error;
        ASSERT_TRUE(TgaImage::Decode(c.file.data(), c.file.size(), image, error)) << c.name << ": " << error;
        EXPECT_EQ(image.PixelAt(c.x, c.y), c.expected) << c.name;
    }
}

TEST(TgaImage, RejectsAFileWithoutItsPixels) {
    const auto file = MakeTga(2, 64, 64, 24, false, {1, 2, 3});
    NiImage image;
    std::string error;
    EXPECT_FALSE(TgaImage::Decode(file.data(), 10, image, error));
    EXPECT_FALSE(error.empty());
}
