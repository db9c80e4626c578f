// The toolbar: bitmap buttons that send commands, check buttons that keep
// their state, tip texts asked of the parent.
#include "platform/ui/Toolbar.h"
#include "platform/ui/ToolbarWidget.h"
#include "platform/ui/UiTest.h"
#include "tests/platform/ui/HostWindow.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace win;

namespace {

// Fills in an entry that starts out enabled. For a separator the image and the command are both
// passed as 0.
TBBUTTON Button(int image, int command, BYTE style) {
    TBBUTTON b;
    b.iBitmap = image;
    b.idCommand = command;
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = style;
    return b;
}

} // namespace

TEST(Toolbar, ButtonsSendCommandsAndCheckButtonsKeepTheirState) {
    std::vector<std::pair<WORD, WORD>> commands;
    std::vector<UINT_PTR> tipRequests;
    uitest::HostWindow host([&](HWND, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) -> LRESULT {
        if (msg == WM_COMMAND) {
            // The low word of wParam is the button's command and the high word is the notification
            // code.
            commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
            handled = true;
        }
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TTN_NEEDTEXTA) {
            // The parent answers by writing into the structure it was sent; idFrom holds the
            // command of the button under the pointer.
            auto* tip = reinterpret_cast<NMTTDISPINFOA*>(lParam);
            tipRequests.push_back(tip->hdr.idFrom);
            std::strcpy(tip->szText, "Snap to grid");
            handled = true;
        }
        return 0;
    });
    // The image numbers index the pictures inside one bitmap strip, so they need not follow the
    // order of the buttons. Only 40134 is a check button and keeps a state after a click.
    TBBUTTON buttons[] = {Button(0, 40145, TBSTYLE_BUTTON), Button(1, 40146, TBSTYLE_BUTTON), Button(0, 0, TBSTYLE_SEP),
                          Button(5, 40134, TBSTYLE_CHECK)};
    // After the styles come the control's id 1, the 14 images of bitmap 152, the 4 entries and the
    // 16 by 16 image size.
    HWND bar = CreateToolbarEx(host.hwnd(), WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | CCS_TOP, 1, 14, nullptr, 152,
                               buttons, 4, 0, 0, 16, 16, sizeof(TBBUTTON));
    ASSERT_NE(bar, nullptr);
    // The separator counts as a button, which makes four and not three.
    EXPECT_EQ(SendMessageA(bar, TB_BUTTONCOUNT, 0, 0), 4);
    auto* widget = uitest::WidgetAs<platform::ui::ToolbarWidget>(bar);
    ASSERT_NE(widget, nullptr);
    QToolButton* open = widget->buttonOf(40145);
    QToolButton* snap = widget->buttonOf(40134);
    ASSERT_NE(open, nullptr);
    ASSERT_NE(snap, nullptr);
    EXPECT_FALSE(open->icon().isNull()); // the image from bitmap 152

    open->click();
    // One click both toggles the button to checked and sends its command.
    snap->click();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].first, 40145);
    EXPECT_EQ(commands[1].first, 40134);
    EXPECT_EQ(commands[1].second, BN_CLICKED);
    EXPECT_TRUE(SendMessageA(bar, TB_ISBUTTONCHECKED, 40134, 0));
    // A state set by message has to reach the Qt button too, so the answer to the query and the
    // widget are both checked.
    SendMessageA(bar, TB_CHECKBUTTON, 40134, MAKELPARAM(FALSE, 0));
    EXPECT_FALSE(SendMessageA(bar, TB_ISBUTTONCHECKED, 40134, 0));
    EXPECT_FALSE(snap->isChecked());
    SendMessageA(bar, TB_ENABLEBUTTON, 40146, MAKELPARAM(FALSE, 0));
    EXPECT_FALSE(widget->buttonOf(40146)->isEnabled());
    // An unknown command answers -1, which keeps it apart from 0 for an unchecked button.
    EXPECT_EQ(SendMessageA(bar, TB_ISBUTTONCHECKED, 999, 0), -1);

    // Hovering a button asks the parent for its tip by the button's command.
    QPoint at = snap->geometry().center();
    // The event goes to the toolbar with a point in the toolbar's coordinates, so the toolbar
    // itself must work out which button lies there.
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    ASSERT_EQ(tipRequests.size(), 1u);
    EXPECT_EQ(tipRequests[0], 40134u);

    // The toolbar runs along the top of its parent.
    RECT client;
    GetClientRect(host.hwnd(), &client);
    EXPECT_EQ(widget->y(), 0);
    EXPECT_EQ(widget->width(), client.right);
}
