#pragma once
// A Windows or OS/2 bitmap file's header read and checked against the file:
// what the pixel readers need to place every pixel.
#include "engine/ImageFields.h"
#include "engine/NiImage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct BmpLayout {
    enum class Coding { Plain, Rle8, Rle4 };

    uint32_t width = 0;
    uint32_t height = 0;
    bool topFirst = false;
    unsigned bits = 0;
    Coding coding = Coding::Plain;
    // Packed pixels of 16 and 32 bits; alpha is absent unless the file names it.
    MaskChannel red, green, blue, alpha;
    // Colours of 1- to 8-bit pixels, RGBA each.
    std::vector<uint8_t> palette;
    // From the pixel data offset to the end of the file.
    const uint8_t* pixels = nullptr;
    size_t pixelBytes = 0;
    // Bytes from one row of uncompressed pixels to the next.
    size_t stride = 0;

    size_t PaletteSize() const { return palette.size() / 4; }

    // Reads and checks the headers, masks and palette, and that uncompressed
    // pixels are all there; false with the reason.
    bool Read(const uint8_t* data, size_t size, std::string& error);
};
