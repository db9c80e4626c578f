// A tooltip control over a window's controls: fixed texts and texts asked of
// the owner with TTN_GETDISPINFOA.
#include "platform/ui/Tooltip.h"
#include "platform/ui/TooltipWidget.h"
#include "tests/platform/ui/HostWindow.h"

#include <QApplication>
#include <QHelpEvent>
#include <gtest/gtest.h>

#include <cstring>

using namespace win;

TEST(Tooltip, ToolsShowFixedTextsOrAskTheirOwner) {
    std::vector<UINT_PTR> asked;
    uitest::HostWindow host([&](HWND, UINT msg, WPARAM, LPARAM lParam, bool& handled) -> LRESULT {
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TTN_GETDISPINFOA) {
            auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
            // Records which tool was asked for; for a tool identified by a window, idFrom is that
            // window's handle.
            asked.push_back(info->hdr.idFrom);
            std::strcpy(info->szText, "Asked");
            handled = true;
        }
        return 0;
    });
    HWND button = host.AddControl("Button", BS_PUSHBUTTON, 10, 0, 0, 80, 24, "Go");
    HWND tips = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0, host.hwnd(), nullptr, nullptr, nullptr);
    ASSERT_NE(tips, nullptr);
    TOOLINFOA tool;
    // TTF_IDISHWND says that uId is a window handle and not a plain number. TTF_SUBCLASS has the
    // tooltip follow the tool's own mouse events, so nobody needs to relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = host.hwnd();
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    // In place of a text, this value makes the control ask the owner each time a tip is needed.
    tool.lpszText = LPSTR_TEXTCALLBACK_TIP;
    ASSERT_TRUE(SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
    auto* widget = uitest::WidgetAs<platform::ui::TooltipWidget>(tips);
    ASSERT_NE(widget, nullptr);

    QWidget* buttonWidget = platform::ui::detail::WidgetOf(button);
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), buttonWidget->mapToGlobal(QPoint(5, 5)));
    // The event goes to the button and not to the tooltip, so the request arrives only if the
    // tooltip really watches the button.
    QApplication::sendEvent(buttonWidget, &help);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], reinterpret_cast<UINT_PTR>(button));

    // The owner window and uId stay the same, so the update finds the existing tool and swaps the
    // callback for a text.
    tool.lpszText = const_cast<char*>("Fixed");
    SendMessageA(tips, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(widget->tipText(host.hwnd(), tool.uId), "Fixed");
    // A fixed text is answered from the control itself, so the owner's count stays at 1.
    EXPECT_EQ(asked.size(), 1u);
    SendMessageA(tips, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    // A tool that has been removed yields an empty text.
    EXPECT_EQ(widget->tipText(host.hwnd(), tool.uId), "");
}
