#pragma once
// Edit > Find... ("Find Object", template 205) takes the user to the first
// placed reference of an object; Find Next (F3) and Find Prev (F2) step to
// the next or previous reference of the same object through every cell. The
// search position is shared by the three and forgotten when data is loaded.
#include "platform/ui/Windows.h"

win::INT_PTR FindObjectDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

void FindNextReference();
void FindPreviousReference();

// The remembered search names nothing any more (its records are about to go).
void ForgetFoundReference();

// Edit > Find..., Find Next and Find Prev (40101, 40192, 40193).
void RegisterFindObjectCommands();
