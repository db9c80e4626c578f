// fuzz: kostrel_engine seeds=tests/data/fuzz/images
// Feeds arbitrary bytes to the texture readers (DDS and BMP by their magic,
// anything else as TGA): a file is refused with a reason, or gives levels that
// hold exactly their pixels and convert to the renderer's form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/NiImage.h"
#include "engine/NiPixelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NiImage image;
    std::string error;
    if (!NiImage::Decode(data, size, image, error)) {
        if (error.empty() || !image.IsEmpty()) std::abort(); // a refusal names its reason and leaves no image
        return 0;
    }
    if (image.IsEmpty() || image.GetWidth() > NiImage::kMaxDimension ||
        image.GetHeight() > NiImage::kMaxDimension)
        std::abort();
    for (const NiImage::Level& level : image.GetLevels())
        if (level.width == 0 || level.height == 0 ||
            level.rgba.size() != size_t(level.width) * level.height * 4)
            std::abort();
    RefPtr<NiPixelData> pixels = image.ToPixelData();
    NiImage back;
    if (!NiImage::FromPixelData(*pixels, back, error) ||
        back.GetLevels().size() != image.GetLevels().size() ||
        back.GetLevel(0).rgba != image.GetLevel(0).rgba)
        std::abort(); // the renderer's form holds the same pixels
    return 0;
}
