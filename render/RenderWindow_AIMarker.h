#pragma once
// The render window's mouse in AI-marker mode: while a travel, escort or
// follow package dialog is registered (message 1050, code 4), the left button
// grabs that dialog's red location marker, drags it over the ground, and on
// release hands its new place to the dialog (message 1050 to the dialog).
#include "platform/WinTypes.h"

struct RenderWindowState;

namespace renderwindow {
// Each answers whether it took the message (AI-marker mode is on).
bool AIMarkerLeftDown(win::HWND window, RenderWindowState& s, int x, int y);
// up and right are the mouse deltas of the move (previous minus new, new
// minus previous), as the selection drag takes them.
bool AIMarkerMove(RenderWindowState& s, int up, int right, int left);
bool AIMarkerLeftUp(RenderWindowState& s);
// Forgets a held marker (the mode went off, the window closes).
void ReleaseAIMarker();
} // namespace renderwindow
