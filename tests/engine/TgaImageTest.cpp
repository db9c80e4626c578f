/*
 * Builds TGA files in memory and checks single decoded pixels, or the reason given when a file is
 * refused. Two builders supply the bytes: a function for plain headers, and a struct whose fields
 * can be set one by one to reach colour maps, odd descriptors and the TGA 2.0 extension area. The
 * tests are tables of cases, each naming one pixel and its expected colour, or a damaged file and
 * a piece of its error message. Each case decodes into a fresh image, so nothing carries over.
 */
#include "engine/TgaImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// An 18-byte header, then the pixel bytes as given (BGR or BGRA, or RLE packets).
std::vector<uint8_t> MakeTga(uint8_t type, uint16_t width, uint16_t height, uint8_t bits, bool topFirst,
                             const std::vector<uint8_t>& pixels) {
    // Bytes left at zero mean no image id and no colour map, so the pixels follow the header
    // directly.
    std::vector<uint8_t> file(18, 0);
    file[2] = type;
    file[12] = static_cast<uint8_t>(width);
    file[13] = static_cast<uint8_t>(width >> 8);
    file[14] = static_cast<uint8_t>(height);
    file[15] = static_cast<uint8_t>(height >> 8);
    file[16] = bits;
    // The low four bits of the descriptor give the number of alpha bits, 8 for 32-bit pixels; 0x20
    // marks the top row as stored first.
    file[17] = static_cast<uint8_t>((bits == 32 ? 8 : 0) | (topFirst ? 0x20 : 0));
    const size_t head = file.size();
    file.resize(head + pixels.size());
    std::copy(pixels.begin(), pixels.end(), file.begin() + static_cast<std::ptrdiff_t>(head));
    return file;
}

// Red goes into the lowest byte. Files store blue first, so the stored bytes 1, 2, 3 are expected
// as Rgba(3, 2, 1, 255), which is 0xFF010203.
uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

} // namespace

// In a 2x2 bottom-up file the second stored row, bytes 7 to 12, is the top one, so the top left
// pixel is 7, 8, 9 read as blue, green, red. A packet byte with its high bit set is a run, and its
// low seven bits are the length less one: 0x82 repeats one pixel three times, and 0x00 is a single
// raw pixel.
TEST(TgaImage, DecodesUncompressedAndRunLengthFiles) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        uint32_t x, y, expected;
    };
    // 2x2 images; bottom-up files store the bottom row first.
    const std::vector<Case> cases = {
        {"24 bit bottom-up, top left", MakeTga(2, 2, 2, 24, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
         0, 0, Rgba(9, 8, 7, 255)},
        {"24 bit bottom-up, bottom right",
         MakeTga(2, 2, 2, 24, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 1, 1, Rgba(6, 5, 4, 255)},
        {"24 bit top-down", MakeTga(2, 2, 2, 24, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 0, 0,
         Rgba(3, 2, 1, 255)},
        {"32 bit keeps alpha", MakeTga(2, 2, 1, 32, true, {1, 2, 3, 40, 5, 6, 7, 80}), 1, 0,
         Rgba(7, 6, 5, 80)},
        // RLE: one run packet of 3 pixels, then one raw packet of 1 pixel.
        {"24 bit run-length run", MakeTga(10, 2, 2, 24, true, {0x82, 10, 20, 30, 0x00, 40, 50, 60}), 0, 1,
         Rgba(30, 20, 10, 255)},
        {"24 bit run-length raw", MakeTga(10, 2, 2, 24, true, {0x82, 10, 20, 30, 0x00, 40, 50, 60}), 1, 1,
         Rgba(60, 50, 40, 255)},
        {"32 bit run-length", MakeTga(10, 2, 1, 32, true, {0x81, 1, 2, 3, 4}), 1, 0, Rgba(3, 2, 1, 4)},
    };
    for (const Case& c : cases) {
        NiImage image;
        std::string error;
        ASSERT_TRUE(TgaImage::Decode(c.file.data(), c.file.size(), image, error)) << c.name << ": " << error;
        EXPECT_EQ(image.PixelAt(c.x, c.y), c.expected) << c.name;
    }
}

TEST(TgaImage, RejectsAFileWithoutItsPixels) {
    const auto file = MakeTga(2, 64, 64, 24, false, {1, 2, 3});
    NiImage image;
    std::string error;
    // Passes 10 bytes, fewer than the 18 of the header, so decoding has to stop before it reads
    // the size of the image.
    EXPECT_FALSE(TgaImage::Decode(file.data(), 10, image, error));
    EXPECT_FALSE(error.empty());
}

namespace {

// Any header: the colour map entries and the pixels as stored; `footer` adds a
// TGA 2.0 extension area whose attributes type is given.
struct Tga {
    uint8_t type = 2;
    uint8_t bits = 24;
    // Adding 0x10 means right column first, and the low four bits count the alpha bits.
    uint8_t descriptor = 0x20; // top row first
    uint16_t width = 2, height = 1;
    uint8_t mapType = 0;
    uint16_t mapFirst = 0, mapLength = 0;
    uint8_t mapBits = 0;
    std::vector<uint8_t> map, pixels;
    // A negative value leaves the extension area and the footer out; zero or more writes both.
    int attributesType = -1;

    // Writes the parts in file order: header, colour map, pixels, then the optional extension area
    // and footer. Values of two bytes go low byte first. Lengths are taken from the fields and not
    // from the vectors, so a case can claim more data than it holds.
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> file = {0,
                                     mapType,
                                     type,
                                     uint8_t(mapFirst),
                                     uint8_t(mapFirst >> 8),
                                     uint8_t(mapLength),
                                     uint8_t(mapLength >> 8),
                                     mapBits,
                                     0,
                                     0,
                                     0,
                                     0,
                                     uint8_t(width),
                                     uint8_t(width >> 8),
                                     uint8_t(height),
                                     uint8_t(height >> 8),
                                     bits,
                                     descriptor};
        file.insert(file.end(), map.begin(), map.end());
        file.insert(file.end(), pixels.begin(), pixels.end());
        if (attributesType >= 0) {
            // The extension area is 495 bytes long and starts with its own size, 0xEF then 0x01.
            // Its last byte, at offset 494, is the attributes type. The footer must point to where
            // the area starts, so the position is noted before the file grows.
            const size_t at = file.size();
            file.resize(at + 495, 0);
            file[at] = 495 & 0xFF;
            file[at + 1] = 495 >> 8;
            file[at + 494] = static_cast<uint8_t>(attributesType);
            // The first four bytes are the offset of the extension area. The other four stay zero,
            // for a file without a developer area.
            const uint8_t footer[8] = {uint8_t(at), uint8_t(at >> 8), uint8_t(at >> 16), uint8_t(at >> 24)};
            file.insert(file.end(), footer, footer + 8);
            const char signature[] = "TRUEVISION-XFILE.";
            // sizeof counts the closing zero, which is part of the signature: 17 characters and
            // the zero make 18 bytes, and the footer 26 in all.
            file.insert(file.end(), signature, signature + sizeof signature);
        }
        return file;
    }
};

// Builds a file of 8-bit indices into a map of 24-bit entries. The image keeps the default size of
// 2x1 unless the caller changes it.
Tga WithColorMap(uint8_t type, uint16_t first, std::vector<uint8_t> entries, std::vector<uint8_t> pixels) {
    Tga t;
    t.type = type;
    t.bits = 8;
    t.mapType = 1;
    t.mapFirst = first;
    // Has to be read before the entries are moved away below; afterwards the length could come out
    // as zero.
    t.mapLength = static_cast<uint16_t>(entries.size() / 3);
    t.mapBits = 24;
    t.map = std::move(entries);
    t.pixels = std::move(pixels);
    return t;
}

} // namespace

// Paint programs write every corner of the format; each case is one pixel of a
// small file, as 0xAABBGGRR.
TEST(TgaImage, ReadsWhatPaintProgramsWrite) {
    struct Case {
        const char* name;
        Tga tga;
        uint32_t x, y, expected;
    };
    Tga rightToLeft;
    rightToLeft.descriptor = 0x30; // top row first, right column first
    rightToLeft.pixels = {1, 2, 3, 4, 5, 6};
    // The variants start as copies of each other, so a change to an earlier one also reaches those
    // copied from it later.
    Tga bottomRight = rightToLeft;
    bottomRight.descriptor = 0x10;
    bottomRight.height = 2;
    // With the right column and the bottom row first, the four pixels land at (1,1), (0,1), (1,0)
    // and (0,0), so the last one, 10, 11, 12, is the top left.
    bottomRight.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Tga noAlphaBits;
    noAlphaBits.bits = 32;
    noAlphaBits.descriptor = 0x20; // 32 bits, none of them alpha
    // The fourth bytes are 0, so the same data must come out opaque when the descriptor claims no
    // alpha bits and fully transparent when it claims 8.
    noAlphaBits.pixels = {1, 2, 3, 0, 5, 6, 7, 0};
    Tga alphaBits = noAlphaBits;
    alphaBits.descriptor = 0x28;
    Tga rightToLeft32 = alphaBits;
    rightToLeft32.descriptor = 0x38;
    Tga unusedMap; // a true-colour file that still carries a colour map
    unusedMap.mapType = 1;
    unusedMap.mapLength = 2;
    unusedMap.mapBits = 24;
    // Nines appear nowhere in the pixels, so a decoder that took the map for pixel data would show
    // them.
    unusedMap.map = {9, 9, 9, 9, 9, 9};
    unusedMap.pixels = {1, 2, 3, 4, 5, 6};
    // 16 bits: 0x7C00 is pure red with the attribute bit clear.
    Tga attribute;
    attribute.bits = 16;
    attribute.descriptor = 0x21;
    // The second pixel is 0x801F: the five blue bits full and the attribute bit set. One pixel has
    // the bit clear and the other has it set, so both readings can be checked.
    attribute.pixels = {0x00, 0x7C, 0x1F, 0x80};
    Tga usefulAlpha = attribute;
    // Type 3 makes the attribute bit count as alpha; with type 2 below, the same pixels must stay
    // opaque.
    usefulAlpha.attributesType = 3;
    Tga undefinedAlpha = attribute;
    undefinedAlpha.attributesType = 2;
    Tga greyAlpha;
    greyAlpha.type = 3;
    greyAlpha.bits = 16;
    greyAlpha.descriptor = 0x28;
    // Each pixel is a grey byte followed by an alpha byte, so the second pixel is grey 70 with
    // alpha 80.
    greyAlpha.pixels = {50, 60, 70, 80};
    Tga crossing; // one run packet of three pixels over two scan lines
    crossing.type = 10;
    crossing.height = 2;
    crossing.pixels = {0x82, 10, 20, 30, 0x00, 40, 50, 60};

    // In the colour map cases the map starts at index 5, so index 5 is its first entry, (0, 0,
    // 200), and index 6 its second, (0, 200, 0). The entries are stored blue first, which makes
    // index 5 red.
    const std::vector<Case> cases = {
        {"right to left: first stored pixel at the right", rightToLeft, 1, 0, Rgba(3, 2, 1, 255)},
        {"right to left, bottom up: first stored pixel at bottom right", bottomRight, 1, 1,
         Rgba(3, 2, 1, 255)},
        {"right to left, bottom up: last stored pixel at top left", bottomRight, 0, 0, Rgba(12, 11, 10, 255)},
        {"32 bits without alpha bits are opaque", noAlphaBits, 1, 0, Rgba(7, 6, 5, 255)},
        {"32 bits with alpha bits keep alpha", alphaBits, 1, 0, Rgba(7, 6, 5, 0)},
        {"32 bits right to left", rightToLeft32, 0, 0, Rgba(7, 6, 5, 0)},
        {"an unused colour map is skipped", unusedMap, 0, 0, Rgba(3, 2, 1, 255)},
        {"colour map entries are counted from the first index",
         WithColorMap(1, 5, {0, 0, 200, 0, 200, 0}, {6, 5}), 0, 0, Rgba(0, 200, 0, 255)},
        {"run-length colour-mapped pixels", WithColorMap(9, 5, {0, 0, 200, 0, 200, 0}, {0x81, 5}), 1, 0,
         Rgba(200, 0, 0, 255)},
        {"16-bit attribute bit is no alpha by itself", attribute, 0, 0, Rgba(255, 0, 0, 255)},
        {"16-bit attribute bit is alpha where the extension says so", usefulAlpha, 0, 0, Rgba(255, 0, 0, 0)},
        {"16-bit attribute bit set is opaque", usefulAlpha, 1, 0, Rgba(0, 0, 255, 255)},
        {"16-bit undefined attribute data is ignored", undefinedAlpha, 0, 0, Rgba(255, 0, 0, 255)},
        {"grey with alpha", greyAlpha, 1, 0, Rgba(70, 70, 70, 80)},
        {"a run packet may go on into the next scan line", crossing, 0, 1, Rgba(30, 20, 10, 255)},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = c.tga.Bytes();
        NiImage image;
        std::string error;
        ASSERT_TRUE(TgaImage::Decode(file.data(), file.size(), image, error)) << c.name << ": " << error;
        EXPECT_EQ(image.PixelAt(c.x, c.y), c.expected) << c.name;
    }
}

// Each file is spoilt in one way, and the message must name that cause. The expected reason is
// just a part of the message, so its other wording may change freely.
TEST(TgaImage, RefusesDamagedFilesWithTheirReason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* reason;
    };
    Tga raw;
    raw.width = 4;
    raw.height = 2;
    raw.pixels.assign(4 * 2 * 3, 7);
    std::vector<uint8_t> cutInsideRow = raw.Bytes();
    cutInsideRow.resize(cutInsideRow.size() - 4); // the second row lacks a pixel and a byte
    Tga rle = raw;
    rle.type = 10;
    // The run of four fills the first row exactly, so the damage lies in the raw packet of the
    // second row, and the message has to say row 2.
    rle.pixels = {0x83, 1, 2, 3, 0x01, 4, 5, 6};
    std::vector<uint8_t> cutRle = rle.Bytes();
    cutRle.resize(cutRle.size() - 2); // the raw packet of two pixels lacks one and a half
    Tga noMap = raw;
    noMap.type = 1;
    noMap.bits = 8;
    Tga hugeMap = WithColorMap(1, 0, {1, 2, 3}, {0, 0, 0, 0, 0, 0, 0, 0});
    // Claims 60000 entries of 3 bytes, 180000 bytes, in a file of 29.
    hugeMap.mapLength = 60000;
    Tga noImage = raw;
    noImage.type = 0;
    Tga oddBits = raw;
    oddBits.bits = 12;
    Tga wrongMapType = raw;
    wrongMapType.mapType = 7;
    // In the colour index case the map holds index 5 alone, so the first pixel is valid and the
    // second, 9, is the one reported.
    const std::vector<Case> cases = {
        {"cut inside a scan line", cutInsideRow, "row 2 of 2"},
        {"run-length data cut inside a packet", cutRle, "row 2 of 2"},
        {"colour index outside the map", WithColorMap(1, 5, {0, 0, 200}, {5, 9}).Bytes(), "colour 9"},
        {"colour-mapped without a map", noMap.Bytes(), "no colour map"},
        {"a colour map larger than the file", hugeMap.Bytes(), "colour map"},
        {"no image", noImage.Bytes(), "no image"},
        {"12-bit pixels", oddBits.Bytes(), "12 bits"},
        {"unknown colour map type", wrongMapType.Bytes(), "colour map type 7"},
    };
    for (const Case& c : cases) {
        NiImage image;
        std::string error;
        EXPECT_FALSE(TgaImage::Decode(c.file.data(), c.file.size(), image, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        // Rows decoded before the damage was met must not be left in the image.
        EXPECT_TRUE(image.IsEmpty()) << c.name;
    }
}
