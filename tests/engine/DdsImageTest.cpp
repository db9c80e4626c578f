/*
 * Builds small DDS files in memory, runs them through DdsImage::Decode and checks single pixels,
 * mip levels or the error text. MakeDds writes the header and appends a payload, and the failure
 * tests mostly copy such a file and patch header fields by byte offset with Put32. A file that
 * must fail has to return false, give a reason and leave the image empty.
 */
#include "engine/DdsImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Out of line: inlined, gcc 12 mistakes these stores for overflows.
[[gnu::noinline]] void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    // Low byte first, as DDS stores its integers: 0x1007 becomes 07 10 00 00. Nothing checks the
    // range, so at + 4 must not exceed b.size().
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// The constants below fill this by position, in the order MakeDds writes the words at offsets 80
// to 104. r, g, b and a are bit masks, not colour values.
struct PixelFormat {
    uint32_t flags, fourCC, bits, r, g, b, a;
};

// A DDS file of the given size and pixel format whose payload follows the header.
std::vector<uint8_t> MakeDds(uint32_t width, uint32_t height, uint32_t mips, PixelFormat pf,
                             const std::vector<uint8_t>& payload) {
    // 4 bytes of magic plus the 124-byte header whose size goes in at offset 4. Fields not written
    // below stay zero.
    std::vector<uint8_t> file(128, 0);
    std::memcpy(file.data(), "DDS ", 4);
    Put32(file, 4, 124);
    Put32(file, 8, 0x1007 | (mips ? 0x20000 : 0));
    Put32(file, 12, height);
    Put32(file, 16, width);
    Put32(file, 28, mips);
    Put32(file, 76, 32);
    Put32(file, 80, pf.flags);
    Put32(file, 84, pf.fourCC);
    Put32(file, 88, pf.bits);
    Put32(file, 92, pf.r);
    Put32(file, 96, pf.g);
    Put32(file, 100, pf.b);
    Put32(file, 104, pf.a);
    const size_t head = file.size();
    file.resize(head + payload.size());
    std::copy(payload.begin(), payload.end(), file.begin() + static_cast<std::ptrdiff_t>(head));
    return file;
}

constexpr uint32_t kDxt1 = 0x31545844, kDxt3 = 0x33545844, kDxt5 = 0x35545844;
constexpr PixelFormat kFormatDxt1{4, kDxt1, 0, 0, 0, 0, 0};
constexpr PixelFormat kFormatDxt3{4, kDxt3, 0, 0, 0, 0, 0};
constexpr PixelFormat kFormatDxt5{4, kDxt5, 0, 0, 0, 0, 0};
// Masks apply to the little-endian pixel word, so red under 0x00FF0000 is the third byte in the
// file: {10, 20, 30, 40} decodes to red 30, green 20, blue 10, alpha 40.
constexpr PixelFormat kFormatBgra32{0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
constexpr PixelFormat kFormatBgr24{0x40, 0, 24, 0x00FF0000, 0x0000FF00, 0x000000FF, 0};
constexpr PixelFormat kFormat565{0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
constexpr PixelFormat kFormatLuminance{0x20000, 0, 8, 0xFF, 0, 0, 0};

// Colour block red/blue, indices 0,1,2,3 repeating along each row.
const std::vector<uint8_t> kRedBlueColors = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};

uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

struct Case {
    const char* name;
    std::vector<uint8_t> file;
    uint32_t x, y, expected;
};

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(DdsImage, DecodesEachFormatToTheExpectedPixels) {
    // Four alpha bits a pixel, low nibble first: 0xF0 gives pixels 0 and 1 the values 0 and 15,
    // and 0x08 gives pixel 2 the value 8. Times 17 that is 0, 255 and 136.
    const std::vector<uint8_t> dxt3Alpha = {0xF0, 0x08, 0, 0, 0, 0, 0, 0};
    // DXT5 alpha: 255 and 0 (eight levels); indices 0,1,2,... for pixels 0,1,2.
    const std::vector<uint8_t> dxt5Alpha = {255, 0, 0x88, 0x00, 0x00, 0, 0, 0};
    // The red/blue block with its end colours swapped. As the first 565 value, 0x001F, is now
    // below the second, 0xF800, DXT1 uses three colours plus clear: index 2 is the midpoint, 255 /
    // 2 cut to 127, and index 3 has alpha 0.
    const std::vector<uint8_t> punch = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4};
    // Colour index 2 is two thirds red and one third blue: 2 * 255 / 3 = 170 and 255 / 3 = 85.
    // DXT5 alpha index 2 is 6 * 255 / 7, cut to 218. The 3 by 2 image still occupies a whole 4 by
    // 4 block, so its pixel (2, 1) has index 2.
    const std::vector<Case> cases = {
        {"dxt1 colour 0", MakeDds(4, 4, 0, kFormatDxt1, kRedBlueColors), 0, 0, Rgba(255, 0, 0, 255)},
        {"dxt1 colour 1", MakeDds(4, 4, 0, kFormatDxt1, kRedBlueColors), 1, 0, Rgba(0, 0, 255, 255)},
        {"dxt1 two thirds", MakeDds(4, 4, 0, kFormatDxt1, kRedBlueColors), 2, 1, Rgba(170, 0, 85, 255)},
        {"dxt1 one third", MakeDds(4, 4, 0, kFormatDxt1, kRedBlueColors), 3, 3, Rgba(85, 0, 170, 255)},
        {"dxt1 punch-through half", MakeDds(4, 4, 0, kFormatDxt1, punch), 2, 0, Rgba(127, 0, 127, 255)},
        {"dxt1 punch-through clear", MakeDds(4, 4, 0, kFormatDxt1, punch), 3, 0, Rgba(0, 0, 0, 0)},
        {"dxt3 alpha 0", MakeDds(4, 4, 0, kFormatDxt3, Concat(dxt3Alpha, kRedBlueColors)), 0, 0,
         Rgba(255, 0, 0, 0)},
        {"dxt3 alpha 15", MakeDds(4, 4, 0, kFormatDxt3, Concat(dxt3Alpha, kRedBlueColors)), 1, 0,
         Rgba(0, 0, 255, 255)},
        {"dxt3 alpha 8", MakeDds(4, 4, 0, kFormatDxt3, Concat(dxt3Alpha, kRedBlueColors)), 2, 0,
         Rgba(170, 0, 85, 136)},
        {"dxt5 alpha a0", MakeDds(4, 4, 0, kFormatDxt5, Concat(dxt5Alpha, kRedBlueColors)), 0, 0,
         Rgba(255, 0, 0, 255)},
        {"dxt5 alpha a1", MakeDds(4, 4, 0, kFormatDxt5, Concat(dxt5Alpha, kRedBlueColors)), 1, 0,
         Rgba(0, 0, 255, 0)},
        {"dxt5 alpha blend", MakeDds(4, 4, 0, kFormatDxt5, Concat(dxt5Alpha, kRedBlueColors)), 2, 0,
         Rgba(170, 0, 85, 218)},
        {"bgra 32", MakeDds(1, 1, 0, kFormatBgra32, {10, 20, 30, 40}), 0, 0, Rgba(30, 20, 10, 40)},
        {"bgr 24", MakeDds(1, 1, 0, kFormatBgr24, {10, 20, 30}), 0, 0, Rgba(30, 20, 10, 255)},
        {"rgb 565", MakeDds(1, 1, 0, kFormat565, {0xE0, 0x07}), 0, 0, Rgba(0, 255, 0, 255)},
        {"luminance 8", MakeDds(1, 1, 0, kFormatLuminance, {77}), 0, 0, Rgba(77, 77, 77, 255)},
        {"odd size dxt1", MakeDds(3, 2, 0, kFormatDxt1, kRedBlueColors), 2, 1, Rgba(170, 0, 85, 255)},
    };
    for (const Case& c : cases) {
        NiImage image;
        std::string error;
        ASSERT_TRUE(DdsImage::Decode(c.file.data(), c.file.size(), image, error)) << c.name << ": " << error;
        EXPECT_EQ(image.PixelAt(c.x, c.y), c.expected) << c.name;
    }
}

TEST(DdsImage, ReadsTheWholeMipChain) {
    std::vector<uint8_t> payload;
    for (uint8_t level = 0; level < 3; ++level) {
        // 4x4, 2x2 and 1x1 pixels of 4 bytes make 64 + 16 + 4 = 84 bytes. Each pixel's colour is
        // its level number, so level 2 must read back as 2.
        const size_t pixels = level == 0 ? 16 : level == 1 ? 4 : 1;
        for (size_t i = 0; i < pixels; ++i)
            payload.insert(payload.end(), {level, level, level, 255});
    }
    auto file = MakeDds(4, 4, 3, kFormatBgra32, payload);
    NiImage image;
    std::string error;
    ASSERT_TRUE(DdsImage::Decode(file.data(), file.size(), image, error)) << error;
    ASSERT_EQ(image.GetLevelCount(), 3u);
    EXPECT_EQ(image.GetLevel(1).width, 2u);
    EXPECT_EQ(image.GetLevel(2).height, 1u);
    EXPECT_EQ(image.GetLevel(2).rgba[0], 2);

    // A cut chain keeps its complete levels.
    file.resize(file.size() - 2);
    // 82 bytes of payload remain: enough for the first two levels (80), not for the third. The
    // second decode must also replace the three levels image already holds.
    ASSERT_TRUE(DdsImage::Decode(file.data(), file.size(), image, error));
    EXPECT_EQ(image.GetLevelCount(), 2u);
}

TEST(DdsImage, RejectsBrokenFiles) {
    // Five variants each break one thing in this 136-byte file: header cut short, block one byte
    // short, height far beyond the payload, width 0, unknown FourCC. The sixth is built separately
    // with 12 bits a pixel.
    const auto good = MakeDds(4, 4, 0, kFormatDxt1, kRedBlueColors);
    auto shortHeader = good;
    shortHeader.resize(100);
    auto shortImage = good;
    shortImage.resize(good.size() - 1);
    auto huge = good;
    Put32(huge, 12, 0x40000000);
    auto zero = good;
    Put32(zero, 16, 0);
    auto unknownFourCC = good;
    Put32(unknownFourCC, 84, 0x12345678);
    auto oddBits = MakeDds(1, 1, 0, {0x40, 0, 12, 1, 2, 4, 0}, {0, 0});
    for (const auto* file : {&shortHeader, &shortImage, &huge, &zero, &unknownFourCC, &oddBits}) {
        NiImage image;
        std::string error;
        EXPECT_FALSE(DdsImage::Decode(file->data(), file->size(), image, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(image.IsEmpty());
    }
}

// A file of several images is named for what it holds instead of showing
// its first image as if it were the texture.
TEST(DdsImage, ReportsCubeMapsVolumesAndArrays) {
    // The 8-byte block plus 40 spare bytes makes 48, exactly six 4x4 DXT1 faces, so the cube map
    // has all its data. The last check shows that a plain image may carry spare bytes.
    const auto flat = MakeDds(4, 4, 0, kFormatDxt1, Concat(kRedBlueColors, std::vector<uint8_t>(40, 0)));
    auto cube = flat;
    Put32(cube, 112, 0x200 | 0xFC00); // all six faces
    auto volume = flat;
    Put32(volume, 8, 0x1007 | 0x800000);
    Put32(volume, 24, 3);
    Put32(volume, 112, 0x200000);
    // The 20-byte DX10 header belongs between the 128-byte header and the payload, hence the
    // insert at 128.
    auto dx10 = [&](uint32_t dimension, uint32_t flags, uint32_t count) {
        auto file = flat;
        Put32(file, 84, 0x30315844); // "DX10"
        std::vector<uint8_t> extra(20, 0);
        Put32(extra, 0, 71); // BC1
        Put32(extra, 4, dimension);
        Put32(extra, 8, flags);
        Put32(extra, 12, count);
        file.insert(file.begin() + 128, extra.begin(), extra.end());
        return file;
    };
    // Reasons are matched as substrings of the error. The last case is a single flat texture, so
    // its format is what must be named.
    const std::vector<std::pair<std::vector<uint8_t>, const char*>> cases = {
        {cube, "cube map of 6 faces"},
        {volume, "volume texture of 3 slices"},
        {dx10(3, 0, 4), "array of 4 textures"},
        {dx10(3, 4, 1), "cube map"},
        {dx10(3, 4, 2), "array of 2 cube maps"},
        {dx10(4, 0, 1), "volume texture"},
        {dx10(3, 0, 1), "DX10 format 71 is not supported"},
    };
    for (const auto& [file, reason] : cases) {
        NiImage image;
        std::string error;
        EXPECT_FALSE(DdsImage::Decode(file.data(), file.size(), image, error)) << reason;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_TRUE(image.IsEmpty());
    }
    NiImage image;
    std::string error;
    EXPECT_TRUE(DdsImage::Decode(flat.data(), flat.size(), image, error)) << error;
}
