/*
 * Gives the render tests shown top-level windows to draw into, whose messages all get the system's
 * default handling.
 */
#include "tests/render/RenderTestSupport.h"

#include "platform/ui/WinStyles.h"
#include "platform/ui/WinUser.h"

namespace rendertest {

using namespace win;

namespace {
LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
} // namespace

HWND MakeWindow(int width, int height) {
    // A class name can be registered once per process, so later calls go straight to creating the
    // window.
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXA wc;
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "RenderTestWindow";
        RegisterClassExA(&wc);
        registered = true;
    }
    HWND hwnd = CreateWindowExA(0, "RenderTestWindow", "Render", WS_OVERLAPPEDWINDOW, 0, 0, width, height,
                                nullptr, nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

} // namespace rendertest
