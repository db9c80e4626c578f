/*
 * Loads an icon texture in the constructor and keeps it as pixels that the draw call stretches
 * into a control. The path is cut to what lies below the data folder, resolved, decoded to RGBA
 * and reordered. The pixels are filled only after every step has succeeded, so an empty array
 * means no icon, both for drawing and for the loaded test.
 */
#include "render/IconImage.h"

#include "engine/NiImage.h"
#include "records/DataPath.h"
#include "records/Warnings.h"

#include <string>
#include <strings.h>

using namespace win;

namespace {

constexpr const char* DataFolder = "Data Files\\";

} // namespace

IconImage::IconImage(const char* path) {
    Load(path);
}

void IconImage::Load(const char* path) {
    std::string wanted = path ? path : "";
    // A path ending in a backslash names no file, so it is passed over without a warning, like an
    // empty one.
    if (wanted.empty() || wanted.back() == '\\') return;
    const std::size_t prefix = std::char_traits<char>::length(DataFolder);
    if (wanted.size() >= prefix && strncasecmp(wanted.c_str(), DataFolder, prefix) == 0)
        wanted.erase(0, prefix);
    std::string found;
    if (ResolveDataPath(wanted, &found) == kDataPathMissing) {
        ReportWarning("Icon file \"%s\" not found.", wanted.c_str());
        return;
    }
    NiImage image;
    std::string error;
    if (!NiImage::LoadFile(found.c_str(), image, error) || image.IsEmpty()) {
        // The reader turns every format it knows into RGBA; one it cannot read
        // cannot be made into the bitmap either.
        ReportWarning("Could not convert icon file \"%s\" to RGBA32.", found.c_str());
        return;
    }
    const NiImage::Level& top = image.GetLevel(0);
    if (top.width == 0 || top.height == 0) return;
    const bool alpha = image.HasAlpha();
    width_ = static_cast<int>(top.width);
    height_ = static_cast<int>(top.height);
    info_ = BITMAPINFO{};
    info_.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info_.bmiHeader.biWidth = width_;
    // A negative height marks the rows as running from the top; a positive one would show the icon
    // upside down.
    info_.bmiHeader.biHeight = -height_;
    info_.bmiHeader.biPlanes = 1;
    info_.bmiHeader.biBitCount = 32;
    info_.bmiHeader.biCompression = BI_RGB;
    pixels_.resize(top.rgba.size());
    for (std::size_t i = 0; i + 3 < top.rgba.size(); i += 4) {
        // Red and blue change places: 10, 20, 30 becomes 30, 20, 10. Four-byte pixels need no
        // padding at the row ends.
        pixels_[i] = top.rgba[i + 2];
        pixels_[i + 1] = top.rgba[i + 1];
        pixels_[i + 2] = top.rgba[i];
        pixels_[i + 3] = alpha ? top.rgba[i + 3] : 0;
    }
}

void IconImage::Draw(const DRAWITEMSTRUCT* item) const {
    if (!item || pixels_.empty()) return;
    const RECT& rect = item->rcItem;
    StretchDIBits(item->hDC, rect.left, rect.top, rect.right, rect.bottom, 0, 0, width_, height_,
                  pixels_.data(), &info_, DIB_RGB_COLORS, SRCCOPY);
}
