// The Object Window's tab control: one tab per type, a user's change is
// announced before and after, the display area is below the tabs.
#include "platform/ui/TabControl.h"
#include "platform/ui/TabControlWidget.h"
#include "tests/platform/ui/HostWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace win;

TEST(TabControl, AUserTabChangeIsAnnouncedAndCanBeRefused) {
    // Declared before the host because the host's handler captures it by reference and asks the
    // control for its selection while a notification runs.
    HWND tabs = nullptr;
    std::vector<std::pair<UINT, LRESULT>> seen; // code and the selection during it
    bool refuse = false;
    uitest::HostWindow host([&](HWND, UINT msg, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
        if (msg != WM_NOTIFY)
            return 0;
        handled = true;
        UINT code = reinterpret_cast<NMHDR*>(lParam)->code;
        // Asking for the selection from inside the handler records when it changes relative to
        // each notification, which a check after the event could not show.
        seen.emplace_back(code, SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
        // A nonzero answer to TCN_SELCHANGING vetoes the change; the answer to other codes is
        // FALSE.
        return code == TCN_SELCHANGING && refuse ? TRUE : FALSE;
    });
    tabs = host.AddControl(WC_TABCONTROLA, TCS_MULTILINE | TCS_HOTTRACK, 1042);
    ASSERT_NE(tabs, nullptr);
    for (const char* text : {"Activator", "Apparatus", "Armor"}) {
        TCITEMA item;
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(text);
        // The present item count serves as the insert position, so the tabs are appended at 0, 1
        // and 2.
        SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0)),
                     reinterpret_cast<LPARAM>(&item));
    }
    EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 3);
    // The first tab becomes the selected one by being inserted, without a notification.
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(seen.empty()); // inserting is not a user's change

    auto* widget = uitest::WidgetAs<platform::ui::TabControlWidget>(tabs);
    ASSERT_NE(widget, nullptr);
    // Changing the Qt tab bar directly takes the user's path and notifies the parent, unlike
    // TCM_SETCURSEL further down.
    widget->tabBar()->setCurrentIndex(2); // as a click on "Armor"
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(TCN_SELCHANGING, LRESULT{0})); // still the old tab
    EXPECT_EQ(seen[1], std::make_pair(TCN_SELCHANGE, LRESULT{2}));

    refuse = true;
    // After the veto the control's own selection and the Qt tab bar must agree on tab 2 again; a
    // tab bar left at 1 would show a tab that the program never accepted.
    widget->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(widget->tabBar()->currentIndex(), 2);

    seen.clear();
    // TCM_SETCURSEL returns the index selected before it, here 2, and a change made by the program
    // is not announced.
    EXPECT_EQ(SendMessageA(tabs, TCM_SETCURSEL, 0, 0), 2);
    EXPECT_TRUE(seen.empty());
    RECT area{0, 0, 600, 400};
    // FALSE asks for the conversion from the control's rectangle to its page area, so the top
    // moves down past the tabs and the bottom moves up from 400.
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    EXPECT_GT(area.top, 10);
    EXPECT_LT(area.bottom, 400);
}

TEST(TabControl, AMultiLineControlShowsEveryTabInRowsOfItsWidth) {
    HWND tabs = nullptr;
    std::vector<UINT> seen;
    uitest::HostWindow host([&](HWND, UINT msg, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
        if (msg != WM_NOTIFY)
            return 0;
        handled = true;
        seen.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
        return FALSE;
    });
    tabs = host.AddControl(WC_TABCONTROLA, TCS_MULTILINE | TCS_HOTTRACK, 1042);
    ASSERT_NE(tabs, nullptr);
    // The width of 400 is what the rows have to break at, so it is set before any tab goes in.
    MoveWindow(tabs, 0, 0, 400, 300, TRUE);
    // Converted while there is a single tab, so its top becomes the one-row baseline that the page
    // area of the full control is compared with.
    RECT oneRow{0, 0, 400, 300};
    TCITEMA item;
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>("Activator");
    SendMessageA(tabs, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&oneRow));
    EXPECT_EQ(SendMessageA(tabs, TCM_GETROWCOUNT, 0, 0), 1);
    // Adds tabs 1 to 22, which makes 23 with "Activator", too many for two rows of 400 pixels.
    for (int i = 1; i < 23; ++i) {
        const std::string text = "Leveled Type " + std::to_string(i);
        item.pszText = const_cast<char*>(text.c_str());
        SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
    const auto rows = SendMessageA(tabs, TCM_GETROWCOUNT, 0, 0);
    EXPECT_GT(rows, 2);
    // Every tab lies inside the control's width, below or beside the one before.
    RECT previous{};
    for (int i = 0; i < 23; ++i) {
        RECT r{};
        ASSERT_TRUE(SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)));
        EXPECT_GE(r.left, 0) << i;
        EXPECT_LE(r.right, 400) << i;
        if (i > 0) {
            // Tabs follow reading order: the next one is either in a lower row or in the same row,
            // starting no further left than the previous right edge. This also rules out overlap
            // within a row.
            EXPECT_TRUE(r.top > previous.top || (r.top == previous.top && r.left >= previous.right)) << i;
        }
        // After the loop this holds the rectangle of tab 22, which the page area check and the
        // click below both use.
        previous = r;
    }
    // The page area starts below all rows.
    RECT area{0, 0, 400, 300};
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    EXPECT_GE(area.top, previous.bottom);
    EXPECT_GT(area.top, oneRow.top);
    // A click on a tab of the last row chooses it, announced as a user's change.
    auto* widget = uitest::WidgetAs<platform::ui::TabControlWidget>(tabs);
    ASSERT_NE(widget, nullptr);
    // The middle of the last tab, so that rounding or borders cannot put the click on a neighbour.
    QPoint at((previous.left + previous.right) / 2, (previous.top + previous.bottom) / 2);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget->tabBar()->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Only a press is sent and no release, so the tab has to be chosen on the press itself.
    QApplication::sendEvent(widget->tabBar(), &press);
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 22);
    // The list was never cleared, so this equality also shows that none of the 23 inserts sent a
    // notification.
    EXPECT_EQ(seen, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
}
