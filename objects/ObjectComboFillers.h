#pragma once
// What the object kinds' FillDialog needs of the edit dialogs' combo-box
// fillers and of the game data: the fillers belong to the object edit dialog,
// which installs them (until then a box is left as it is); the names are the
// game settings that name skills, attributes and magic effects.
#include "platform/WinTypes.h"

#include <cstdint>

struct ObjectComboFillers {
    // Empties the box and adds the 27 skill names (item data: the skill).
    void (*fillSkillCombo)(win::HWND dialog, int id) = nullptr;
    // Empties the box and adds the 8 attribute names (item data: the attribute).
    void (*fillAttributeCombo)(win::HWND dialog, int id) = nullptr;
    // Empties the box, adds an empty entry (item data 0) and the body parts of
    // the part type and sex that fit the biped slot (item data: the part).
    void (*fillBodyPartCombo)(win::HWND dialog, int id, int partType, int slot, bool female) = nullptr;
};
// Returns the fillers replaced.
ObjectComboFillers SetObjectComboFillers(const ObjectComboFillers& fillers);

void FillSkillCombo(win::HWND dialog, int id);
void FillAttributeCombo(win::HWND dialog, int id);
void FillBodyPartCombo(win::HWND dialog, int id, int partType, int slot, bool female);

// The shown names, the empty text for an index outside the tables.
const char* SkillName(int skill);
const char* AttributeName(int attribute);
const char* MagicEffectName(int effect);

// What a magic effect aims at, from its capability flags.
constexpr uint32_t MagicEffectTargetsSkill = 0x1;
constexpr uint32_t MagicEffectTargetsAttribute = 0x2;
uint32_t MagicEffectTargetFlags(int effect);
