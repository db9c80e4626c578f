#pragma once
// The "Game Settings" window (dialog 170, Gameplay > Settings...): the 1,521
// game settings of the current store in four tabs, their values edited in
// place in the list. Modeless; one at a time.
#include "platform/WinTypes.h"

// The main window's command: brings the open window to the front, or opens it
// on the current store's settings. The window, or null when the store has
// no game settings.
win::HWND OpenGameSettingsWindow(win::HWND owner);

win::INT_PTR GameSettingsDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// The list's sort callback: two row numbers and the sort key.
int GameSettingsListCompare(win::LPARAM rowA, win::LPARAM rowB, win::LPARAM sortKey);
