#include "engine/TgaImage.h"

#include "engine/ImageFields.h"

#include <cstring>
#include <vector>

namespace {

// File layout: an 18-byte header, the image ID, the colour map, the pixels;
// TGA 2.0 files end in a footer that points to an extension area.
namespace tga {
constexpr size_t kHeaderSize = 18;
constexpr size_t kIdLength = 0, kColorMapType = 1, kImageType = 2, kMapFirst = 3, kMapLength = 5,
                 kMapEntryBits = 7, kWidth = 12, kHeight = 14, kPixelBits = 16, kDescriptor = 17;
constexpr uint8_t kAlphaBits = 0x0F, kRightToLeft = 0x10, kTopToBottom = 0x20;
constexpr uint8_t kRunLengthType = 8; // added to the image type
constexpr uint8_t kColorMapped = 1, kTrueColor = 2, kGrey = 3;
constexpr size_t kFooterSize = 26, kSignatureAt = 8;
constexpr char kSignature[] = "TRUEVISION-XFILE."; // with its NUL: 18 bytes
constexpr size_t kExtensionSize = 495, kAttributesType = 494;
constexpr uint8_t kUsefulAlpha = 3, kPremultipliedAlpha = 4;
} // namespace tga

// The extension area's word on the alpha data, or 0 ("none") without one.
uint8_t AttributesType(const uint8_t* data, size_t size) {
    using namespace tga;
    if (size < kHeaderSize + kFooterSize) return 0;
    const uint8_t* footer = data + size - kFooterSize;
    if (std::memcmp(footer + kSignatureAt, kSignature, sizeof kSignature) != 0) return 0;
    const uint32_t at = ImageGet32(footer);
    if (at < kHeaderSize || at > size - kFooterSize || size - kFooterSize - at < kExtensionSize ||
        ImageGet16(data + at) < kExtensionSize)
        return 0;
    return data[at + kAttributesType];
}

uint8_t Expand5(uint32_t v) {
    return static_cast<uint8_t>(((v & 31) * 255 + 15) / 31);
}

// One stored colour (a pixel or a colour map entry) of 15, 16, 24 or 32 bits
// into RGBA; `alpha` tells whether its attribute bits are alpha.
void ColorToRgba(const uint8_t* p, unsigned bits, bool alpha, uint8_t* out) {
    if (bits <= 16) {
        const uint16_t v = ImageGet16(p);
        out[0] = Expand5(v >> 10);
        out[1] = Expand5(v >> 5);
        out[2] = Expand5(v);
        out[3] = alpha && !(v & 0x8000) ? 0 : 255;
    } else {
        out[0] = p[2];
        out[1] = p[1];
        out[2] = p[0];
        out[3] = bits == 32 && alpha ? p[3] : 255;
    }
}

// Places pixels in file order into the image, honouring the origin bits.
class PixelSink {
public:
    PixelSink(uint8_t* rgba, uint32_t width, uint32_t height, uint8_t descriptor)
        : m_rgba(rgba), m_width(width), m_height(height), m_topFirst(descriptor & tga::kTopToBottom),
          m_step(descriptor & tga::kRightToLeft ? -4 : 4) {
        m_at = RowStart(0);
    }
    bool Done() const { return m_row == m_height; }
    uint32_t Row() const { return m_row; }
    std::ptrdiff_t Step() const { return m_step; }
    // Where the first pixel of the row'th stored row goes.
    uint8_t* RowStart(uint32_t row) const {
        const uint32_t y = m_topFirst ? row : m_height - 1 - row;
        return m_rgba + (size_t(y) * m_width + (m_step < 0 ? m_width - 1 : 0)) * 4;
    }
    uint8_t* Next() {
        uint8_t* at = m_at;
        if (++m_column < m_width) {
            m_at += m_step;
        } else {
            m_column = 0;
            if (++m_row < m_height) m_at = RowStart(m_row);
        }
        return at;
    }

private:
    uint8_t* m_rgba;
    uint32_t m_width, m_height;
    bool m_topFirst;
    std::ptrdiff_t m_step;
    uint32_t m_row = 0, m_column = 0;
    uint8_t* m_at = nullptr;
};

// Uncompressed pixels, row by row; the caller has checked that they are all
// there. `convert` turns one stored pixel into RGBA and gives false when it
// cannot (a colour outside the map).
template <class Convert>
bool ReadRawPixels(const uint8_t* p, unsigned pixelBytes, uint32_t width, uint32_t height,
                   const PixelSink& sink, Convert convert) {
    for (uint32_t row = 0; row < height; ++row) {
        uint8_t* o = sink.RowStart(row);
        for (uint32_t x = 0; x < width; ++x, p += pixelBytes, o += sink.Step())
            if (!convert(p, o)) return false;
    }
    return true;
}

// Run-length coded pixels: packets of one pixel repeated or of pixels as stored.
template <class Convert>
bool ReadRunLengthPixels(const uint8_t* p, const uint8_t* end, unsigned pixelBytes, uint32_t height,
                         PixelSink& sink, Convert convert, std::string& error) {
    auto endsInside = [&] {
        error = "TGA file ends inside its image (row " + std::to_string(sink.Row() + 1) + " of " +
                std::to_string(height) + ")";
        return false;
    };
    while (!sink.Done()) {
        if (p == end) return endsInside();
        const bool run = (*p & 0x80) != 0;
        const unsigned count = (*p & 0x7F) + 1u;
        ++p;
        if (run) {
            if (size_t(end - p) < pixelBytes) return endsInside();
            uint8_t rgba[4];
            if (!convert(p, rgba)) return false;
            p += pixelBytes;
            // A packet may run on into the next scan line; what passes the image's end is dropped.
            for (unsigned i = 0; i < count && !sink.Done(); ++i)
                std::memcpy(sink.Next(), rgba, 4);
        } else {
            for (unsigned i = 0; i < count && !sink.Done(); ++i) {
                if (size_t(end - p) < pixelBytes) return endsInside();
                if (!convert(p, sink.Next())) return false;
                p += pixelBytes;
            }
        }
    }
    return true;
}

} // namespace

bool TgaImage::Decode(const uint8_t* data, size_t size, NiImage& out, std::string& error) {
    using namespace tga;
    out.Clear();
    if (size < kHeaderSize) {
        error = "TGA file is shorter than its header";
        return false;
    }
    const uint8_t mapType = data[kColorMapType];
    const uint8_t imageType = data[kImageType];
    const uint8_t kind = imageType & ~kRunLengthType;
    const bool runLength = (imageType & kRunLengthType) != 0;
    const uint32_t mapFirst = ImageGet16(data + kMapFirst), mapLength = ImageGet16(data + kMapLength);
    const unsigned mapBits = data[kMapEntryBits];
    const uint32_t width = ImageGet16(data + kWidth), height = ImageGet16(data + kHeight);
    const unsigned bits = data[kPixelBits];
    const uint8_t descriptor = data[kDescriptor];
    const unsigned alphaBits = descriptor & kAlphaBits;

    if (imageType == 0) {
        error = "TGA file holds no image";
        return false;
    }
    if ((kind != kColorMapped && kind != kTrueColor && kind != kGrey) ||
        imageType > (kGrey | kRunLengthType)) {
        error = "TGA image type " + std::to_string(imageType) + " is not supported";
        return false;
    }
    if (mapType > 1) {
        error = "TGA colour map type " + std::to_string(mapType) + " is not known";
        return false;
    }
    if (width == 0 || height == 0 || width > NiImage::kMaxDimension || height > NiImage::kMaxDimension) {
        error =
            "TGA image size " + std::to_string(width) + "x" + std::to_string(height) + " is not supported";
        return false;
    }
    const bool bitsFit = kind == kColorMapped ? bits == 8 || bits == 16
                         : kind == kGrey      ? bits == 8 || bits == 16
                                              : bits == 15 || bits == 16 || bits == 24 || bits == 32;
    if (!bitsFit) {
        error = "TGA pixel size of " + std::to_string(bits) + " bits is not supported for image type " +
                std::to_string(imageType);
        return false;
    }
    if (kind == kColorMapped && (mapType != 1 || mapLength == 0)) {
        error = "colour-mapped TGA file has no colour map";
        return false;
    }
    if (kind == kColorMapped && mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32) {
        error = "TGA colour map entries of " + std::to_string(mapBits) + " bits are not supported";
        return false;
    }

    // A colour map that the image type does not use is skipped.
    const size_t mapBytes = mapType == 1 ? size_t(mapLength) * ((mapBits + 7) / 8) : 0;
    const size_t mapAt = kHeaderSize + data[kIdLength];
    if (mapAt > size || size - mapAt < mapBytes) {
        error = "TGA file ends inside its colour map";
        return false;
    }
    const uint8_t* pixels = data + mapAt + mapBytes;
    const uint8_t* end = data + size;

    // 32-bit colours carry alpha when the header counts attribute bits. The one
    // attribute bit of a 16-bit colour was an overlay bit of the old boards, and
    // is mostly left unset: it is alpha only when the extension area says so.
    const unsigned colorBits = kind == kColorMapped ? mapBits : bits;
    bool alpha = alphaBits > 0;
    if (kind != kGrey && colorBits <= 16) {
        const uint8_t attributes = alpha && colorBits == 16 ? AttributesType(data, size) : 0;
        alpha = attributes == kUsefulAlpha || attributes == kPremultipliedAlpha;
    }

    // Before the image is made: the bytes its pixels need at the least (a run
    // packet covers up to 128 pixels), so a short file cannot ask for a large one.
    const unsigned pixelBytes = (bits + 7) / 8;
    const size_t pixelCount = size_t(width) * height, available = size_t(end - pixels);
    if (runLength ? available / (1 + pixelBytes) < (pixelCount + 127) / 128
                  : available < pixelCount * pixelBytes) {
        error = "TGA file ends inside its image";
        if (!runLength)
            error += " (row " + std::to_string(available / (size_t(width) * pixelBytes) + 1) + " of " +
                     std::to_string(height) + ")";
        return false;
    }

    uint8_t* rgba = out.AddLevel(width, height);
    PixelSink sink(rgba, width, height, descriptor);
    auto read = [&](auto convert) {
        return runLength ? ReadRunLengthPixels(pixels, end, pixelBytes, height, sink, convert, error)
                         : ReadRawPixels(pixels, pixelBytes, width, height, sink, convert);
    };
    bool ok = false;
    if (kind == kColorMapped) {
        std::vector<uint8_t> map(size_t(mapLength) * 4);
        const unsigned entryBytes = (mapBits + 7) / 8;
        for (uint32_t i = 0; i < mapLength; ++i)
            ColorToRgba(data + mapAt + size_t(i) * entryBytes, mapBits, alpha, &map[size_t(i) * 4]);
        ok = read([&](const uint8_t* p, uint8_t* o) {
            const uint32_t index = pixelBytes == 1 ? p[0] : ImageGet16(p);
            if (index < mapFirst || index - mapFirst >= mapLength) {
                error = "TGA pixel uses colour " + std::to_string(index) + ", outside its colour map (" +
                        std::to_string(mapLength) + " entries from " + std::to_string(mapFirst) + ")";
                return false;
            }
            std::memcpy(o, &map[size_t(index - mapFirst) * 4], 4);
            return true;
        });
    } else if (kind == kGrey) {
        ok = read([&](const uint8_t* p, uint8_t* o) {
            o[0] = o[1] = o[2] = p[0];
            o[3] = pixelBytes == 2 && alpha ? p[1] : 255;
            return true;
        });
    } else if (bits == 32 && !runLength && sink.Step() > 0) {
        // Rows of the depth nearly every texture has are copied whole.
        for (uint32_t row = 0; row < height; ++row)
            CopyBgraRow(pixels + size_t(row) * width * 4, sink.RowStart(row), width, alpha);
        ok = true;
    } else if (bits == 32) {
        ok = read([&](const uint8_t* p, uint8_t* o) {
            o[0] = p[2];
            o[1] = p[1];
            o[2] = p[0];
            o[3] = alpha ? p[3] : 255;
            return true;
        });
    } else {
        ok = read([&](const uint8_t* p, uint8_t* o) {
            ColorToRgba(p, bits, alpha, o);
            return true;
        });
    }
    if (!ok) out.Clear();
    return ok;
}
