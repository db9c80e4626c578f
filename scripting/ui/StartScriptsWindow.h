#pragma once
// The "Start Scripts" window (dialog 238): the scripts the game runs from the
// start of every game, one row per start script of the current store. "Add
// Script" (or Insert, or "New" of the right-click menu) picks a script for a
// new start script; "Remove Script" (or Delete, or "Delete") switches the
// deletion of the selected ones. Modeless.
#include "platform/WinTypes.h"

#include <string>

class VRK3Form;

// The main window's command "Edit Start Scripts...": a new window each time.
win::HWND OpenStartScriptsWindow(win::HWND owner);

win::INT_PTR StartScriptsDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// A row's text: the script's ID (empty without one), " *" when modified and
// " D" when deleted.
std::string StartScriptRowText(VRK3Form* startScript);
// The rows' order for a sort key of 1 (ascending) or -1 (descending): by the
// scripts' IDs without regard to case, a start script without script first.
int CompareStartScripts(VRK3Form* a, VRK3Form* b, int sortKey);
