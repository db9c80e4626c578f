#pragma once
// The operations the Spellmaking, Enchanting and Alchemy dialog procedures
// call whenever a row's effect, range or a number changes, and after the
// record's FillDialog: they keep row `row` (0 to 7; effect -1 for an empty
// row) and the totals in line with the effect's capabilities. The records'
// FillDialog and ReadDialog are members of their classes.
#include "platform/WinTypes.h"

#include <cstdint>

// Spellmaking: a spell type other than 0 and 5 shows no costs and fixes the
// ranges to Self.
void UpdateSpellEffectControls(win::HWND dialog, std::int32_t effect, int row, std::int32_t spellType);
void UpdateSpellCost(win::HWND dialog, std::int32_t spellType);
// Enchanting: a constant effect (cast type 3) fixes ranges to Self and
// durations to 1.
void UpdateEnchantEffectControls(win::HWND dialog, std::int32_t effect, int row, std::int32_t castType);
void UpdateEnchantCost(win::HWND dialog);
// Alchemy.
void UpdatePotionEffectControls(win::HWND dialog, std::int32_t effect, int row);
