// Image lists cut from the bitmap resources with a mask colour, from
// bitmaps, and from colour swatches.
#include "platform/ui/Bitmap.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ImageListData.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <vector>

using namespace win;

TEST(ImageList, TheObjectTypeIconsLoadWithTheirMaskColourTransparent) {
    // The bitmap is a strip cut every 16 pixels, so the image count follows from its width. Pixels
    // in the given colour become transparent.
    HIMAGELIST list = ImageList_LoadBitmapA(nullptr, MAKEINTRESOURCEA(178), 16, 1, RGB(0, 128, 128));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(list), 24); // 23 object types and one for the rest
    QImage first = platform::ui::ImageListPixmap(list, 0).toImage();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0);    // the mask colour around the image
    EXPECT_EQ(qAlpha(first.pixel(8, 8)), 255);  // the drawn cell
    // Valid indexes run from 0 to 23; one past the end gives a null pixmap.
    EXPECT_TRUE(platform::ui::ImageListPixmap(list, 24).isNull());
    ImageList_Destroy(list);
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
}

TEST(ImageList, BitmapsAndSwatchesAddImages) {
    HBITMAP toolbar = LoadBitmapA(nullptr, MAKEINTRESOURCEA(152));
    ASSERT_NE(toolbar, nullptr);
    BITMAP info;
    ASSERT_TRUE(GetObjectA(toolbar, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 14 * 16);
    EXPECT_EQ(info.bmHeight, 16);
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 16, 4);
    // The result is the index of the first image added, 0 for an empty list. The strip is 14 * 16
    // = 224 pixels wide and yields 14 images, so the swatch added next gets index 14.
    EXPECT_EQ(ImageList_AddMasked(list, toolbar, RGB(192, 192, 192)), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 14);
    EXPECT_EQ(platform::ImageListAddSwatch(list, RGB(10, 200, 30)), 14);
    QImage swatch = platform::ui::ImageListPixmap(list, 14).toImage();
    // The mask drops the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(swatch.pixel(8, 8) & 0xFFFFFF, qRgb(10, 200, 30) & 0xFFFFFF);
    // Failure is -1 because 0 is a valid index.
    EXPECT_EQ(ImageList_AddMasked(nullptr, toolbar, 0), -1);
    EXPECT_EQ(ImageList_AddMasked(list, nullptr, 0), -1);
    EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(9999)), nullptr);
    EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR, 1, 1), nullptr);
    DeleteObject(toolbar);
    ImageList_Destroy(list);
}

TEST(ImageList, IconsGiveImagesAndABadIconNone) {
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 4, 4);
    EXPECT_EQ(ImageList_AddIcon(list, LoadIconA(nullptr, MAKEINTRESOURCEA(129))), 0);
    EXPECT_EQ(ImageList_AddIcon(list, LoadIconA(nullptr, MAKEINTRESOURCEA(130))), 1);
    // Differing centre pixels show that each icon went into its own slot, not the same picture
    // twice.
    EXPECT_NE(platform::ui::ImageListPixmap(list, 0).toImage().pixel(8, 8),
              platform::ui::ImageListPixmap(list, 1).toImage().pixel(8, 8));
    EXPECT_EQ(ImageList_AddIcon(list, nullptr), -1);
    // Replacing needs an existing index: the list holds two images, so 5 is out of range and
    // nothing is appended.
    EXPECT_EQ(ImageList_ReplaceIcon(list, 5, LoadIconA(nullptr, MAKEINTRESOURCEA(129))), -1);
    ImageList_Destroy(list);
}
