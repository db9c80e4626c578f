/*
 * Checks the BMP decoder on small files built in memory, so each test knows every byte it feeds
 * in. MakeBmp covers plain files with a 40-byte header, while Bmp lays out other header sizes,
 * masks, palettes and run-length coded pixels. The tests pass the bytes to BmpImage::Decode and
 * compare single pixels, or expect a refusal with a fitting reason and an empty image. Put writes
 * the number fields for both builders, and Rgba packs the expected colours.
 */
#include "engine/BmpImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Writes the low bytes of v, lowest first, as BMP stores numbers: 54 in four bytes becomes 36 00
// 00 00 in hex. It overwrites and never grows the vector, so the room has to exist already.
void Put(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// File header + 40-byte info header + rows as given (bottom row first when height > 0).
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, uint16_t bits, const std::vector<uint8_t>& rows) {
    // 14 bytes of file header and 40 of info header. Fields not set below stay zero, among them
    // the compression, which makes the pixels uncompressed.
    std::vector<uint8_t> file(54, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put(file, 2, static_cast<uint32_t>(54 + rows.size()), 4);
    Put(file, 10, 54, 4);
    Put(file, 14, 40, 4);
    Put(file, 18, static_cast<uint32_t>(width), 4);
    // A negative height marks rows stored top first. The cast keeps its bit pattern, so -2 is
    // written as FE FF FF FF and reads back as -2 when taken as signed.
    Put(file, 22, static_cast<uint32_t>(height), 4);
    Put(file, 26, 1, 2);
    Put(file, 28, bits, 2);
    const size_t head = file.size();
    file.resize(head + rows.size());
    std::copy(rows.begin(), rows.end(), file.begin() + static_cast<std::ptrdiff_t>(head));
    return file;
}

// Packs red into the lowest byte, the order PixelAt returns: Rgba(6, 5, 4, 255) is 0xFF040506.
uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

} // namespace

TEST(BmpImage, DecodesRowsInEitherOrder) {
    // 24 bits, 1 pixel wide: each row is 3 bytes + 1 byte of padding.
    const std::vector<uint8_t> rows = {1, 2, 3, 0, 4, 5, 6, 0};
    // Both files hold the same row bytes and differ only in the sign of the height, so the two
    // pixels have to change places. Bytes are stored blue, green, red: 4, 5, 6 is red 6, green 5,
    // blue 4.
    const auto bottomUp = MakeBmp(1, 2, 24, rows);
    const auto topDown = MakeBmp(1, -2, 24, rows);
    NiImage image;
    std::string error;
    ASSERT_TRUE(BmpImage::Decode(bottomUp.data(), bottomUp.size(), image, error)) << error;
    EXPECT_EQ(image.PixelAt(0, 0), Rgba(6, 5, 4, 255));
    EXPECT_EQ(image.PixelAt(0, 1), Rgba(3, 2, 1, 255));
    // Decodes into the image that already holds the first result, so old pixels have to be
    // replaced.
    ASSERT_TRUE(BmpImage::Decode(topDown.data(), topDown.size(), image, error)) << error;
    EXPECT_EQ(image.PixelAt(0, 0), Rgba(3, 2, 1, 255));
}

TEST(BmpImage, RejectsTruncatedAndForeignFiles) {
    const auto file = MakeBmp(16, 16, 24, std::vector<uint8_t>(16 * 16 * 3, 9));
    const std::vector<uint8_t> notBmp = {'D', 'D', 'S', ' ', 0, 0};
    NiImage image;
    std::string error;
    // The buffer is whole, but only 40 bytes are announced, fewer than the 54 of the headers.
    EXPECT_FALSE(BmpImage::Decode(file.data(), 40, image, error));
    EXPECT_FALSE(BmpImage::Decode(notBmp.data(), notBmp.size(), image, error));
    EXPECT_FALSE(error.empty());
}

namespace {

// Any header version (12 = OS/2 1.x, 40, 52, 56, 108, 124) with its masks
// (inside the header from 52 bytes on, else after it), palette and pixels as
// stored.
struct Bmp {
    // The defaults describe a plain 24-bit image two pixels wide, so a case sets only what makes
    // it special.
    uint32_t header = 40;
    int32_t width = 2, height = 1;
    uint16_t bits = 24;
    // 0 is uncompressed, 1 RLE8, 2 RLE4, 3 colour masks and 4 an embedded JPEG.
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    std::vector<uint32_t> masks;
    std::vector<uint8_t> palette, pixels;

    // Lays the parts out in file order: headers, masks, palette, pixels. The pixel offset and the
    // file size are filled in once the parts before them are in place.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> file(14 + header, 0);
        file[0] = 'B';
        file[1] = 'M';
        Put(file, 14, header, 4);
        // The 12-byte header has 16-bit sizes and no room for compression or a colour count, so
        // those members have no effect here.
        if (header == 12) {
            Put(file, 18, static_cast<uint32_t>(width), 2);
            Put(file, 20, static_cast<uint32_t>(height), 2);
            Put(file, 22, 1, 2);
            Put(file, 24, bits, 2);
        } else {
            Put(file, 18, static_cast<uint32_t>(width), 4);
            Put(file, 22, static_cast<uint32_t>(height), 4);
            Put(file, 26, 1, 2);
            Put(file, 28, bits, 2);
            Put(file, 30, compression, 4);
            Put(file, 34, static_cast<uint32_t>(pixels.size()), 4);
            Put(file, 46, colorsUsed, 4);
        }
        for (size_t i = 0; i < masks.size(); ++i) {
            // Longer headers keep their masks from byte 54 on, inside the space already made: a
            // 56-byte header ends at 70, just enough for four. After a 40-byte header each mask
            // adds four bytes to the file instead.
            if (header > 40) {
                Put(file, 54 + 4 * i, masks[i], 4);
            } else {
                file.resize(file.size() + 4);
                Put(file, file.size() - 4, masks[i], 4);
            }
        }
        file.insert(file.end(), palette.begin(), palette.end());
        // Taken after masks and palette but before the pixels, so it is where the pixels start.
        // For the 5-6-5 case below that is 54 + 12 + 16 = 82.
        Put(file, 10, static_cast<uint32_t>(file.size()), 4);
        file.insert(file.end(), pixels.begin(), pixels.end());
        Put(file, 2, static_cast<uint32_t>(file.size()), 4);
        return file;
    }
};

// Blue, green, red and reserved for each colour, as a 40-byte header stores them.
const std::vector<uint8_t> kFourColors = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 9, 9, 9, 0};

// Only four colours are declared, even for 8-bit pixels, so 0 to 3 are blue, green, red and dark
// grey and any higher index lies outside the palette.
Bmp Palette(uint16_t bits, uint32_t compression, std::vector<uint8_t> pixels, int32_t width = 4) {
    Bmp b;
    b.bits = bits;
    b.compression = compression;
    b.width = width;
    b.palette = kFourColors;
    b.colorsUsed = 4;
    b.pixels = std::move(pixels);
    return b;
}

} // namespace

// Each case is one pixel of a small file, as 0xAABBGGRR (row 0 at the top).
TEST(BmpImage, ReadsWhatPaintProgramsWrite) {
    struct Case {
        const char* name;
        Bmp bmp;
        uint32_t x, y, expected;
    };
    const uint32_t blue = Rgba(0, 0, 255, 255), green = Rgba(0, 255, 0, 255), red = Rgba(255, 0, 0, 255);
    // RLE8, two rows bottom up: a run of 2 colour-1, end of line; move right 1,
    // a stored run of 3 (padded), end of bitmap. The pixels skipped stay empty.
    Bmp rle8 = Palette(8, 1, {2, 1, 0, 0, 0, 2, 1, 0, 0, 3, 2, 0, 1, 0, 0, 1}, 4);
    // The first coded row is the bottom one, so the green run lands at y = 1. The stored run 2, 0,
    // 1 then fills x = 1 to 3 at y = 0 with red, blue and green.
    rle8.height = 2;
    // RLE4: a run of 3 alternating colours 2 and 0, then a stored run of 3 nibbles.
    Bmp rle4 = Palette(4, 2, {3, 0x20, 0, 3, 0x13, 0x20, 0, 1}, 6);
    Bmp os2;
    os2.header = 12;
    os2.bits = 1;
    os2.width = 9;
    os2.palette = {0, 0, 0, 255, 255, 255}; // three bytes per colour
    // The highest bit is the leftmost pixel. Nine pixels need two bytes, padded to four, and the
    // second 0x80 sets only x = 8, so x = 7 stays black.
    os2.pixels = {0x80, 0x80, 0, 0};
    Bmp alpha56;
    alpha56.header = 56;
    alpha56.bits = 32;
    alpha56.compression = 3;
    alpha56.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    // The second pixel reads as 0x50070605, lowest byte first. The masks take red 7, green 6, blue
    // 5 and alpha 80 from it.
    alpha56.pixels = {1, 2, 3, 40, 5, 6, 7, 80};
    Bmp rgb32;
    rgb32.bits = 32;
    rgb32.pixels = {1, 2, 3, 40, 5, 6, 7, 80}; // the fourth byte is unused
    // Same bytes as alpha56 with the red and blue masks exchanged, so a decoder that assumes a
    // fixed order would fail here.
    Bmp rgbaOrder = alpha56; // red in the lowest byte
    rgbaOrder.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
    Bmp masks565;
    masks565.bits = 16;
    masks565.compression = 3;
    masks565.masks = {0xF800, 0x07E0, 0x001F};
    // colorsUsed stays 0, so only the pixel offset tells that these 16 bytes lie before the
    // pixels.
    masks565.palette = kFourColors; // a palette a 16-bit file does not use
    // The two pixels are 0xF800 and 0x07E0: all 5 red bits, then all 6 green bits. Each has to be
    // stretched to a full 255.
    masks565.pixels = {0x00, 0xF8, 0xE0, 0x07};
    Bmp masks101011;
    masks101011.header = 124;
    masks101011.bits = 32;
    masks101011.compression = 3;
    masks101011.width = 1;
    // Eleven bits of red and green and ten of blue, wider than a byte, so values have to be scaled
    // down: 0x3FF of 0x3FF gives 255. The alpha mask stays zero, and such a pixel is expected to
    // be opaque.
    masks101011.masks = {0xFFE00000, 0x001FFC00, 0x000003FF};
    masks101011.pixels = {0xFF, 0x03, 0x00, 0x00}; // blue all ones
    Bmp noRowPadding;
    noRowPadding.height = 2;
    noRowPadding.width = 1;
    // Seven bytes where two padded rows take eight. The short row is stored last and is therefore
    // the top one.
    noRowPadding.pixels = {1, 2, 3, 0, 4, 5, 6}; // the last row's padding byte left out

    // For RLE4, the run of 0x20 gives colours 2, 0, 2 at x = 0 to 2, and the stored 0x13, 0x20
    // gives 1, 3, 2 at x = 3 to 5 with the last half byte unused.
    const std::vector<Case> cases = {
        {"RLE8 run", rle8, 1, 1, green},
        {"RLE8 end of line leaves the rest empty", rle8, 3, 1, 0},
        {"RLE8 move then stored run", rle8, 1, 0, red},
        {"RLE8 stored run", rle8, 3, 0, green},
        {"RLE8 pixels moved over stay empty", rle8, 0, 0, 0},
        {"RLE4 run alternates its two colours", rle4, 1, 0, blue},
        {"RLE4 run", rle4, 2, 0, red},
        {"RLE4 stored run", rle4, 4, 0, Rgba(9, 9, 9, 255)},
        {"RLE4 stored run, odd nibble", rle4, 5, 0, red},
        {"OS/2 1.x header, one bit", os2, 8, 0, Rgba(255, 255, 255, 255)},
        {"OS/2 1.x header, one bit, zero", os2, 7, 0, Rgba(0, 0, 0, 255)},
        {"56-byte header with an alpha mask", alpha56, 1, 0, Rgba(7, 6, 5, 80)},
        {"plain 32 bits are opaque", rgb32, 1, 0, Rgba(7, 6, 5, 255)},
        {"32 bits in RGBA order", rgbaOrder, 1, 0, Rgba(5, 6, 7, 80)},
        {"5-6-5 masks after the header, palette unused", masks565, 0, 0, red},
        {"5-6-5 green", masks565, 1, 0, green},
        {"11-11-10 masks", masks101011, 0, 0, blue},
        {"last row without its padding", noRowPadding, 0, 0, Rgba(6, 5, 4, 255)},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = c.bmp.Bytes();
        NiImage image;
        std::string error;
        // A failed decode stops the whole test, as there would be no pixel to read, while a wrong
        // colour below lets the other cases run.
        ASSERT_TRUE(BmpImage::Decode(file.data(), file.size(), image, error)) << c.name << ": " << error;
        EXPECT_EQ(image.PixelAt(c.x, c.y), c.expected) << c.name;
    }
}

TEST(BmpImage, RefusesDamagedFilesWithTheirReason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* reason;
    };
    std::vector<uint8_t> cut = MakeBmp(16, 16, 24, std::vector<uint8_t>(16 * 16 * 3, 9));
    // The whole file is 54 + 16 * 16 * 3 = 822 bytes. The header still states that size, and the
    // reason has to name both numbers.
    cut.resize(273);
    // A run of 5 in a row of 4 pixels.
    Bmp pastRow = Palette(8, 1, {5, 1, 0, 1}, 4);
    // Uncompressed, so each byte is an index; 7 is beyond the four colours declared.
    Bmp badIndex = Palette(8, 0, {0, 1, 7, 0}, 4);
    Bmp jpeg;
    jpeg.compression = 4;
    jpeg.pixels = {0xFF, 0xD8};
    // The run fills its row of 4 exactly, leaving the negative height as the ground for refusal.
    Bmp rleTopDown = Palette(8, 1, {4, 1, 0, 1}, 4);
    rleTopDown.height = -1;
    Bmp noMasks;
    noMasks.bits = 16;
    noMasks.compression = 3;
    // The masks are present in the file but hold no bits, so no colour could be taken from a
    // pixel.
    noMasks.masks = {0, 0, 0};
    noMasks.pixels = {0, 0, 0, 0};
    std::vector<uint8_t> planes = MakeBmp(1, 1, 24, {1, 2, 3, 0});
    // Overwrites the plane count, which MakeBmp sets to 1, in a file that is otherwise well
    // formed.
    Put(planes, 26, 2, 2);
    const std::vector<Case> cases = {
        {"cut short", cut, "cut short: 273 of 822 bytes"},
        {"a run past the end of its row", pastRow.Bytes(), "runs past the image"},
        {"a colour outside the palette", badIndex.Bytes(), "uses colour 7 of a palette of 4"},
        {"a JPEG inside", jpeg.Bytes(), "JPEG"},
        {"run-length coded top row first", rleTopDown.Bytes(), "top row first"},
        {"empty masks", noMasks.Bytes(), "masks are empty"},
        {"two colour planes", planes, "2 colour planes"},
    };
    for (const Case& c : cases) {
        NiImage image;
        std::string error;
        EXPECT_FALSE(BmpImage::Decode(c.file.data(), c.file.size(), image, error)) << c.name;
        // Only a part of the message is compared, so its other words may change freely.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        // A refused file must not leave a partly decoded picture, even when the fault shows up
        // only among the pixels.
        EXPECT_TRUE(image.IsEmpty()) << c.name;
    }
}
