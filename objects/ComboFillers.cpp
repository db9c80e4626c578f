/*
 * Fills dialog lists from two sources: name tables walked by index, and the records of the current
 * DataHandler. A filler empties its control, adds entries that carry item data and then makes a
 * selection, so a dialog reads back an index or a record instead of a list position. Without a
 * store, the record lists still get their empty entry. Record entries hold plain pointers, so a
 * list must be filled again before use once a record it shows has been destroyed.
 */
#include "objects/ComboFillers.h"

#include "objects/BipedParts.h"
#include "objects/MagicEffectTables.h"
#include "objects/SkillTables.h"
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3ObjectENCH.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/LinkList.h"
#include "records/ObjectList.h"
#include "records/VRK3File.h"

namespace {

// The body-part kind each biped slot takes, -1 for none. Parts: 0 Head,
// 1 Hair, 2 Neck, 3 Chest, 4 Groin, 5 Hand, 6 Wrist, 7 Forearm, 8 Upper Arm,
// 9 Foot, 10 Ankle, 11 Knee, 12 Upper Leg, 13 Clavicle, 14 Tail.
constexpr std::int32_t SlotParts[BodySlotCount] = {0, 1, 2, 3,  4,  4,  5,  5,  6,  6,  6,  7,  7, 8,
                                                   8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, -1, -1};
// FillBodySlotCombo passes every index below BodySlotCount to BipedParts::SlotName, so the two
// counts must agree. If slots are added, extend SlotParts as well: a missing initialiser becomes
// 0, which means Head and not none.
static_assert(BodySlotCount == BipedParts::SlotCount);

// Item data is the index given to name, not the list position. With blank the two differ by one:
// index 0 is added second, and -1 marks the blank because 0 is a real index.
void FillNames(win::HWND dialog, int id, std::int32_t count, const char* (*name)(std::int32_t), bool blank) {
    DialogResetContent(dialog, id);
    if (blank) DialogAddEntry(dialog, id, " ", -1);
    for (std::int32_t index = 0; index < count; ++index)
        DialogAddEntry(dialog, id, name(index), index);
    DialogSelectEntry(dialog, id, 0);
}

} // namespace

void FillScriptCombo(win::HWND dialog) {
    DialogResetContent(dialog, ScriptComboId);
    DialogAddEntry(dialog, ScriptComboId, "", 0);
    DataHandler* handler = DataHandler::Current();
    // A missing handler and a missing list both end here as null, which leaves the empty entry
    // alone.
    if (LinkList* scripts = handler ? handler->GetRecordList(DataHandler::Scripts) : nullptr)
        for (LinkListNode* node = scripts->Head(); node; node = node->next)
            DialogAddEntry(dialog, ScriptComboId, node->As<VRK3Form>()->GetID(),
                           reinterpret_cast<std::intptr_t>(node->item));
    DialogSelectEntry(dialog, ScriptComboId, 0);
}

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
    // Zero means no filter. The modes are compared for equality and not as bits, so a combined
    // value such as 3 matches none of them and lists every effect.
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

const char* GetBodySlotName(std::int32_t slot) {
    return BipedParts::SlotName(slot);
}

std::int32_t GetBodySlotPart(std::int32_t slot) {
    // The bounds test must come before the lookup. Several slots can share a part: 6 and 7 both
    // give 5 (Hand), while 25 and 26 give -1, just like a slot out of range.
    return slot >= 0 && slot < BodySlotCount ? SlotParts[slot] : -1;
}

void FillBodySlotCombo(win::HWND dialog, int id) {
    DialogResetContent(dialog, id);
    DialogAddEntry(dialog, id, "", -1);
    for (std::int32_t slot = 0; slot < BodySlotCount; ++slot)
        DialogAddEntry(dialog, id, BipedParts::SlotName(slot), slot);
    DialogSelectComboString(dialog, id, "");
}

void FillBodyPartList(win::HWND dialog, int id, int partType, int slot, bool female) {
    DialogResetContent(dialog, id);
    DialogAddEntry(dialog, id, "", 0);
    DataHandler* handler = DataHandler::Current();
    const std::int32_t part = GetBodySlotPart(slot);
    // A slot that takes no part has -1 here, which skips the walk through the store altogether.
    if (handler && handler->GetObjects() && part >= 0) {
        for (VRK3Object* object = handler->GetObjects()->First(); object; object = object->GetNext()) {
            // The store mixes object kinds; the cast gives null for those that are not body parts.
            // Slots that share a part offer the same entries, so 13 and 14 both list the upper
            // arms (part 8).
            auto* body = dynamic_cast<VRK3ObjectBODY*>(object);
            if (body && body->GetPartType() == partType && body->IsFemalePart() == female &&
                body->GetPart() == part)
                DialogAddEntry(dialog, id, body->GetID(), reinterpret_cast<std::intptr_t>(body));
        }
    }
    DialogSelectComboString(dialog, id, "");
}

void FillEnchantmentCombo(win::HWND dialog, unsigned castTypeMask) {
    DialogResetContent(dialog, EnchantingComboId);
    DialogAddEntry(dialog, EnchantingComboId, "", 0);
    DataHandler* handler = DataHandler::Current();
    if (handler && handler->GetObjects()) {
        constexpr std::uint32_t TagENCH = MakeTag("ENCH");
        for (VRK3Object* object = handler->GetObjects()->First(); object; object = object->GetNext()) {
            // This test is what makes the static_cast below valid, so it has to stay ahead of it.
            if (object->GetTag() != TagENCH) continue;
            const std::int32_t castType = static_cast<VRK3ObjectENCH*>(object)->GetCastType();
            // The range test keeps the shift within the four known cast types. A mask of 6 (binary
            // 0110) lets types 1 and 2 through.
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
    // Self has already been added if the effect allows it. For these cast types the list therefore
    // holds one entry or none, and it is disabled either way.
    if (castType != 0 && castType != 5) {
        DialogSelectEntry(dialog, id, 0);
        DialogEnableControl(dialog, id, false);
        return;
    }
    if (flags & EffectAllowsTouch) add(RangeTouch);
    if (flags & EffectAllowsTarget) add(RangeTarget);
    // The current range may not be listed, for instance after the row's effect has changed; the
    // first entry then takes its place.
    if (!DialogSelectEntryByData(dialog, id, range)) DialogSelectEntry(dialog, id, 0);
    DialogEnableControl(dialog, id, DialogGetEntryCount(dialog, id) >= 2);
}
