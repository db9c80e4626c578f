#include "engine/BmpLayout.h"

#include <algorithm>

namespace {

// File layout: a 14-byte file header, an information header whose size says
// its version, bit-field masks (after a 40-byte header only), the palette, and
// the pixels at the offset the file header gives.
namespace bmp {
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kFileSize = 2, kPixelOffset = 10, kInfoAt = 14;
// Information header fields, from its start. OS/2 1.x headers (12 bytes) hold
// 16-bit width and height; every other version 32-bit ones.
constexpr size_t kCoreWidth = 4, kCoreHeight = 6, kCorePlanes = 8, kCoreBits = 10;
constexpr size_t kWidth = 4, kHeight = 8, kPlanes = 12, kBits = 14, kCompression = 16, kImageSize = 20,
                 kXDensity = 24, kYDensity = 28, kColorsUsed = 32;
constexpr size_t kMasks = 40; // red, green, blue, then alpha from V3 on
// Header sizes: OS/2 1.x, OS/2 2.x (short and whole), Windows 3 and its
// versions with masks (V2, V3), V4 and V5.
constexpr uint32_t kCoreHeader = 12, kOs2ShortHeader = 16, kInfoHeader = 40, kV2Header = 52, kV3Header = 56,
                   kOs2Header = 64, kV4Header = 108, kV5Header = 124;
// Windows compressions; OS/2 2.x files give 3 and 4 other meanings.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kJpeg = 4, kPng = 5, kAlphaBitFields = 6;
constexpr uint32_t kOs2Huffman = 3, kOs2Rle24 = 4;
// Densities past 25,400 dots per inch come from a damaged header.
constexpr int64_t kMaxDensity = 1000000;
// Some writers leave out the last row's padding but count it in the file size.
constexpr size_t kRowPaddingSlack = 3;
} // namespace bmp

bool Fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

} // namespace

bool BmpLayout::Read(const uint8_t* data, size_t size, std::string& error) {
    using namespace bmp;
    if (size < kFileHeaderSize + 4) return Fail(error, "BMP file is shorter than its header");
    if (data[0] != 'B' || data[1] != 'M') return Fail(error, "BMP file has no BM signature");
    const uint32_t infoSize = ImageGet32(data + kInfoAt);
    const bool os2 = infoSize == kCoreHeader || infoSize == kOs2ShortHeader || infoSize == kOs2Header;
    if (!os2 && infoSize != kInfoHeader && infoSize != kV2Header && infoSize != kV3Header &&
        infoSize != kV4Header && infoSize != kV5Header)
        return Fail(error, "BMP header size " + std::to_string(infoSize) + " is not known");
    if (size - kFileHeaderSize < infoSize) return Fail(error, "BMP file is shorter than its header");
    const uint8_t* info = data + kInfoAt;
    int64_t signedWidth, signedHeight;
    unsigned planes;
    if (infoSize == kCoreHeader) {
        signedWidth = ImageGet16(info + kCoreWidth);
        signedHeight = ImageGet16(info + kCoreHeight);
        planes = ImageGet16(info + kCorePlanes);
        bits = ImageGet16(info + kCoreBits);
    } else {
        signedWidth = static_cast<int32_t>(ImageGet32(info + kWidth));
        signedHeight = static_cast<int32_t>(ImageGet32(info + kHeight));
        planes = ImageGet16(info + kPlanes);
        bits = ImageGet16(info + kBits);
    }
    const bool longHeader = infoSize >= kInfoHeader;
    const uint32_t compression = longHeader ? ImageGet32(info + kCompression) : kRgb;

    if (planes != 1)
        return Fail(error, "BMP header gives " + std::to_string(planes) + " colour planes; only 1 is valid");
    topFirst = signedHeight < 0;
    const int64_t rows = topFirst ? -signedHeight : signedHeight;
    if (signedWidth <= 0 || rows == 0 || signedWidth > NiImage::kMaxDimension ||
        rows > NiImage::kMaxDimension)
        return Fail(error, "BMP image size " + std::to_string(signedWidth) + "x" +
                               std::to_string(signedHeight) + " is not supported");
    width = static_cast<uint32_t>(signedWidth);
    height = static_cast<uint32_t>(rows);

    if (os2 && compression == kOs2Huffman)
        return Fail(error, "Huffman-coded OS/2 BMP files are not supported");
    if (os2 && compression == kOs2Rle24)
        return Fail(error, "24-bit run-length coded OS/2 BMP files are not supported");
    if (compression == kJpeg || compression == kPng)
        return Fail(error, std::string("BMP file holds a ") + (compression == kJpeg ? "JPEG" : "PNG") +
                               " image, which is not supported");
    if (compression > (os2 ? kRle4 : kAlphaBitFields))
        return Fail(error, "BMP compression " + std::to_string(compression) + " is not known");
    const bool masked = compression == kBitFields || compression == kAlphaBitFields;
    const bool bitsFit =
        compression == kRle8   ? bits == 8
        : compression == kRle4 ? bits == 4
        : masked               ? bits == 16 || bits == 32
                 : bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (!bitsFit)
        return Fail(error, "BMP pixel size of " + std::to_string(bits) +
                               " bits is not supported with compression " + std::to_string(compression));
    coding = compression == kRle8 ? Coding::Rle8 : compression == kRle4 ? Coding::Rle4 : Coding::Plain;
    if (coding != Coding::Plain && topFirst)
        return Fail(error, "run-length coded BMP files cannot be stored top row first");

    const uint32_t fileSize = ImageGet32(data + kFileSize);
    if (fileSize > size + kRowPaddingSlack)
        return Fail(error, "BMP file is cut short: " + std::to_string(size) + " of " +
                               std::to_string(fileSize) + " bytes");

    if (longHeader) {
        const int64_t x = static_cast<int32_t>(ImageGet32(info + kXDensity));
        const int64_t y = static_cast<int32_t>(ImageGet32(info + kYDensity));
        if (x > kMaxDensity || y > kMaxDensity || x < -kMaxDensity || y < -kMaxDensity)
            return Fail(error, "BMP header's pixel density (" + std::to_string(x) + " by " +
                                   std::to_string(y) + " pixels per metre) is not plausible");
        const uint32_t imageSize = ImageGet32(info + kImageSize);
        if (imageSize > size)
            return Fail(error, "BMP header gives an image of " + std::to_string(imageSize) +
                                   " bytes, more than the whole file (" + std::to_string(size) + " bytes)");
    }

    // Bit-field masks sit in the header from V2 on, else right after it.
    size_t tableAt = kFileHeaderSize + infoSize;
    if (masked && !os2) {
        const uint8_t* masks = info + kMasks;
        bool alphaMask = infoSize >= kV3Header;
        if (infoSize == kInfoHeader) {
            const size_t count = compression == kAlphaBitFields ? 4 : 3;
            if (size - tableAt < count * 4) return Fail(error, "BMP file ends inside its bit-field masks");
            masks = data + tableAt;
            tableAt += count * 4;
            alphaMask = count == 4;
        }
        red = MaskChannel(ImageGet32(masks));
        green = MaskChannel(ImageGet32(masks + 4));
        blue = MaskChannel(ImageGet32(masks + 8));
        if (alphaMask) alpha = MaskChannel(ImageGet32(masks + 12));
        if (!red.Present() && !green.Present() && !blue.Present())
            return Fail(error, "BMP bit-field masks are empty");
    } else if (bits == 16) {
        red = MaskChannel(0x7C00);
        green = MaskChannel(0x03E0);
        blue = MaskChannel(0x001F);
    } else if (bits == 32) {
        // The fourth byte of a plain 32-bit pixel is unused, whatever it holds.
        red = MaskChannel(0x00FF0000);
        green = MaskChannel(0x0000FF00);
        blue = MaskChannel(0x000000FF);
    }

    const uint32_t offset = ImageGet32(data + kPixelOffset);
    if (offset < tableAt || offset >= size)
        return Fail(error, "BMP pixel data offset " + std::to_string(offset) + " lies outside the file");
    pixels = data + offset;
    pixelBytes = size - offset;

    // Rows are padded to four bytes; the last row's padding may be missing.
    const uint64_t rowBytes = (uint64_t(width) * bits + 7) / 8;
    stride = static_cast<size_t>((rowBytes + 3) & ~uint64_t(3));
    if (coding == Coding::Plain && pixelBytes < stride * (height - 1) + rowBytes)
        return Fail(error, "BMP file ends inside its image (row " + std::to_string(pixelBytes / stride + 1) +
                               " of " + std::to_string(height) + ")");

    palette.clear();
    if (bits <= 8) {
        const size_t entryBytes = infoSize == kCoreHeader ? 3 : 4;
        const uint32_t used = longHeader ? ImageGet32(info + kColorsUsed) : 0;
        const size_t room = (size - tableAt) / entryBytes;
        size_t count = size_t(1) << bits;
        if (used > room)
            return Fail(error,
                        "BMP palette of " + std::to_string(used) + " colours does not fit in the file");
        if (used > 0)
            count = std::min<size_t>(count, used);
        else // without a count, the palette fills the room before the pixels
            count = std::min(count, (offset - tableAt) / entryBytes);
        if (count == 0)
            return Fail(error, "BMP file of " + std::to_string(bits) + "-bit pixels has no palette");
        palette.resize(count * 4);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = data + tableAt + i * entryBytes;
            palette[4 * i] = e[2];
            palette[4 * i + 1] = e[1];
            palette[4 * i + 2] = e[0];
            palette[4 * i + 3] = 255;
        }
    }
    return true;
}
