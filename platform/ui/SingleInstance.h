#pragma once
// Running programs found across processes. A window that announces itself
// under its class name can be found by a second start of the program (of
// the same user), which hands it a text, for example its command line; the
// window receives the text as a message with the text in lParam. This stands
// in for finding a window of another process by its class, and serves the
// look-up of other programs (the game's window class) in the same way. A
// program counts as running for those that share its settings (the same
// registry file) only.
#include "platform/ui/Windows.h"

namespace platform {

// Announces `hwnd` under `className`; texts handed over arrive as `message`
// (wParam 0, lParam the zero-terminated text, valid during the call).
bool AnnounceRunningWindow(const char* className, win::HWND hwnd, win::UINT message);
void WithdrawRunningWindow(const char* className);
// A window of the class is announced by a running program of this user.
bool IsWindowClassRunning(const char* className);
// Hands the text to the announced window; true when it was delivered.
bool HandOverToRunningWindow(const char* className, const char* text, int timeoutMs = 3000);

} // namespace platform
