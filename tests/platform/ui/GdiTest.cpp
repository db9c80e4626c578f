/*
 * Checks GDI drawing by painting and then reading single pixels back with GetPixel, along with the
 * results of calls that must fail. The first test goes through a real window, whose class
 * procedure draws on WM_PAINT and counts its calls in a shared counter. The others need no window,
 * and those that draw select a bitmap into a memory context first. Throughout, the objects a
 * context held before are selected back before the test's own are deleted, because a selected
 * bitmap refuses deletion.
 */
#include "platform/ui/WinUser.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// Global because PainterWndProc is a plain function pointer and cannot capture a test's locals.
int paints = 0;

// Paints a red square at (10,10)-(30,30) through a memory context and a blue line on row 50.
LRESULT PainterWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Background erasing is among the messages left to the default procedure. It fills with the
    // class brush, which gives the white pixel the test reads at (40,40).
    if (msg != WM_PAINT)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    ++paints;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, 20, 20);
    HGDIOBJ old = SelectObject(mem, bmp);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{0, 0, 20, 20};
    FillRect(mem, &r, red);
    // Copies the bitmap's (0,0) to the window's (10,10), so the pixel read at (15,15) is (5,5) of
    // the red bitmap.
    BitBlt(dc, 10, 10, 20, 20, mem, 0, 0, SRCCOPY);
    // Must come before DeleteObject(bmp), which fails while the bitmap is still selected.
    SelectObject(mem, old);
    EXPECT_TRUE(DeleteObject(bmp));
    DeleteObject(red);
    DeleteDC(mem);
    HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(dc, blue);
    MoveToEx(dc, 0, 50, nullptr);
    LineTo(dc, 60, 50);
    // The pen has to leave the context before it is deleted, and the window's context should get
    // back what it held.
    SelectObject(dc, oldPen);
    DeleteObject(blue);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 5, 60, "Text", 4);
    EndPaint(hwnd, &ps);
    return 0;
}

TEST(Gdi, PaintDrawsThroughAMemoryContextIntoTheWindow) {
    WNDCLASSA wc;
    wc.lpfnWndProc = &PainterWndProc;
    wc.lpszClassName = "PainterClass";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    RegisterClassA(&wc);
    HWND h = CreateWindowExA(0, "PainterClass", "paint", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    // Marks the whole client area for repainting with erase. UpdateWindow then sends WM_PAINT
    // directly, so paints can be checked without processing events first.
    InvalidateRect(h, nullptr, TRUE);
    UpdateWindow(h);
    EXPECT_GT(paints, 0);
    HDC dc = GetDC(h);
    EXPECT_EQ(GetPixel(dc, 15, 15), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 40, 40), RGB(255, 255, 255)); // erased with the class brush
    EXPECT_EQ(GetPixel(dc, 30, 50), RGB(0, 0, 255));
    ReleaseDC(h, dc);
    DestroyWindow(h);
    ui::ProcessEvents();
}

TEST(Gdi, StretchDIBitsDrawsBottomUpAndTopDownPixels) {
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(mem, 8, 8);
    HGDIOBJ old = SelectObject(mem, bmp);
    // 2 x 2 pixels, 32-bit BGRX: first stored row red/green, second blue/white.
    const unsigned char pixels[] = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
    BITMAPINFO info;
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = -2; // top-down
    info.bmiHeader.biBitCount = 32;
    // Each source pixel covers a 2 x 2 block of the 4 x 4 target, so (3,0) falls in green and
    // (0,3) in blue. The result counts source rows, hence 2 and not 4.
    EXPECT_EQ(StretchDIBits(mem, 0, 0, 4, 4, 0, 0, 2, 2, pixels, &info, DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(mem, 3, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(mem, 0, 3), RGB(0, 0, 255));
    info.bmiHeader.biHeight = 2; // bottom-up: the first stored row is the bottom one
    // The same bytes are now drawn unscaled and flipped: the stored red/green row lands on y = 1
    // and blue/white on y = 0. That puts red at (0,1) and white at (1,0).
    StretchDIBits(mem, 0, 0, 2, 2, 0, 0, 2, 2, pixels, &info, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(GetPixel(mem, 0, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(mem, 1, 0), RGB(255, 255, 255));
    // Headers it cannot read draw nothing.
    info.bmiHeader.biBitCount = 8;
    EXPECT_EQ(StretchDIBits(mem, 0, 0, 2, 2, 0, 0, 2, 2, pixels, &info, DIB_RGB_COLORS, SRCCOPY), 0);
    info.bmiHeader.biBitCount = 32;
    // The source rectangle is still 2 x 2; the width in the header is enough to have the call
    // refused.
    info.bmiHeader.biWidth = 100000;
    EXPECT_EQ(StretchDIBits(mem, 0, 0, 2, 2, 0, 0, 2, 2, pixels, &info, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(StretchDIBits(mem, 0, 0, 2, 2, 0, 0, 2, 2, nullptr, &info, DIB_RGB_COLORS, SRCCOPY), 0);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
}

TEST(Gdi, RectangleAndEllipseAreOutlinedWithThePenAndFilledWithTheBrush) {
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(mem, 40, 20);
    HGDIOBJ oldBitmap = SelectObject(mem, bmp);
    RECT all{0, 0, 40, 20};
    FillRect(mem, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(mem, pen);
    HGDIOBJ oldBrush = SelectObject(mem, brush);
    // The right and bottom edges are exclusive, so the box covers 2 to 11 both ways. (2,2) is on
    // the outline, (7,7) in the filling and (15,15) outside.
    EXPECT_TRUE(Rectangle(mem, 2, 2, 12, 12));
    EXPECT_EQ(GetPixel(mem, 2, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(mem, 7, 7), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(mem, 15, 15), RGB(255, 255, 255));
    // The box spans x 20 to 39 and y 0 to 19, so (30,10) lies at the centre, well clear of the
    // outline.
    EXPECT_TRUE(Ellipse(mem, 20, 0, 40, 20));
    EXPECT_EQ(GetPixel(mem, 30, 10), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(mem, 20, 0), RGB(255, 255, 255)); // the box's corner is outside the ellipse
    EXPECT_FALSE(Rectangle(nullptr, 0, 0, 4, 4));
    EXPECT_FALSE(Ellipse(nullptr, 0, 0, 4, 4));
    // All three objects are swapped out before any of them is deleted.
    SelectObject(mem, oldBrush);
    SelectObject(mem, oldPen);
    SelectObject(mem, oldBitmap);
    DeleteObject(brush);
    DeleteObject(pen);
    DeleteObject(bmp);
    DeleteDC(mem);
}

TEST(Gdi, TextAndBackgroundColoursReturnTheOnesTheyReplace) {
    HDC mem = CreateCompatibleDC(nullptr);
    // A new context starts with black text on a white background, so the first call of each setter
    // returns that default and the second returns the colour set just before.
    EXPECT_EQ(SetTextColor(mem, RGB(1, 2, 3)), RGB(0, 0, 0));
    EXPECT_EQ(SetTextColor(mem, RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(SetBkColor(mem, RGB(7, 8, 9)), RGB(255, 255, 255));
    EXPECT_EQ(SetBkColor(mem, RGB(10, 11, 12)), RGB(7, 8, 9));
    EXPECT_EQ(SetTextColor(nullptr, RGB(1, 2, 3)), 0u);
    EXPECT_EQ(SetBkColor(nullptr, RGB(1, 2, 3)), 0u);
    DeleteDC(mem);
}

TEST(Gdi, TextExtentGrowsWithTheText) {
    SIZE a, b;
    // A null context is accepted for measuring. Only relations are checked, since the actual sizes
    // depend on the font.
    ASSERT_TRUE(GetTextExtentPoint32A(nullptr, "i", 1, &a));
    ASSERT_TRUE(GetTextExtentPoint32A(nullptr, "iiiiWWWW", 8, &b));
    EXPECT_GT(b.cx, a.cx);
    EXPECT_GT(a.cy, 0);
}

TEST(Gdi, ABitmapSelectedInAContextCannotBeDeleted) {
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateCompatibleBitmap(mem, 4, 4);
    HGDIOBJ old = SelectObject(mem, bmp);
    EXPECT_FALSE(DeleteObject(bmp));
    // The refused delete must leave the bitmap whole, so its size is read back through the same
    // handle.
    BITMAP info;
    ASSERT_EQ(GetObjectA(bmp, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 4);
    SelectObject(mem, old);
    EXPECT_TRUE(DeleteObject(bmp));
    // Stock objects are shared by all users, so deleting one is expected to be refused.
    EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_BRUSH)));
    DeleteDC(mem);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 5), nullptr);
}

} // namespace
