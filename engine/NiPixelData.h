#pragma once
// An image with its mip levels in one byte array: the pixel data blocks of
// model files, and the decoded image a source texture hands the renderer
// (then RGBA32 or a DXT format, level 0 first).

#include <array>
#include <cstdint>
#include <vector>

#include "engine/NiPalette.h"

class NiPixelData : public NiObject {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiPixelData)
public:
    enum Format : uint32_t {
        FORMAT_RGB = 0,       // 24-bit
        FORMAT_RGBA = 1,      // 32-bit, bytes R G B A
        FORMAT_PAL = 2,
        FORMAT_PALALPHA = 3,
        FORMAT_DXT1 = 4,
        FORMAT_DXT3 = 5,
        FORMAT_DXT5 = 6,
        FORMAT_RGB24NONINTERLEAVED = 7,
        FORMAT_BUMP = 8,
        FORMAT_BUMPLUMA = 9,
    };
    struct MipMap {
        uint32_t width = 0, height = 0, offset = 0;
        bool operator==(const MipMap& o) const {
            return width == o.width && height == o.height && offset == o.offset;
        }
    };
    NiPixelData() = default;

    uint32_t GetWidth(unsigned level = 0) const { return level < m_mipmaps.size() ? m_mipmaps[level].width : 0; }
    uint32_t GetHeight(unsigned level = 0) const { return level < m_mipmaps.size() ? m_mipmaps[level].height : 0; }
    unsigned GetNumMipmapLevels() const { return unsigned(m_mipmaps.size()); }
    // Pixels of a level, or null when the level is out of range or its offset
    // lies past the array.
    const uint8_t* GetPixels(unsigned level = 0) const;
    size_t GetLevelSize(unsigned level) const;
    uint32_t GetRevisionID() const { return m_revision; }
    void MarkAsChanged() { ++m_revision; }
    bool IsEqualTo(const NiObject* other) const override;

    Format m_format = FORMAT_RGBA;
    std::array<uint32_t, 4> m_masks{0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0xFF000000u};  // R G B A
    uint32_t m_bitsPerPixel = 32;
    std::array<uint8_t, 8> m_fastCompare{};  // format signature kept from model files
    RefPtr<NiPalette> m_palette;
    std::vector<MipMap> m_mipmaps;
    uint32_t m_bytesPerPixel = 4;
    std::vector<uint8_t> m_pixels;

private:
    uint32_t m_revision = 1;
};
