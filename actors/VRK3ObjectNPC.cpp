/*
 * Reads, writes, copies and links the record of an NPC. Load fills fixed ID buffers, the
 * statistics block and the lists from sub-records; Resolve later turns the IDs into pointers and
 * has an auto-calculated NPC's statistics computed. LookUpAhead can do that searching and
 * calculating beforehand into a separate ActorLookups, which Resolve then takes instead of doing
 * the work itself. The player, known by its ID alone, leaves the common path in Load, Save and
 * Resolve.
 */
#include "actors/VRK3ObjectNPC.h"

#include "objects/RecordData.h"
#include "objects/VRK3Class.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3Race.h"
#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t TagNPC_ = MakeTag("NPC_");
constexpr uint32_t TagNAME = MakeTag("NAME");
constexpr uint32_t TagMODL = MakeTag("MODL");
constexpr uint32_t TagRNAM = MakeTag("RNAM");
constexpr uint32_t TagCNAM = MakeTag("CNAM");
constexpr uint32_t TagANAM = MakeTag("ANAM");
constexpr uint32_t TagBNAM = MakeTag("BNAM");
constexpr uint32_t TagKNAM = MakeTag("KNAM");
constexpr uint32_t TagNPDT = MakeTag("NPDT");
constexpr uint32_t TagFLAG = MakeTag("FLAG");
constexpr uint32_t TagINDX = MakeTag("INDX");
constexpr uint32_t TagNPCO = MakeTag("NPCO");
constexpr uint32_t TagDELE = MakeTag("DELE");

// The models that mean "the body of the NPC's race and sex".
bool IsBaseModel(const char* model) {
    // The whole string is compared, letter case aside: "BASE_ANIM.NIF" matches, but the same name
    // with a folder in front does not.
    for (const char* name : {"man_size_test.nif", "base_anim.nif", "base_anim_female.nif"})
        if (platform::EqualsNoCase(model, name)) return true;
    return false;
}

// Clamps in 64 bits before narrowing, so a value out of range stops at the bound instead of
// wrapping: Held<uint8_t>(300, 0, 255) gives 255, where a bare cast would give 44. Both bounds
// must fit T, and low must not exceed high.
template <class T> T Held(int64_t value, int64_t low, int64_t high) {
    return static_cast<T>(std::clamp(value, low, high));
}

// The 12-byte NPDT of an auto-calculated NPC.
struct ShortNPCData {
    uint16_t level;
    uint8_t disposition;
    uint8_t reputation;
    uint8_t rank;
    // Brings gold to offset 8, its alignment. As a named field it is zeroed by the initializer in
    // Save, so no indeterminate padding bytes reach the file.
    uint8_t filler[3];
    int32_t gold;
};
// ReadNPDT recognizes this form by its size alone, so the layout must keep these 12 bytes.
static_assert(sizeof(ShortNPCData) == 12);

// Goes through a full text buffer, so that a long ID in the file is cut to the field by CopyField
// rather than written past its end.
void ReadIDField(VRK3File* file, char (&field)[VRK3ObjectNPC::IDSize]) {
    ObjectRecordText::Buffer text;
    ObjectRecordText::Read(file, text);
    RecordData::CopyField(field, text);
}

} // namespace

bool VRK3ObjectNPC::IsPlayerName(const char* id) {
    return id && platform::EqualsNoCase(id, "Player");
}

VRK3ObjectNPC::VRK3ObjectNPC()
    : ObjectRecord(TagNPC_, ObjectFields::Form::Heap), ai_(this, true, 30, 30, 30) {}

bool VRK3ObjectNPC::IsPlayer() {
    return IsPlayerName(GetID());
}

// The record counts as modified only when the list took the spell; a refused one leaves it
// untouched.
bool VRK3ObjectNPC::AddSpell(VRK3Form* spell) {
    if (!ai_.Spells().AddObject(spell)) return false;
    SetModified(true);
    return true;
}

// Returns the change that took effect, not the one asked for: 95 changed by 10 becomes 100 and
// gives 5. The sum is made in 64 bits, so an extreme change cannot overflow before it is clamped.
int32_t VRK3ObjectNPC::ModifyDisposition(int32_t change) {
    const int32_t before = data_.disposition;
    data_.disposition = Held<uint8_t>(int64_t(before) + change, 0, 100);
    return data_.disposition - before;
}

// The size of the chunk alone selects the layout: 12 and 52 bytes are the compact structs, 20 and
// 172 bytes hold the same values as 32-bit integers, which are clamped into the narrower fields.
// The two small forms leave attributes, skills and pools as they were, and an unknown size changes
// none of the statistics.
void VRK3ObjectNPC::ReadNPDT(VRK3File* file) {
    const uint32_t size = ObjectSubrecords::ChunkSize(file);
    if (size == sizeof(ShortNPCData)) {
        ShortNPCData read{};
        ObjectSubrecords::ReadBlock(file, read);
        data_.level = read.level;
        data_.disposition = std::min<uint8_t>(read.disposition, 100);
        data_.reputation = read.reputation;
        data_.rank = read.rank;
        data_.gold = read.gold;
    } else if (size == 20) {
        // Five integers in the order of the short form: level, disposition, reputation, rank,
        // gold.
        int32_t read[5] = {};
        ObjectSubrecords::ReadBlock(file, read);
        data_.level = Held<uint16_t>(read[0], 0, 65535);
        data_.disposition = Held<uint8_t>(read[1], 0, 100);
        data_.reputation = Held<uint8_t>(read[2], 0, 255);
        data_.rank = Held<uint8_t>(read[3], 0, 255);
        data_.gold = read[4];
    } else if (size == sizeof(NPCData)) {
        // Read straight over the member, fillers included, so the order and sizes of the fields in
        // NPCData are the file format.
        ObjectSubrecords::ReadBlock(file, data_);
        data_.disposition = std::min<uint8_t>(data_.disposition, 100);
    } else if (size == 172) {
        // 43 integers make the 172 bytes: level at 0, attributes from 1 to 8, skills from 9 to 35,
        // the three pools from 36 to 38, then disposition, reputation, rank and gold at 42.
        int32_t read[43] = {};
        ObjectSubrecords::ReadBlock(file, read);
        data_.level = Held<uint16_t>(read[0], 0, 65535);
        for (int i = 0; i < NPCData::AttributeCount; ++i)
            data_.attributes[i] = Held<uint8_t>(read[1 + i], 0, 255);
        for (int i = 0; i < NPCData::SkillCount; ++i)
            data_.skills[i] = Held<uint8_t>(read[9 + i], 0, 255);
        data_.health = Held<uint16_t>(read[36], 0, 65535);
        data_.mana = Held<uint16_t>(read[37], 0, 65535);
        data_.fatigue = Held<uint16_t>(read[38], 0, 65535);
        data_.disposition = Held<uint8_t>(read[39], 0, 100);
        data_.reputation = Held<uint8_t>(read[40], 0, 255);
        data_.rank = Held<uint8_t>(read[41], 0, 255);
        data_.gold = read[42];
    } else {
        ReportWarning("Unrecognized NPC data struct for NPC '%s' in file '%s'!\r\n", GetID(),
                      ObjectSubrecords::FileName(file));
    }
    // Set for every size, an unrecognized one included. A FLAG read afterwards replaces the flags
    // but adds this one again.
    SetActorFlag(BaseRecordFlag, true);
}

// LoadRecord passes each sub-record's tag to the lambda, which reads it into the matching field.
// Tags without a case here go to the AI part, whose answer is handed back.
bool VRK3ObjectNPC::Load(VRK3File* file) {
    ai_.BeginLoad();
    bool isPlayer = false;
    return LoadRecord(file, {TagNPC_}, [&](uint32_t tag) {
        switch (tag) {
        case TagNAME:
            fields_.Read(this, file, tag);
            if (std::strlen(GetID()) > IDWarningLength)
                ReportWarning("The name for NPC '%s' exceeds 23 characters.\r\n", GetID());
            // Remembered for DELE, which is judged by the NAME read before it.
            isPlayer = IsPlayer();
            return true;
        case TagMODL:
            fields_.Read(this, file, tag);
            // With no model of its own, the NPC shows the body GetModel chooses, and Save writes
            // no MODL.
            if (IsBaseModel(fields_.Model())) fields_.SetModel(nullptr);
            return true;
        case TagRNAM:
            ReadIDField(file, raceId_);
            return true;
        case TagCNAM:
            ReadIDField(file, classId_);
            return true;
        case TagANAM:
            ReadIDField(file, factionId_);
            return true;
        case TagBNAM:
            ReadIDField(file, headId_);
            return true;
        case TagKNAM:
            ReadIDField(file, hairId_);
            return true;
        case TagNPDT:
            ReadNPDT(file);
            return true;
        case TagFLAG: {
            uint32_t flags = GetActorFlags();
            ObjectSubrecords::ReadBlock(file, flags);
            // The bit becomes the blocked state of the record and is taken out of the actor flags,
            // so Save does not write it back.
            if (flags & BlockedOnReadFlag) {
                SetBlocked(true);
                flags &= ~BlockedOnReadFlag;
            }
            SetActorFlags(flags | BaseRecordFlag);
            return true;
        }
        case TagINDX: {
            uint32_t index = GetInstanceIndex();
            ObjectSubrecords::ReadBlock(file, index);
            SetInstanceIndex(index);
            return true;
        }
        case TagNPCO:
            GetInventory().ReadEntry(file);
            return true;
        case TagDELE:
            if (!isPlayer) SetDeleted(true); // the player cannot be deleted
            return true;
        default:
            return ai_.Read(file);
        }
    });
}

bool VRK3ObjectNPC::Save(VRK3File* file) {
    if (!file) return false;
    const bool isPlayer = IsPlayer();
    WriteHeader(file);
    ObjectFields::WriteID(this, file);
    if (*fields_.Model()) fields_.WriteModel(file);
    fields_.WriteName(file, false);
    for (const auto& [tag, id] :
         {std::pair{TagRNAM, raceId_}, std::pair{TagCNAM, classId_}, std::pair{TagANAM, factionId_},
          std::pair{TagBNAM, headId_}, std::pair{TagKNAM, hairId_}})
        ObjectRecordText::Write(file, tag, id);
    fields_.WriteScript(file);
    // The player is stored in full even with the auto-calculate flag on, since the short form
    // would lose the pools that HasStoredPools looks for after loading.
    const bool calculated = IsAutoCalc() && !isPlayer;
    if (calculated) {
        // Attributes, skills and pools are left out because Resolve has them calculated again.
        const ShortNPCData stored = {data_.level, data_.disposition, data_.reputation, data_.rank,
                                     {},          data_.gold};
        ObjectSubrecords::WriteBlock(file, TagNPDT, stored);
    } else {
        ObjectSubrecords::WriteBlock(file, TagNPDT, data_);
    }
    const uint32_t flags = GetActorFlags();
    ObjectSubrecords::WriteBlock(file, TagFLAG, flags);
    GetInventory().Save(file);
    // The spells of a calculated NPC are chosen again by the calculation, so storing them would
    // serve nothing.
    if (!calculated) ai_.SaveSpells(file);
    if (!isPlayer) ai_.SaveAI(file);
    return EndSave(file);
}

// Searches for all five links again, whichever ID changed. Without a current store the pointers
// stay as they are; an empty head or hair ID gives null without a search.
void VRK3ObjectNPC::ResolveRaceClassFaction() {
    DataHandler* store = DataHandler::Current();
    if (!store) return;
    race_ = static_cast<VRK3Race*>(store->FindRace(raceId_));
    class_ = static_cast<VRK3Class*>(store->FindClass(classId_));
    faction_ = static_cast<VRK3Faction*>(store->FindFaction(factionId_));
    head_ = *headId_ ? store->FindObject(headId_) : nullptr;
    hair_ = *hairId_ ? store->FindObject(hairId_) : nullptr;
}

void VRK3ObjectNPC::SetRaceId(const char* id) {
    RecordData::CopyField(raceId_, id);
    ResolveRaceClassFaction();
    if (race_) SetModel("");
}

void VRK3ObjectNPC::SetClassId(const char* id) {
    RecordData::CopyField(classId_, id);
    ResolveRaceClassFaction();
}

// The rank is reset even when the same faction is set again, so a caller that wants a rank must
// set it after this call.
void VRK3ObjectNPC::SetFactionId(const char* id) {
    data_.rank = 0;
    RecordData::CopyField(factionId_, id);
    ResolveRaceClassFaction();
}

// Searches for the head alone. An empty ID or the lack of a current store gives null.
void VRK3ObjectNPC::SetHeadId(const char* id) {
    RecordData::CopyField(headId_, id);
    DataHandler* store = DataHandler::Current();
    head_ = store && *headId_ ? store->FindObject(headId_) : nullptr;
}

void VRK3ObjectNPC::SetHairId(const char* id) {
    RecordData::CopyField(hairId_, id);
    DataHandler* store = DataHandler::Current();
    hair_ = store && *hairId_ ? store->FindObject(hairId_) : nullptr;
}

void VRK3ObjectNPC::ClearHeadAndHair() {
    headId_[0] = hairId_[0] = 0;
    head_ = hair_ = nullptr;
}

// One pool other than zero is enough. A player with all three at zero is resolved like any other
// NPC.
bool VRK3ObjectNPC::HasStoredPools() {
    return IsPlayer() && (data_.health || data_.mana || data_.fatigue);
}

void VRK3ObjectNPC::LookUpAhead(DataHandler* handler, ActorLookups* ahead) {
    if (IsResolved()) return;
    ai_.LookUpAhead(handler, ahead);
    // As ResolveRaceClassFaction finds them, in the current store.
    if (DataHandler::Current() != handler) return;
    // Tells Resolve that the five links were searched for, so a null among them is a result and
    // not a search still to be done.
    ahead->npcLinks = true;
    ahead->race = handler->FindRace(raceId_);
    ahead->npcClass = handler->FindClass(classId_);
    ahead->faction = handler->FindFaction(factionId_);
    ahead->head = *headId_ ? handler->FindObject(headId_) : nullptr;
    ahead->hair = *hairId_ ? handler->FindObject(hairId_) : nullptr;
    // Resolve calculates from what it found, and from the NPC's own data,
    // which nothing before that changes.
    if (IsAutoCalc() && !HasStoredPools()) {
        auto result = std::make_unique<NPCAutoCalcResult>();
        // Without a race or a class autoCalc stays null; Resolve then calls AutoCalculate, which
        // does nothing in that case either.
        if (AutoCalculateAhead(*result, static_cast<VRK3Race*>(ahead->race),
                               static_cast<VRK3Class*>(ahead->npcClass),
                               static_cast<const VRK3Faction*>(ahead->faction)))
            ahead->autoCalc = std::move(result);
    }
}

// The last test does not ask whether this NPC is auto-calculated: until the spell choices are
// gathered, every NPC is left to the walk.
bool VRK3ObjectNPC::ResolvesInWalk(DataHandler* handler) const {
    return ai_.HasDestinations() || DataHandler::Current() != handler || !NPCSpellChoicesReady(handler);
}

// The order matters: the links must be set before AutoCalculate, which works from race and class,
// and the race's spells are taken out only once the NPC's own list is resolved. A call on a
// resolved NPC changes none of this.
void VRK3ObjectNPC::Resolve(DataHandler* handler) {
    const ActorLookups* ahead = ai_.TakeLookups(handler);
    if (IsResolved()) return;
    // What was found ahead holds for the store that ResolveRaceClassFaction
    // and AutoCalculate ask, the current one.
    if (DataHandler::Current() != handler) ahead = nullptr;
    ai_.ResolveSpells(handler, ahead);
    if (ahead && ahead->npcLinks) {
        race_ = static_cast<VRK3Race*>(ahead->race);
        class_ = static_cast<VRK3Class*>(ahead->npcClass);
        faction_ = static_cast<VRK3Faction*>(ahead->faction);
        head_ = ahead->head;
        hair_ = ahead->hair;
    } else {
        ResolveRaceClassFaction();
    }
    // A player with stored pools keeps them; its packages and destinations,
    // which it never saves, stay as read (their IDs are kept, never left dangling).
    if (!HasStoredPools()) {
        ai_.ResolvePackages(handler, ahead);
        ai_.ResolveDestinations(handler);
        if (IsAutoCalc()) {
            if (ahead && ahead->autoCalc)
                TakeAutoCalculation(*ahead->autoCalc);
            else
                AutoCalculate();
        }
    }
    // Walks the race's list while removing from the NPC's own, so the removal does not disturb the
    // walk. A calculated list is left as it is.
    if (!IsAutoCalc() && race_) {
        // The race grants its spells anyway.
        for (LinkListNode* node = race_->GetSpecials().Head(); node; node = node->next)
            ai_.Spells().RemoveSpell(node->As<VRK3Form>());
    }
    ObjectRecord::Resolve(handler); // the script (null when missing), then flag 0x8
}

// A null source, the NPC itself or a record of another type changes nothing; the tag test is what
// makes the cast below valid.
void VRK3ObjectNPC::CopyFrom(VRK3Object* source, bool) {
    if (!source || source == this || source->GetTag() != TagNPC_) return;
    auto* other = static_cast<VRK3ObjectNPC*>(source);
    ReleaseModel();
    // Kept as a copy because CopyRecord replaces the ID. If "Guard" copies from "guard" it stays
    // "Guard"; a source with a different ID passes that ID on.
    const std::string ownID = GetID();
    CopyRecord(*other);
    if (platform::EqualsNoCase(ownID, other->GetID()))
        SetID(ownID.c_str()); // a change of case only is not taken
    if (IsBaseModel(fields_.Model())) fields_.SetModel(nullptr);
    std::memcpy(raceId_, other->raceId_, IDSize);
    std::memcpy(classId_, other->classId_, IDSize);
    std::memcpy(factionId_, other->factionId_, IDSize);
    std::memcpy(headId_, other->headId_, IDSize);
    std::memcpy(hairId_, other->hairId_, IDSize);
    data_ = other->data_;
    SetActorFlags(other->GetActorFlags());
    // The pointers come along with the IDs, so no search is needed; a link that is null in the
    // source is null here too.
    race_ = other->race_;
    class_ = other->class_;
    faction_ = other->faction_;
    head_ = other->head_;
    hair_ = other->hair_;
    GetInventory().CopyFrom(other->GetInventory());
    ai_.CopyFrom(other->ai_);
    SetPersistent(other->IsPersistent());
}
