// The record side of the Alchemy dialog: filling it from a potion, reading it
// back, and keeping each effect row and the potion value in line with the
// row's effect.
#include "objects/EffectRows.h"
#include "objects/GameSettingRows.h"
#include "objects/GameSettingTable.h"
#include "objects/MagicEffectTables.h"
#include "objects/ObjectDialogFlags.h"
#include "objects/SpellDialog.h"
#include "objects/VRK3ObjectALCH.h"
#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"

#include <string>

namespace {

namespace Control {
constexpr int PotionValue = 1084;
} // namespace Control

constexpr const char* NoModel = "Add Art File";
constexpr const char* NoIcon = "Inventory Image";

// Keeps the text shown for a missing path from being stored as a path: FillDialog puts the
// placeholder in, and this turns it back into an empty text, whatever its case. Both directions
// must use the same constant.
std::string Unless(const std::string& text, const char* placeholder) {
    return platform::EqualsNoCase(text, placeholder) ? std::string() : text;
}

} // namespace

void VRK3ObjectALCH::FillDialog(win::HWND dialog) {
    DialogSetText(dialog, DialogControl::ID, GetID());
    DialogSetText(dialog, DialogControl::Name, GetName());
    DialogSelectComboString(dialog, DialogControl::Script, script_.GetScriptID());
    DialogSetText(dialog, DialogControl::InventoryImage, icon_ ? icon_ : NoIcon);
    DialogSetText(dialog, DialogControl::ArtFile, model_ ? model_ : NoModel);
    DialogSetUnsigned(dialog, Control::PotionValue, value_);
    DialogSetFloat(dialog, DialogControl::Weight, weight_);
    for (int row = 0; row < EffectList::SlotCount; ++row) {
        const EffectEntry& entry = effects_[row];
        if (entry.IsUsed()) {
            ShowRowEffect(dialog, row, entry);
            DialogSetUnsigned(dialog, EffectRow::Duration + row, static_cast<std::uint32_t>(entry.duration));
            DialogSetUnsigned(dialog, EffectRow::PotionMagnitude + row,
                              static_cast<std::uint32_t>(entry.magnitudeMax));
        }
        // Called for unused rows too, with -1, so that they are cleared. It also fills the row's
        // skill combo, which is why the skill or attribute is shown only afterwards.
        UpdatePotionEffectControls(dialog, entry.IsUsed() ? entry.effect : -1, row);
        if (entry.IsUsed()) ShowRowSkillOrAttribute(dialog, row, entry);
    }
    DialogSetChecked(dialog, EffectRow::AutoCalc, IsAutoCalc());
    // With auto-calculation on, UpdateCost supplies the value, so the field is closed to typing.
    DialogEnableControl(dialog, Control::PotionValue, !IsAutoCalc());
    ObjectDialogFlags::Fill(this, dialog);
}

void VRK3ObjectALCH::ReadDialog(win::HWND dialog) {
    SetID(DialogGetText(dialog, DialogControl::ID).c_str());
    SetName(DialogGetText(dialog, DialogControl::Name).c_str());
    SetModel(Unless(DialogGetText(dialog, DialogControl::ArtFile), NoModel).c_str());
    const std::string script = DialogGetText(dialog, DialogControl::Script);
    DataHandler* handler = DataHandler::Current();
    // An empty script field, or no current store, passes null instead of attempting a lookup.
    SetScriptRecord(handler && !script.empty() ? handler->FindScript(script.c_str()) : nullptr);
    SetIcon(Unless(DialogGetText(dialog, DialogControl::InventoryImage), NoIcon).c_str());
    value_ = static_cast<std::uint16_t>(DialogGetUnsigned(dialog, Control::PotionValue));
    weight_ = DialogGetFloat(dialog, DialogControl::Weight);
    for (int row = 0; row < EffectList::SlotCount; ++row) {
        EffectEntry& entry = effects_[row];
        // Stored before IsUsed is asked, so the steps below judge the effect now chosen in the row
        // and not the previous one.
        entry.effect = static_cast<std::int16_t>(ReadRowEffect(dialog, row));
        if (entry.IsUsed()) ReadRowSkillOrAttribute(dialog, row, entry);
        entry.duration = static_cast<std::int32_t>(DialogGetUnsigned(dialog, EffectRow::Duration + row));
        std::uint32_t magnitude = DialogGetUnsigned(dialog, EffectRow::PotionMagnitude + row);
        // Effects carrying this flag are capped, so an entered 150 becomes 100 while 80 stays. The
        // IsUsed test comes first so that flags are looked up only for a row that has an effect.
        if (entry.IsUsed() && (GetMagicEffectFlags(entry.effect) & EffectMagnitudeTo100) && magnitude > 100)
            magnitude = 100;
        // A potion row has a single magnitude field, so both ends of the range get the same
        // number; FillDialog shows the maximum.
        entry.magnitudeMax = entry.magnitudeMin = static_cast<std::int32_t>(magnitude);
    }
    SetAutoCalc(DialogIsChecked(dialog, EffectRow::AutoCalc));
    ObjectDialogFlags::Read(this, dialog);
    SetModified(true);
}

// An effect of -1 means an empty row. The combo is refilled in both cases, so it follows the row's
// effect when that is removed as well as when it changes.
void UpdatePotionEffectControls(win::HWND dialog, std::int32_t effect, int row) {
    if (effect != -1) {
        DialogSetFloat(dialog, EffectRow::BaseCost + row, GetEffectBaseCost(effect));
        ShowRowAmounts(dialog, row, effect, false, true);
    } else {
        ClearEffectRow(dialog, row, true);
    }
    FillRowSkillCombo(dialog, row, effect);
}

// Mixes two sources: the effect comes from the record, while duration and magnitude come from the
// dialog as typed. A newly chosen effect must therefore be in effects_ before this is called, or
// the row is priced by the old one.
void VRK3ObjectALCH::UpdateCost(win::HWND dialog) {
    const float alchemyMod = static_cast<float>(GetGameSettingInt(GameSettingRow::AlchemyMod));
    float sum = 0.0f;
    for (int row = 0; row < EffectList::SlotCount; ++row) {
        const EffectEntry& slot = effects_[row];
        if (!slot.IsUsed()) continue;
        // The typed duration goes into a copy, so recalculating leaves the record's own entry
        // unchanged until ReadDialog.
        EffectEntry shown = slot;
        shown.duration = static_cast<std::int32_t>(DialogGetUnsigned(dialog, EffectRow::Duration + row));
        const float magnitude =
            static_cast<float>(DialogGetUnsigned(dialog, EffectRow::PotionMagnitude + row));
        const float base = GetEffectBaseCost(slot.effect);
        // With base 2, magnitude 10, cost duration 5 and a modifier of 2, this gives (10 + 0.1) *
        // 2 = 20.2.
        const float cost = (base * 0.1f * magnitude * GetCostDuration(shown) + base * 0.05f) * alchemyMod;
        DialogSetFloat(dialog, EffectRow::TotalCost + row, cost);
        sum += cost;
    }
    // Row totals are shown either way; the potion value is replaced only under auto-calculation.
    // It is written without decimals, 20.2 as 20, and value_ itself is not touched here.
    if (DialogIsChecked(dialog, EffectRow::AutoCalc))
        DialogSetFloat(dialog, Control::PotionValue, sum, "%.0f");
}
