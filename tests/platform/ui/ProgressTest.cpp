// The progress bar of long work: range, position, steps.
#include "platform/ui/Progress.h"
#include "tests/platform/ui/HostWindow.h"

#include <QProgressBar>
#include <gtest/gtest.h>

using namespace win;

TEST(Progress, PositionStaysInsideTheRangeAndStepsWrap) {
    uitest::HostWindow host([](HWND, UINT, WPARAM, LPARAM, bool&) -> LRESULT { return 0; });
    HWND bar = host.AddControl(PROGRESS_CLASSA, 0, 5, 10, 10, 300, 20);
    ASSERT_NE(bar, nullptr);
    SendMessageA(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 200));
    // PBM_SETPOS returns the position before the change, here the initial 0.
    EXPECT_EQ(SendMessageA(bar, PBM_SETPOS, 50, 0), 0);
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 50);
    SendMessageA(bar, PBM_DELTAPOS, 500, 0);
    // 50 + 500 is past the end, so the position stops at 200.
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 200);
    SendMessageA(bar, PBM_SETRANGE32, 0, 100);
    SendMessageA(bar, PBM_SETPOS, 95, 0);
    SendMessageA(bar, PBM_SETSTEP, 10, 0);
    SendMessageA(bar, PBM_STEPIT, 0, 0);
    // A step wraps where a delta stops: 95 + 10 = 105 passes 100 and comes out as 5.
    EXPECT_EQ(SendMessageA(bar, PBM_GETPOS, 0, 0), 5);
    // FALSE asks for the upper limit, TRUE for the lower.
    EXPECT_EQ(SendMessageA(bar, PBM_GETRANGE, FALSE, 0), 100);
    EXPECT_EQ(uitest::WidgetAs<QProgressBar>(bar)->value(), 5);
}
