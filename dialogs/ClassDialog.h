#pragma once
// The "Class" dialog (template 160): every class of the store, one shown at
// a time; its attributes, specialization, major and minor skills, flags,
// services and description. At most one is open.
#include "platform/WinTypes.h"

// The main window's command: opens the Class dialog, or brings the open one
// to the front.
win::HWND OpenClassDialog(win::HWND owner);

win::INT_PTR ClassDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// The open Class dialog, null when none is open.
extern win::HWND ClassWindow;
