// The NPC dialog's record side: filling its controls from the NPC, the head
// and hair choices from the loaded body parts, reading the controls back, and
// the texts of its inventory, spell and skill lists. The dialog procedure
// decides when each runs and applies race, class, faction and sex itself.
#include "actors/VRK3ObjectNPC.h"

#include "objects/GameSettingRows.h"
#include "objects/GameSettingTable.h"
#include "objects/ObjectDialogFlags.h"
#include "objects/SkillTables.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3ObjectSPEL.h"
#include "objects/VRK3Race.h"
#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/DialogControlPresence.h"
#include "records/DialogControls.h"
#include "records/ObjectTypes.h"
#include "records/Utilities.h"
#include "records/VRK3File.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int IDEdit = 1028, NameEdit = 1060, ScriptChoice = 1226, ModelButton = 1043;
constexpr int RaceChoice = 1083, ClassChoice = 1158, FactionChoice = 1168, RankChoice = 1169;
// The attribute edits are numbered in a row: attribute i has control 1600 + i.
constexpr int FirstAttributeEdit = 1600, LevelEdit = 1063;
constexpr int HealthEdit = 1024, ManaEdit = 1178, FatigueEdit = 1179, DispositionEdit = 1005,
              ReputationEdit = 1006;
constexpr int EssentialCheck = 1180, RespawnCheck = 1216, FlagBit9Check = 1685, AutoCalcCheck = 1215;
constexpr int EncumbranceText = 1182, HeadList = 1186, HairList = 1187, FemaleCheck = 1086,
              BloodChoice = 1170;
constexpr int ItemList = 1018;
// More than a label: ReadDialog takes the button's text as the model path and must recognize this
// caption as having none.
constexpr const char* NoModelCaption = "Add Animation File";
constexpr uint32_t TagBODY = MakeTag("BODY");
// Also the image index given to an object whose type is not in the table.
constexpr int TypeCount = 23;

// The models that mean "the body of the NPC's race and sex" in the dialog.
bool IsDefaultModel(const std::string& model) {
    for (const char* name : {"base_anim.nif", "base_anim_female.nif", "base_animKnA.nif",
                             "base_animKnA.1st.nif", "heskari_swimKnA.nif"})
        if (platform::EqualsNoCase(model, name)) return true;
    return false;
}

// Clamps before narrowing: 300 held to 255 gives 255, where a plain cast to a byte would give 44.
// Negative values become 0.
template <class T> T Held(int64_t value, int64_t high) {
    return static_cast<T>(std::clamp<int64_t>(value, 0, high));
}

// The fraction is cut off: strength 47 with a multiplier of 2.5 gives 117.
int CarryLimit(const NPCData& data) {
    return static_cast<int>(static_cast<float>(data.attributes[0]) *
                            GetGameSettingFloat(GameSettingRow::EncumbranceStrMult));
}

// Compares addresses, so another record with the same ID does not count as listed.
bool IsListed(LinkList& list, const VRK3Form* spell) {
    for (LinkListNode* node = list.Head(); node; node = node->next)
        if (node->item == spell) return true;
    return false;
}

} // namespace

// Emptied first, so an NPC without a faction shows no ranks of the one before. With nothing
// selected, ReadDialog stores rank 0.
void VRK3ObjectNPC::FillRankCombo(win::HWND dialog) {
    DialogResetContent(dialog, RankChoice);
    if (!faction_) return;
    faction_->FillRankCombo(dialog, RankChoice, false);
    DialogSelectEntry(dialog, RankChoice, data_.rank);
}

void VRK3ObjectNPC::FillDialog(win::HWND dialog, bool full) {
    // Without full, the ID, name and script controls keep what they show, including text not yet
    // stored.
    if (full) {
        DialogSetText(dialog, IDEdit, GetID());
        DialogSetText(dialog, NameEdit, GetName());
        DialogSelectComboExact(dialog, ScriptChoice, GetScriptID());
    }
    DialogSetChecked(dialog, DialogControl::Persistent, IsPersistent());
    const std::string own = GetOwnModel() ? GetOwnModel() : "";
    // A default body model is shown as the caption, just as no model is; ReadDialog maps both back
    // to an empty path.
    DialogSetText(dialog, ModelButton, !own.empty() && !IsDefaultModel(own) ? own.c_str() : NoModelCaption);
    DialogSelectComboExact(dialog, RaceChoice, raceId_);
    DialogSelectComboExact(dialog, ClassChoice, classId_);
    DialogSelectComboExact(dialog, FactionChoice, factionId_);
    // Fills from faction_, not from the combo above, so the faction record must already be the
    // right one.
    FillRankCombo(dialog);
    for (int i = 0; i < NPCData::AttributeCount; ++i)
        DialogSetUnsigned(dialog, FirstAttributeEdit + i, data_.attributes[i]);
    // The skills list (1087) asks GetSkillListText for its rows when the
    // dialog procedure redraws it.
    DialogSetUnsigned(dialog, HealthEdit, data_.health);
    DialogSetUnsigned(dialog, ManaEdit, data_.mana);
    DialogSetUnsigned(dialog, FatigueEdit, data_.fatigue);
    DialogSetUnsigned(dialog, DispositionEdit, data_.disposition);
    DialogSetUnsigned(dialog, ReputationEdit, data_.reputation);
    const uint32_t flags = GetActorFlags();
    DialogSetChecked(dialog, EssentialCheck, flags & EssentialFlag);
    DialogSetChecked(dialog, RespawnCheck, flags & RespawnFlag);
    DialogSetChecked(dialog, FlagBit9Check, flags & FlagBit9);
    char text[64];
    // The carried weight is not worked out here; FillItemList replaces the question marks when it
    // shows the inventory.
    std::snprintf(text, sizeof text, "Encumbrance ???%c%d", '/', CarryLimit(data_));
    DialogSetText(dialog, EncumbranceText, text);

    // Head and hair: the race's normal skin parts of the NPC's sex.
    DialogResetContent(dialog, HeadList);
    DialogResetContent(dialog, HairList);
    if (DataHandler* store = DataHandler::Current())
        for (VRK3Object* object = store->GetObjects()->First(); object; object = ObjectList::Next(object)) {
            // The tag makes the static_cast below valid.
            if (object->GetTag() != TagBODY) continue;
            auto* part = static_cast<VRK3ObjectBODY*>(object);
            const char* race = part->GetRaceID();
            if (!race || !platform::EqualsNoCase(race, raceId_) ||
                part->GetPartType() != BodyPart::TypeSkin ||
                part->IsFemalePart() != static_cast<bool>(IsFemale()) || part->IsVampirePart())
                continue;
            if (part->GetPart() == BodyPart::Head) DialogAddEntry(dialog, HeadList, part->GetID(), 0);
            if (part->GetPart() == BodyPart::Hair) DialogAddEntry(dialog, HairList, part->GetID(), 0);
        }
    // Pairs each list with the NPC's ID buffer and its setter, so that head and hair share one
    // loop.
    const struct {
        int list;
        char* id;
        void (VRK3ObjectNPC::*set)(const char*);
    } choices[] = {{HeadList, headId_, &VRK3ObjectNPC::SetHeadId},
                   {HairList, hairId_, &VRK3ObjectNPC::SetHairId}};
    for (const auto& choice : choices) {
        const int count = DialogGetEntryCount(dialog, choice.list);
        // An NPC without a head or hair is given a random one from the list, and the choice is
        // stored in the NPC, not only shown. The count test also keeps the remainder from dividing
        // by zero; with an empty list the other branch runs.
        if (!*choice.id && count > 0) {
            const int pick = Random(0) % count;
            const std::string chosen = DialogGetEntryText(dialog, choice.list, pick);
            (this->*choice.set)(chosen.c_str());
            DialogSelectEntry(dialog, choice.list, pick);
        } else {
            DialogSelectListString(dialog, choice.list, choice.id);
        }
    }
    DialogSetChecked(dialog, FemaleCheck, IsFemale());
    DialogSelectEntry(dialog, BloodChoice, GetBloodType());
    ObjectDialogFlags::FillBlocked(this, dialog);
}

void VRK3ObjectNPC::ReadDialog(win::HWND dialog) {
    SetID(DialogGetText(dialog, IDEdit).c_str());
    const std::string model = DialogGetText(dialog, ModelButton);
    // An empty text, the caption and a default body model all store an empty path, so the NPC
    // keeps no model of its own.
    SetModel(model.empty() || platform::EqualsNoCase(model, NoModelCaption) || IsDefaultModel(model)
                 ? ""
                 : model.c_str());
    StoreName(DialogGetText(dialog, NameEdit).c_str());
    DataHandler* store = DataHandler::Current();
    const std::string script = DialogGetText(dialog, ScriptChoice);
    // No script chosen, an unknown one and a missing store all clear the NPC's script.
    SetScriptRecord(store && !script.empty() ? store->FindScript(script.c_str()) : nullptr);
    const int rank = DialogGetSelectedEntry(dialog, RankChoice);
    // No selection comes back negative and is stored as rank 0.
    data_.rank = Held<uint8_t>(rank < 0 ? 0 : rank, 255);
    data_.level = Held<uint16_t>(DialogGetUnsigned(dialog, LevelEdit), 65535);
    const int blood = DialogGetSelectedEntry(dialog, BloodChoice);
    SetBloodType(blood < 0 ? 0 : blood);
    for (int i = 0; i < NPCData::AttributeCount; ++i)
        data_.attributes[i] = Held<uint8_t>(DialogGetUnsigned(dialog, FirstAttributeEdit + i), 255);
    const struct {
        int control;
        uint32_t flag;
    } flagControls[] = {{EssentialCheck, EssentialFlag},
                        {RespawnCheck, RespawnFlag},
                        {FlagBit9Check, FlagBit9},
                        {AutoCalcCheck, AutoCalcFlag}};
    for (const auto& control : flagControls)
        // The NPC template has no box for 0x200: applying it keeps the flag.
        if (DialogHasControl(dialog, control.control))
            SetActorFlag(control.flag, DialogIsChecked(dialog, control.control));
    data_.health = Held<uint16_t>(DialogGetUnsigned(dialog, HealthEdit), 65535);
    data_.mana = Held<uint16_t>(DialogGetUnsigned(dialog, ManaEdit), 65535);
    data_.fatigue = Held<uint16_t>(DialogGetUnsigned(dialog, FatigueEdit), 65535);
    data_.disposition = Held<uint8_t>(DialogGetUnsigned(dialog, DispositionEdit), 255);
    data_.reputation = Held<uint8_t>(DialogGetUnsigned(dialog, ReputationEdit), 255);
    const int head = DialogGetSelectedEntry(dialog, HeadList);
    // Without a selection the NPC keeps its head, and likewise its hair below, whereas rank and
    // blood type fall back to 0.
    if (head >= 0) SetHeadId(DialogGetEntryText(dialog, HeadList, head).c_str());
    const int hair = DialogGetSelectedEntry(dialog, HairList);
    if (hair >= 0) SetHairId(DialogGetEntryText(dialog, HairList, hair).c_str());
    ObjectDialogFlags::ReadBlocked(this, dialog);
    SetPersistent(DialogIsChecked(dialog, DialogControl::Persistent));
    SetModified(true);
}

// Each row carries a pointer as its data: a ContainerObject on tab 0, a VRK3Form on the others.
// GetItemListText casts it back by the tab it is given, so both calls must use the same one.
void VRK3ObjectNPC::FillItemList(win::HWND dialog, int tab) {
    DialogListViewReset(dialog, ItemList);
    // Rows are shown last added first.
    std::vector<std::intptr_t> rows;
    if (tab == 0) {
        DialogListViewAddColumn(dialog, ItemList, "Count", 40, 0);
        DialogListViewAddColumn(dialog, ItemList, "Object ID", 90, 0);
        DialogListViewAddColumn(dialog, ItemList, "Type", 40, 2);
        // The rows point at the inventory's own entries, so the list must be filled again once
        // entries are added or removed.
        for (ContainerObject& entry : GetInventoryList())
            if (entry.object && !entry.object->IsDeleted())
                rows.push_back(reinterpret_cast<std::intptr_t>(&entry));
    } else {
        for (const char* title : {"Spell", "Type", "From Race", "Cast Cost", "Cast Chance"})
            DialogListViewAddColumn(dialog, ItemList, title, std::string(title) == "Spell" ? 100 : 70, 2);
        // The race's spells come first, then the NPC's own that the race does not list, so a spell
        // in both is shown once. Without a race all its own spells are shown.
        if (race_)
            for (LinkListNode* node = race_->GetSpecials().Head(); node; node = node->next)
                if (auto* spell = node->As<VRK3Form>(); spell && !spell->IsDeleted())
                    rows.push_back(reinterpret_cast<std::intptr_t>(spell));
        for (LinkListNode* node = GetSpells().GetItems().Head(); node; node = node->next) {
            auto* spell = node->As<VRK3Form>();
            if (spell && !spell->IsDeleted() && !(race_ && IsListed(race_->GetSpecials(), spell)))
                rows.push_back(reinterpret_cast<std::intptr_t>(spell));
        }
    }
    // Rows gathered as A, B, C are added as C, B, A.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        DialogListViewAddRow(dialog, ItemList, *row);
    // Completes the text FillDialog left open: the inventory's weight, rounded to a whole number,
    // beside the carry limit.
    if (tab == 0) {
        char text[64];
        std::snprintf(text, sizeof text, "Encumbrance %d%c%d",
                      static_cast<int>(std::lround(GetInventory().GetTotalWeight())), '/', CarryLimit(data_));
        DialogSetText(dialog, EncumbranceText, text);
    }
}

void VRK3ObjectNPC::GetItemListText(DialogListItemRequest& request, int tab) {
    char text[64] = {};
    if (tab == 0) {
        auto* entry = reinterpret_cast<ContainerObject*>(request.data);
        if (!entry || !entry->object) return;
        VRK3Object* object = entry->object;
        if (request.wantsImage && request.column == 1) {
            // The image follows the base object of a reference, while the text columns below read
            // the entry's object itself.
            VRK3Object* base = object->GetBaseObject() ? object->GetBaseObject() : object;
            const int index = GetObjectTypeIndex(base->GetTag());
            request.image = index < 0 ? TypeCount : index;
        }
        if (!request.wantsText) return;
        if (request.column == 0) std::snprintf(text, sizeof text, "%d", entry->count);
        if (request.column == 1) AnswerListItemText(request, object->GetID());
        if (request.column == 2) AnswerListItemText(request, GetObjectTypeName(object->GetTag()));
        if (request.column == 0) AnswerListItemText(request, text);
        return;
    }
    // The pointer was stored as a VRK3Form and has to be read back as one; only then can
    // dynamic_cast find the spell. A form of another kind gets no answer.
    auto* spell = dynamic_cast<VRK3ObjectSPEL*>(reinterpret_cast<VRK3Form*>(request.data));
    if (!spell) return;
    if (request.wantsImage && request.column == 0) request.image = 19;
    if (!request.wantsText) return;
    switch (request.column) {
    case 0:
        AnswerListItemText(request, spell->GetID());
        break;
    case 1:
        AnswerListItemText(request, GetSpellTypeName(spell->GetSpellType()));
        break;
    case 2:
        // Asks the same question FillItemList used to leave out duplicates, so a spell that came
        // from the race says yes.
        AnswerListItemText(request, race_ && IsListed(race_->GetSpecials(), spell) ? "yes" : "no");
        break;
    case 3:
        std::snprintf(text, sizeof text, "%i", spell->GetCost());
        AnswerListItemText(request, text);
        break;
    case 4: {
        // Uses the attributes and skills stored in the NPC, so a number typed into the dialog
        // counts only after it has been stored.
        CasterStats caster;
        std::copy(std::begin(data_.attributes), std::end(data_.attributes), caster.attributes);
        std::copy(std::begin(data_.skills), std::end(data_.skills), caster.skills);
        std::snprintf(text, sizeof text, "%.0f%%", static_cast<double>(spell->GetCastChance(caster, 6)));
        AnswerListItemText(request, text);
        break;
    }
    default:
        break;
    }
}

void VRK3ObjectNPC::GetSkillListText(DialogListItemRequest& request) {
    // Here the row's data is the skill's index, not a pointer; the range test protects the array
    // read below.
    if (!request.wantsText || request.data < 0 || request.data >= NPCData::SkillCount) return;
    if (request.column == 0) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", data_.skills[request.data]);
        AnswerListItemText(request, text);
    } else if (request.column == 1) {
        AnswerListItemText(request, GetSkillName(static_cast<int32_t>(request.data)));
    }
}
