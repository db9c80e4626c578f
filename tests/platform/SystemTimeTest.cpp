/*
 * Exercises the clock, user name, debug output and exit calls of the win namespace. The last three
 * tests touch process-wide handlers, so each one puts its own handler in place for one call or
 * works in a child process.
 */
#include "platform/SystemTime.h"

#include "tests/support/ExitTrap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace win;

namespace {

TEST(SystemTime, MillisecondsSinceStartMoveForward) {
    const DWORD before = timeGetTime();
    Sleep(5);
    // Unsigned subtraction stays right when the millisecond counter wraps past zero. The bound is
    // 4 and not 5 to allow for a tick of rounding.
    EXPECT_GE(timeGetTime() - before, 4u);
    EXPECT_LE(GetTickCount() - before, 60000u);
}

TEST(SystemTime, LocalTimeIsPlausible) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    EXPECT_GE(t.wYear, 2024);
    EXPECT_GE(t.wMonth, 1);
    EXPECT_LE(t.wMonth, 12);
    EXPECT_LE(t.wHour, 23);
    EXPECT_LT(t.wMilliseconds, 1000);
}

TEST(SystemTime, UserNameFollowsTheSizeRules) {
    char name[256];
    DWORD size = sizeof name;
    ASSERT_TRUE(GetUserNameA(name, &size));
    EXPECT_EQ(size, std::strlen(name) + 1);
    EXPECT_GT(std::strlen(name), 0u);
    DWORD tiny = 1;
    EXPECT_FALSE(GetUserNameA(name, &tiny));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // A refused call writes back the size it needs, terminator included, which is what the
    // successful call reported.
    EXPECT_EQ(tiny, size);
}

TEST(SystemTime, DebugOutputGoesToTheInstalledSink) {
    std::string seen;
    auto previous = platform::SetDebugOutputHandler([&](const char* text) { seen += text; });
    OutputDebugStringA("hello");
    platform::SetDebugOutputHandler(previous);
    EXPECT_EQ(seen, "hello");
}

TEST(SystemTime, ExitProcessCanBeTrapped) {
    test::ExitTrap trap;
    try {
        ExitProcess(3);
    } catch (const test::ProcessExit& e) {
        EXPECT_EQ(e.code, 3u);
        return;
    }
    ADD_FAILURE() << "ExitProcess returned";
}

TEST(SystemTimeDeathTest, ExitProcessEndsTheProcessWithItsCode) {
    EXPECT_EXIT(
        {
            platform::SetExitHandler(nullptr);
            ExitProcess(4);
        },
        ::testing::ExitedWithCode(4), "");
}

} // namespace
