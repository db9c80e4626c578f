#include "engine/BmpImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

void Put(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// File header + 40-byte info header + rows as given (bottom row first when height > 0).
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, uint16_t bits, const std::vector<uint8_t>& rows) {
    std::vector<uint8_t> file(54, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put(file, 2, static_cast<uint32_t>(54 + rows.size()), 4);
    Put(file, 10, 54, 4);
    Put(file, 14, 40, 4);
    Put(file, 18, static_cast<uint32_t>(width), 4);
    Put(file, 22, static_cast<uint32_t>(height), 4);
    Put(file, 26, 1, 2);
    Put(file, 28, bits, 2);
    const size_t head = file.size();
    file.resize(head + rows.size());
    std::copy(rows.begin(), rows.end(), file.begin() + static_cast<std::ptrdiff_t>(head));
    return file;
}

uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

} // namespace

TEST(BmpImage, DecodesRowsInEitherOrder) {
    // 24 bits, 1 pixel wide: each row is 3 bytes + 1 byte of padding.
    const std::vector<uint8_t> rows = {1, 2, 3, 0, 4, 5, 6, 0};
    const auto bottomUp = MakeBmp(1, 2, 24, rows);
    const auto topDown = MakeBmp(1, -2, 24, rows);
    NiImage image;
    std::string error;
    ASSERT_TRUE(BmpImage::Decode(bottomUp.data(), bottomUp.size(), image, error)) << error;
    EXPECT_EQ(image.PixelAt(0, 0), Rgba(6, 5, 4, 255));
    EXPECT_EQ(image.PixelAt(0, 1), Rgba(3, 2, 1, 255));
    ASSERT_TRUE(BmpImage::Decode(topDown.data(), topDown.size(), image, error)) << error;
    EXPECT_EQ(image.PixelAt(0, 0), Rgba(3, 2, 1, 255));
}

TEST(BmpImage, RejectsTruncatedAndForeignFiles) {
    const auto file = MakeBmp(16, 16, 24, std::vector<uint8_t>(16 * 16 * 3, 9));
    const std::vector<uint8_t> notBmp = {'D', 'D', 'S', ' ', 0, 0};
    NiImage image;
    std::string error;
    EXPECT_FALSE(BmpImage::Decode(file.data(), 40, image, error));
    EXPECT_FALSE(BmpImage::Decode(notBmp.data(), notBmp.size(), image, error));
    EXPECT_FALSE(error.empty());
}
