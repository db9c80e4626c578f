/*
 * Keeps image lists as vectors of equally sized pixmaps, owned by one map whose keys are the
 * handles given to callers. The win functions turn a handle into its list through
 * ImageListFromHandle and report failure when the map does not hold it. Bitmap strips go through
 * addStrip, which applies transparency and cuts them into cells, while icons and colour swatches
 * are scaled or drawn to the cell size and stored directly. An image's index is its position in
 * the vector, so removing one shifts those after it.
 */
#include "platform/ui/ImageList.h"

#include "platform/ui/ImageListData.h"
#include "platform/ui/internal/Picture.h"

#include <QPainter>
#include <memory>
#include <unordered_map>

namespace platform::ui {

using namespace win;

namespace {
// Live lists by handle, so a stale or foreign handle is refused instead of used.
std::unordered_map<HIMAGELIST, std::unique_ptr<ImageListData>>& lists() {
    static std::unordered_map<HIMAGELIST, std::unique_ptr<ImageListData>> map;
    return map;
}

QColor toColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Cuts a strip into cells of the list's width and appends them, returning the index of the first
// new one, or -1 when nothing was added. Transparency comes from a colour key, a mask image, or
// neither. Both are applied to the whole strip before cutting, so mask coordinates are strip
// coordinates.
int addStrip(ImageListData& list, const QImage& source, bool useMask, COLORREF mask, const QImage* maskImage) {
    if (source.isNull() || list.width <= 0)
        return -1;
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    if (useMask) {
        // Only fully opaque pixels are compared with the key, so those that already carry partial
        // alpha keep their colour.
        QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(line[x]) == 255 && (line[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                    line[x] = 0;
        }
    }
    if (maskImage && !maskImage->isNull()) {
        // A monochrome mask: white pixels are transparent.
        for (int y = 0; y < image.height() && y < maskImage->height(); ++y)
            for (int x = 0; x < image.width() && x < maskImage->width(); ++x)
                if (qGray(maskImage->pixel(x, y)) > 127)
                    image.setPixel(x, y, 0);
    }
    // Integer division drops an incomplete cell at the right edge: a strip 100 wide with cells of
    // 16 gives 6 images and ignores the last 4 columns. A strip narrower than one cell adds
    // nothing.
    int count = image.width() / list.width;
    if (count <= 0)
        return -1;
    int first = static_cast<int>(list.images.size());
    for (int i = 0; i < count; ++i) {
        // A strip taller than the list is cropped at the bottom; a shorter one is padded below
        // with transparent rows, so each stored cell has the list's exact size.
        QImage cell = image.copy(i * list.width, 0, list.width, std::min(list.height, image.height()));
        if (cell.height() != list.height) {
            QImage padded(list.width, list.height, QImage::Format_ARGB32);
            padded.fill(Qt::transparent);
            QPainter p(&padded);
            p.drawImage(0, 0, cell);
            cell = padded;
        }
        list.images.push_back(QPixmap::fromImage(cell));
    }
    return first;
}
} // namespace

// The handle is only looked up as a key, never dereferenced, so null or destroyed handles give
// nullptr. The list stays owned by the map, and the pointer is valid until ImageList_Destroy.
ImageListData* ImageListFromHandle(HIMAGELIST list) {
    auto it = lists().find(list);
    return it == lists().end() ? nullptr : it->second.get();
}

QPixmap ImageListPixmap(HIMAGELIST handle, int index) {
    ImageListData* list = ImageListFromHandle(handle);
    if (!list || index < 0 || index >= static_cast<int>(list->images.size()))
        return {};
    return list->images[static_cast<size_t>(index)];
}

} // namespace platform::ui

namespace win {

using platform::ui::ImageListData;
using platform::ui::ImageListFromHandle;

HIMAGELIST ImageList_Create(int cx, int cy, UINT, int initial, int) {
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096)
        return nullptr;
    auto data = std::make_unique<ImageListData>();
    data->width = cx;
    data->height = cy;
    // The initial count only reserves room, clamped to 0..1024; the list starts empty and can grow
    // past it.
    data->images.reserve(static_cast<size_t>(std::max(0, std::min(initial, 1024))));
    // The handle is the address of the list itself, so it has to be taken before ownership moves
    // into the map.
    auto handle = reinterpret_cast<HIMAGELIST>(data.get());
    platform::ui::lists().emplace(handle, std::move(data));
    return handle;
}

BOOL ImageList_Destroy(HIMAGELIST list) { return platform::ui::lists().erase(list) ? TRUE : FALSE; }

int ImageList_GetImageCount(HIMAGELIST handle) {
    ImageListData* list = ImageListFromHandle(handle);
    return list ? static_cast<int>(list->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy) {
    ImageListData* list = ImageListFromHandle(handle);
    if (!list)
        return FALSE;
    if (cx)
        *cx = list->width;
    if (cy)
        *cy = list->height;
    return TRUE;
}

int ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP mask) {
    ImageListData* list = ImageListFromHandle(handle);
    QImage source = platform::ui::ReadBitmap(image);
    if (!list || source.isNull())
        return -1;
    // When no mask can be read this is a null image, which addStrip skips, leaving the strip's own
    // alpha.
    QImage maskImage = platform::ui::ReadBitmap(mask);
    return platform::ui::addStrip(*list, source, false, 0, &maskImage);
}

int ImageList_AddMasked(HIMAGELIST handle, HBITMAP image, COLORREF mask) {
    ImageListData* list = ImageListFromHandle(handle);
    QImage source = platform::ui::ReadBitmap(image);
    if (!list || source.isNull())
        return -1;
    // CLR_NONE switches colour keying off, and the strip is added as it is.
    return platform::ui::addStrip(*list, source, mask != CLR_NONE, mask, nullptr);
}

// Stores an icon scaled to the cell size, ignoring its proportions. A negative index appends, an
// existing one is overwritten, and one past the end gives -1. Returns the index used.
int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon) {
    ImageListData* list = ImageListFromHandle(handle);
    if (!list || !icon)
        return -1;
    // An icon is a bitmap under another handle type, or (from LoadIconA) a
    // resource number: the icon of that number, else a bitmap of that number,
    // else a swatch of a colour of its own.
    QImage source = platform::ui::ReadBitmap(reinterpret_cast<HBITMAP>(icon));
    if (source.isNull() && IS_INTRESOURCE(reinterpret_cast<LPCSTR>(icon))) {
        QIcon drawn = platform::ui::IconResource(reinterpret_cast<LPCSTR>(icon));
        if (!drawn.isNull())
            source = drawn.pixmap(list->width, list->height).toImage();
    }
    if (source.isNull() && IS_INTRESOURCE(reinterpret_cast<LPCSTR>(icon))) {
        source = platform::ui::DrawBitmapResource(reinterpret_cast<LPCSTR>(icon));
        if (source.isNull()) {
            auto number = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(icon));
            source = QImage(list->width, list->height, QImage::Format_ARGB32);
            // The hue is derived from the number, so the same resource gets the same colour each
            // time: 10 gives 470 % 360 = 110.
            source.fill(QColor::fromHsv(static_cast<int>((number * 47u) % 360u), 160, 200));
        }
    }
    if (source.isNull())
        return -1;
    QPixmap pixmap = QPixmap::fromImage(source.scaled(list->width, list->height, Qt::IgnoreAspectRatio,
                                                       Qt::SmoothTransformation));
    if (index < 0) {
        list->images.push_back(pixmap);
        return static_cast<int>(list->images.size()) - 1;
    }
    if (index >= static_cast<int>(list->images.size()))
        return -1;
    list->images[static_cast<size_t>(index)] = pixmap;
    return index;
}

// A negative index empties the list but keeps its handle valid. Removing a single image lowers the
// index of each later one, so indices saved by callers must be adjusted.
BOOL ImageList_Remove(HIMAGELIST handle, int index) {
    ImageListData* list = ImageListFromHandle(handle);
    if (!list)
        return FALSE;
    if (index < 0) {
        list->images.clear();
        return TRUE;
    }
    if (index >= static_cast<int>(list->images.size()))
        return FALSE;
    list->images.erase(list->images.begin() + index);
    return TRUE;
}

HIMAGELIST ImageList_LoadImageA(HINSTANCE, const char* name, int cx, int grow, COLORREF mask, UINT type, UINT) {
    if (type != IMAGE_BITMAP || cx <= 0)
        return nullptr;
    QImage image = platform::ui::DrawBitmapResource(name);
    if (image.isNull())
        return nullptr;
    // The cell height is the full height of the bitmap, so only the width is divided into cells.
    // Creation fails for a height above 4096, and the null handle then finds no list below and is
    // returned.
    HIMAGELIST list = ImageList_Create(cx, image.height(), ILC_COLOR | (mask != CLR_NONE ? ILC_MASK : 0),
                                       image.width() / cx, grow);
    if (ImageListData* data = ImageListFromHandle(list))
        platform::ui::addStrip(*data, image, mask != CLR_NONE, mask, nullptr);
    return list;
}

} // namespace win

namespace platform {

int ImageListAddSwatch(win::HIMAGELIST handle, win::COLORREF color) {
    ui::ImageListData* list = ui::ImageListFromHandle(handle);
    if (!list)
        return -1;
    QImage image(list->width, list->height, QImage::Format_ARGB32);
    image.fill(ui::toColor(color));
    QPainter p(&image);
    p.setPen(QColor(64, 64, 64));
    // An outline drawn with a one-pixel pen reaches one pixel beyond the given width and height,
    // hence the minus 1 that keeps the right and bottom edges inside the image.
    p.drawRect(0, 0, list->width - 1, list->height - 1);
    // Painting is finished before the image is converted to a pixmap.
    p.end();
    list->images.push_back(QPixmap::fromImage(image));
    return static_cast<int>(list->images.size()) - 1;
}

} // namespace platform
