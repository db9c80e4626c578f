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

void VRK3ObjectENCH::FillDialog(win::HWND dialog) {
    DialogSetText(dialog, DialogControl::ID, GetID());
    DialogSetUnsigned(dialog, Control::EnchantmentCost, cost_);
    DialogSetUnsigned(dialog, Control::Charge, charge_);
    DialogSelectEntryByData(dialog, Control::CastType, castType_);
    for (int row = 0; row < EffectList::SlotCount; ++row) {
        const EffectEntry& entry = effects_[row];
        if (entry.IsUsed()) {
            ShowRowEffect(dialog, row, entry);
            DialogSetUnsigned(dialog, EffectRow::Area + row, static_cast<std::uint32_t>(entry.area));
            DialogSetUnsigned(dialog, EffectRow::Duration + row, static_cast<std::uint32_t>(entry.duration));
            DialogSetUnsigned(dialog, EffectRow::MagnitudeMin + row,
                              static_cast<std::uint32_t>(entry.magnitudeMin));
            DialogSetUnsigned(dialog, EffectRow::MagnitudeMax + row,
                              static_cast<std::uint32_t>(entry.magnitudeMax));
        }
        UpdateEnchantEffectControls(dialog, entry.IsUsed() ? entry.effect : -1, row, castType_);
        if (entry.IsUsed()) {
            ShowRowSkillOrAttribute(dialog, row, entry);
            if (entry.range >= RangeSelf && entry.range <= RangeTarget)
                DialogSelectEntryByData(dialog, EffectRow::Range + row, entry.range);
        } else {
            DialogSelectComboString(dialog, EffectRow::Range + row, "");
        }
    }
    DialogSetChecked(dialog, EffectRow::AutoCalc, IsAutoCalc());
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
        entry.effect = static_cast<std::int16_t>(ReadRowEffect(dialog, row));
        if (!entry.IsUsed()) continue;
        ReadRowSkillOrAttribute(dialog, row, entry);
        entry.range =
            static_cast<std::int8_t>(DialogGetSelectedData(dialog, EffectRow::Range + row, entry.range));
        entry.area = static_cast<std::int32_t>(DialogGetUnsigned(dialog, EffectRow::Area + row));
        entry.duration = static_cast<std::int32_t>(DialogGetUnsigned(dialog, EffectRow::Duration + row));
        entry.magnitudeMin =
            static_cast<std::int32_t>(DialogGetUnsigned(dialog, EffectRow::MagnitudeMin + row));
        // Only the maximum is limited here (the Spellmaking dialog limits both).
        std::uint32_t maximum = DialogGetUnsigned(dialog, EffectRow::MagnitudeMax + row);
        if ((GetMagicEffectFlags(entry.effect) & EffectMagnitudeTo100) && maximum > 100) maximum = 100;
        entry.magnitudeMax = static_cast<std::int32_t>(maximum);
    }
    SetAutoCalc(DialogIsChecked(dialog, EffectRow::AutoCalc));
    ObjectDialogFlags::ReadBlocked(this, dialog);
    SetModified(true);
}

void UpdateEnchantEffectControls(win::HWND dialog, std::int32_t effect, int row, std::int32_t castType) {
    const bool constant = castType == VRK3ObjectENCH::ConstantEffect;
    if (effect != -1) {
        const std::uint32_t flags = GetMagicEffectFlags(effect);
        DialogSetFloat(dialog, EffectRow::BaseCost + row, GetEffectBaseCost(effect));
        const bool fixedMagnitude = flags & EffectNoMagnitude;
        for (int column : {EffectRow::MagnitudeMin, EffectRow::MagnitudeMax}) {
            if (fixedMagnitude) DialogSetText(dialog, column + row, "1");
            DialogEnableControl(dialog, column + row, !fixedMagnitude);
        }
        const bool fixedDuration = constant || (flags & EffectNoDuration);
        if (fixedDuration) DialogSetText(dialog, EffectRow::Duration + row, "1");
        DialogEnableControl(dialog, EffectRow::Duration + row, !fixedDuration);
    } else {
        DialogSelectComboString(dialog, EffectRow::Effect + row, "");
        DialogResetContent(dialog, EffectRow::SkillOrAttribute + row);
        DialogResetContent(dialog, EffectRow::Range + row);
        DialogSetText(dialog, EffectRow::BaseCost + row, "");
        DialogSetText(dialog, EffectRow::TotalCost + row, "");
        for (int column :
             {EffectRow::Area, EffectRow::Duration, EffectRow::MagnitudeMin, EffectRow::MagnitudeMax}) {
            DialogSetText(dialog, column + row, "0");
            DialogEnableControl(dialog, column + row, false);
        }
        DialogEnableControl(dialog, EffectRow::Range + row, false);
        DialogEnableControl(dialog, EffectRow::SkillOrAttribute + row, false);
    }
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

void UpdateEnchantCost(win::HWND dialog) {
    ClearSelfRowAreas(dialog);
    VRK3ObjectENCH temporary;
    temporary.ReadDialog(dialog);
    for (int row = 0; row < EffectList::SlotCount; ++row) {
        const EffectEntry& entry = temporary.GetEffects()[row];
        if (entry.IsUsed()) DialogSetFloat(dialog, EffectRow::TotalCost + row, GetEffectCost(entry));
    }
    if (!DialogIsChecked(dialog, EffectRow::AutoCalc)) return;
    DialogSetUnsigned(dialog, Control::EnchantmentCost, temporary.ComputeCost());
    DialogSetUnsigned(dialog, Control::Charge, temporary.ComputeCharge());
}
