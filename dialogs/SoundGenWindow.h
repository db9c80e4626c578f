#pragma once
// The "Sound Gen" window (dialog 228, Gameplay > Sound Gen...): every sound
// generator of the current store in a list, with its creature, type and sound
// chosen below it, "New" generators and the Delete key. Modeless; changes go
// into the records at once.
#include "platform/WinTypes.h"

// The main window's command: opens a new Sound Gen window.
win::HWND OpenSoundGenWindow(win::HWND owner);

win::INT_PTR SoundGenDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// The list's sort callback: two generator records and the sort key.
int SoundGenListCompare(win::LPARAM generatorA, win::LPARAM generatorB, win::LPARAM sortKey);
