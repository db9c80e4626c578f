#pragma once
// Targa files: uncompressed and run-length coded, 8 (grey or colour-mapped),
// 16, 24 and 32 bits, either row order.
#include "engine/NiImage.h"

class TgaImage {
public:
    static bool Decode(const uint8_t* data, size_t size, NiImage& out, std::string& error);
};
