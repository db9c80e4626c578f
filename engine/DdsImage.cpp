/*
 * Turns a DDS file held in memory into RGBA levels of a NiImage. Decode checks the sizes in the
 * header, lets IsFlatTexture refuse what is not one flat picture, picks a block format or a set of
 * channel masks from the pixel format, then walks the mip levels from the largest down, moving the
 * read pointer and the count of bytes left together. Compressed levels go through
 * DecodeCompressed, which unpacks 4x4 blocks with the decoder of their format; the three decoders
 * share DecodeColorBlock for the colours.
 */
#include "engine/DdsImage.h"

#include "engine/ImageFields.h"

#include <algorithm>
#include <bit>

namespace {

// File layout: "DDS " then a 124-byte header.
namespace dds {
constexpr size_t kMagicSize = 4;
constexpr size_t kHeaderSize = 124;
// Offsets count from the start of the file, so they include the four magic bytes.
constexpr size_t kFlags = 8, kHeight = 12, kWidth = 16, kDepth = 24, kMipCount = 28;
constexpr size_t kPfFlags = 80, kPfFourCC = 84, kPfBitCount = 88;
constexpr size_t kPfRMask = 92, kPfGMask = 96, kPfBMask = 100, kPfAMask = 104;
constexpr size_t kCaps2 = 112;
constexpr uint32_t kFlagMipCount = 0x20000, kFlagDepth = 0x800000;
constexpr uint32_t kPfAlphaPixels = 0x1, kPfAlpha = 0x2, kPfFourCCFlag = 0x4, kPfRgb = 0x40,
                   kPfLuminance = 0x20000;
constexpr uint32_t kCaps2CubeMap = 0x200, kCaps2CubeFaces = 0xFC00, kCaps2Volume = 0x200000;
// Files of the "DX10" four-character code carry a second header after the first.
constexpr uint32_t kFourCCDx10 = 0x30315844;
constexpr size_t kDx10Size = 20;
constexpr size_t kDx10Format = 128, kDx10Dimension = 132, kDx10Flags = 136, kDx10ArraySize = 140;
constexpr uint32_t kDx10Texture3D = 4, kDx10CubeFlag = 0x4;
} // namespace dds

// Widens each field to a byte by repeating its top bits in the low ones, so that 0 stays 0 and the
// largest value becomes 255: a five-bit 31 gives 248 | 7 = 255, and 16 gives 128 | 4 = 132.
void Expand565(uint16_t c, uint8_t* rgb) {
    const uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    rgb[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
    rgb[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    rgb[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
}

// Colour part of a DXT block; `allowPunchThrough` only for DXT1, where
// colour0 <= colour1 selects three colours and transparent black.
void DecodeColorBlock(const uint8_t* block, uint8_t* out, bool allowPunchThrough) {
    const uint16_t c0 = ImageGet16(block), c1 = ImageGet16(block + 2);
    uint8_t palette[4][4];
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    palette[0][3] = palette[1][3] = 255;
    // DXT3 and DXT5 blocks take four colours whatever the order of c0 and c1. Between channel
    // values 255 and 0 the two blends are 170 and 85.
    if (c0 > c1 || !allowPunchThrough) {
        for (int k = 0; k < 3; ++k) {
            palette[2][k] = static_cast<uint8_t>((2 * palette[0][k] + palette[1][k]) / 3);
            palette[3][k] = static_cast<uint8_t>((palette[0][k] + 2 * palette[1][k]) / 3);
        }
        palette[2][3] = palette[3][3] = 255;
    } else {
        for (int k = 0; k < 3; ++k) {
            palette[2][k] = static_cast<uint8_t>((palette[0][k] + palette[1][k]) / 2);
            palette[3][k] = 0;
        }
        palette[2][3] = 255;
        palette[3][3] = 0;
    }
    // Two bits per pixel, with the first pixel in the lowest pair.
    const uint32_t indices = ImageGet32(block + 4);
    for (int i = 0; i < 16; ++i) {
        const uint8_t* c = palette[(indices >> (2 * i)) & 3];
        std::copy(c, c + 4, out + 4 * i);
    }
}

// The renderer draws flat textures only: a file of several images (cube map
// faces, volume slices, an array) is refused by name rather than shown as its
// first image. Gives false with the reason.
bool IsFlatTexture(const uint8_t* data, size_t size, std::string& error) {
    using namespace dds;
    // The caller must have checked that the magic and first header are there; only the length of
    // the DX10 header is checked here.
    const uint32_t caps2 = ImageGet32(data + kCaps2);
    if (caps2 & kCaps2CubeMap) {
        error = "DDS file holds a cube map of " + std::to_string(std::popcount(caps2 & kCaps2CubeFaces)) +
                " faces; only flat textures can be shown";
        return false;
    }
    // The depth field counts only when its flag is set; a volume file of one slice gets past this
    // check.
    const uint32_t depth = ImageGet32(data + kFlags) & kFlagDepth ? ImageGet32(data + kDepth) : 1;
    if ((caps2 & kCaps2Volume) && depth > 1) {
        error = "DDS file holds a volume texture of " + std::to_string(depth) +
                " slices; only flat textures can be shown";
        return false;
    }
    if (!(ImageGet32(data + kPfFlags) & kPfFourCCFlag) || ImageGet32(data + kPfFourCC) != kFourCCDx10)
        return true;
    // From here on each path gives false: a DX10 file is refused even when it is flat, and the
    // checks only choose the reason reported.
    if (size < kMagicSize + kHeaderSize + kDx10Size) {
        error = "DDS file is shorter than its DX10 header";
        return false;
    }
    const uint32_t count = ImageGet32(data + kDx10ArraySize);
    if (ImageGet32(data + kDx10Flags) & kDx10CubeFlag) {
        error = "DDS file holds " +
                (count > 1 ? "an array of " + std::to_string(count) + " cube maps" : "a cube map") +
                "; only flat textures can be shown";
        return false;
    }
    if (ImageGet32(data + kDx10Dimension) == kDx10Texture3D) {
        error = "DDS file holds a volume texture; only flat textures can be shown";
        return false;
    }
    if (count > 1) {
        error = "DDS file holds an array of " + std::to_string(count) +
                " textures; only flat textures can be shown";
        return false;
    }
    error = "DDS DX10 format " + std::to_string(ImageGet32(data + kDx10Format)) + " is not supported";
    return false;
}

} // namespace

void DdsImage::DecodeDxt1Block(const uint8_t* block, uint8_t* rgba16) {
    DecodeColorBlock(block, rgba16, true);
}

void DdsImage::DecodeDxt3Block(const uint8_t* block, uint8_t* rgba16) {
    // Colour fills the second half of the block. It is decoded first because DecodeColorBlock also
    // writes alpha 255, which the loop then replaces.
    DecodeColorBlock(block + 8, rgba16, false);
    for (int i = 0; i < 16; ++i) {
        // Four bits per pixel, the low half of each byte first; times 17 spreads 0..15 over 0..255
        // exactly (8 gives 136, 15 gives 255).
        const uint8_t nibble = (block[i / 2] >> (4 * (i & 1))) & 15;
        rgba16[4 * i + 3] = static_cast<uint8_t>(nibble * 17);
    }
}

void DdsImage::DecodeDxt5Block(const uint8_t* block, uint8_t* rgba16) {
    DecodeColorBlock(block + 8, rgba16, false);
    const uint32_t a0 = block[0], a1 = block[1];
    uint8_t alpha[8] = {static_cast<uint8_t>(a0), static_cast<uint8_t>(a1)};
    // The order of the two ends selects the table: a0 above a1 gives six blends between them,
    // otherwise there are four blends plus fixed 0 and 255. For ends 255 and 0, entry 2 is 6 * 255
    // / 7 = 218; for 0 and 255 it is 255 / 5 = 51.
    if (a0 > a1) {
        for (uint32_t k = 1; k < 7; ++k)
            alpha[k + 1] = static_cast<uint8_t>(((7 - k) * a0 + k * a1) / 7);
    } else {
        for (uint32_t k = 1; k < 5; ++k)
            alpha[k + 1] = static_cast<uint8_t>(((5 - k) * a0 + k * a1) / 5);
        alpha[6] = 0;
        alpha[7] = 255;
    }
    // Sixteen 3-bit indices cross byte borders, so the six bytes are gathered into one 48-bit
    // number first. Pixel 2 takes bits 6 to 8, which lie in two bytes.
    uint64_t bits = 0;
    for (int k = 0; k < 6; ++k)
        bits |= uint64_t(block[2 + k]) << (8 * k);
    for (int i = 0; i < 16; ++i)
        rgba16[4 * i + 3] = alpha[(bits >> (3 * i)) & 7];
}

size_t DdsImage::CompressedSize(Compression format, uint32_t width, uint32_t height) {
    // Partial blocks at the right and bottom edges are stored whole: 5x5 pixels take 2x2 blocks,
    // 32 bytes in DXT1 and 64 in the others.
    const size_t blocks = size_t((width + 3) / 4) * ((height + 3) / 4);
    return blocks * (format == Compression::Dxt1 ? 8 : 16);
}

bool DdsImage::DecodeCompressed(Compression format, const uint8_t* data, size_t size, uint32_t width,
                                uint32_t height, uint8_t* rgba) {
    if (size < CompressedSize(format, width, height)) return false;
    const size_t blockSize = format == Compression::Dxt1 ? 8 : 16;
    uint8_t block[64];
    for (uint32_t by = 0; by < height; by += 4) {
        for (uint32_t bx = 0; bx < width; bx += 4) {
            switch (format) {
            case Compression::Dxt1:
                DecodeDxt1Block(data, block);
                break;
            case Compression::Dxt3:
                DecodeDxt3Block(data, block);
                break;
            case Compression::Dxt5:
                DecodeDxt5Block(data, block);
                break;
            }
            data += blockSize;
            // The block is decoded whole, but only pixels inside the image are copied: at width 6
            // the second block gives two columns.
            for (uint32_t y = 0; y < 4 && by + y < height; ++y)
                for (uint32_t x = 0; x < 4 && bx + x < width; ++x)
                    std::copy(block + 4 * (4 * y + x), block + 4 * (4 * y + x) + 4,
                              rgba + 4 * (size_t(by + y) * width + bx + x));
        }
    }
    return true;
}

bool DdsImage::Decode(const uint8_t* data, size_t size, NiImage& out, std::string& error) {
    using namespace dds;
    // Each refusal below comes before the first AddLevel, so a false result leaves no levels in
    // out.
    out.Clear();
    if (size < kMagicSize + kHeaderSize) {
        error = "DDS file is shorter than its header";
        return false;
    }
    if (ImageGet32(data + kMagicSize) != kHeaderSize) {
        error = "DDS header has a wrong size";
        return false;
    }
    const uint32_t width = ImageGet32(data + kWidth), height = ImageGet32(data + kHeight);
    if (width == 0 || height == 0 || width > NiImage::kMaxDimension || height > NiImage::kMaxDimension) {
        error =
            "DDS image size " + std::to_string(width) + "x" + std::to_string(height) + " is not supported";
        return false;
    }
    if (!IsFlatTexture(data, size, error)) return false;
    uint32_t levels = 1;
    // A count of 0 is read as 1. A count that is too large ends early, as the loop stops after the
    // 1x1 level.
    if (ImageGet32(data + kFlags) & kFlagMipCount)
        levels = std::clamp<uint32_t>(ImageGet32(data + kMipCount), 1, 32);

    const uint32_t pfFlags = ImageGet32(data + kPfFlags);
    bool compressed = false;
    Compression format = Compression::Dxt1;
    uint32_t bytesPerPixel = 0;
    MaskChannel masks[4] = {
        MaskChannel(ImageGet32(data + kPfRMask)), MaskChannel(ImageGet32(data + kPfGMask)),
        MaskChannel(ImageGet32(data + kPfBMask)), MaskChannel(ImageGet32(data + kPfAMask))};
    if (pfFlags & kPfFourCCFlag) {
        // The code is read low byte first, so its first letter is the lowest byte. DXT2 and DXT4
        // have the block layouts of DXT3 and DXT5 and are decoded the same way, with colours left
        // as stored.
        const uint32_t fourCC = ImageGet32(data + kPfFourCC);
        if (fourCC == 0x31545844) // "DXT1"
            format = Compression::Dxt1;
        else if (fourCC == 0x33545844 || fourCC == 0x32545844) // "DXT3", "DXT2"
            format = Compression::Dxt3;
        else if (fourCC == 0x35545844 || fourCC == 0x34545844) // "DXT5", "DXT4"
            format = Compression::Dxt5;
        else {
            error = "DDS compression is not supported";
            return false;
        }
        compressed = true;
    } else if (pfFlags & (kPfRgb | kPfLuminance | kPfAlpha)) {
        const uint32_t bits = ImageGet32(data + kPfBitCount);
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
            error = "DDS pixel size of " + std::to_string(bits) + " bits is not supported";
            return false;
        }
        bytesPerPixel = bits / 8;
        // Without an alpha flag the file's alpha mask is ignored: the empty channel makes
        // Present() false in the loop, and the pixels come out opaque.
        if (!(pfFlags & (kPfAlphaPixels | kPfAlpha))) masks[3] = MaskChannel();
    } else {
        error = "DDS pixel format is not supported";
        return false;
    }

    const uint8_t* p = data + kMagicSize + kHeaderSize;
    size_t left = size - kMagicSize - kHeaderSize;
    uint32_t w = width, h = height;
    for (uint32_t level = 0; level < levels; ++level) {
        const size_t levelSize = compressed ? CompressedSize(format, w, h) : size_t(w) * h * bytesPerPixel;
        if (levelSize > left) {
            if (level == 0) {
                error = "DDS file ends inside its image";
                return false;
            }
            break; // a cut mip chain keeps the complete levels
        }
        uint8_t* rgba = out.AddLevel(w, h);
        if (compressed) {
            // The result needs no check, since levelSize is exactly the size that DecodeCompressed
            // asks for.
            DecodeCompressed(format, p, levelSize, w, h, rgba);
        } else {
            const bool luminance = (pfFlags & kPfLuminance) != 0;
            for (size_t i = 0; i < size_t(w) * h; ++i) {
                uint32_t pixel = 0;
                // Bytes join low one first, as the masks expect: hex 10, 20, 30 become 0x302010.
                for (uint32_t k = 0; k < bytesPerPixel; ++k)
                    pixel |= uint32_t(p[i * bytesPerPixel + k]) << (8 * k);
                uint8_t* o = rgba + 4 * i;
                if (luminance) {
                    // Grey is described by the red mask alone.
                    o[0] = o[1] = o[2] = masks[0](pixel);
                } else {
                    o[0] = masks[0](pixel);
                    o[1] = masks[1](pixel);
                    o[2] = masks[2](pixel);
                }
                o[3] = masks[3].Present() ? masks[3](pixel) : 255;
            }
        }
        p += levelSize;
        left -= levelSize;
        if (w == 1 && h == 1) break;
        // Halves round down but stop at 1: 5x2 is followed by 2x1, then 1x1.
        w = std::max<uint32_t>(1, w / 2);
        h = std::max<uint32_t>(1, h / 2);
    }
    return true;
}
