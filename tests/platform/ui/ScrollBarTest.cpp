// The Preview Window's horizontal scroll bar: range and position, and the
// line, page and thumb notifications of a user's scrolling.
#include "platform/ui/ScrollBar.h"
#include "platform/ui/ScrollBarWidget.h"
#include "tests/platform/ui/HostWindow.h"

#include <gtest/gtest.h>

#include <vector>

using namespace win;

TEST(ScrollBar, AWindowBarReportsScrollingAndMovesOnlyWhenTold) {
    // Each entry is the scroll code from the low word and the thumb position from the high word.
    std::vector<std::pair<WORD, WORD>> scrolls;
    // Filled in after the host exists; the handler captures it by reference, so it sees the real
    // handle when scrolling starts.
    HWND self = nullptr;
    uitest::HostWindow host([&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) -> LRESULT {
        if (msg == WM_HSCROLL) {
            EXPECT_EQ(lParam, 0); // a window's own bar
            EXPECT_EQ(hwnd, self);
            scrolls.emplace_back(LOWORD(wParam), HIWORD(wParam));
            handled = true;
        }
        return 0;
    });
    self = host.hwnd();
    // The style bit gives the window a bar of its own, which the calls below address with SB_HORZ.
    SetWindowLongPtrA(self, GWL_STYLE, GetWindowLongPtrA(self, GWL_STYLE) | WS_HSCROLL);
    EXPECT_TRUE(SetScrollRange(self, SB_HORZ, 0, 150, TRUE));
    // SetScrollPos returns the position before the change: 0 here, and 40 when 500 is asked for
    // further down.
    EXPECT_EQ(SetScrollPos(self, SB_HORZ, 40, TRUE), 0);
    EXPECT_EQ(GetScrollPos(self, SB_HORZ), 40);
    int lo = -1, hi = -1;
    GetScrollRange(self, SB_HORZ, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 150);
    EXPECT_EQ(SetScrollPos(self, SB_HORZ, 500, TRUE), 40);
    EXPECT_EQ(GetScrollPos(self, SB_HORZ), 150); // kept inside the range
    // Back to 40, so the check after the scroll actions can tell whether the bar moved by itself.
    SetScrollPos(self, SB_HORZ, 40, TRUE);

    platform::ui::ScrollBarWidget* bar = platform::ui::ScrollBarWidget::windowBar(self, SB_HORZ, false);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisibleTo(bar->parentWidget()));
    // The slider actions stand in for a user's clicks on the arrow and the trough.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(scrolls[0].first, SB_LINERIGHT);
    EXPECT_EQ(scrolls[1].first, SB_PAGELEFT);
    EXPECT_EQ(GetScrollPos(self, SB_HORZ), 40); // the owner did not move it

    // Press, move and release imitate dragging the thumb: the move reports SB_THUMBTRACK and the
    // release SB_THUMBPOSITION, both with 90.
    bar->setSliderDown(true);
    bar->setSliderPosition(90);
    bar->setSliderDown(false);
    // At least four, because further notifications after the release are allowed.
    ASSERT_GE(scrolls.size(), 4u);
    EXPECT_EQ(scrolls[2], std::make_pair(SB_THUMBTRACK, WORD{90}));
    EXPECT_EQ(scrolls[3], std::make_pair(SB_THUMBPOSITION, WORD{90}));
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(self, SB_HORZ, &info));
    EXPECT_EQ(info.nMax, 150);
}

TEST(ScrollBar, AScrollBarControlReportsToItsParentWithItsHandle) {
    std::vector<LPARAM> from;
    uitest::HostWindow host([&](HWND, UINT msg, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
        if (msg == WM_HSCROLL) {
            // A scroll bar control sends its own handle here, where a window's own bar sends 0.
            from.push_back(lParam);
            handled = true;
        }
        return 0;
    });
    HWND control = host.AddControl("ScrollBar", SBS_HORZ, 1300, 0, 0, 200, 16);
    ASSERT_NE(control, nullptr);
    SCROLLINFO info;
    // Only the fields named in the mask are applied, so each one set below needs its flag here.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 99;
    // With a page of 10 in the range 0 to 99, the highest position is 99 - 10 + 1 = 90, so 5 is
    // kept as given.
    info.nPage = 10;
    info.nPos = 5;
    // SB_CTL means that the handle is the scroll bar itself and not a window that owns one.
    SetScrollInfo(control, SB_CTL, &info, TRUE);
    EXPECT_EQ(GetScrollPos(control, SB_CTL), 5);
    uitest::WidgetAs<platform::ui::ScrollBarWidget>(control)->triggerAction(QAbstractSlider::SliderSingleStepSub);
    ASSERT_EQ(from.size(), 1u);
    EXPECT_EQ(from[0], reinterpret_cast<LPARAM>(control));
}
