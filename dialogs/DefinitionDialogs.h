#pragma once
// What the dialogs of the definition records (factions, races, classes,
// skills) share: the ID combo whose entries show a record's state, the
// question for the ID of a new record, the name combos of skills and
// attributes, and the one window a menu command keeps open.
#include "platform/ui/ListView.h"
#include "platform/ui/Windows.h"
#include "records/DialogControls.h"

#include <cstdint>
#include <functional>
#include <string>

class VRK3Class;
class VRK3Form;
class VRK3Race;

namespace DefinitionDialog {

// The ID, then " *" when the record is marked modified and " D" when it is
// marked deleted.
std::string EntryText(const char* id, const VRK3Form* record);
// Adds the record's entry with the record as item data; its position.
int AddEntry(win::HWND dialog, int combo, const char* id, VRK3Form* record);
// The record's entry (found by its item data) is replaced by the record's
// entry text now; false when the combo holds no entry of it.
bool RefreshEntry(win::HWND dialog, int combo, const char* id, VRK3Form* record);
// The entry whose item data is `data` is replaced by the text (same data).
bool ReplaceEntryOf(win::HWND dialog, int combo, std::intptr_t data, const std::string& text);
// Puts the text at the position in place of the entry there, keeping the
// record as item data, and selects it.
void ReplaceEntryAt(win::HWND dialog, int combo, int index, const std::string& text, VRK3Form* record);

// The ID combo's selection changed: Delete is enabled only while an entry is
// selected; the record shown so far takes the dialog (`applyShown`), which
// may refresh its entry and move it in the sorted combo, so the chosen entry
// is selected again. False when nothing is selected; else `chosen` is the
// chosen entry's record (its item data).
bool SwitchEntry(win::HWND dialog, int combo, int deleteButton, const std::function<void()>& applyShown,
                 std::intptr_t* chosen);

// "Enter a string" with the caption for an ID of at most 31 characters; false
// when cancelled, empty, or when another record has the ID ("Object ID
// Error", with that record's kind). A dialogue topic's ID may be taken too
// when `topicMayShare`.
bool AskNewID(win::HWND dialog, const char* caption, bool topicMayShare, std::string* id);

// Whether an NPC of the store (resolved or not) has the race or class.
bool IsRaceUsedByNPC(VRK3Race* race);
bool IsClassUsedByNPC(VRK3Class* aClass);

// A combo or list of names by index (skills, attributes, specializations),
// item data the index; `withEmpty` puts an empty entry (item data -1) first.
void FillNames(win::HWND dialog, int id, const char* (*name)(std::int32_t), int count, bool withEmpty);

// The list view's question for a row's text or image, in the record's form.
DialogListItemRequest RequestOf(win::NMLVDISPINFOA* info);
void Answer(win::NMLVDISPINFOA* info, const DialogListItemRequest& request);

// Opens the template's dialog unless the variable names an open one, which
// is brought to the front instead; the dialog keeps the variable itself.
win::HWND OpenSingle(win::HWND& window, int templateId, win::DLGPROC procedure, win::HWND owner);

} // namespace DefinitionDialog
