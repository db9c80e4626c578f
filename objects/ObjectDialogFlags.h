#pragma once
// The two record flags that every object edit dialog shows the same way:
// "References Persist" and "Blocked".
#include "platform/WinTypes.h"

class VRK3Object;

namespace ObjectDialogFlags {
// Ticks both boxes; a blocked record's dialog then leaves only "Blocked", OK
// and Cancel enabled, so the user can unblock it but change nothing else.
void Fill(VRK3Object* record, win::HWND dialog);
// Reads both boxes back. Newly ticking "References Persist" first asks about
// the references of a master's object.
void Read(VRK3Object* record, win::HWND dialog);
// "Blocked" alone, for the kinds that have no "References Persist".
void FillBlocked(VRK3Object* record, win::HWND dialog);
void ReadBlocked(VRK3Object* record, win::HWND dialog);
} // namespace ObjectDialogFlags
