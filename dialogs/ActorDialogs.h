#pragma once
// The edit dialog of creatures, "Creature" (template 152): a working copy of
// the creature that OK writes back, renames or stores as a new record, with
// its statistics, attacks, movement, inventory and spells (objects dropped
// from the Object Window), and buttons to the AI data, Animation and
// Dialogue windows. Opened with an OBJECT_DIALOG_PARAMS; modeless.
#include "platform/WinTypes.h"

constexpr int CreatureTemplate = 152;

win::INT_PTR CreatureDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
