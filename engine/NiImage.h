#pragma once
// A decoded texture image: 8-bit RGBA pixels, rows top first, with its mip
// levels (level 0 is the full image). This is what the renderer uploads; every
// file format and the pixel data stored inside models decode into it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/RefPtr.h"

class NiPixelData;

class NiImage {
public:
    struct Level {
        uint32_t width = 0;
        uint32_t height = 0;
        std::vector<uint8_t> rgba; // width * height * 4 bytes
    };

    uint32_t GetWidth() const { return m_levels.empty() ? 0 : m_levels[0].width; }
    uint32_t GetHeight() const { return m_levels.empty() ? 0 : m_levels[0].height; }
    size_t GetLevelCount() const { return m_levels.size(); }
    const Level& GetLevel(size_t i) const { return m_levels[i]; }
    const std::vector<Level>& GetLevels() const { return m_levels; }
    bool IsEmpty() const { return m_levels.empty(); }
    // True when some pixel of level 0 is not fully opaque.
    bool HasAlpha() const;

    // Pixel of level 0 as 0xAABBGGRR.
    uint32_t PixelAt(uint32_t x, uint32_t y) const;

    // Adds a level of the given size, all pixels transparent black; returns its pixels.
    uint8_t* AddLevel(uint32_t width, uint32_t height);
    void Clear() { m_levels.clear(); }

    // Decodes a DDS, TGA or BMP file held in memory. DDS and BMP are told by their
    // magic bytes; anything else is read as TGA, which has none.
    static bool Decode(const uint8_t* data, size_t size, NiImage& out, std::string& error);
    // Reads the file through the engine's file-open function and decodes it.
    static bool LoadFile(const char* path, NiImage& out, std::string& error);

    // The renderer's form: 32-bit RGBA pixel data holding every level.
    RefPtr<NiPixelData> ToPixelData() const;
    // Decodes pixel data stored inside a model (RGB, RGBA, palette, DXT1/3/5).
    static bool FromPixelData(const NiPixelData& pixels, NiImage& out, std::string& error);

    // Largest width or height accepted from a file, so a corrupt header cannot
    // ask for a huge allocation.
    static constexpr uint32_t kMaxDimension = 8192;

private:
    std::vector<Level> m_levels;
};
