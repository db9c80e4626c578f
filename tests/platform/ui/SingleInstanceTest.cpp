// A second start finds the running editor's window by its class and hands
// it its command line.
#include "platform/ui/SingleInstance.h"
#include "platform/ui/UiTest.h"
#include "tests/platform/ui/HostWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <unistd.h>

using namespace win;
namespace ui = platform::ui::test;

TEST(SingleInstance, ASecondStartHandsItsCommandLineToTheRunningWindow) {
    std::string received;
    uitest::HostWindow editor([&](HWND, UINT msg, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
        if (msg == 1044) {
            received = reinterpret_cast<const char*>(lParam);
            handled = true;
        }
        return 0;
    });
    // One name per test process: test runs of other worktrees may run at the same time.
    const std::string name = "VRK3 Editor Class Test " + std::to_string(::getpid());
    const char* cls = name.c_str();
    EXPECT_FALSE(platform::IsWindowClassRunning(cls));
    ASSERT_TRUE(platform::AnnounceRunningWindow(cls, editor.hwnd(), 1044));

    // The second start runs elsewhere; here another thread stands in for it.
    std::atomic<int> delivered{-1};
    std::atomic<bool> running{false};
    std::thread second([&] {
        running = platform::IsWindowClassRunning(cls);
        delivered = platform::HandOverToRunningWindow(cls, "\"C:\\Game\\Data Files\\Test.qvp\"") ? 1 : 0;
    });
    ASSERT_TRUE(ui::WaitUntil([&] { return delivered.load() >= 0; }, 5000));
    second.join();
    EXPECT_TRUE(running.load());
    EXPECT_EQ(delivered.load(), 1);
    EXPECT_EQ(received, "\"C:\\Game\\Data Files\\Test.qvp\"");

    platform::WithdrawRunningWindow(cls);
    EXPECT_FALSE(platform::IsWindowClassRunning(cls));
    EXPECT_FALSE(platform::HandOverToRunningWindow(cls, "x", 200));
}
