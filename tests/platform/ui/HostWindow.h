#pragma once
// Test helper: a top-level window whose procedure is a function the test
// gives, so a test can answer a control's notifications as a parent would.
#include "platform/ui/WinUser.h"

#include <functional>
#include <string>

namespace uitest {

using Procedure = std::function<win::LRESULT(win::HWND, win::UINT, win::WPARAM, win::LPARAM, bool& handled)>;

class HostWindow {
public:
    explicit HostWindow(Procedure procedure, int width = 640, int height = 480, const char* className = nullptr);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    win::HWND hwnd() const { return hwnd_; }
    // A child control of the given class filling the host.
    win::HWND AddControl(const char* className, win::DWORD style, int id, int x = 0, int y = 0, int width = 600,
                         int height = 400, const char* text = "");

private:
    win::HWND hwnd_ = nullptr;
    Procedure procedure_;
    static win::LRESULT CALLBACK_Proc(win::HWND, win::UINT, win::WPARAM, win::LPARAM);
};

// The Qt widget of a window, for the few checks that look at what is shown.
template <typename W> W* WidgetAs(win::HWND hwnd);

} // namespace uitest

#include "platform/ui/internal/WindowObject.h"

template <typename W> W* uitest::WidgetAs(win::HWND hwnd) {
    return dynamic_cast<W*>(platform::ui::detail::WidgetOf(hwnd));
}
