/*
 * Answers tooltip messages by keeping a list of tools, and shows their tips through QToolTip.
 * Adding a tool installs this object as event filter on the widget the tool covers; a later
 * QEvent::ToolTip on that widget is matched against the list, and the text is fetched at that
 * moment. Fixed texts come from the list, callback texts from the owner by a WM_NOTIFY.
 * Deactivating stops the filter from acting but keeps the tools.
 */
#include "platform/ui/TooltipWidget.h"

#include "platform/ui/internal/WindowObject.h"

#include <QHelpEvent>
#include <QToolTip>
#include <cstring>

namespace platform::ui {

using namespace win;

TooltipWidget::TooltipWidget(QWidget* parent, DWORD) : QWidget(parent) {
    setAttribute(Qt::WA_DontShowOnScreen, true);
    hide();
}

// The result points into tools_, so adding or deleting a tool can invalidate it; use it at once.
TooltipWidget::Tool* TooltipWidget::find(HWND owner, UINT_PTR toolId) {
    for (Tool& t : tools_)
        if (t.owner == owner && t.id == toolId)
            return &t;
    return nullptr;
}

std::string TooltipWidget::textOf(Tool& tool) {
    if (!tool.callback)
        return tool.text;
    NMTTDISPINFOA info;
    // Starts out on the zeroed buffer, so a handler may just write into szText, and one that does
    // nothing yields an empty text.
    info.lpszText = info.szText;
    info.hdr.hwndFrom = hwnd;
    info.hdr.idFrom = tool.id;
    info.hdr.code = TTN_GETDISPINFOA;
    info.uFlags = tool.flags;
    if (tool.owner && IsWindow(tool.owner))
        SendMessageA(tool.owner, WM_NOTIFY, static_cast<WPARAM>(tool.id), reinterpret_cast<LPARAM>(&info));
    if (!info.lpszText || info.lpszText == LPSTR_TEXTCALLBACK_TIP)
        return {};
    // The length is bounded by the buffer, since a handler can fill all 80 bytes and leave no
    // terminator.
    if (info.lpszText == info.szText)
        return std::string(info.szText, strnlen(info.szText, sizeof info.szText));
    return info.lpszText;
}

std::string TooltipWidget::tipText(HWND owner, UINT_PTR toolId) {
    Tool* tool = find(owner, toolId);
    return tool ? textOf(*tool) : std::string();
}

bool TooltipWidget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ToolTip || !active_)
        return false;
    auto* help = static_cast<QHelpEvent*>(event);
    for (Tool& tool : tools_) {
        if (tool.watched != watched)
            continue;
        // RECT excludes its right and bottom edges while a QRect built from two points includes
        // them, hence the -1: left 0 and right 24 cover x 0 to 23. TTF_IDISHWND tools cover the
        // whole widget.
        if (!(tool.flags & TTF_IDISHWND) &&
            !QRect(QPoint(tool.rect.left, tool.rect.top), QPoint(tool.rect.right - 1, tool.rect.bottom - 1)).contains(help->pos()))
            continue;
        QString text = detail::ToQ(textOf(tool));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, tool.watched);
        return true;
    }
    return false;
}

LRESULT TooltipWidget::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    const auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
    switch (msg) {
    case TTM_ADDTOOLA: {
        if (!info)
            return FALSE;
        Tool tool;
        tool.flags = info->uFlags;
        tool.owner = info->hwnd;
        tool.id = info->uId;
        tool.rect = info->rect;
        tool.callback = info->lpszText == LPSTR_TEXTCALLBACK_TIP;
        if (!tool.callback && info->lpszText)
            tool.text = info->lpszText;
        // With TTF_IDISHWND the id is itself the handle of the window to watch.
        HWND watchedHwnd = (info->uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(info->uId) : info->hwnd;
        tool.watched = detail::WidgetOf(watchedHwnd);
        if (!tool.watched)
            return FALSE;
        tool.watched->installEventFilter(this);
        // The same owner and id replace the earlier entry, which keeps the pair unique for find().
        if (Tool* old = find(tool.owner, tool.id))
            *old = tool;
        else
            tools_.push_back(tool);
        return TRUE;
    }
    case TTM_DELTOOLA:
        if (info)
            for (size_t i = 0; i < tools_.size(); ++i)
                if (tools_[i].owner == info->hwnd && tools_[i].id == info->uId) {
                    tools_.erase(tools_.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
        return 0;
    case TTM_UPDATETIPTEXTA:
        if (info)
            if (Tool* tool = find(info->hwnd, info->uId)) {
                tool->callback = info->lpszText == LPSTR_TEXTCALLBACK_TIP;
                tool->text = !tool->callback && info->lpszText ? info->lpszText : "";
            }
        return 0;
    case TTM_ACTIVATE:
        active_ = wParam != 0;
        if (!active_)
            QToolTip::hideText();
        return 0;
    default:
        handled = false;
        return 0;
    }
}

} // namespace platform::ui
