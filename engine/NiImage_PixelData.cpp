// Conversions between decoded images and the engine's pixel data blocks.
#include "engine/DdsImage.h"
#include "engine/NiImage.h"
#include "engine/NiPalette.h"
#include "engine/NiPixelData.h"

// Packs the levels back to back into one buffer, in level order, with one mipmap record per level.
// An empty image gives a block with no records and no bytes.
RefPtr<NiPixelData> NiImage::ToPixelData() const {
    RefPtr<NiPixelData> pixels = MakeRef<NiPixelData>();
    pixels->m_format = NiPixelData::FORMAT_RGBA;
    pixels->m_bitsPerPixel = 32;
    pixels->m_bytesPerPixel = 4;
    size_t total = 0;
    for (const Level& level : m_levels)
        total += level.rgba.size();
    pixels->m_pixels.reserve(total);
    for (const Level& level : m_levels) {
        // The offset is taken before the level's bytes are appended, so it marks their start: a
        // 4x4 level followed by a 2x2 one gets offsets 0 and 64, in a buffer of 80 bytes.
        pixels->m_mipmaps.push_back({level.width, level.height, uint32_t(pixels->m_pixels.size())});
        pixels->m_pixels.insert(pixels->m_pixels.end(), level.rgba.begin(), level.rgba.end());
    }
    pixels->MarkAsChanged();
    return pixels;
}

// Decodes the levels in order, appending each to the output. The output is meaningful only when
// the result is true; otherwise the error text names the reason.
bool NiImage::FromPixelData(const NiPixelData& pixels, NiImage& out, std::string& error) {
    out.Clear();
    const auto& bytes = pixels.m_pixels;
    for (unsigned i = 0; i < pixels.GetNumMipmapLevels(); ++i) {
        const NiPixelData::MipMap& mip = pixels.m_mipmaps[i];
        // The offset test must come before the subtraction below, which would wrap around for an
        // offset past the end. An offset equal to the size passes here and leaves zero bytes,
        // which the length checks of the RGB and palette cases then reject. The dimension cap
        // bounds the output of a level to 8192 * 8192 * 4 bytes.
        if (mip.width == 0 || mip.height == 0 || mip.width > kMaxDimension || mip.height > kMaxDimension ||
            mip.offset > bytes.size()) {
            error = "pixel data level " + std::to_string(i) + " is out of range";
            return false;
        }
        const uint8_t* src = bytes.data() + mip.offset;
        const size_t left = bytes.size() - mip.offset;
        const size_t count = size_t(mip.width) * mip.height;
        switch (pixels.m_format) {
        case NiPixelData::FORMAT_RGB:
        case NiPixelData::FORMAT_RGBA: {
            // Source bytes per pixel; a 2x2 level needs 12 bytes as RGB and 16 as RGBA.
            const size_t step = pixels.m_format == NiPixelData::FORMAT_RGB ? 3 : 4;
            if (left < count * step) {
                error = "pixel data ends inside level " + std::to_string(i);
                return false;
            }
            uint8_t* dst = out.AddLevel(mip.width, mip.height);
            for (size_t p = 0; p < count; ++p) {
                dst[4 * p] = src[step * p];
                dst[4 * p + 1] = src[step * p + 1];
                dst[4 * p + 2] = src[step * p + 2];
                // RGB sources carry no alpha, so their pixels become fully opaque.
                dst[4 * p + 3] = step == 4 ? src[step * p + 3] : 255;
            }
            break;
        }
        case NiPixelData::FORMAT_PAL:
        case NiPixelData::FORMAT_PALALPHA: {
            const NiPalette* palette = pixels.m_palette;
            // An empty palette is refused as well as a missing one, because the index fallback
            // below relies on entry 0 existing.
            if (!palette || palette->m_entries.empty()) {
                error = "palette pixel data has no palette";
                return false;
            }
            if (left < count) {
                error = "pixel data ends inside level " + std::to_string(i);
                return false;
            }
            uint8_t* dst = out.AddLevel(mip.width, mip.height);
            // Either the pixel format or the palette itself can declare alpha; when neither does,
            // the entries' alpha is ignored and the pixels are opaque.
            const bool alpha = pixels.m_format == NiPixelData::FORMAT_PALALPHA || palette->m_hasAlpha;
            for (size_t p = 0; p < count; ++p) {
                // An index beyond the palette falls back to entry 0: with 16 entries, index 200
                // takes the colour of entry 0.
                const size_t index = src[p] < palette->m_entries.size() ? src[p] : 0;
                const NiPalette::Entry& e = palette->m_entries[index];
                dst[4 * p] = e.r;
                dst[4 * p + 1] = e.g;
                dst[4 * p + 2] = e.b;
                dst[4 * p + 3] = alpha ? e.a : 255;
            }
            break;
        }
        case NiPixelData::FORMAT_DXT1:
        case NiPixelData::FORMAT_DXT3:
        case NiPixelData::FORMAT_DXT5: {
            const auto format = pixels.m_format == NiPixelData::FORMAT_DXT1   ? DdsImage::Compression::Dxt1
                                : pixels.m_format == NiPixelData::FORMAT_DXT3 ? DdsImage::Compression::Dxt3
                                                                              : DdsImage::Compression::Dxt5;
            // The decoder writes straight into the new level, so the level has to exist before
            // decoding. On failure everything is cleared, so that no partly filled level remains.
            uint8_t* dst = out.AddLevel(mip.width, mip.height);
            if (!DdsImage::DecodeCompressed(format, src, left, mip.width, mip.height, dst)) {
                out.Clear();
                error = "compressed pixel data ends inside level " + std::to_string(i);
                return false;
            }
            break;
        }
        default:
            error = "pixel format " + std::to_string(unsigned(pixels.m_format)) + " cannot be shown";
            return false;
        }
    }
    // Pixel data with no mipmap levels skips the loop without an error and is reported here.
    if (out.IsEmpty()) {
        error = "pixel data holds no image";
        return false;
    }
    return true;
}
