#pragma once
// What the Spellmaking, Enchanting and Alchemy dialogs share: the number
// fields of the effect rows, the refusal of an effect without a range, and
// the ID rules of OK (an ID is required and unique; a changed ID renames the
// record or makes a new one).
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

class VRK3Object;

namespace MagicDialog {

// Every whole-number field of the rows (and the named extra fields) keeps
// 0 to 2147483648.
void ClampRowFields(win::HWND dialog, bool potion);
void ClampWhole(win::HWND dialog, int id);

// An effect that allows no range cannot be used: "Range Error", and the row's
// combo shows no effect. True when it was refused.
bool RefuseRangelessEffect(win::HWND dialog, int row, std::int32_t effect);

// The ID typed into the dialog.
std::string TypedID(win::HWND dialog);

// What OK does with the ID: stay open, write into the edited record (renamed
// when `renamed`), or make a new record.
enum class IDOutcome { Stay, WriteEdited, CreateNew };
// `edited` is null for a new record.
IDOutcome CheckID(win::HWND dialog, VRK3Object* edited, const std::string& id);
// The new record joins the store (object list or spell list, the ID map) and
// the Object Window; false (with the "Object ID Error" box) when its ID is taken.
bool StoreNewRecord(win::HWND dialog, VRK3Object* record);

} // namespace MagicDialog

class VRK3Reference;

namespace MagicDialog {
// The placed reference a dialog was opened for takes the new record as its
// base object (the use moves with it) and is marked to be saved; the render
// window and the Cell View show it again.
void SwitchReferenceTo(VRK3Reference* reference, VRK3Object* created);
} // namespace MagicDialog
