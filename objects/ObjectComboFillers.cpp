#include "objects/ObjectComboFillers.h"

namespace {
ObjectComboFillers fillers;
}

ObjectComboFillers SetObjectComboFillers(const ObjectComboFillers& next) {
    const ObjectComboFillers previous = fillers;
    fillers = next;
    return previous;
}

void FillSkillCombo(win::HWND dialog, int id) {
    if (fillers.fillSkillCombo) fillers.fillSkillCombo(dialog, id);
}

void FillAttributeCombo(win::HWND dialog, int id) {
    if (fillers.fillAttributeCombo) fillers.fillAttributeCombo(dialog, id);
}

void FillBodyPartCombo(win::HWND dialog, int id, int partType, int slot, bool female) {
    if (fillers.fillBodyPartCombo) fillers.fillBodyPartCombo(dialog, id, partType, slot, female);
}

// The game data's tables of skills, attributes and magic effects come with
// their own records; until then nothing has a name or aims at anything.
const char* SkillName(int) {
    return "";
}

const char* AttributeName(int) {
    return "";
}

const char* MagicEffectName(int) {
    return "";
}

uint32_t MagicEffectTargetFlags(int) {
    return 0;
}
