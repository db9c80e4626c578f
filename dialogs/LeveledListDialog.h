#pragma once
// The edit dialogs of leveled lists: template 168 "Leveled Creature" and 217
// "Leveled Item", modeless, opened with an OBJECT_DIALOG_PARAMS. The dialog
// edits a private copy of the list and writes it back (or adds it as a new
// record) only on OK. Entries come from objects dropped on it (message 1031),
// go with the Delete key and take a new level by editing the "PC Level" column.
#include "platform/WinTypes.h"

#include <vector>

struct LeveledEntry;
namespace win {
struct NMLVDISPINFOA;
}

constexpr int LeveledCreatureTemplate = 168;
constexpr int LeveledItemTemplate = 217;
// What the Object Window sends when objects are dropped on the dialog.
constexpr unsigned LeveledListDropMessage = 1031;

win::INT_PTR LeveledCreatureDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                    win::LPARAM lParam);
win::INT_PTR LeveledItemDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// Shows the entries in the list view: "PC Level" and the entry's record
// ("Creature Name" or "Item Name"), one row per entry, their texts asked for
// when shown (LeveledListDispInfo); a row's item data is its entry's index.
void FillLeveledListView(win::HWND list, const std::vector<LeveledEntry>& entries, const char* nameTitle);
void LeveledListDispInfo(win::NMLVDISPINFOA* info, const std::vector<LeveledEntry>& entries);
