// The editor's frame as the user sees it: menu bar, toolbar, status bar and
// two MDI children in the client, drawn under a real X server.
#include "platform/ui/Gdi.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "platform/ui/internal/WindowObject.h"
#include "tests/support/TempDir.h"

#include <QImage>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// Builds a frame window with a toolbar, a status bar and an MDI client, opens two coloured
// children in it, grabs the frame to a PNG and checks window rectangles and pixels against each
// other. FrameProc creates the inner windows while the frame itself is being created and leaves
// their handles in these globals. Child sends its request to gClient, so the frame has to exist
// first. ChildProc paints with the colour that Child stored in the window, and the test looks for
// that colour in the picture.
HWND gClient = nullptr, gToolbar = nullptr, gStatus = nullptr;

LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        TBBUTTON buttons[4];
        const int commands[4] = {40145, 40146, 0, 40134};
        for (int i = 0; i < 4; ++i) {
            buttons[i].iBitmap = i;
            buttons[i].idCommand = commands[i];
            buttons[i].fsState = TBSTATE_ENABLED;
            // Command 0 marks the separator, so the entries become button, button, separator and,
            // at index 3, a check button.
            buttons[i].fsStyle = commands[i] ? (i == 3 ? TBSTYLE_CHECK : TBSTYLE_BUTTON) : TBSTYLE_SEP;
        }
        gToolbar = CreateToolbarEx(hwnd, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_TOOLTIPS | CCS_TOP, 1, 14,
                                   nullptr, 152, buttons, 4, 0, 0, 16, 16, sizeof(TBBUTTON));
        gStatus = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "", hwnd, 40139);
        // Right edges of the parts in pixels; -1 runs the last one to the end of the bar. Part 2
        // covers 225 to 500, the strip 275 pixels wide that the test later searches for text.
        int edges[4] = {150, 225, 500, -1};
        SendMessageA(gStatus, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(edges));
        SendMessageA(gStatus, SB_SETTEXTA, 2, reinterpret_cast<LPARAM>("Loading Files...Done!"));
        CLIENTCREATESTRUCT ccs;
        ccs.idFirstChild = 50000;
        // The client starts with no size at all and gets its place from the WM_SIZE handling
        // below.
        gClient = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                                  0, 0, hwnd, reinterpret_cast<HMENU>(1), nullptr, &ccs);
        return 0;
    }
    case WM_SIZE:
        // The bars take their new size first. The case then breaks instead of returning, because
        // DefFrameProcA must also see WM_SIZE to size the MDI client; a return here would leave
        // the client at 0 by 0.
        SendMessageA(gToolbar, WM_SIZE, wParam, lParam);
        SendMessageA(gStatus, WM_SIZE, wParam, lParam);
        break;
    default:
        break;
    }
    return DefFrameProcA(hwnd, gClient, msg, wParam, lParam);
}

LRESULT ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        // Each child fills itself with its own colour, kept in its user data.
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
        FillRect(dc, &r, brush);
        // A brush is made for each paint, so it must be deleted each time or GDI objects pile up.
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// The client makes the window in answer to WM_MDICREATE and returns its handle. All children are
// 320 by 220, so the one at x 10 ends at 330 and leaves the one at x 360 uncovered.
HWND Child(const char* title, int x, int y, COLORREF color) {
    MDICREATESTRUCTA mc;
    mc.szClass = "KostrelShotChild";
    mc.szTitle = title;
    mc.x = x;
    mc.y = y;
    mc.cx = 320;
    mc.cy = 220;
    HWND child = reinterpret_cast<HWND>(SendMessageA(gClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc)));
    SetWindowLongPtrA(child, GWLP_USERDATA, static_cast<LONG_PTR>(color));
    // The colour can be stored only once the window exists. A paint before that would read 0,
    // which is black, so the whole child is marked for painting again.
    InvalidateRect(child, nullptr, TRUE);
    return child;
}

// RECT excludes its right and bottom edge, while a QRect made from two points includes both, hence
// the -1. Left 20 and right 920 give columns 20 to 919, a width of 900.
QRect ScreenRect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// Counts the different colours on every second pixel of every second row. The area is first cut to
// the image, so no pixel outside it is read, and an area wholly outside counts 0. A flat area
// counts 1.
int Colours(const QImage& image, QRect area) {
    std::set<QRgb> seen;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); y += 2)
        for (int x = area.left(); x <= area.right(); x += 2)
            seen.insert(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

} // namespace

TEST(MdiScreenshot, TheFrameShowsMenuToolbarStatusBarAndTwoChildren) {
    WNDCLASSA frame;
    frame.lpfnWndProc = &FrameProc;
    frame.lpszClassName = "KostrelShotFrame";
    frame.lpszMenuName = "MAINMENU";
    ASSERT_TRUE(RegisterClassA(&frame));
    WNDCLASSA child;
    child.lpfnWndProc = &ChildProc;
    child.lpszClassName = "KostrelShotChild";
    ASSERT_TRUE(RegisterClassA(&child));
    HWND hwnd = CreateWindowExA(0, "KostrelShotFrame", "VRK Kostrel", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20, 20,
                                900, 650, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ASSERT_NE(gClient, nullptr);
    HWND first = Child("Object Window", 10, 10, RGB(200, 40, 40));
    HWND second = Child("Cell View", 360, 120, RGB(40, 160, 60));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    ASSERT_TRUE(ui::WaitUntil([&] { return ui::IsShown(hwnd) && ui::IsShown(first) && ui::IsShown(second); }, 5000));
    ui::ProcessEvents(300);

    test::TempDir dir;
    std::string path = dir.Path("mdi-frame.png");
    ASSERT_TRUE(ui::GrabToFile(hwnd, path));
    if (const char* keep = std::getenv("KOSTREL_KEEP_SCREENSHOT"))
        ui::GrabToFile(hwnd, keep);
    QImage shot(QString::fromStdString(path));
    ASSERT_FALSE(shot.isNull());
    RECT client;
    GetClientRect(hwnd, &client);
    // With equal widths one image pixel stands for one client pixel, which the pixel checks below
    // rely on.
    ASSERT_EQ(shot.width(), client.right);

    QRect frameArea = ScreenRect(hwnd);
    // Moves a screen rectangle so that the frame's top left corner is 0, 0, as in the image.
    auto local = [&](HWND h) { return ScreenRect(h).translated(-frameArea.topLeft()); };
    // The bars and the client stack from top to bottom without overlapping.
    QRect bar = local(gToolbar), status = local(gStatus), mdi = local(gClient);
    QMenuBar* menu = platform::ui::detail::WidgetOf(hwnd)->findChild<QMenuBar*>();
    ASSERT_NE(menu, nullptr);
    int menuHeight = menu->height();
    EXPECT_GT(menuHeight, 10);
    // The toolbar window reaches up behind the menu bar; its buttons are below it.
    EXPECT_EQ(bar.top(), 0);
    EXPECT_EQ(mdi.top(), bar.bottom() + 1);
    EXPECT_EQ(status.top(), mdi.bottom() + 1);
    EXPECT_EQ(status.bottom() + 1, client.bottom);
    // Something is drawn in each: menu texts, button images, the status texts.
    EXPECT_GT(Colours(shot, QRect(0, 0, 300, menuHeight)), 2) << "menu bar";
    EXPECT_GT(Colours(shot, QRect(0, menuHeight, 120, bar.bottom() - menuHeight)), 3) << "toolbar";
    EXPECT_GT(Colours(shot, QRect(225, status.top(), 275, status.height())), 2) << "status part 2";
    // Both children lie inside the client and show their own colours.
    for (auto [hwndChild, colour] : {std::pair{first, qRgb(200, 40, 40)}, std::pair{second, qRgb(40, 160, 60)}}) {
        QRect c = local(hwndChild);
        EXPECT_TRUE(mdi.contains(c)) << "child outside the client";
        // qRgb sets the alpha byte, so the mask leaves only red, green and blue to compare. The
        // colours are written again with qRgb because a COLORREF keeps red in its lowest byte and
        // a QRgb does not.
        EXPECT_EQ(shot.pixel(c.center()) & 0xFFFFFF, colour & 0xFFFFFF);
    }
    DestroyWindow(hwnd);
}
