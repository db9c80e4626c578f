#pragma once
// Image lists: rows of equally sized images that list views, tree views, tab
// controls and toolbars show by index. Built from a bitmap strip with a mask
// colour, from icons, or from generated colour swatches.
#include "platform/ui/ListView.h"
#include "platform/ui/WinMessages.h"

namespace win {

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT LR_DEFAULTCOLOR = 0x0000;
constexpr UINT LR_LOADTRANSPARENT = 0x0020;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// Cuts the bitmap into images of the list's width; returns the first new index or -1.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// As ImageList_Add; pixels of the mask colour become transparent.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask);
// index -1 appends; returns the index or -1.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
inline int ImageList_AddIcon(HIMAGELIST list, HICON icon) { return ImageList_ReplaceIcon(list, -1, icon); }
BOOL ImageList_Remove(HIMAGELIST list, int index); // -1 removes all
// A bitmap resource cut into images of width cx (CLR_NONE: no mask colour).
HIMAGELIST ImageList_LoadImageA(HINSTANCE instance, const char* name, int cx, int grow, COLORREF mask,
                                UINT type, UINT flags);
inline HIMAGELIST ImageList_LoadBitmapA(HINSTANCE instance, const char* name, int cx, int grow, COLORREF mask) {
    return ImageList_LoadImageA(instance, name, cx, grow, mask, IMAGE_BITMAP, LR_DEFAULTCOLOR);
}

} // namespace win

namespace platform {
// Appends a square of one colour with a dark frame; returns its index or -1.
int ImageListAddSwatch(win::HIMAGELIST list, win::COLORREF color);
} // namespace platform
