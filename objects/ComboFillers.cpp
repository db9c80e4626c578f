#include "objects/ComboFillers.h"

#include "objects/MagicEffectTables.h"
#include "objects/SkillTables.h"
#include "objects/VRK3ObjectENCH.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/ObjectList.h"
#include "records/VRK3File.h"

namespace {

void FillNames(win::HWND dialog, int id, std::int32_t count, const char* (*name)(std::int32_t), bool blank) {
    DialogResetContent(dialog, id);
    if (blank) DialogAddEntry(dialog, id, " ", -1);
    for (std::int32_t index = 0; index < count; ++index)
        DialogAddEntry(dialog, id, name(index), index);
    DialogSelectEntry(dialog, id, 0);
}

} // namespace

void FillSkillCombo(win::HWND dialog, int id) {
    FillNames(dialog, id, SkillCount, &GetSkillName, false);
}

void FillSkillComboWithBlank(win::HWND dialog, int id) {
    FillNames(dialog, id, SkillCount, &GetSkillName, true);
}

void FillAttributeCombo(win::HWND dialog, int id) {
    FillNames(dialog, id, AttributeCount, &GetAttributeName, false);
}

void FillMagicEffectCombo(win::HWND dialog, int id, int mode) {
    std::uint32_t required = 0;
    if (mode == EffectComboSelf) required = EffectAllowsSelf;
    if (mode == EffectComboTouch) required = EffectAllowsTouch;
    if (mode == EffectComboTarget) required = EffectAllowsTarget;
    DialogResetContent(dialog, id);
    DialogAddEntry(dialog, id, "", -1);
    for (std::int32_t index = 0; index < MagicEffectCount; ++index)
        if (!required || (MagicEffectFlags[index] & required))
            DialogAddEntry(dialog, id, GetMagicEffectName(index), index);
    DialogSelectComboString(dialog, id, "");
}

void FillEnchantmentCombo(win::HWND dialog, unsigned castTypeMask) {
    DialogResetContent(dialog, EnchantingComboId);
    DialogAddEntry(dialog, EnchantingComboId, "", 0);
    DataHandler* handler = DataHandler::Current();
    if (handler && handler->GetObjects()) {
        constexpr std::uint32_t TagENCH = MakeTag("ENCH");
        for (VRK3Object* object = handler->GetObjects()->First(); object; object = object->GetNext()) {
            if (object->GetTag() != TagENCH) continue;
            const std::int32_t castType = static_cast<VRK3ObjectENCH*>(object)->GetCastType();
            if (castType >= 0 && castType <= 3 && (castTypeMask & (1u << castType)))
                DialogAddEntry(dialog, EnchantingComboId, object->GetID(),
                               reinterpret_cast<std::intptr_t>(object));
        }
    }
    DialogSelectEntry(dialog, EnchantingComboId, 0);
}

void FillRangeCombo(win::HWND dialog, int id, std::int32_t effect, std::int32_t castType,
                    std::int32_t range) {
    const std::uint32_t flags = GetMagicEffectFlags(effect);
    DialogResetContent(dialog, id);
    const auto add = [&](std::int32_t value) { DialogAddEntry(dialog, id, GetRangeName(value), value); };
    if (flags & EffectAllowsSelf) add(RangeSelf);
    if (castType != 0 && castType != 5) {
        DialogSelectEntry(dialog, id, 0);
        DialogEnableControl(dialog, id, false);
        return;
    }
    if (flags & EffectAllowsTouch) add(RangeTouch);
    if (flags & EffectAllowsTarget) add(RangeTarget);
    if (!DialogSelectEntryByData(dialog, id, range)) DialogSelectEntry(dialog, id, 0);
    DialogEnableControl(dialog, id, DialogGetEntryCount(dialog, id) >= 2);
}
