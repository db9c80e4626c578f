/*
 * Forwards requests to fill a combo box to a replaceable callback.
 */
#include "objects/ObjectComboFillers.h"

namespace {
ObjectComboFillers fillers;
}

ObjectComboFillers SetObjectComboFillers(const ObjectComboFillers& next) {
    // Copied before the overwrite, so the caller can restore it later.
    const ObjectComboFillers previous = fillers;
    fillers = next;
    return previous;
}

void FillBodyPartCombo(win::HWND dialog, int id, int partType, int slot, bool female) {
    if (fillers.fillBodyPartCombo) fillers.fillBodyPartCombo(dialog, id, partType, slot, female);
}
