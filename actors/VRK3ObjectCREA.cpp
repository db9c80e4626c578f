/*
 * Loads, saves, copies and resolves creatures, and gives them a weapon and shield before their
 * model is built. Sub-records not recognised here go to the AI data, which also handles spells,
 * packages and destinations. When a file is read ahead, the scale waits for FinishReadAhead, and
 * LookUpAhead can search for the sound creature early so that Resolve only picks up the result.
 * Default equipment needs a resolved inventory, because entries have no item objects before that.
 */
#include "actors/VRK3ObjectCREA.h"

#include "actors/TravelDestinations.h"
#include "records/DataHandler.h"
#include "records/ModelHelperNodes.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "world/VRK3ItemData.h"

#include <cstring>
#include <string>

namespace {

constexpr uint32_t TagCREA = MakeTag("CREA");
constexpr uint32_t TagNAME = MakeTag("NAME");
constexpr uint32_t TagCNAM = MakeTag("CNAM");
constexpr uint32_t TagNPDT = MakeTag("NPDT");
constexpr uint32_t TagFLAG = MakeTag("FLAG");
constexpr uint32_t TagXSCL = MakeTag("XSCL");
constexpr uint32_t TagINDX = MakeTag("INDX");
constexpr uint32_t TagNPCO = MakeTag("NPCO");
constexpr uint32_t TagARMO = MakeTag("ARMO");
constexpr uint32_t TagWEAP = MakeTag("WEAP");
constexpr int32_t ShieldType = 8;

// The condition a unit counts with: that of its item data, else its object's
// full health.
int32_t ConditionOf(VRK3Object* object, const VRK3ItemData* data) {
    if (!object) return 0;
    return data ? data->GetCondition() : object->GetHealth();
}

// Nothing worn counts as 0, so an item of condition 1 or more beats an empty slot.
int32_t ConditionOf(const WornObject* worn) {
    return worn ? ConditionOf(worn->object, worn->itemData) : 0;
}

} // namespace

VRK3ObjectCREA::VRK3ObjectCREA()
    : ObjectRecord(TagCREA, ObjectFields::Form::Heap), ai_(this, false, 0, 90, 20) {
    SetActorFlag(WalksFlag, true);
}

// The type comes unchecked from the file's data block, so a value outside 0 to 3 gives an empty
// name instead of reading past the table.
const char* VRK3ObjectCREA::GetTypeName() {
    return data_.type >= 0 && data_.type < 4 ? TypeNames[data_.type] : "";
}

bool VRK3ObjectCREA::AddSpell(VRK3Form* spell) {
    // A refused spell leaves the creature unmodified.
    if (!ai_.Spells().AddObject(spell)) return false;
    SetModified(true);
    return true;
}

bool VRK3ObjectCREA::Load(VRK3File* file) {
    ai_.BeginLoad();
    // CNAM is optional, so an ID from an earlier load has to be cleared before reading; otherwise
    // a record without one would keep it.
    soundGen_.SetID(nullptr);
    const bool loaded = LoadRecord(file, {TagCREA}, [&](uint32_t tag) {
        if (tag == TagNAME) {
            fields_.Read(this, file, tag);
            if (std::strlen(GetID()) > IDWarningLength)
                ReportWarning("The name for Creature '%s' exceeds 23 characters.\r\n", GetID());
        } else if (tag == TagCNAM) {
            if (ObjectSubrecords::ChunkSize(file) > 0) soundGen_.ReadID(file);
        } else if (tag == TagNPDT) {
            // A shorter block leaves the rest of the data as it was.
            CreatureData read = data_;
            // The copy is limited by both sizes. A chunk 4 bytes short leaves the last 4 bytes of
            // the current data in place, and a longer chunk cannot write past the structure.
            const uint32_t size = std::min<uint32_t>(ObjectSubrecords::ChunkSize(file), sizeof read);
            CreatureData block{};
            ObjectSubrecords::ReadBlock(file, block);
            std::memcpy(&read, &block, size);
            data_ = read;
        } else if (tag == TagFLAG) {
            uint32_t flags = GetActorFlags();
            ObjectSubrecords::ReadBlock(file, flags);
            if (flags & BipedFlag) flags &= ~MovementFlags; // a biped moves as bipeds do
            SetActorFlags(flags | BaseRecordFlag);
        } else if (tag == TagXSCL) {
            float scale = 1.0f;
            ObjectSubrecords::ReadBlock(file, scale);
            // During a read-ahead the scale is only noted; FinishReadAhead applies it later.
            if (file->IsReadAhead())
                readAheadScale_ = scale;
            else
                SetScale(scale, true);
        } else if (tag == TagINDX) {
            uint32_t index = GetInstanceIndex();
            ObjectSubrecords::ReadBlock(file, index);
            SetInstanceIndex(index);
        } else if (tag == TagNPCO) {
            GetInventory().ReadEntry(file);
        } else {
            // Everything not matched above ends here, so a new creature tag must be tested before
            // this branch. The AI data's answer tells LoadRecord whether the sub-record was taken.
            return ai_.Read(file);
        }
        return true;
    });
    return loaded;
}

void VRK3ObjectCREA::FinishReadAhead(const std::function<void(std::size_t)>& replay) {
    ai_.FinishReadAhead(replay);
    if (readAheadScale_) SetScale(*readAheadScale_, true);
    // Emptied after use, so a later call does not apply an old scale again over one set since.
    readAheadScale_.reset();
}

bool VRK3ObjectCREA::Save(VRK3File* file) {
    if (!file) return false;
    WriteHeader(file);
    ObjectFields::WriteID(this, file);
    fields_.WriteModel(file);
    soundGen_.Write(file, TagCNAM);
    fields_.WriteName(file, false);
    fields_.WriteScript(file);
    ObjectSubrecords::WriteBlock(file, TagNPDT, data_);
    const uint32_t flags = GetActorFlags();
    ObjectSubrecords::WriteBlock(file, TagFLAG, flags);
    const float scale = GetScale();
    // A scale of exactly 1 is left out of the record, while 1.5 is written.
    if (scale != 1.0f) ObjectSubrecords::WriteBlock(file, TagXSCL, scale);
    GetInventory().Save(file);
    ai_.SaveSpells(file);
    ai_.SaveAI(file);
    return EndSave(file);
}

void VRK3ObjectCREA::LookUpAhead(DataHandler* handler, ActorLookups* lookups) {
    ai_.LookUpAhead(handler, lookups);
    // Only an ID that is present and still unresolved is searched for. The separate flag records
    // that the search was made, so a null result means "not found" and not "not tried".
    if (!soundGen_.IsResolved() && !soundGen_.GetPendingID().empty()) {
        lookups->soundGen = handler->FindObject(soundGen_.GetPendingID().c_str());
        lookups->soundGenLookedUp = true;
    }
}

void VRK3ObjectCREA::Resolve(DataHandler* handler) {
    // May be null when nothing was looked up ahead; the steps below then do their own searches. It
    // is taken once and shared by the spells, the packages and the sound creature.
    const ActorLookups* ahead = ai_.TakeLookups(handler);
    ai_.ResolveSpells(handler, ahead);
    ai_.ResolvePackages(handler, ahead);
    ai_.ResolveDestinations(handler);
    if (!soundGen_.IsResolved()) {
        // Reported before the field forgets its ID (SetRecord).
        const std::string& id = soundGen_.GetPendingID();
        // An early search is final even when it found nothing: the warning follows without a
        // second search. With no handler the result is also null, and an ID that is set is
        // reported as not found.
        VRK3Object* found = !handler || id.empty()           ? nullptr
                            : ahead && ahead->soundGenLookedUp ? ahead->soundGen
                                                               : handler->FindObject(id.c_str());
        if (!found && !id.empty())
            ReportWarning("Unable to find sound gen creature '%s' on object '%s'.", id.c_str(), GetID());
        // Its sounds are looked up as a creature's: another kind is not taken.
        if (found && found->GetTag() != TagCREA) {
            ReportWarning("Sound gen creature '%s' on object '%s' is no creature.", id.c_str(), GetID());
            found = nullptr;
        }
        soundGen_.SetRecord(found);
    }
    ObjectRecord::Resolve(handler); // the script, then flag 0x8
}

void VRK3ObjectCREA::CopyFrom(VRK3Object* source, bool) {
    if (!source || source == this || source->GetTag() != TagCREA) return;
    auto* other = static_cast<VRK3ObjectCREA*>(source);
    ReleaseModel();
    CopyRecord(*other);
    soundGen_.CopyFrom(other->soundGen_);
    data_ = other->data_;
    SetActorFlags(other->GetActorFlags());
    GetInventory().CopyFrom(other->GetInventory());
    ai_.CopyFrom(other->ai_);
    // The scale is not part of the copied data block, so it is set separately.
    SetScale(other->GetScale(), true);
    SetPersistent(other->IsPersistent());
}

// Goes through the inventory once, comparing each shield or weapon with what is worn at that
// moment. Weapons of condition 300, 500 and 400 are handled so: 300 beats the empty hand, 500
// replaces it, 400 is passed over. The comparison is strict, so on a tie the earlier item stays,
// and an item of condition 0 does not fill an empty slot. Damage and armor rating play no part.
void VRK3ObjectCREA::EquipDefaultItems() {
    if (!(GetActorFlags() & WeaponAndShieldFlag) || !GetInventory().IsResolved()) return;
    for (ContainerObject& entry : GetInventoryList()) {
        VRK3Object* item = entry.object;
        if (!item) continue;
        // One unit speaks for the whole entry: the first that has item data, or the object's full
        // health when none has.
        const VRK3ItemData* data = entry.FirstItemData();
        const int32_t condition = ConditionOf(item, data);
        // Other armor types are skipped; a creature gets only a shield from here.
        if (item->GetTag() == TagARMO && item->GetTypeIndex() == ShieldType) {
            if (ConditionOf(GetWornArmor(ShieldType)) < condition) EquipItem(item, data);
        } else if (item->GetTag() == TagWEAP) {
            if (ConditionOf(GetEquippedWeapon()) < condition) EquipItem(item, data);
        }
    }
}

RefPtr<NiNode> VRK3ObjectCREA::Build3D(VRK3Object* reference, bool copy) {
    // Runs only while nothing is worn, so building again does not change equipment already chosen.
    // It comes before the base build so that the items are already worn when the model is made.
    if (!GetWornObjects().Head() && GetInventory().IsResolved() && GetInventory().HasWearables(true))
        EquipDefaultItems();
    RefPtr<NiNode> node = ObjectRecord::Build3D(reference, copy);
    // The modelling tool's bounding boxes, shadow shapes and bone shapes are not shown.
    RemoveHelperNodes(node.Get(), false);
    return node;
}

// A null user counts as using nothing; otherwise the answer comes from the user's own package
// list.
bool ActorPackagesUse(VRK3Object* user, VRK3Object* object) {
    return user && AIPackListUsesObject(user->GetAIPackList(), object);
}
