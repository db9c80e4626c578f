#pragma once
// Windows and OS/2 bitmap files: every header version, 1- to 8-bit palette
// pixels (also RLE4 and RLE8 coded), 16- and 32-bit pixels with any bit-field
// masks, 24-bit pixels, either row order. A damaged or cut file is refused
// with its reason.
#include "engine/NiImage.h"

class BmpImage {
public:
    static bool Decode(const uint8_t* data, size_t size, NiImage& out, std::string& error);
};
