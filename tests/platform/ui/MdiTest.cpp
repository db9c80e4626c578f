// The MDI frame: toolbar, status bar and MDI client laid out by the frame's
// default procedure; MDI children with WM_MDIACTIVATE; window placement.
#include "platform/ui/Mdi.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WindowPlacement.h"
#include "tests/platform/ui/HostWindow.h"

#include <gtest/gtest.h>

#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// Builds a frame window with a toolbar, a status bar and an MDI client, then checks the layout,
// the activation messages and the window placement. Size messages reach the frame's handler, which
// passes them to both bars before DefFrameProcA places the client in the remaining space. Children
// are created through the client and share ChildProc, which logs each WM_MDIACTIVATE into the
// running test's list before the default handling. SetUp() must finish first, since the frame
// leaves its messages to the host window until the client exists.
struct Activation {
    HWND receiver, losing, gaining;
};
// ChildProc is a plain function without access to the fixture, so it reaches the log through this
// pointer. Null means that nothing is recorded.
std::vector<Activation>* activations = nullptr;

LRESULT ChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // For the child that receives it, wParam is the window losing activation and lParam the one
    // gaining it.
    if (msg == WM_MDIACTIVATE && activations)
        activations->push_back({hwnd, reinterpret_cast<HWND>(wParam), reinterpret_cast<HWND>(lParam)});
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

struct MdiFrame : ::testing::Test {
    // These members stand before frame, so they are already null if creating the window sends
    // messages to the handler, which tests them.
    HWND client = nullptr, toolbar = nullptr, status = nullptr;
    std::vector<Activation> seen;
    uitest::HostWindow frame{[this](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) -> LRESULT {
        // The bars must take their new size first, because the client's place is worked out from
        // the space they leave.
        if (msg == WM_SIZE) {
            if (toolbar)
                SendMessageA(toolbar, WM_SIZE, wParam, lParam);
            if (status)
                SendMessageA(status, WM_SIZE, wParam, lParam);
        }
        if (client) {
            handled = true;
            return DefFrameProcA(hwnd, client, msg, wParam, lParam);
        }
        return 0;
    }, 900, 700, "KostrelMdiFrame"};

    void SetUp() override {
        activations = &seen;
        TBBUTTON b;
        b.iBitmap = 0;
        b.idCommand = 40145;
        b.fsState = TBSTATE_ENABLED;
        toolbar = CreateToolbarEx(frame.hwnd(), WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | CCS_TOP, 1, 14, nullptr, 152,
                                  &b, 1, 0, 0, 16, 16, sizeof b);
        status = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "", frame.hwnd(), 40139);
        CLIENTCREATESTRUCT ccs;
        ccs.idFirstChild = 50000;
        client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                                 0, 0, frame.hwnd(), reinterpret_cast<HMENU>(1), nullptr, &ccs);
        ASSERT_NE(client, nullptr);
        WNDCLASSA wc;
        wc.lpfnWndProc = &ChildProc;
        wc.lpszClassName = "KostrelMdiChild";
        // SetUp() runs for each test of the fixture and registers the same class name again, so
        // the result is not checked.
        RegisterClassA(&wc);
        RECT r;
        GetClientRect(frame.hwnd(), &r);
        // The bars and the client were created after the frame got its size, and the client with
        // no size at all. This message makes the handler lay them out; without it the client could
        // stay empty.
        SendMessageA(frame.hwnd(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(r.right), static_cast<WORD>(r.bottom)));
    }
    // The log goes away with the fixture, so the pointer is cleared before that and later messages
    // are not written to it.
    void TearDown() override { activations = nullptr; }

    // Needs the class registered in SetUp(). The new child also becomes the active one, so
    // creating it can add entries to seen.
    HWND Child(const char* title) {
        MDICREATESTRUCTA mc;
        mc.szClass = "KostrelMdiChild";
        mc.szTitle = title;
        mc.x = 10;
        mc.y = 10;
        mc.cx = 300;
        mc.cy = 200;
        return reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc)));
    }
};

} // namespace

TEST_F(MdiFrame, TheClientLiesBetweenTheToolbarAndTheStatusBar) {
    RECT frameRect, clientRect, barRect, statusRect;
    GetClientRect(frame.hwnd(), &frameRect);
    GetWindowRect(client, &clientRect);
    GetWindowRect(toolbar, &barRect);
    GetWindowRect(status, &statusRect);
    // Window rectangles are in screen coordinates and can be compared edge to edge. The frame's
    // client rectangle starts at 0, so its right edge is its width.
    EXPECT_EQ(clientRect.top, barRect.bottom);
    EXPECT_EQ(clientRect.bottom, statusRect.top);
    EXPECT_EQ(clientRect.right - clientRect.left, frameRect.right);
}

TEST_F(MdiFrame, ChildrenHearOfActivationChanges) {
    HWND first = Child("Object Window");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetParent(first), client);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)), first);
    HWND second = Child("Cell View");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)), second);
    // Creating the second child already changed the activation; clearing leaves only the messages
    // of the switch below.
    seen.clear();
    SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first), 0);
    ASSERT_EQ(seen.size(), 2u);
    // The losing child hears first and the gaining child second, and both must be told.
    EXPECT_EQ(seen[0].receiver, second);
    EXPECT_EQ(seen[0].gaining, first);
    EXPECT_EQ(seen[1].receiver, first);
    EXPECT_EQ(seen[1].losing, second);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)), first);
    // A command the frame does not take goes to the active child.
    SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(second), 0);
    EXPECT_FALSE(IsWindow(second));
}

TEST_F(MdiFrame, PlacementIsSavedAndRestored) {
    MoveWindow(frame.hwnd(), 40, 50, 640, 480, TRUE);
    WINDOWPLACEMENT wp;
    ASSERT_TRUE(GetWindowPlacement(frame.hwnd(), &wp));
    EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    EXPECT_EQ(wp.rcNormalPosition.right - wp.rcNormalPosition.left, 640);
    EXPECT_EQ(wp.rcNormalPosition.bottom - wp.rcNormalPosition.top, 480);
    // Moves the frame away from the saved size, so that the checks after SetWindowPlacement()
    // cannot pass unless it really restores.
    MoveWindow(frame.hwnd(), 0, 0, 300, 200, TRUE);
    ASSERT_TRUE(SetWindowPlacement(frame.hwnd(), &wp));
    RECT r;
    GetWindowRect(frame.hwnd(), &r);
    EXPECT_EQ(r.right - r.left, 640);
    EXPECT_EQ(r.bottom - r.top, 480);
    EXPECT_EQ(r.left, wp.rcNormalPosition.left);
    MONITORINFO info;
    HMONITOR monitor = MonitorFromRect(&wp.rcNormalPosition, MONITOR_DEFAULTTONEAREST);
    ASSERT_TRUE(GetMonitorInfoA(monitor, &info));
    EXPECT_GT(info.rcWork.right, info.rcWork.left);
    // A rectangle far outside the desktop touches no monitor, which separates the two flags: one
    // gives null, the other falls back to the closest monitor.
    RECT far{100000, 100000, 100010, 100010};
    EXPECT_EQ(MonitorFromRect(&far, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_NE(MonitorFromRect(&far, MONITOR_DEFAULTTONEAREST), nullptr);
}
