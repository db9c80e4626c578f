#pragma once
// Windows bitmap files (1 to 32 bits, either row order).
#include "engine/NiImage.h"

class BmpImage {
public:
    static bool Decode(const uint8_t* data, size_t size, NiImage& out, std::string& error);
};
