#pragma once
// The end of the editor's session: the question before unsaved work is lost,
// then the settings are stored, the windows closed and the program-wide
// objects destroyed in the order their users need.
#include "platform/ui/Windows.h"

// Runs the shutdown for the main window's WM_CLOSE or WM_QUERYENDSESSION
// (`mayCancel`: Cancel, or a save that does not happen, keeps the editor
// running) or its WM_DESTROY (the window is going whatever the answer).
// Returns 0; posts the quit message once the shutdown went through.
win::LRESULT ShutDownEditor(win::HWND frame, bool mayCancel);

// Command 40013: destroys every top-level window of the program except the
// main window, the browser windows and the toolbar.
win::BOOL CloseOwnedWindowsProc(win::HWND window, win::LPARAM unused);
