#pragma once
// DirectDraw Surface files: DXT1, DXT3, DXT5 and uncompressed RGB(A)/luminance
// layouts described by bit masks, with their mip chains.
#include "engine/NiImage.h"

class DdsImage {
public:
    static bool Decode(const uint8_t* data, size_t size, NiImage& out, std::string& error);

    // One 4x4 block of each compressed format into 16 RGBA pixels (row by row).
    static void DecodeDxt1Block(const uint8_t* block, uint8_t* rgba16);
    static void DecodeDxt3Block(const uint8_t* block, uint8_t* rgba16);
    static void DecodeDxt5Block(const uint8_t* block, uint8_t* rgba16);

    enum class Compression { Dxt1, Dxt3, Dxt5 };
    // Decodes a whole compressed level (blocks left to right, top to bottom) of
    // the given size; `size` must hold all its blocks. Shared with pixel data
    // stored inside model files.
    static bool DecodeCompressed(Compression format, const uint8_t* data, size_t size, uint32_t width,
                                 uint32_t height, uint8_t* rgba);
    static size_t CompressedSize(Compression format, uint32_t width, uint32_t height);
};
