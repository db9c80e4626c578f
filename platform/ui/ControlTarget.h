#pragma once
// Internal: the message side of a control widget of this layer. A control's
// class procedure hands every message to its widget first.
#include "platform/ui/Controls.h"

#include <functional>

namespace platform::ui {

class ControlTarget {
public:
    virtual ~ControlTarget() = default;
    // Answers a message; `handled` false sends it on to the default procedure.
    virtual win::LRESULT handleMessage(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam, bool& handled) = 0;

    // Who the control is and how it reaches its parent. Unset in tests that
    // drive a widget on its own.
    win::HWND hwnd = nullptr;
    win::UINT_PTR id = 0;
    std::function<win::LRESULT(win::NMHDR&)> notify;                        // WM_NOTIFY
    std::function<win::LRESULT(win::UINT, win::WPARAM, win::LPARAM)> toParent; // any other message

protected:
    win::LRESULT sendNotify(win::NMHDR& header, win::UINT code) {
        header.hwndFrom = hwnd;
        header.idFrom = id;
        header.code = code;
        return notify ? notify(header) : 0;
    }
    win::LRESULT sendParent(win::UINT msg, win::WPARAM wParam, win::LPARAM lParam) {
        return toParent ? toParent(msg, wParam, lParam) : 0;
    }
};

} // namespace platform::ui
