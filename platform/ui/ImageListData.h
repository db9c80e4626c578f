#pragma once
// Internal: what an HIMAGELIST points at, and the QImage behind an HBITMAP.
#include "platform/ui/ImageList.h"

#include <QImage>
#include <QPixmap>
#include <vector>

namespace platform::ui {

struct ImageListData {
    int width = 16;
    int height = 16;
    std::vector<QPixmap> images;
};

ImageListData* ImageListFromHandle(win::HIMAGELIST list);
// The pixmap at index, or a null pixmap for a bad list or index.
QPixmap ImageListPixmap(win::HIMAGELIST list, int index);

// The pixels of a bitmap of the drawing layer (null image for a bad handle).
QImage ReadBitmap(win::HBITMAP bitmap);
// A bitmap of the drawing layer holding the image.
win::HBITMAP MakeBitmap(const QImage& image);
// A bitmap resource drawn from its description (null image when there is none).
QImage DrawBitmapResource(const char* name);

} // namespace platform::ui
