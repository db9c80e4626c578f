// TGA and BMP decoding through Debian's stb_image. Its functions are made static
// so that another library of the program may build its own copy.
#include "engine/BmpImage.h"
#include "engine/TgaImage.h"

#include <cstring>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
// Makes stb refuse larger images itself. The value equals NiImage::kMaxDimension, which
// DecodeWithStb checks again, so change the two together.
#define STBI_MAX_DIMENSIONS 8192
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wconversion"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

// Shared by both formats. stb selects the format from the bytes among those compiled in, so kind
// only labels the error text. stb returns a buffer of its own, which is copied into level 0 and
// has to be released on each path after a successful load.
bool DecodeWithStb(const char* kind, const uint8_t* data, size_t size, NiImage& out, std::string& error) {
    out.Clear();
    // stb takes the length as an int, so a larger size would not survive the cast below.
    if (size > 0x7fffffff) {
        error = std::string(kind) + " file is too large";
        return false;
    }
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for RGBA output whatever the file stores, which is why the copy below
    // counts 4 bytes per pixel. The file's own channel count lands in channels and is not used.
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        error = std::string(kind) + " file cannot be read: " + (reason ? reason : "unknown reason");
        return false;
    }
    if (width <= 0 || height <= 0 || uint32_t(width) > NiImage::kMaxDimension ||
        uint32_t(height) > NiImage::kMaxDimension) {
        stbi_image_free(pixels);
        error = std::string(kind) + " image size is not supported";
        return false;
    }
    uint8_t* rgba = out.AddLevel(uint32_t(width), uint32_t(height));
    std::memcpy(rgba, pixels, size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    return true;
}

} // namespace

bool TgaImage::Decode(const uint8_t* data, size_t size, NiImage& out, std::string& error) {
    return DecodeWithStb("TGA", data, size, out, error);
}

bool BmpImage::Decode(const uint8_t* data, size_t size, NiImage& out, std::string& error) {
    // Checked before stb sees the data, since stb would also accept a TGA file here. This path
    // does not reach DecodeWithStb, so it clears the output itself.
    if (size < 2 || data[0] != 'B' || data[1] != 'M') {
        error = "BMP file has no BM signature";
        out.Clear();
        return false;
    }
    return DecodeWithStb("BMP", data, size, out, error);
}
