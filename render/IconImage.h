#pragma once
// An item's or magic effect's icon for a dialog: the icon texture (".DDS" or
// ".TGA", from the archives or as a loose file below "Data Files\") read
// through the engine's image reader and kept as a top-down 32-bit
// device-independent bitmap, which the dialog draws into its owner-drawn icon
// control (WM_DRAWITEM). An icon that cannot be loaded is reported (unless
// its path is empty) and draws nothing.
#include "platform/ui/Controls.h"
#include "platform/ui/Gdi.h"

#include <cstdint>
#include <vector>

class IconImage {
public:
    // The path below the game folder ("Data Files\Icons\x.dds"), with or
    // without the "Data Files\" in front.
    explicit IconImage(const char* path);
    IconImage(const IconImage&) = delete;
    IconImage& operator=(const IconImage&) = delete;

    // Stretches the icon over the item's rectangle; nothing without an icon.
    void Draw(const win::DRAWITEMSTRUCT* item) const;

    bool IsLoaded() const { return !pixels_.empty(); }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    const win::BITMAPINFO& GetBitmapInfo() const { return info_; }
    // Blue, green, red and alpha per pixel, rows from the top; alpha is 0 for
    // an image without an alpha channel.
    const std::vector<std::uint8_t>& GetPixels() const { return pixels_; }

private:
    void Load(const char* path);

    int width_ = 0;
    int height_ = 0;
    win::BITMAPINFO info_;
    std::vector<std::uint8_t> pixels_;
};
