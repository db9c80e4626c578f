#include "objects/EffectRows.h"

#include "objects/ComboFillers.h"
#include "objects/MagicEffectTables.h"
#include "records/DialogControls.h"

std::int32_t ReadRowEffect(win::HWND dialog, int row) {
    return static_cast<std::int32_t>(DialogGetSelectedData(dialog, EffectRow::Effect + row, -1));
}

void ShowRowEffect(win::HWND dialog, int row, const EffectEntry& entry) {
    DialogSelectEntryByData(dialog, EffectRow::Effect + row, entry.effect);
}

void ShowRowSkillOrAttribute(win::HWND dialog, int row, const EffectEntry& entry) {
    const int combo = EffectRow::SkillOrAttribute + row;
    const std::uint32_t flags = GetMagicEffectFlags(entry.effect);
    if (flags & EffectUsesSkill)
        DialogSelectEntryByData(dialog, combo, entry.skill);
    else if (flags & EffectUsesAttribute)
        DialogSelectEntryByData(dialog, combo, entry.attribute);
    else
        DialogResetContent(dialog, combo);
}

void ReadRowSkillOrAttribute(win::HWND dialog, int row, EffectEntry& entry) {
    entry.skill = entry.attribute = -1;
    const std::uint32_t flags = GetMagicEffectFlags(entry.effect);
    const auto chosen =
        static_cast<std::int8_t>(DialogGetSelectedData(dialog, EffectRow::SkillOrAttribute + row, -1));
    if (flags & EffectUsesSkill)
        entry.skill = chosen;
    else if (flags & EffectUsesAttribute)
        entry.attribute = chosen;
}

void FillRowSkillCombo(win::HWND dialog, int row, std::int32_t effect) {
    const int combo = EffectRow::SkillOrAttribute + row;
    const std::uint32_t flags = GetMagicEffectFlags(effect);
    if (flags & EffectUsesSkill) {
        DialogEnableControl(dialog, combo, true);
        FillSkillCombo(dialog, combo);
    } else if (flags & EffectUsesAttribute) {
        DialogEnableControl(dialog, combo, true);
        FillAttributeCombo(dialog, combo);
    } else {
        DialogResetContent(dialog, combo);
        DialogEnableControl(dialog, combo, false);
    }
}

std::int32_t GetRowRange(win::HWND dialog, int row) {
    const int combo = EffectRow::Range + row;
    if (!DialogIsControlEnabled(dialog, combo)) return RangeSelf;
    return static_cast<std::int32_t>(DialogGetSelectedData(dialog, combo, RangeSelf));
}

void ClearSelfRowAreas(win::HWND dialog) {
    for (int row = 0; row < EffectList::SlotCount; ++row) {
        const int combo = EffectRow::Range + row;
        if (DialogGetSelectedEntry(dialog, combo) < 0) continue;
        if (DialogGetSelectedData(dialog, combo, -1) != RangeSelf) continue;
        DialogSetText(dialog, EffectRow::Area + row, "0");
        DialogEnableControl(dialog, EffectRow::Area + row, false);
    }
}
