/*
 * Picks a decoder from a file's leading bytes and gives pixel access to the mip levels that
 * decoders append through AddLevel. The first level added is level 0, the only one HasAlpha and
 * PixelAt read.
 */
#include "engine/NiImage.h"

#include "engine/BmpImage.h"
#include "engine/DdsImage.h"
#include "engine/TgaImage.h"

#include <cstring>

bool NiImage::HasAlpha() const {
    if (m_levels.empty())
        return false;
    const auto& pixels = m_levels[0].rgba;
    for (size_t i = 3; i < pixels.size(); i += 4)
        if (pixels[i] != 255)
            return true;
    return false;
}

uint32_t NiImage::PixelAt(uint32_t x, uint32_t y) const {
    if (m_levels.empty() || x >= m_levels[0].width || y >= m_levels[0].height)
        return 0;
    // Rows are packed without padding: in an image 4 pixels wide, pixel (1, 2) starts at byte (2 *
    // 4 + 1) * 4 = 36.
    const uint8_t* p = m_levels[0].rgba.data() + (size_t(y) * m_levels[0].width + x) * 4;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint8_t* NiImage::AddLevel(uint32_t width, uint32_t height) {
    Level& level = m_levels.emplace_back();
    level.width = width;
    level.height = height;
    level.rgba.assign(size_t(width) * height * 4, 0);
    return level.rgba.data();
}

bool NiImage::Decode(const uint8_t* data, size_t size, NiImage& out, std::string& error) {
    out.Clear();
    // Each size test comes before its byte comparison, so a short buffer is not read past its end.
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0)
        return DdsImage::Decode(data, size, out, error);
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return BmpImage::Decode(data, size, out, error);
    return TgaImage::Decode(data, size, out, error);
}
