/*
 * Moves effect entries between their slots and rows of dialog controls. A control's ID is its
 * column's first ID plus the row, so row 3 has its area in 1258. The effect's flags decide what a
 * row offers, and the same skill-before-attribute test is used to fill, show and read the shared
 * combo. Selection goes by item data, so a combo must be filled before an entry is shown in it.
 */
#include "objects/EffectRows.h"

#include "objects/ComboFillers.h"
#include "objects/MagicEffectTables.h"
#include "records/DialogControls.h"

#include <span>

std::int32_t ReadRowEffect(win::HWND dialog, int row) {
    return static_cast<std::int32_t>(DialogGetSelectedData(dialog, EffectRow::Effect + row, -1));
}

void ShowRowEffect(win::HWND dialog, int row, const EffectEntry& entry) {
    DialogSelectEntryByData(dialog, EffectRow::Effect + row, entry.effect);
}

// The combo must already hold the names for this effect, as FillRowSkillCombo leaves it; otherwise
// there is no matching item data to select.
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
    // Both are reset first, so the one the effect does not take ends as -1. The flags come from
    // entry.effect, which the caller must therefore have set before this call.
    entry.skill = entry.attribute = -1;
    const std::uint32_t flags = GetMagicEffectFlags(entry.effect);
    const auto chosen =
        static_cast<std::int8_t>(DialogGetSelectedData(dialog, EffectRow::SkillOrAttribute + row, -1));
    if (flags & EffectUsesSkill)
        entry.skill = chosen;
    else if (flags & EffectUsesAttribute)
        entry.attribute = chosen;
}

// Run this when a row's effect changes, before ShowRowSkillOrAttribute: it replaces the names, and
// the fill selects the first entry in place of the earlier choice.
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
    // A disabled combo counts as Self whatever it has selected.
    if (!DialogIsControlEnabled(dialog, combo)) return RangeSelf;
    return static_cast<std::int32_t>(DialogGetSelectedData(dialog, combo, RangeSelf));
}

void ClearSelfRowAreas(win::HWND dialog) {
    for (int row = 0; row < EffectList::SlotCount; ++row) {
        const int combo = EffectRow::Range + row;
        // Rows with no range selected, such as those emptied by ClearEffectRow, are left alone.
        if (DialogGetSelectedEntry(dialog, combo) < 0) continue;
        // The fallback of -1 differs from Self (0), so an entry without usable data is not taken
        // for Self.
        if (DialogGetSelectedData(dialog, combo, -1) != RangeSelf) continue;
        DialogSetText(dialog, EffectRow::Area + row, "0");
        // This step only disables. When a row's range moves away from Self, the caller has to
        // enable the area again.
        DialogEnableControl(dialog, EffectRow::Area + row, false);
    }
}

namespace {

// The comparison is unsigned, so a huge number is cut to 100 as well and cannot slip past as a
// negative value.
std::int32_t Limited(std::int32_t effect, std::uint32_t value) {
    if ((GetMagicEffectFlags(effect) & EffectMagnitudeTo100) && value > 100) return 100;
    return static_cast<std::int32_t>(value);
}

} // namespace

void ShowSpellRowNumbers(win::HWND dialog, int row, const EffectEntry& entry) {
    ShowRowEffect(dialog, row, entry);
    DialogSetUnsigned(dialog, EffectRow::Area + row, static_cast<std::uint32_t>(entry.area));
    DialogSetUnsigned(dialog, EffectRow::Duration + row, static_cast<std::uint32_t>(entry.duration));
    DialogSetUnsigned(dialog, EffectRow::MagnitudeMin + row, static_cast<std::uint32_t>(entry.magnitudeMin));
    DialogSetUnsigned(dialog, EffectRow::MagnitudeMax + row, static_cast<std::uint32_t>(entry.magnitudeMax));
}

void ShowSpellRowChoices(win::HWND dialog, int row, const EffectEntry& entry) {
    ShowRowSkillOrAttribute(dialog, row, entry);
    // A stored range outside 0 to 2 leaves the combo's present selection in place.
    if (entry.range >= RangeSelf && entry.range <= RangeTarget)
        DialogSelectEntryByData(dialog, EffectRow::Range + row, entry.range);
}

// Undoes the disabling done by ClearEffectRow once a row has an effect. Text is written only for
// fixed amounts, so a number already in an editable field survives the update.
void ShowRowAmounts(win::HWND dialog, int row, std::int32_t effect, bool fixedDuration, bool potion) {
    const std::uint32_t flags = GetMagicEffectFlags(effect);
    const bool fixedMagnitude = flags & EffectNoMagnitude;
    static constexpr int PotionColumns[] = {EffectRow::PotionMagnitude};
    static constexpr int SpellColumns[] = {EffectRow::MagnitudeMin, EffectRow::MagnitudeMax};
    const std::span<const int> magnitudes =
        potion ? std::span<const int>(PotionColumns) : std::span<const int>(SpellColumns);
    for (int column : magnitudes) {
        if (fixedMagnitude) DialogSetText(dialog, column + row, "1");
        DialogEnableControl(dialog, column + row, !fixedMagnitude);
    }
    // Either reason is enough: the caller's own or the effect's flag.
    const bool noDuration = fixedDuration || (flags & EffectNoDuration);
    if (noDuration) DialogSetText(dialog, EffectRow::Duration + row, "1");
    DialogEnableControl(dialog, EffectRow::Duration + row, !noDuration);
}

void ClearEffectRow(win::HWND dialog, int row, bool potion) {
    DialogSelectComboString(dialog, EffectRow::Effect + row, "");
    DialogResetContent(dialog, EffectRow::SkillOrAttribute + row);
    DialogSetText(dialog, EffectRow::BaseCost + row, "");
    DialogSetText(dialog, EffectRow::TotalCost + row, "");
    static constexpr int PotionColumns[] = {EffectRow::Duration, EffectRow::PotionMagnitude};
    static constexpr int SpellColumns[] = {EffectRow::Area, EffectRow::Duration, EffectRow::MagnitudeMin,
                                           EffectRow::MagnitudeMax};
    // The two kinds keep their magnitudes in different controls, so the potion flag must match the
    // dialog for the right fields to be zeroed.
    const std::span<const int> amounts =
        potion ? std::span<const int>(PotionColumns) : std::span<const int>(SpellColumns);
    for (int column : amounts) {
        DialogSetText(dialog, column + row, "0");
        DialogEnableControl(dialog, column + row, false);
    }
    // Potion rows stop here: their skill combo has been emptied above, but its enabled state is
    // not changed.
    if (potion) return;
    DialogResetContent(dialog, EffectRow::Range + row);
    DialogEnableControl(dialog, EffectRow::Range + row, false);
    DialogEnableControl(dialog, EffectRow::SkillOrAttribute + row, false);
}

// entry.effect must already hold the row's effect, because it decides both how the skill combo is
// read and whether the magnitudes are limited.
void ReadSpellRow(win::HWND dialog, int row, EffectEntry& entry, bool signedDuration, bool limitMinimum) {
    ReadRowSkillOrAttribute(dialog, row, entry);
    // The entry's own range is the fallback, so a combo with nothing selected leaves it unchanged.
    entry.range =
        static_cast<std::int8_t>(DialogGetSelectedData(dialog, EffectRow::Range + row, entry.range));
    entry.area = static_cast<std::int32_t>(DialogGetUnsigned(dialog, EffectRow::Area + row));
    entry.duration = signedDuration
                         ? DialogGetInt(dialog, EffectRow::Duration + row)
                         : static_cast<std::int32_t>(DialogGetUnsigned(dialog, EffectRow::Duration + row));
    const std::uint32_t minimum = DialogGetUnsigned(dialog, EffectRow::MagnitudeMin + row);
    // For an effect limited to 100, a typed minimum of 150 is stored as 100 with limitMinimum and
    // as 150 without it. The maximum is limited in both cases.
    entry.magnitudeMin = limitMinimum ? Limited(entry.effect, minimum) : static_cast<std::int32_t>(minimum);
    entry.magnitudeMax = Limited(entry.effect, DialogGetUnsigned(dialog, EffectRow::MagnitudeMax + row));
}
