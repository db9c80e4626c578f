#pragma once
// The drop-down lists that every dialog fills the same way for a record field:
// scripts, skills, attributes, magic effects, body slots, enchantments and an
// effect's ranges. Each
// empties the list first and gives every entry the item data the dialogs
// store (an index, or a record); the texts are the current game-setting texts.
// The list is control `id` of `dialog`; nothing happens when it has none.
#include "platform/WinTypes.h"

#include <cstdint>

// The "Script:" list (control 1226): an empty entry (item data 0), then every
// script of the store by ID, in list order (item data: the record); the first
// entry selected.
constexpr int ScriptComboId = 1226;
void FillScriptCombo(win::HWND dialog);

// The 27 skills (item data 0 to 26); the first entry selected.
void FillSkillCombo(win::HWND dialog, int id);
// " " (item data -1), then the 27 skills; the first entry selected.
void FillSkillComboWithBlank(win::HWND dialog, int id);
// The 8 attributes (item data 0 to 7); the first entry selected.
void FillAttributeCombo(win::HWND dialog, int id);

// Magic-effect filters: the effects that allow a range.
enum MagicEffectComboMode {
    EffectComboAll = 0,
    EffectComboSelf = 1,
    EffectComboTouch = 2,
    EffectComboTarget = 4
};
// An empty entry (item data -1), then the effects that pass the mode (item
// data: the index); the empty entry selected.
void FillMagicEffectCombo(win::HWND dialog, int id, int mode);

// The biped slots an armor piece or piece of clothing fills: an empty entry
// (item data -1), then the 27 slot names (item data 0 to 26); the empty entry
// selected.
constexpr std::int32_t BodySlotCount = 27;
void FillBodySlotCombo(win::HWND dialog, int id);
// The slot's name ("Head" ... "Tail"), "" outside 0 to 26.
const char* GetBodySlotName(std::int32_t slot);
// The body-part kind (a body part's part, 0 "Head" to 14 "Tail") a slot
// takes, -1 for the slots that take none ("Weapon", "Tail") and outside 0 to 26.
std::int32_t GetBodySlotPart(std::int32_t slot);

// The body parts of the part type (0 skin, 1 clothing, 2 armor) and sex that
// fit the slot: an empty entry (item data 0), then their IDs in the store's
// order (item data: the body part); the empty entry selected. The weapon and
// tail slots, and any slot outside 0 to 24, offer the empty entry alone. The
// armor and clothing dialogs reach it through FillBodyPartCombo
// (objects/ObjectComboFillers.h), which the object dialog points here.
void FillBodyPartList(win::HWND dialog, int id, int partType, int slot, bool female);

// The "Enchanting:" list (control 1091): an empty entry (item data 0), then
// every enchantment of the store whose cast type t has bit 1 << t in the mask
// (item data: the record); the first entry selected.
constexpr int EnchantingComboId = 1091;
void FillEnchantmentCombo(win::HWND dialog, unsigned castTypeMask);

// An effect row's "Range:" list: the ranges the effect allows (item data 0
// Self, 1 Touch, 2 Target), the current range selected when listed, else the
// first. A cast type other than 0 and 5 offers Self only. Enabled when it
// holds two entries or more.
void FillRangeCombo(win::HWND dialog, int id, std::int32_t effect, std::int32_t castType, std::int32_t range);
