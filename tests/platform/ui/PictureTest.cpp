// Pictures of the resource script: theme icons, drawings, and where they show
// (toolbar strips, window icons, picture statics).
#include "platform/ui/internal/Picture.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ImageListData.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Windows.h"
#include "platform/ui/internal/WindowObject.h"

#include <QLabel>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using namespace win;
using platform::ui::BlockLines;
using platform::ui::ParsePicture;
using platform::ui::RenderPicture;

namespace {

// Counts the distinct pixel values in the part of the area that lies on the image. Fully
// transparent pixels are skipped, and alpha is part of the value, so one colour at two opacities
// counts twice. An area wholly outside the image gives 0.
int Colours(const QImage& image, QRect area) {
    std::set<QRgb> seen;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) seen.insert(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

// Finds one opaque pixel whose red, green and blue are each within the tolerance. With the default
// of 24, a wanted channel of 255 accepts 231 and above. Partly transparent pixels do not match, so
// a soft edge alone is not enough.
bool Has(const QImage& image, QRect area, QRgb colour, int tolerance = 24) {
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            QRgb p = image.pixel(x, y);
            if (qAlpha(p) == 255 && std::abs(qRed(p) - qRed(colour)) <= tolerance &&
                std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                return true;
        }
    return false;
}

void Keep(const QImage& image, const char* name) {
    // Does nothing unless the variable names a directory. The result of the save is ignored, so a
    // failed write does not fail the test.
    if (const char* dir = std::getenv("KOSTREL_KEEP_SCREENSHOT_DIR"))
        image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
}

} // namespace

TEST(Picture, DrawingCommandsScaleToTheSizeDrawn) {
    platform::ui::Picture picture =
        ParsePicture(BlockLines("PEN NONE\nBRUSH 0xFF0000\nRECT 0, 0, 8, 16\n"
                                "BRUSH 0x0000FF // the right half\nRECT 8, 0, 8, 16\n"
                                "PEN 0x00FF00, 2\nLINE 0, 8, 16, 8\n"));
    // Each of the seven lines gives one command, pens and brushes included; the trailing comment
    // adds none.
    ASSERT_EQ(picture.commands.size(), 7u);
    // The commands use a 16 by 16 grid, so at size 48 the border between the halves moves from x =
    // 8 to x = 24.
    for (int size : {16, 48}) {
        QImage image = RenderPicture(picture, QSize(size, size));
        ASSERT_EQ(image.size(), QSize(size, size));
        // At size 48 this samples (12, 6) and the next line (36, 6): one point in each half, both
        // well above the green line across the middle.
        EXPECT_EQ(image.pixel(size / 4, size / 8) & 0xFFFFFF, 0xFF0000u) << size;
        EXPECT_EQ(image.pixel(3 * size / 4, size / 8) & 0xFFFFFF, 0x0000FFu) << size;
        // Looks at the two rows around the middle, 7 and 8 at size 16, because the exact rows a
        // line covers can shift with the scale.
        EXPECT_TRUE(Has(image, QRect(0, size / 2 - 1, size, 2), qRgb(0, 255, 0))) << size;
    }
    // Nothing drawn and no theme icon: no picture at all.
    EXPECT_TRUE(
        RenderPicture(ParsePicture(BlockLines("THEME \"no-such-icon-anywhere\"")), QSize(16, 16)).isNull());
}

TEST(Picture, ThemeIconsComeFromTheInstalledTheme) {
    // The icon theme is one of the editor's packages (tools/install-deps.sh).
    platform::ui::Picture open =
        ParsePicture(BlockLines("THEME \"no-such-icon-anywhere\", \"document-open\""));
    // The first name does not exist, so this holds only if the second name is tried as a fallback.
    ASSERT_TRUE(platform::ui::ThemeHasPicture(open));
    QImage image = RenderPicture(open, QSize(16, 16));
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(Colours(image, image.rect()), 10) << "a full-colour picture, not a flat glyph";
}

TEST(Picture, ToolbarStripsShowPicturesWithTheirOwnTransparency) {
    QImage strip = platform::ui::DrawBitmapResource(MAKEINTRESOURCEA(152));
    // The strip is fourteen images of 16 by 16 side by side, so image i starts at x = 16 * i.
    ASSERT_EQ(strip.size(), QSize(14 * 16, 16));
    // Enlarged four times for the kept copy only; the checks below read the strip at its real
    // size.
    Keep(strip.scaled(strip.size() * 4), "toolbar-152.png");
    for (int i = 0; i < 14; ++i) {
        QRect cell(i * 16, 0, 16, 16);
        EXPECT_GT(Colours(strip, cell), 3) << "image " << i;
        // The corners of every picture are see-through, not the mask grey.
        EXPECT_LT(qAlpha(strip.pixel(i * 16, 0)), 255) << "image " << i;
    }
    // The drawn ones: a blue square on the grid, green hills, orange path points.
    EXPECT_TRUE(Has(strip, QRect(5 * 16 + 8, 8, 5, 5), qRgb(0x5D, 0xAD, 0xE2)));
    // The tolerance of 60 takes in shades around the colour: its red of 78 accepts 18 to 138.
    EXPECT_TRUE(Has(strip, QRect(7 * 16, 8, 16, 8), qRgb(0x4E, 0xB0, 0x6A), 60));
    EXPECT_TRUE(Has(strip, QRect(8 * 16, 0, 16, 16), qRgb(0xEF, 0xA0, 0x4A), 50));
    for (int id : {194, 219})
        EXPECT_FALSE(platform::ui::DrawBitmapResource(MAKEINTRESOURCEA(id)).isNull()) << id;
}

TEST(Picture, TheSplashPictureHasTheEditorsName) {
    QImage splash = platform::ui::DrawBitmapResource(MAKEINTRESOURCEA(234));
    ASSERT_EQ(splash.size(), QSize(608, 380));
    Keep(splash, "splash-234.png");
    // Searches only the title's rectangle, with a narrow tolerance of 8, so a near-white pixel
    // elsewhere cannot pass for the title.
    EXPECT_TRUE(Has(splash, QRect(150, 38, 300, 64), qRgb(0xFD, 0xFE, 0xFE), 8)) << "the title";
    EXPECT_GT(Colours(splash, splash.rect()), 100);
}

TEST(Picture, WindowsShowTheirClassIcon) {
    WNDCLASSA wc;
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "KostrelPictureTestClass";
    wc.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(143));
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "Sword", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // Reads the icon back from the Qt widget behind the handle, which shows that the class icon
    // reached the window itself.
    QIcon icon = platform::ui::detail::WidgetOf(hwnd)->windowIcon();
    QImage shown = icon.pixmap(32, 32).toImage();
    Keep(shown, "icon-143.png");
    EXPECT_TRUE(Has(shown, shown.rect(), qRgb(0xF4, 0xD0, 0x3F), 40)) << "the sword's golden guard";
    DestroyWindow(hwnd);
    // These ids are looked up directly, without a window, so the window can already be destroyed.
    for (int id : {128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 143, 144, 145, 146, 149, 150, 151, 191})
        EXPECT_FALSE(platform::ui::IconResource(MAKEINTRESOURCEA(id)).isNull()) << id;
}

TEST(Picture, APictureStaticTakesItsPicturesSize) {
    ASSERT_TRUE(platform::ui::AddResourceScript(R"(
        9301 DIALOG 0, 0, 200, 150
        STYLE WS_POPUP | WS_CAPTION
        BEGIN
            CONTROL "#234", 1962, "Static", SS_BITMAP | SS_REALSIZEIMAGE, 0, 0, 20, 20
            ICON "#133", 1963, 10, 10, 0, 0
        END)"));
    // A modeless dialog returns at once and stays until it is destroyed, hence the DestroyWindow
    // at the end.
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(9301), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    RECT r;
    GetWindowRect(GetDlgItem(dialog, 1962), &r);
    // The template asks for 20 by 20 units, but SS_REALSIZEIMAGE makes the control take the size
    // of picture 234, which is 608 by 380 pixels.
    EXPECT_EQ(r.right - r.left, 608);
    EXPECT_EQ(r.bottom - r.top, 380);
    auto* icon = qobject_cast<QLabel*>(platform::ui::detail::WidgetOf(GetDlgItem(dialog, 1963)));
    ASSERT_NE(icon, nullptr);
    // The icon control is given a size of 0 by 0 in the template and must still hold a picture.
    EXPECT_FALSE(icon->pixmap().isNull());
    DestroyWindow(dialog);
}
