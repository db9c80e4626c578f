#pragma once
// The "Skill" dialog (template 161): the 27 skills of the store, one shown
// at a time: governing attribute, specialization, the values of its use
// actions and its description. At most one is open.
#include "platform/WinTypes.h"

// The main window's command: opens the Skill dialog, or brings the open one
// to the front.
win::HWND OpenSkillDialog(win::HWND owner);

win::INT_PTR SkillDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// The open Skill dialog, null when none is open.
extern win::HWND SkillWindow;
