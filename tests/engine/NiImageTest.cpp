/*
 * Checks the conversion of NiPixelData into an NiImage and back. Each source format must give the
 * same kind of 32-bit pixel with red in the low byte, and data too short for its levels or lacking
 * its palette must be refused.
 */
#include "engine/NiImage.h"

#include <gtest/gtest.h>

#include "engine/NiPalette.h"
#include "engine/NiPixelData.h"

TEST(NiImage, DecodesPixelDataStoredInsideModels) {
    struct Case {
        const char* name;
        NiPixelData::Format format;
        std::vector<uint8_t> pixels;
        uint32_t expected; // pixel (1, 0) as 0xAABBGGRR
    };
    const std::vector<Case> cases = {
        {"rgb", NiPixelData::FORMAT_RGB, {1, 2, 3, 4, 5, 6}, 0xFF060504},
        {"rgba", NiPixelData::FORMAT_RGBA, {1, 2, 3, 4, 5, 6, 7, 8}, 0x08070605},
        {"palette", NiPixelData::FORMAT_PAL, {0, 1}, 0xFF0000FF},
        // Red/blue colour block, indices 0,1,2,3 along the row.
        {"dxt1", NiPixelData::FORMAT_DXT1, {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4}, 0xFFFF0000},
    };
    auto palette = MakeRef<NiPalette>();
    palette->m_entries.resize(256);
    // The entry's alpha of 9 is not used: the palette case expects opaque red, 0xFF0000FF.
    palette->m_entries[1] = {255, 0, 0, 9};
    for (const Case& c : cases) {
        NiPixelData data;
        data.m_format = c.format;
        // One level, 2 wide and 1 high, starting at byte 0. Pixel (1, 0) in RGB is therefore bytes
        // 4, 5, 6, giving 0xFF060504.
        data.m_mipmaps = {{2, 1, 0}};
        data.m_pixels = c.pixels;
        data.m_palette = palette;
        NiImage image;
        std::string error;
        ASSERT_TRUE(NiImage::FromPixelData(data, image, error)) << c.name << ": " << error;
        EXPECT_EQ(image.PixelAt(1, 0), c.expected) << c.name;
        RefPtr<NiPixelData> back = image.ToPixelData();
        EXPECT_EQ(back->m_format, NiPixelData::FORMAT_RGBA);
        EXPECT_EQ(back->GetWidth(), 2u);
    }
}

TEST(NiImage, RejectsPixelDataThatDoesNotHoldItsLevels) {
    NiPixelData data;
    data.m_format = NiPixelData::FORMAT_RGB;
    data.m_mipmaps = {{4, 4, 0}};
    // A 4 by 4 RGB level needs 48 bytes, so 10 fall short.
    data.m_pixels.assign(10, 0);
    NiImage image;
    std::string error;
    EXPECT_FALSE(NiImage::FromPixelData(data, image, error));
    data.m_format = NiPixelData::FORMAT_PAL;
    // 16 one-byte indices do fill the level, which leaves the missing palette as the reason to
    // fail.
    data.m_pixels.assign(16, 0);
    EXPECT_FALSE(NiImage::FromPixelData(data, image, error));
    EXPECT_NE(error.find("no palette"), std::string::npos);
}
