#pragma once
// The edit dialog of creatures, "Creature" (template 152): a working copy of
// the creature that OK writes back, renames or stores as a new record, with
// its statistics, attacks, movement, inventory and spells (objects dropped
// from the Object Window), and buttons to the AI data, Animation and
// Dialogue windows. Opened with an OBJECT_DIALOG_PARAMS; modeless.
#include "platform/WinTypes.h"

constexpr int CreatureTemplate = 152;
constexpr int NPCTemplate = 148;

win::INT_PTR CreatureDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
// The "NPC" dialog (template 148): as the Creature dialog, with race, class,
// faction and rank, the skills list and the automatic calculation.
win::INT_PTR NPCDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// The skills list's order, shared by every NPC dialog: 0 value (smallest
// first), 1 value (largest first), 2 name (A to Z), 3 name (Z to A).
extern int SkillSortCode;
