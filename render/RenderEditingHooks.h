#pragma once
// Where the render window's mouse hands over to landscape editing and to
// path-grid editing, which their own files build. Each hook gets the mouse
// message and the client point at the place the window's mouse handling
// gives it over:
// - landscape (landscape mode outside interiors): WM_LBUTTONDOWN and
//   WM_RBUTTONDOWN start a stroke, WM_MOUSEMOVE continues one (or, with no
//   stroke, moves the brush circle with the cursor), WM_LBUTTONUP and
//   WM_RBUTTONUP end it; the window clears its stroke flags after a release;
// - path grid (path-grid mode): WM_LBUTTONDOWN is the point click,
//   WM_RBUTTONDOWN adds a point, WM_MOUSEMOVE with the left button down drags
//   the selected point (not while Ctrl is held), WM_KEYDOWN with VK_DELETE
//   deletes the selected point.
// Until a hook is set, its mode does nothing with the mouse.
#include "platform/WinTypes.h"

struct RenderWindowState;

struct RenderEditingHooks {
    void (*landscapeMouse)(win::HWND window, RenderWindowState& s, win::UINT message, int x, int y) = nullptr;
    void (*pathGridMouse)(win::HWND window, RenderWindowState& s, win::UINT message, int x, int y) = nullptr;
};

// Returns the hooks replaced.
RenderEditingHooks SetRenderEditingHooks(const RenderEditingHooks& hooks);

namespace renderwindow {
// The calls the mouse and keys make at those places.
void LandscapeEditing(win::HWND window, RenderWindowState& s, win::UINT message, int x, int y);
void PathGridEditing(win::HWND window, RenderWindowState& s, win::UINT message, int x, int y);
// Landscape mode acts only outside interiors; inside one the mouse is normal.
bool LandscapeEditingActive(const RenderWindowState& s);
} // namespace renderwindow
