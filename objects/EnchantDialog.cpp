// The record side of the Enchanting dialog: filling it from an enchantment,
// reading it back, and keeping each effect row, the cost and the charge in
// line with the row's effect and the cast type.
#include "objects/ComboFillers.h"
#include "objects/EffectRows.h"
#include "objects/MagicEffectTables.h"
#include "objects/ObjectDialogFlags.h"
#include "objects/SpellDialog.h"
#include "objects/VRK3ObjectENCH.h"
#include "records/DialogControls.h"

namespace {

namespace Control {
constexpr int EnchantmentCost = 1374;
constexpr int Charge = 1085;
constexpr int CastType = 1081;
} // namespace Control

} // namespace

// Each row takes three steps in a fixed order: its numbers, the controls that depend on its
// effect, then its choices. An empty row passes -1 as its effect, which clears the row.
void VRK3ObjectENCH::FillDialog(win::HWND dialog) {
    DialogSetText(dialog, DialogControl::ID, GetID());
    DialogSetUnsigned(dialog, Control::EnchantmentCost, cost_);
    DialogSetUnsigned(dialog, Control::Charge, charge_);
    DialogSelectEntryByData(dialog, Control::CastType, castType_);
    for (int row = 0; row < EffectList::SlotCount; ++row) {
        const EffectEntry& entry = effects_[row];
        // The numbers must be in the controls first: UpdateEnchantEffectControls calls
        // UpdateEnchantCost, which reads the dialog back to work out the costs.
        if (entry.IsUsed()) ShowSpellRowNumbers(dialog, row, entry);
        UpdateEnchantEffectControls(dialog, entry.IsUsed() ? entry.effect : -1, row, castType_);
        // The update above refills the skill and range boxes, so the entry's own choices are
        // selected only now.
        if (entry.IsUsed())
            ShowSpellRowChoices(dialog, row, entry);
        else
            DialogSelectComboString(dialog, EffectRow::Range + row, "");
    }
    DialogSetChecked(dialog, EffectRow::AutoCalc, IsAutoCalc());
    // Both numbers can be typed only when they are not computed and the cast type is not a
    // constant effect.
    const bool editable = !IsAutoCalc() && castType_ != ConstantEffect;
    DialogEnableControl(dialog, Control::EnchantmentCost, editable);
    DialogEnableControl(dialog, Control::Charge, editable);
    ObjectDialogFlags::FillBlocked(this, dialog);
}

void VRK3ObjectENCH::ReadDialog(win::HWND dialog) {
    SetID(DialogGetText(dialog, DialogControl::ID).c_str());
    castType_ = static_cast<std::int8_t>(DialogGetSelectedData(dialog, Control::CastType, castType_));
    cost_ = static_cast<std::uint16_t>(DialogGetUnsigned(dialog, Control::EnchantmentCost));
    charge_ = static_cast<std::uint16_t>(DialogGetUnsigned(dialog, Control::Charge));
    for (int row = 0; row < EffectList::SlotCount; ++row) {
        EffectEntry& entry = effects_[row];
        // The effect is taken before IsUsed is asked, so the answer concerns the row as the dialog
        // shows it. A row left empty keeps its other old values in the entry.
        entry.effect = static_cast<std::int16_t>(ReadRowEffect(dialog, row));
        // Only the maximum is limited here (the Spellmaking dialog limits both).
        if (entry.IsUsed()) ReadSpellRow(dialog, row, entry, false, false);
    }
    SetAutoCalc(DialogIsChecked(dialog, EffectRow::AutoCalc));
    ObjectDialogFlags::ReadBlocked(this, dialog);
    SetModified(true);
}

void UpdateEnchantEffectControls(win::HWND dialog, std::int32_t effect, int row, std::int32_t castType) {
    const bool constant = castType == VRK3ObjectENCH::ConstantEffect;
    if (effect != -1) {
        DialogSetFloat(dialog, EffectRow::BaseCost + row, GetEffectBaseCost(effect));
        ShowRowAmounts(dialog, row, effect, constant, false);
    } else {
        ClearEffectRow(dialog, row, false);
    }
    // Runs for an emptied row too, since losing an effect changes the computed cost; the steps
    // after it need a real effect.
    UpdateEnchantCost(dialog);
    if (effect == -1) return;
    if (constant) {
        for (int column : {EffectRow::Duration, EffectRow::Area, EffectRow::Range})
            DialogEnableControl(dialog, column + row, false);
    } else {
        DialogEnableControl(dialog, EffectRow::Area + row, true);
    }
    FillRowSkillCombo(dialog, row, effect);
    FillRangeCombo(dialog, EffectRow::Range + row, effect, constant ? 1 : 0, GetRowRange(dialog, row));
}

// Works on a temporary enchantment read from the dialog, so the costs follow what is on screen
// while the edited record, its modified mark included, stays untouched.
void UpdateEnchantCost(win::HWND dialog) {
    // Comes before the read so that the temporary sees the areas already cleared.
    ClearSelfRowAreas(dialog);
    VRK3ObjectENCH temporary;
    temporary.ReadDialog(dialog);
    for (int row = 0; row < EffectList::SlotCount; ++row) {
        const EffectEntry& entry = temporary.GetEffects()[row];
        if (entry.IsUsed()) DialogSetFloat(dialog, EffectRow::TotalCost + row, GetEffectCost(entry));
    }
    // The row totals above are shown in either mode; the overall cost and charge are replaced only
    // under auto-calculation, so typed numbers stay.
    if (!DialogIsChecked(dialog, EffectRow::AutoCalc)) return;
    DialogSetUnsigned(dialog, Control::EnchantmentCost, temporary.ComputeCost());
    DialogSetUnsigned(dialog, Control::Charge, temporary.ComputeCharge());
}
