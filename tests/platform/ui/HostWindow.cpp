/*
 * Lets a std::function act as a window procedure. The constructor hands its this pointer to
 * CreateWindowExA, and the static procedure stores it with the window at WM_NCCREATE and looks it
 * up for later messages. Whatever the function does not mark as handled goes to DefWindowProcA.
 */
#include "tests/platform/ui/HostWindow.h"

namespace uitest {

using namespace win;

LRESULT HostWindow::CALLBACK_Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null until WM_NCCREATE has stored the pointer; messages before that get default handling.
    auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
        self = static_cast<HostWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (self && self->procedure_) {
        bool handled = false;
        LRESULT r = self->procedure_(hwnd, msg, wParam, lParam, handled);
        if (handled)
            return r;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HostWindow::HostWindow(Procedure procedure, int width, int height, const char* className)
    : procedure_(std::move(procedure)) {
    const char* name = className ? className : "KostrelTestHost";
    WNDCLASSA wc;
    wc.lpfnWndProc = &HostWindow::CALLBACK_Proc;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
    // Messages sent during creation already reach procedure_, while hwnd_ is still null, so a
    // procedure should use its own HWND argument.
    hwnd_ = CreateWindowExA(0, name, "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, width, height, nullptr, nullptr,
                            nullptr, this);
}

HostWindow::~HostWindow() {
    // The test may have destroyed the window itself.
    if (IsWindow(hwnd_))
        DestroyWindow(hwnd_);
}

HWND HostWindow::AddControl(const char* className, DWORD style, int id, int x, int y, int width, int height,
                            const char* text) {
    return CreateWindowExA(0, className, text, style | WS_CHILD | WS_VISIBLE, x, y, width, height, hwnd_,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

} // namespace uitest
