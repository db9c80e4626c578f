/*
 * Works out how many bytes one mip level takes, with 0 for an empty or negative size.
 */
#include "engine/gl/ImageView.h"

namespace kgl {

std::size_t ImageLevelBytes(PixelFormat format, int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    // Partial blocks round up: 5 x 3 pixels make 2 x 1 blocks, 16 bytes in DXT1.
    const std::size_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
    switch (format) {
    case PixelFormat::RGBA8: return w * h * 4;
    case PixelFormat::RGB8: return w * h * 3;
    case PixelFormat::DXT1: return blocks * 8;
    case PixelFormat::DXT3:
    case PixelFormat::DXT5: return blocks * 16;
    }
    return 0;
}

} // namespace kgl
