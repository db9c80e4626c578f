#pragma once
// The eight effect rows that the Spellmaking, Enchanting and Alchemy dialogs
// share: the control of each column for row r is its first id plus r, and the
// steps that fill, clear and read a row the same way in all three.
#include "objects/EffectList.h"
#include "platform/WinTypes.h"

#include <cstdint>

namespace EffectRow {
constexpr int Effect = 1365;           // combo of effect names (item data: the index, -1 for none)
constexpr int SkillOrAttribute = 1624; // combo of skill or attribute names (item data: the index)
constexpr int BaseCost = 1300;         // static: the effect's base cost
constexpr int Range = 1247;            // combo filled by FillRangeCombo (item data: the range)
constexpr int Area = 1255;
constexpr int Duration = 1263;
constexpr int MagnitudeMin = 1271;
constexpr int MagnitudeMax = 1279;
constexpr int PotionMagnitude = 1391; // the one magnitude of a potion
constexpr int TotalCost = 1287;       // static: the entry's cost
constexpr int AutoCalc = 1215;        // "Auto Calculate ..." of all three dialogs
} // namespace EffectRow

// The numbers of a used slot of a spell or an enchantment in its row: area,
// duration and both magnitudes; with ShowRowChoices after the row's update:
// its skill or attribute and its range.
void ShowSpellRowNumbers(win::HWND dialog, int row, const EffectEntry& entry);
void ShowSpellRowChoices(win::HWND dialog, int row, const EffectEntry& entry);
// The first step of a row's update when it has an effect: fixed magnitudes
// show 1 and cannot be changed, as a fixed duration does (fixedDuration
// adds a reason of the caller's own). The potion's one magnitude column is
// PotionMagnitude; spells and enchantments have two.
void ShowRowAmounts(win::HWND dialog, int row, std::int32_t effect, bool fixedDuration, bool potion);
// A row without an effect: the empty entry, no skill, no range, no costs,
// zeros that cannot be changed (the amount columns of the kind).
void ClearEffectRow(win::HWND dialog, int row, bool potion);
// Reads a used spell or enchantment row back: its skill or attribute,
// range, area, duration (signed or not) and magnitudes; with limitMinimum
// the minimum is limited to 100 like the maximum for effects so limited.
void ReadSpellRow(win::HWND dialog, int row, EffectEntry& entry, bool signedDuration, bool limitMinimum);

// The effect index a row's effect combo has selected (-1 for none).
std::int32_t ReadRowEffect(win::HWND dialog, int row);
// Selects the slot's effect in its row's combo.
void ShowRowEffect(win::HWND dialog, int row, const EffectEntry& entry);
// Selects the slot's skill (effects that take one) or attribute in the row's
// skill combo, or empties the combo.
void ShowRowSkillOrAttribute(win::HWND dialog, int row, const EffectEntry& entry);
// Reads the row's skill combo into the slot's skill or attribute (the other -1).
void ReadRowSkillOrAttribute(win::HWND dialog, int row, EffectEntry& entry);
// Enables and fills the row's skill combo with the skills or attributes the
// effect takes, or empties and disables it.
void FillRowSkillCombo(win::HWND dialog, int row, std::int32_t effect);
// The range a row's range combo has selected while enabled, else 0 (Self).
std::int32_t GetRowRange(win::HWND dialog, int row);
// Every row whose range is Self shows area 0 and cannot change it.
void ClearSelfRowAreas(win::HWND dialog);
