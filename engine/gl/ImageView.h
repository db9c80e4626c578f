#pragma once
// A view of one decoded image with its mip levels, level 0 first. Uncompressed
// images are tightly packed 8-bit rows, top row first. Textures are uploaded
// once per (key, revision) and shared by every user.
#include <cstddef>
#include <cstdint>

namespace kgl {

enum class PixelFormat : std::uint8_t { RGBA8, RGB8, DXT1, DXT3, DXT5 };

struct ImageLevel {
    int width = 0;
    int height = 0;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0; // bytes of this level
};

constexpr int kMaxImageLevels = 16;

// The colour drawn where a texture cannot be shown (RGBA): a file that cannot
// be read, or an image without a usable level.
constexpr std::uint8_t kMissingTextureColor[4] = {255, 0, 255, 255};

struct ImageView {
    const void* key = nullptr;
    std::uint32_t revision = 0;
    int width = 0; // level 0
    int height = 0;
    const std::uint8_t* rgba = nullptr; // level 0 data, whatever the format
    PixelFormat format = PixelFormat::RGBA8;
    // Further levels; with none given (levelCount 0) level 0 is width x height at
    // `rgba` and the renderer makes the smaller levels itself.
    int levelCount = 0;
    ImageLevel levels[kMaxImageLevels];
};

// An uncompressed RGBA image of one level.
inline ImageView RgbaImage(const void* key, int width, int height, const std::uint8_t* rgba) {
    ImageView v;
    v.key = key;
    v.width = width;
    v.height = height;
    v.rgba = rgba;
    return v;
}

// Bytes a level of this size needs in this format.
std::size_t ImageLevelBytes(PixelFormat format, int width, int height);

} // namespace kgl
