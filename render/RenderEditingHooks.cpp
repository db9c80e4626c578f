/*
 * Keeps one file-wide set of callbacks and forwards landscape and path-grid mouse events to them,
 * dropping an event whose callback is null.
 */
#include "render/RenderEditingHooks.h"

#include "render/RenderWindow.h"
#include "world/VRK.h"

namespace {
RenderEditingHooks hooks;
} // namespace

RenderEditingHooks SetRenderEditingHooks(const RenderEditingHooks& replacement) {
    // Copied before the overwrite, so the caller can pass it back later to restore the earlier
    // hooks.
    const RenderEditingHooks previous = hooks;
    hooks = replacement;
    return previous;
}

namespace renderwindow {

void LandscapeEditing(win::HWND window, RenderWindowState& s, win::UINT message, int x, int y) {
    if (hooks.landscapeMouse) hooks.landscapeMouse(window, s, message, x, y);
}

void PathGridEditing(win::HWND window, RenderWindowState& s, win::UINT message, int x, int y) {
    if (hooks.pathGridMouse) hooks.pathGridMouse(window, s, message, x, y);
}

bool LandscapeEditingActive(const RenderWindowState& s) {
    // Without a world the landscape flag alone decides.
    VRK* world = VRK::Current();
    return s.landscapeMode && !(world && world->GetCurrentInterior());
}

} // namespace renderwindow
