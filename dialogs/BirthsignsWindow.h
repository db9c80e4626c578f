#pragma once
// The "Birthsigns" window (dialog 223): every birthsign of the current store,
// created, renamed and deleted here, with its name, description,
// constellation image and spells (spells dragged from the Object Window are
// added; the Delete key removes the selected ones). Modeless.
#include "platform/WinTypes.h"

// The main window's command: a new Birthsigns window each time.
win::HWND OpenBirthsignsWindow(win::HWND owner);

win::INT_PTR BirthsignsDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// The window's own messages: 1034 a picked image (lParam the path relative
// to "Data Files\Textures\"), 1031 objects dropped from the Object Window.
constexpr win::UINT BirthsignImagePicked = 1034;
constexpr win::UINT ObjectsDropped = 1031;
