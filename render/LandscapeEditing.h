#pragma once
// Landscape editing in the render window: while landscape mode is on and no
// interior is current, the left button raises and lowers (at the point where
// the stroke began, by the upward mouse motion), flattens, softens or paints
// the left colour; the right button paints the selected land texture or the
// right colour; Ctrl with "Edit Colors" picks the colour from the land. Only
// the inner 3 x 3 cells of the loaded grid are edited, and every change is
// recorded in the undo list before and after. With "Show Edit Radius" a red
// circle follows the land under the cursor.
#include "platform/WinTypes.h"

struct RenderWindowState;

namespace landscapeedit {
// Landscape mode edits only outside interiors; inside one the mouse is normal.
bool IsActive(const RenderWindowState& s);
// Message 1047: switches the mode and builds or drops the circle; returns
// the previous mode.
bool SetMode(RenderWindowState& s, bool on);
// The mouse messages of landscape mode; false when the message is not one
// (or the mode is off, or an interior is current), so normal handling runs.
bool OnMouse(win::HWND window, RenderWindowState& s, win::UINT message, win::WPARAM wParam, int x, int y);
// Back to no strokes and no circle (after a load, and when the window closes).
void Reset(RenderWindowState& s);
} // namespace landscapeedit
