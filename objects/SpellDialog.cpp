// The record side of the Spellmaking dialog: filling it from a spell, reading
// it back, and keeping each effect row and the spell cost in line with the
// row's effect.
#include "objects/SpellDialog.h"
#include "objects/ComboFillers.h"
#include "objects/EffectRows.h"
#include "objects/MagicEffectTables.h"
#include "objects/ObjectDialogFlags.h"
#include "objects/VRK3ObjectSPEL.h"
#include "records/DialogControls.h"

#include <cstdio>

namespace {

namespace Control {
constexpr int SpellCost = 1295;
constexpr int Type = 1050;
constexpr int PCStartSpell = 1216;
constexpr int AlwaysSucceeds = 1217;
} // namespace Control

// Decides in one place which types have costs, an automatic cost and free choice of range; the
// filling and both update functions rely on it.
bool IsCastable(std::int32_t type) {
    return type == VRK3ObjectSPEL::TypeSpell || type == VRK3ObjectSPEL::TypePower;
}

} // namespace

void VRK3ObjectSPEL::FillDialog(win::HWND dialog) {
    DialogSetText(dialog, DialogControl::ID, GetID());
    DialogSetText(dialog, DialogControl::Name, GetName());
    DialogSetUnsigned(dialog, Control::SpellCost, cost_);
    DialogSelectEntryByData(dialog, Control::Type, type_);
    for (int row = 0; row < EffectList::SlotCount; ++row) {
        const EffectEntry& entry = effects_[row];
        // The numbers go in before the update, because UpdateSpellEffectControls reads the whole
        // dialog back through UpdateSpellCost. The choices follow it, once the row's skill and
        // range combos have been filled.
        if (entry.IsUsed()) ShowSpellRowNumbers(dialog, row, entry);
        UpdateSpellEffectControls(dialog, entry.IsUsed() ? entry.effect : -1, row, type_);
        if (entry.IsUsed()) ShowSpellRowChoices(dialog, row, entry);
    }
    const bool castable = IsCastable(type_);
    DialogSetChecked(dialog, EffectRow::AutoCalc, castable && IsAutoCalc());
    // With automatic cost on, UpdateSpellCost overwrites this field with the sum of the rows, so
    // it takes typing only when that is off.
    DialogEnableControl(dialog, Control::SpellCost, castable && !IsAutoCalc());
    // The type masks the flag: a record of another type shows a clear box even if its bit is set,
    // and ReadDialog then clears the bit.
    DialogSetChecked(dialog, Control::PCStartSpell, type_ == TypeSpell && (flags_ & FlagPCStartSpell));
    DialogEnableControl(dialog, Control::PCStartSpell, type_ == TypeSpell);
    DialogSetChecked(dialog, Control::AlwaysSucceeds, flags_ & FlagAlwaysSucceeds);
    ObjectDialogFlags::FillBlocked(this, dialog);
}

void VRK3ObjectSPEL::ReadDialog(win::HWND dialog) {
    SetID(DialogGetText(dialog, DialogControl::ID).c_str());
    SetName(DialogGetText(dialog, DialogControl::Name).c_str());
    type_ = static_cast<std::uint8_t>(DialogGetSelectedData(dialog, Control::Type, type_));
    cost_ = static_cast<std::uint16_t>(DialogGetUnsigned(dialog, Control::SpellCost));
    for (int row = 0; row < EffectList::SlotCount; ++row) {
        EffectEntry& entry = effects_[row];
        // Stored for an empty row too, so that a removed effect does not survive in the record.
        // The row's other numbers are read only when an effect is present.
        entry.effect = static_cast<std::int16_t>(ReadRowEffect(dialog, row));
        if (entry.IsUsed()) ReadSpellRow(dialog, row, entry, true, true);
    }
    const auto flag = [&](int control, std::uint16_t bit) {
        // Changes one bit and leaves the rest: with flags 5 and bit 4, a clear box gives 1 and a
        // ticked one keeps 5.
        flags_ = static_cast<std::uint16_t>(DialogIsChecked(dialog, control) ? flags_ | bit : flags_ & ~bit);
    };
    flag(EffectRow::AutoCalc, FlagAutoCalc);
    flag(Control::PCStartSpell, FlagPCStartSpell);
    flag(Control::AlwaysSucceeds, FlagAlwaysSucceeds);
    ObjectDialogFlags::ReadBlocked(this, dialog);
    SetModified(true);
}

void UpdateSpellEffectControls(win::HWND dialog, std::int32_t effect, int row, std::int32_t spellType) {
    const bool castable = IsCastable(spellType);
    if (effect != -1) {
        if (castable) {
            // Control numbers are a column's base plus the row, so row 2 of a column is its base
            // plus 2. This holds for every row control addressed here.
            DialogSetFloat(dialog, EffectRow::BaseCost + row, GetEffectBaseCost(effect));
        } else {
            DialogSetText(dialog, EffectRow::BaseCost + row, "");
            DialogSetText(dialog, EffectRow::TotalCost + row, "");
        }
        ShowRowAmounts(dialog, row, effect, false, false);
    } else {
        ClearEffectRow(dialog, row, false);
    }
    // Runs for an emptied row as well, before the early return, so that the spell's total drops
    // the removed effect.
    UpdateSpellCost(dialog, spellType);
    if (effect == -1) return;
    if (!castable) {
        for (int column : {EffectRow::Duration, EffectRow::Area, EffectRow::Range})
            DialogEnableControl(dialog, column + row, false);
    } else {
        DialogEnableControl(dialog, EffectRow::Area + row, true);
    }
    FillRowSkillCombo(dialog, row, effect);
    // The row's present range is fetched as an argument, and so before FillRangeCombo touches the
    // combo.
    FillRangeCombo(dialog, EffectRow::Range + row, effect, spellType, GetRowRange(dialog, row));
}

void UpdateSpellCost(win::HWND dialog, std::int32_t spellType) {
    // Comes before the type test, so it applies to spells without costs too, and before
    // ReadDialog, so the costs are worked out from the areas as cleared.
    ClearSelfRowAreas(dialog);
    if (!IsCastable(spellType)) return;
    // A throwaway spell takes the dialog's values, so costs follow unsaved edits while the record
    // being edited, and its modified mark, stay as they were.
    VRK3ObjectSPEL temporary;
    temporary.ReadDialog(dialog);
    float sum = 0.0f;
    for (int row = 0; row < EffectList::SlotCount; ++row) {
        const EffectEntry& entry = temporary.GetEffects()[row];
        if (!entry.IsUsed()) continue;
        const float cost = GetEffectCost(entry);
        DialogSetFloat(dialog, EffectRow::TotalCost + row, cost);
        sum += cost;
    }
    // The sum stays a float and is rounded once, for display: rows of 1.4 and 1.4 give 2.8, shown
    // as 3, where rounding each row first would give 2.
    if (DialogIsChecked(dialog, EffectRow::AutoCalc)) DialogSetFloat(dialog, Control::SpellCost, sum, "%.0f");
}
