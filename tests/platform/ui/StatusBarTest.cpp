// The status bar: parts with their right edges, texts set by message 1025.
#include "platform/ui/StatusBar.h"
#include "platform/ui/StatusBarWidget.h"
#include "platform/ui/UiTest.h"
#include "tests/platform/ui/HostWindow.h"

#include <gtest/gtest.h>

using namespace win;

// The edge array, the part texts and the rectangles all count parts from zero, so part 2 is the
// third one.
TEST(StatusBar, ShowsTextInPartTwoAlongTheBottomOfItsParent) {
    uitest::HostWindow host([](HWND, UINT, WPARAM, LPARAM, bool&) -> LRESULT { return 0; }, 800, 600);
    HWND bar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "", host.hwnd(), 40139);
    ASSERT_NE(bar, nullptr);
    // Each entry is a part's right edge and the part starts where the one before it ends, so part
    // 2 covers 225 to 500. The -1 lets part 3 run to the end of the bar.
    int edges[4] = {150, 225, 500, -1};
    EXPECT_TRUE(SendMessageA(bar, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(edges)));
    // Ties the constant to the bare number that the next call sends.
    EXPECT_EQ(SB_SETTEXTA, 1025u);
    EXPECT_TRUE(SendMessageA(bar, 1025, 2, reinterpret_cast<LPARAM>("Loading Files...")));
    char text[64] = {};
    LRESULT r = SendMessageA(bar, SB_GETTEXTA, 2, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Loading Files...");
    // The low word of the answer is the text's length without its terminator: 16 for "Loading
    // Files...".
    EXPECT_EQ(LOWORD(static_cast<DWORD>(r)), 16);
    EXPECT_EQ(SendMessageA(bar, SB_GETTEXTLENGTHA, 0, 0), 0);

    RECT part;
    ASSERT_TRUE(SendMessageA(bar, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&part)));
    EXPECT_EQ(part.left, 225);
    EXPECT_EQ(part.right, 500);
    RECT last;
    SendMessageA(bar, SB_GETRECT, 3, reinterpret_cast<LPARAM>(&last));
    RECT client, barRect;
    GetClientRect(host.hwnd(), &client);
    GetClientRect(bar, &barRect);
    EXPECT_EQ(last.right, barRect.right); // the last part runs to the right edge

    // The parent's WM_SIZE, passed on, keeps the bar along the bottom.
    MoveWindow(host.hwnd(), 10, 10, 700, 500, TRUE);
    // The message carries no size, so the bar has to take its place from the parent's new client
    // area.
    SendMessageA(bar, WM_SIZE, 0, 0);
    auto* widget = uitest::WidgetAs<platform::ui::StatusBarWidget>(bar);
    ASSERT_NE(widget, nullptr);
    GetClientRect(host.hwnd(), &client);
    // QRect::bottom() is the last row inside the rectangle, hence the one added before comparing
    // with the exclusive client edge.
    EXPECT_EQ(widget->geometry().bottom() + 1, client.bottom);
    EXPECT_EQ(widget->width(), client.right);
    EXPECT_EQ(widget->partText(2), "Loading Files...");
}

TEST(StatusBar, RefusesPartsItDoesNotHave) {
    uitest::HostWindow host([](HWND, UINT, WPARAM, LPARAM, bool&) -> LRESULT { return 0; });
    // Without SB_SETPARTS the bar has a single part, and the window text given here shows up as
    // part 0.
    HWND bar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "Ready", host.hwnd(), 7);
    char text[16] = {};
    SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Ready");
    // Part 3 does not exist here, and a count of zero or 100000 parts is refused as well.
    EXPECT_FALSE(SendMessageA(bar, SB_SETTEXTA, 3, reinterpret_cast<LPARAM>("x")));
    EXPECT_FALSE(SendMessageA(bar, SB_SETPARTS, 0, 0));
    EXPECT_FALSE(SendMessageA(bar, SB_SETPARTS, 100000, 0));
}
