// The Object Window's tab control: one tab per type, a user's change is
// announced before and after, the display area is below the tabs.
#include "platform/ui/TabControl.h"
#include "platform/ui/TabControlWidget.h"
#include "tests/platform/ui/HostWindow.h"

#include <QTabBar>
#include <gtest/gtest.h>

#include <vector>

using namespace win;

TEST(TabControl, AUserTabChangeIsAnnouncedAndCanBeRefused) {
    HWND tabs = nullptr;
    std::vector<std::pair<UINT, LRESULT>> seen; // code and the selection during it
    bool refuse = false;
    uitest::HostWindow host([&](HWND, UINT msg, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
        if (msg != WM_NOTIFY)
            return 0;
        handled = true;
        UINT code = reinterpret_cast<NMHDR*>(lParam)->code;
        seen.emplace_back(code, SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
        return code == TCN_SELCHANGING && refuse ? TRUE : FALSE;
    });
    tabs = host.AddControl(WC_TABCONTROLA, TCS_MULTILINE | TCS_HOTTRACK, 1042);
    ASSERT_NE(tabs, nullptr);
    for (const char* text : {"Activator", "Apparatus", "Armor"}) {
        TCITEMA item;
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(text);
        SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0)),
                     reinterpret_cast<LPARAM>(&item));
    }
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(seen.empty()); // inserting is not a user's change

    auto* widget = uitest::WidgetAs<platform::ui::TabControlWidget>(tabs);
    ASSERT_NE(widget, nullptr);
    widget->tabBar()->setCurrentIndex(2); // as a click on "Armor"
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(TCN_SELCHANGING, LRESULT{0})); // still the old tab
    EXPECT_EQ(seen[1], std::make_pair(TCN_SELCHANGE, LRESULT{2}));

    refuse = true;
    widget->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(widget->tabBar()->currentIndex(), 2);

    seen.clear();
    EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, 0, 0), 2);
    EXPECT_TRUE(seen.empty());
    RECT area{0, 0, 600, 400};
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    EXPECT_GT(area.top, 10);
    EXPECT_LT(area.bottom, 400);
}
