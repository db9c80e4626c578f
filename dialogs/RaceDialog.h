#pragma once
// The "Race" dialog (template 159): every race of the store, one shown at a
// time; its skill bonuses, base attributes, height and weight, flags,
// description and specials (spells dropped from the Object Window). At most
// one is open.
#include "platform/WinTypes.h"

// The main window's command: opens the Race dialog, or brings the open one
// to the front.
win::HWND OpenRaceDialog(win::HWND owner);

win::INT_PTR RaceDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// The open Race dialog, null when none is open.
extern win::HWND RaceWindow;
