#pragma once
// The "Faction" dialog (template 157): every faction of the store, one shown
// at a time through a working copy; its ranks, favoured attributes and
// skills, and its reactions towards other factions. Modeless; several can be
// open at once.
#include "platform/WinTypes.h"

// The main window's command: a new Faction dialog each time.
win::HWND OpenFactionDialog(win::HWND owner);

win::INT_PTR FactionDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
