/*
 * Runs the message functions against one window class whose procedure writes what it receives into
 * a string log. The fixture points the global seen at its own log before it creates the window,
 * which is how a plain procedure reaches the running test. Sent messages run the procedure at
 * once, while posted messages and timers reach the log only when events are processed or a loop
 * dispatches them. The tests compare the log with the order they expect.
 */
#include "platform/ui/WinUser.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

constexpr UINT kFirst = WM_USER + 1;
constexpr UINT kSecond = WM_USER + 2;
constexpr UINT kDepth = WM_USER + 3;
constexpr UINT kPostFromInside = WM_USER + 4;

// Null outside a running test, so the logging cases of LoopWndProc may run only between SetUp and
// the end of TearDown.
std::vector<std::string>* seen = nullptr;

LRESULT LoopWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case kFirst:
    case kSecond:
        seen->push_back((msg == kFirst ? "first " : "second ") + std::to_string(wParam));
        return 0;
    case kPostFromInside:
        // The post only queues kSecond, so "inside" is logged before "second 9" although this line
        // comes first.
        PostMessageA(hwnd, kSecond, 9, 0);
        seen->push_back("inside");
        return 0;
    case kDepth:
        // Re-entrant: each level sends the next one and adds its own result.
        return wParam == 0 ? 1 : 1 + SendMessageA(hwnd, kDepth, wParam - 1, 0);
    case WM_TIMER:
        seen->push_back("timer " + std::to_string(wParam));
        // Timer 5 stops itself on its first tick; other ids go on until a test kills them.
        if (wParam == 5)
            KillTimer(hwnd, 5);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

class MessageLoop : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs for each test, but registering the same class name twice in one process
        // fails, so the flag is static.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc;
            wc.lpfnWndProc = &LoopWndProc;
            wc.lpszClassName = "LoopClass";
            RegisterClassA(&wc);
            registered = true;
        }
        seen = &log;
        hwnd = CreateWindowExA(0, "LoopClass", "loop", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
    }
    void TearDown() override {
        DestroyWindow(hwnd);
        // Drains what is still queued before seen is cleared; a logged message handled later would
        // go through a null pointer.
        ui::ProcessEvents();
        seen = nullptr;
    }
    std::vector<std::string> log;
    HWND hwnd = nullptr;
};

TEST_F(MessageLoop, SendMessageReentersAndReturnsEachLevelsResult) {
    // Twenty nested sends each add 1 to the innermost result of 1, which gives 21.
    EXPECT_EQ(SendMessageA(hwnd, kDepth, 20, 0), 21);
}

TEST_F(MessageLoop, PostedMessageArrivesAfterTheCurrentOneInOrder) {
    SendMessageA(hwnd, kPostFromInside, 0, 0);
    PostMessageA(hwnd, kFirst, 1, 0);
    EXPECT_EQ(log, std::vector<std::string>{"inside"}); // nothing delivered yet
    ui::ProcessEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"inside", "second 9", "first 1"}));
}

TEST_F(MessageLoop, GetMessageReturnsPostedMessagesThenQuit) {
    PostMessageA(hwnd, kFirst, 1, 0);
    PostMessageA(hwnd, kSecond, 2, 0);
    // Quit is reported only once the posted messages are taken, so the loop still sees both before
    // GetMessageA returns 0.
    PostQuitMessage(3);
    MSG m;
    std::vector<UINT> got;
    while (GetMessageA(&m, nullptr, 0, 0)) {
        got.push_back(m.message);
        EXPECT_EQ(m.hwnd, hwnd);
        DispatchMessageA(&m);
    }
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_EQ(got, (std::vector<UINT>{kFirst, kSecond}));
    EXPECT_EQ(log, (std::vector<std::string>{"first 1", "second 2"}));
}

TEST_F(MessageLoop, PeekMessageLeavesOrTakesTheMessage) {
    MSG m;
    PostMessageA(hwnd, kFirst, 4, 0);
    ASSERT_TRUE(PeekMessageA(&m, hwnd, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, kFirst);
    // The first peek left the message queued, so this one finds it again and takes it, and the
    // next finds nothing.
    ASSERT_TRUE(PeekMessageA(&m, hwnd, kFirst, kFirst, PM_REMOVE));
    EXPECT_EQ(m.wParam, 4u);
    EXPECT_FALSE(PeekMessageA(&m, hwnd, kFirst, kFirst, PM_REMOVE));
}

TEST_F(MessageLoop, TimersFireWithTheirIdsUntilKilled) {
    SetTimer(hwnd, 5, 5, nullptr);
    SetTimer(hwnd, 6, 5, nullptr);
    // Both timers have the same interval, so three ticks of timer 6 give timer 5 time to tick
    // again if its kill had failed.
    ASSERT_TRUE(ui::WaitUntil([&] {
        int sixes = 0;
        for (auto& s : log)
            sixes += s == "timer 6";
        return sixes >= 3;
    }));
    KillTimer(hwnd, 6);
    int fives = 0;
    for (auto& s : log)
        fives += s == "timer 5";
    EXPECT_EQ(fives, 1); // killed in its first WM_TIMER
    EXPECT_FALSE(KillTimer(hwnd, 5));
}

TEST_F(MessageLoop, TimerCallbackGetsTheIdAndWindow) {
    // Static because a lambda passed as a timer callback cannot capture.
    static HWND gotWindow = nullptr;
    static UINT_PTR gotId = 0;
    SetTimer(hwnd, 11, 1, [](HWND h, UINT, UINT_PTR id, DWORD) {
        gotWindow = h;
        gotId = id;
    });
    ASSERT_TRUE(ui::WaitUntil([] { return gotId != 0; }));
    KillTimer(hwnd, 11);
    EXPECT_EQ(gotWindow, hwnd);
    EXPECT_EQ(gotId, 11u);
    EXPECT_TRUE(log.empty()); // the callback took it, not the procedure
}

TEST_F(MessageLoop, QuitInsideAModalDialogEndsItAndReachesTheOuterLoop) {
    std::string error;
    ASSERT_TRUE(platform::ui::AddResourceScript(R"(
930 DIALOG 0, 0, 80, 40
STYLE WS_POPUP | WS_CAPTION
CAPTION "Quit"
BEGIN
END)", &error)) << error;
    auto previous = ui::SetDialogDriver([](HWND) { PostQuitMessage(8); });
    INT_PTR r = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(930), hwnd, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ui::SetDialogDriver(previous);
    // Nothing calls EndDialog; the quit message ends the dialog, and the result is 0.
    EXPECT_EQ(r, 0);
    MSG m;
    // The dialog's loop must hand the quit on, or this call would not return FALSE with code 8.
    EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 8u);
}

} // namespace
