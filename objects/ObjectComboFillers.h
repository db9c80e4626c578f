#pragma once
// The body-part boxes of the armor and clothing dialogs: the filler belongs to
// the object edit dialog, which installs it; until then a box is left as it is.
#include "platform/WinTypes.h"

struct ObjectComboFillers {
    // Empties the box, adds an empty entry (item data 0) and the body parts of
    // the part type and sex that fit the biped slot (item data: the part).
    void (*fillBodyPartCombo)(win::HWND dialog, int id, int partType, int slot, bool female) = nullptr;
};
// Returns the fillers replaced.
ObjectComboFillers SetObjectComboFillers(const ObjectComboFillers& fillers);

void FillBodyPartCombo(win::HWND dialog, int id, int partType, int slot, bool female);
