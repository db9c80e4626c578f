#pragma once
// Targa files: uncompressed and run-length coded true colour (15 to 32 bits),
// grey (8 bits, or 16 with alpha) and colour-mapped pixels, from any of the
// four origin corners. A damaged or cut file is refused with its reason.
#include "engine/NiImage.h"

class TgaImage {
public:
    static bool Decode(const uint8_t* data, size_t size, NiImage& out, std::string& error);
};
