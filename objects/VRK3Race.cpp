/*
 * Keeps a race's data, its list of special spells and its table of default body parts, and
 * connects them with the file, the store and the race dialog. Load reads the record, after which
 * ResolveSpells turns the spell list into objects and counts a use for each. BuildRaceBodyParts is
 * a separate pass over the store's objects that fills the table GetBodyPart reads. An edit goes
 * through ApplyDialog, which reads the dialog into a temporary race, compares it with this one and
 * copies it over only when something differs, keeping the spells' use counts in step.
 */
#include "objects/VRK3Race.h"
#include "objects/RecordData.h"

#include "objects/SkillTables.h"
#include "objects/VRK3ObjectBODY.h"
#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/EditorHooks.h"
#include "records/LinkList.h"
#include "records/ObjectList.h"
#include "records/ObjectListPick.h"
#include "records/ParallelWork.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t TagRACE = MakeTag("RACE");
constexpr uint32_t TagBODY = MakeTag("BODY");
constexpr uint32_t TagRADT = MakeTag("RADT");
constexpr uint32_t TagNPCS = MakeTag("NPCS");

// The controls of the race template.
namespace RaceControl {
constexpr int Name = 1000;
constexpr int Playable = 1010;
constexpr int Beast = 1011;
constexpr int BonusSkill = 1125; // to 1131
constexpr int Bonus = 1032;      // to 1038
constexpr int MaleHeight = 1133;
constexpr int FemaleHeight = 1134;
constexpr int Description = 1138;
constexpr int FemaleWeight = 1479;
constexpr int MaleWeight = 1491;
constexpr int MaleAttribute = 1608;   // to 1615
constexpr int FemaleAttribute = 1616; // to 1623
constexpr int ID = 1083;
constexpr int Specials = 1485;
} // namespace RaceControl

// The image the specials list shows beside a spell.
constexpr int SpellImage = 19;

// A list that is not resolved gives no visits at all, so callers need no check of their own. The
// next node is read after the visit, so a visitor must not remove the current spell from the list.
template <class Visit> void ForEachSpell(SpellList& list, Visit visit) {
    if (!list.IsResolved()) return;
    for (LinkListNode* node = list.GetItems().Head(); node; node = node->next)
        if (auto* spell = node->As<VRK3Object>()) visit(spell);
}

// Guards each index into bodyParts_. Sex is 0 for male and 1 for female; kind is 0 for normal and
// 1 for vampire.
bool InTable(int sex, int kind, int part) {
    return sex >= 0 && sex < VRK3Race::SexCount && kind >= 0 && kind < VRK3Race::KindCount && part >= 0 &&
           part < VRK3Race::PartCount;
}

void SetFlag(uint32_t& flags, uint32_t flag, bool on) {
    flags = on ? flags | flag : flags & ~flag;
}

} // namespace

VRK3Race::VRK3Race() {
    SetTag(TagRACE);
}

VRK3Race::~VRK3Race() = default;

void VRK3Race::SetName(const char* name) {
    if (!name) return;
    SetNameField(name);
    SetModified(true);
}

float VRK3Race::GetHeight(int sex) const {
    // A sex other than 0 or 1 gets the neutral factor 1.0 and never reaches past the two-entry
    // array.
    return sex == 0 || sex == 1 ? data_.height[sex] : 1.0f;
}

float VRK3Race::GetWeight(int sex) const {
    return sex == 0 || sex == 1 ? data_.weight[sex] : 1.0f;
}

bool VRK3Race::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagRACE) return false;
    SetFlags(file->GetFormFlags());
    do {
        // In a do-while loop, continue jumps to the condition, so NextChunk still runs and the
        // loop moves on.
        if (ReadSharedSubrecord(file)) continue;
        switch (file->GetChunkTag()) {
        case TagRADT:
            // Save writes data_ back as one block of the same size, so the memory layout of
            // RaceData is also its file layout and must not be rearranged.
            RecordData::ReadBlockOver(file, &data_, sizeof data_);
            break;
        case TagNPCS:
            specials_.ReadNPCS(file);
            break;
        default:
            break;
        }
    } while (file->NextChunk());
    return true;
}

bool VRK3Race::Save(VRK3File* file) {
    if (!file) return false;
    WriteNames(file);
    file->WriteChunk(TagRADT, &data_, sizeof data_);
    // A list that is not resolved is not written, so ResolveSpells has to come before a save that
    // should keep the spells.
    if (specials_.IsResolved()) specials_.Save(file);
    WriteDescription(file);
    file->CloseForm();
    return true;
}

void VRK3Race::AddSpell(VRK3Form* spell) {
    if (specials_.AddObject(spell)) SetModified(true);
}

void VRK3Race::ResolveSpells(DataHandler* store) {
    // Connecting spells is not an edit, so the modified flag is put back to what it was before.
    const bool modified = IsModified();
    // A race's own use count is 0, so the list counts no uses itself.
    specials_.Resolve(store, this);
    // Each call adds one use per spell in the list, even for spells counted before, so the uses
    // must be counted once per race. ApplyDialog keeps the counts right from then on.
    ForEachSpell(specials_, [](VRK3Object* spell) { spell->IncrementUseCount(); });
    SetModified(modified);
}

// ---------------------------------------------------------------------------
// Default body parts

void VRK3Race::ClearBodyParts() {
    // Only the pointers are cleared; the body part records themselves are not freed here.
    std::memset(bodyParts_, 0, sizeof bodyParts_);
}

// Falls back step by step: the exact place, then the normal part of the same sex, then the normal
// male part. A female vampire part is looked for at [1][1], [1][0] and [0][0]. The result is still
// null when all three are empty.
VRK3ObjectBODY* VRK3Race::GetBodyPart(int sex, int kind, int part) const {
    if (!InTable(sex, kind, part)) return nullptr;
    if (VRK3ObjectBODY* found = bodyParts_[sex][kind][part]) return found;
    if (VRK3ObjectBODY* normal = bodyParts_[sex][0][part]) return normal;
    return bodyParts_[0][0][part];
}

void VRK3Race::SetBodyPart(int sex, int kind, int part, VRK3ObjectBODY* record) {
    if (!InTable(sex, kind, part)) return;
    VRK3ObjectBODY*& entry = bodyParts_[sex][kind][part];
    // The warning is only for a skin part that displaces another. Heads and hair may share a place
    // without one, and clearing a place with null says nothing.
    if (record && record->GetPartType() == BodyPart::TypeSkin && entry && part != BodyPart::Head &&
        part != BodyPart::Hair)
        ReportWarning(
            "Race \"%s\" already has a default body part for the %s, %s (%s).\r\nThe first part was "
            "\"%s\" the new part is \"%s\".\r\nThe new part will be used if you continue.\r\n",
            id_, sex ? "Female" : "Male", BodyPart::PartName(part), BodyPart::KindName(kind), entry->GetID(),
            record->GetID());
    // The newest part wins whether or not there was a warning, so the order of the calls decides
    // which part a race ends up with.
    entry = record;
}

void BuildRaceBodyParts(DataHandler* handler) {
    if (!handler) return;
    LinkList* races = handler->GetRecordList(DataHandler::Races);
    // Every race is emptied before any part is assigned. Otherwise a second build would find the
    // entries of the first, warn about each as a duplicate, and keep parts that have since been
    // deleted.
    for (LinkListNode* node = races->Head(); node; node = node->next)
        if (auto* race = node->As<VRK3Race>(); race && race->GetTag() == TagRACE) race->ClearBodyParts();
    // Finding the skin parts looks at every object. It reads only their tags,
    // flags, part data and IDs, which nothing changes while this runs, and
    // writes nothing but its own list, so it may run on threads. The races
    // take the parts in list order below, which keeps the last part of a
    // place and the warnings as one walk of the list has them.
    // Only body parts are picked: the runs of other kinds are passed over.
    const std::vector<VRK3ObjectBODY*> skins = PickFromList<VRK3ObjectBODY>(
        *handler->GetObjects(), handler->GetObjectKindRuns(), WorkThreadsFor(handler->GetLoadThreads()),
        [](const VRK3Object* object) { return object->GetTag() == TagBODY; },
        [](VRK3Object* object) {
            // Null means the object is not picked. The tag is tested before the cast, and deleted
            // parts are dropped here so that they never reach a race.
            if (object->GetTag() != TagBODY || object->IsDeleted())
                return static_cast<VRK3ObjectBODY*>(nullptr);
            auto* part = static_cast<VRK3ObjectBODY*>(object);
            // Parts with \".1st\" in their ID are left out, so they cannot take the place of the
            // regular part. The match is case-sensitive and may fall anywhere in the ID.
            const bool skin =
                part->GetPartType() == BodyPart::TypeSkin && !std::strstr(part->GetID(), ".1st");
            return skin ? part : nullptr;
        });
    for (VRK3ObjectBODY* part : skins) {
        for (LinkListNode* node = races->Head(); node; node = node->next) {
            auto* race = node->As<VRK3Race>();
            // The race is found by ID without regard to case. A part that names no known race is
            // passed over silently.
            if (!race || race->GetTag() != TagRACE ||
                !platform::EqualsNoCase(race->GetRecordID(), part->GetRaceID()))
                continue;
            race->SetBodyPart(part->IsFemalePart() ? 1 : 0, part->IsVampirePart() ? 1 : 0, part->GetPart(),
                              part);
            // The first race that matches takes the part, and the search ends there.
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// The dialog

void VRK3Race::FillDialog(win::HWND dialog) {
    DialogSetText(dialog, RaceControl::Name, name_);
    for (int row = 0; row < RaceData::BonusCount; ++row) {
        const RaceData::SkillBonus& bonus = data_.bonuses[row];
        const int combo = RaceControl::BonusSkill + row;
        const int edit = RaceControl::Bonus + row;
        // Skill -1 marks an unused row. It is shown as entry 0 with an empty bonus, which
        // ReadDialog turns back into -1 and 0.
        if (bonus.skill == -1) {
            DialogSelectEntry(dialog, combo, 0);
            DialogSetText(dialog, edit, "");
            continue;
        }
        const char* name = GetSkillName(bonus.skill);
        const int entry = *name ? DialogFindEntry(dialog, combo, name) : -1;
        // A skill without a name, or one the combo does not list, leaves both controls of its row
        // untouched.
        if (entry < 0) continue;
        DialogSelectEntry(dialog, combo, entry);
        DialogSetUnsigned(dialog, edit, static_cast<uint32_t>(bonus.bonus));
    }
    for (int attribute = 0; attribute < RaceData::AttributeCount; ++attribute) {
        DialogSetUnsigned(dialog, RaceControl::MaleAttribute + attribute,
                          static_cast<uint32_t>(data_.attributes[attribute].male));
        DialogSetUnsigned(dialog, RaceControl::FemaleAttribute + attribute,
                          static_cast<uint32_t>(data_.attributes[attribute].female));
    }
    DialogSetFloat(dialog, RaceControl::MaleHeight, data_.height[0]);
    DialogSetFloat(dialog, RaceControl::MaleWeight, data_.weight[0]);
    DialogSetFloat(dialog, RaceControl::FemaleHeight, data_.height[1]);
    DialogSetFloat(dialog, RaceControl::FemaleWeight, data_.weight[1]);
    DialogSetChecked(dialog, RaceControl::Playable, data_.flags & RaceData::Playable);
    DialogSetChecked(dialog, RaceControl::Beast, data_.flags & RaceData::Beast);
    DialogSetText(dialog, RaceControl::Description, description_.c_str());
}

void VRK3Race::FillSpecialsList(win::HWND dialog) {
    DialogListViewReset(dialog, RaceControl::Specials);
    DialogListViewAddColumn(dialog, RaceControl::Specials, "Spell", 170);
    DialogListViewAddColumn(dialog, RaceControl::Specials, "Type", 70);
    // Each row carries the spell's pointer as its data. RaceSpecialsGetDispInfo uses it to supply
    // the texts, and ReadDialog to rebuild the list, so the spells must outlive the rows.
    ForEachSpell(specials_, [dialog](VRK3Object* spell) {
        if (!spell->IsDeleted())
            DialogListViewAddRow(dialog, RaceControl::Specials, reinterpret_cast<intptr_t>(spell));
    });
}

// Answers the list's request for one cell when it is needed: column 0 gives the ID and the image,
// column 1 the type name. Text and image are asked for separately, so each is answered only when
// wanted.
void RaceSpecialsGetDispInfo(DialogListItemRequest& request) {
    auto* spell = reinterpret_cast<VRK3Object*>(request.data);
    if (!spell) return;
    if (request.column == 0) {
        if (request.wantsText) AnswerListItemText(request, spell->GetID());
        if (request.wantsImage) request.image = SpellImage;
    } else if (request.column == 1 && request.wantsText) {
        AnswerListItemText(request, spell->GetTypeName());
    }
}

void VRK3Race::ReadDialog(win::HWND dialog) {
    SetName(DialogGetText(dialog, RaceControl::Name).c_str());
    for (int row = 0; row < RaceData::BonusCount; ++row) {
        RaceData::SkillBonus& bonus = data_.bonuses[row];
        // The row starts out unused and stays so unless a skill is recognised below, so an old
        // bonus cannot linger beside a cleared skill.
        bonus = {-1, 0};
        const int combo = RaceControl::BonusSkill + row;
        const int selection = DialogGetSelectedEntry(dialog, combo);
        // Entry 0 is the blank one and a negative number means no selection; both leave the row
        // unused.
        if (selection <= 0) continue;
        const std::string text = DialogGetEntryText(dialog, combo, selection);
        // The skill number is found by comparing the entry's text with the skill names, not from
        // its position, so the combo may list skills in any order.
        for (int skill = 0; skill < SkillCount; ++skill) {
            if (!SameText(text.c_str(), GetSkillName(skill))) continue;
            bonus.skill = skill;
            bonus.bonus = static_cast<int32_t>(DialogGetUnsigned(dialog, RaceControl::Bonus + row));
            break;
        }
    }
    for (int attribute = 0; attribute < RaceData::AttributeCount; ++attribute) {
        data_.attributes[attribute].male =
            static_cast<int32_t>(DialogGetUnsigned(dialog, RaceControl::MaleAttribute + attribute));
        data_.attributes[attribute].female =
            static_cast<int32_t>(DialogGetUnsigned(dialog, RaceControl::FemaleAttribute + attribute));
    }
    data_.weight[0] = DialogGetFloat(dialog, RaceControl::MaleWeight);
    data_.height[0] = DialogGetFloat(dialog, RaceControl::MaleHeight);
    data_.weight[1] = DialogGetFloat(dialog, RaceControl::FemaleWeight);
    data_.height[1] = DialogGetFloat(dialog, RaceControl::FemaleHeight);
    SetFlag(data_.flags, RaceData::Playable, DialogIsChecked(dialog, RaceControl::Playable));
    SetFlag(data_.flags, RaceData::Beast, DialogIsChecked(dialog, RaceControl::Beast));
    // The list is built from the rows as they stand, so spells added to or removed from the
    // control are taken over. No use counts change here; ApplyDialog sees to that.
    SpellList shown;
    const int rows = DialogGetEntryCount(dialog, RaceControl::Specials);
    for (int row = 0; row < rows; ++row)
        shown.AddObject(reinterpret_cast<VRK3Form*>(DialogGetEntryData(dialog, RaceControl::Specials, row)));
    specials_.Copy(shown);
    SetDescription(DialogGetText(dialog, RaceControl::Description, DialogControl::WholeText).c_str());
    SetModified(true);
}

bool VRK3Race::IsDifferent(VRK3Race* other) {
    // A race already marked modified counts as different even when every value matches, so
    // ApplyDialog then copies the dialog in any case.
    if (IsModified() || !other) return true;
    if (!HasNameOf(other)) return true;
    const RaceData& theirs = other->data_;
    for (int row = 0; row < RaceData::BonusCount; ++row)
        if (data_.bonuses[row].skill != theirs.bonuses[row].skill ||
            data_.bonuses[row].bonus != theirs.bonuses[row].bonus)
            return true;
    for (int attribute = 0; attribute < RaceData::AttributeCount; ++attribute)
        if (data_.attributes[attribute].male != theirs.attributes[attribute].male ||
            data_.attributes[attribute].female != theirs.attributes[attribute].female)
            return true;
    for (int sex = 0; sex < SexCount; ++sex)
        if (data_.height[sex] != theirs.height[sex] || data_.weight[sex] != theirs.weight[sex]) return true;
    if (data_.flags != theirs.flags) return true;
    // The counts are compared first because the loop below looks one way only. Spells A and B are
    // all found in A, B and C, so without this test an added spell would go unnoticed.
    if (specials_.Count() != other->specials_.Count()) return true;
    bool missing = false;
    ForEachSpell(specials_,
                 [&](VRK3Object* spell) { missing = missing || !other->specials_.Contains(spell); });
    if (missing) return true;
    return !HasDescriptionOf(*other);
}

// Takes over everything the dialog edits but leaves the body part table alone, since
// BuildRaceBodyParts fills that. Use counts are not adjusted here, so a caller that replaces a
// counted list must do it around the call.
void VRK3Race::CopyFrom(VRK3Race* other) {
    if (!other || other == this) return;
    SetNameField(other->GetID());
    std::memcpy(data_.bonuses, other->data_.bonuses, sizeof data_.bonuses);
    std::memcpy(data_.attributes, other->data_.attributes, sizeof data_.attributes);
    for (int sex = 0; sex < SexCount; ++sex) {
        data_.height[sex] = other->GetHeight(sex);
        data_.weight[sex] = other->GetWeight(sex);
    }
    data_.flags = other->data_.flags;
    specials_.Copy(other->specials_);
    description_ = other->description_;
    RecordData::MarkModifiedUnlessLoading(this);
}

bool VRK3Race::ApplyDialog(win::HWND dialog) {
    // The dialog is read into a temporary race, so this one stays untouched when the edit turns
    // out to change nothing or is refused.
    auto edited = std::make_unique<VRK3Race>();
    edited->ReadDialog(dialog);
    // An empty ID field refuses the whole edit. False means that nothing was copied.
    if (DialogGetText(dialog, RaceControl::ID).empty() || !IsDifferent(edited.get())) return false;
    // The old spells give up their uses before the copy, while the list still names them, and the
    // new ones gain theirs after it. Going from A and B to B and C takes one use from A, leaves B
    // as it was and adds one to C.
    ForEachSpell(specials_, [](VRK3Object* spell) { spell->DecrementUseCount(); });
    CopyFrom(edited.get());
    ForEachSpell(specials_, [](VRK3Object* spell) { spell->IncrementUseCount(); });
    return true;
}
