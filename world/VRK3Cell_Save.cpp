// Writing a CELL record: in full (Save, for a cell of a plug-in) or in the
// changed-only form (WriteRecord, for a cell of a master, which carries only
// what changed), with its moved references and its reference groups.
#include "world/VRK3Cell.h"

#include "objects/RecordData.h"
#include "platform/AsciiCase.h"
#include "platform/Profile.h"
#include "records/DataHandler.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "world/BuiltInObjects.h"
#include "world/CellTags.h"
#include "world/ItemTraits.h"
#include "world/VRK3Reference.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <vector>

using RecordData::WriteText;

namespace {

using namespace CellTags;

// A reference number holds a file position in its top byte and the local number in the low 24
// bits: 0x02000015 is position 2, local number 0x15.
constexpr uint32_t LocalNumberMask = 0xFFFFFF;
// The leading ".\" matters: given a bare file name, the profile functions look in the Windows
// directory instead of the current one.
constexpr const char* IniFile = ".\\Quenlith.ini";

// The cell a merge is writing, named by its reports.
VRK3Cell* cellBeingSaved = nullptr;

// "NoPermanentTeleportDoors", read once per run.
bool NoPermanentTeleportDoors() {
    // Only the value 1 turns the setting on; a missing file, a missing key or another number
    // leaves it off.
    static const bool value =
        win::GetPrivateProfileIntA("General", "NoPermanentTeleportDoors", 0, IniFile) == 1;
    return value;
}

bool IsMerging() {
    DataHandler* handler = DataHandler::Current();
    return handler && handler->IsMerging();
}

// Null becomes an empty string, so WriteText gets valid text even without a record.
const char* IDOf(VRK3Form* record) {
    return record ? RecordLookupID(record) : "";
}

VRK3Reference* AsReference(VRK3Object* object) {
    return static_cast<VRK3Reference*>(object);
}

// The bytes come from one 4-byte zero, so size must not exceed 4.
void WriteZero(VRK3File* file, uint32_t tag, uint32_t size) {
    const uint32_t zero = 0;
    file->WriteChunk(tag, &zero, size);
}

// The master whose numbering a master reference carries: the file at its
// reference number's load position, or its source file for position 0.
VRK3File* MasterOf(VRK3Reference* reference) {
    // Positions count from 1 and loaded files from 0, hence the subtraction: 0x02000015 gives
    // position 2 and asks for loaded file 1. Without a handler the result is null.
    const uint32_t position = reference->GetReferenceNumber() >> 24;
    if (position == 0) return reference->GetSourceFile();
    DataHandler* handler = DataHandler::Current();
    return handler ? handler->GetLoadedFile(static_cast<int32_t>(position) - 1) : nullptr;
}

// The FRMR value of a reference in this file; 0 for one that needs a new number.
uint32_t FileNumber(VRK3Reference* reference, VRK3File* file, bool changedOnly) {
    // The old top byte is dropped, because it reflects the load order of this run; the file being
    // written needs its own master index there.
    const uint32_t local = reference->GetLocalNumber() & LocalNumberMask;
    if (changedOnly) {
        if (file->IsMaster()) return local;
        // A reference that did not come from a master has no number in one that it could refer to,
        // so 0 makes SaveReferences assign a fresh number.
        if (!reference->IsFromMaster()) return 0;
        const auto index = static_cast<uint32_t>(file->GetMasterIndex(MasterOf(reference)));
        // With master index 2 and local number 0x15 this gives 0x02000015. The shift is done
        // before the OR.
        return index << 24 | local;
    }
    if (IsMerging() && reference->IsFromMaster()) {
        VRK3File* master = MasterOf(reference);
        // When a merge takes over another master's reference, its local number could already be in
        // use in the target file, so the report is followed by 0 and a new number is assigned.
        if (master != file) {
            VRK3Cell* cell = cellBeingSaved;
            const char* masterName = master ? master->GetName() : "NONE";
            if (cell && !cell->IsInterior())
                ReportWarning(
                    "Attempting to merge '%s' reference in cell '%s' (%i, %i) from master file '%s' into "
                    "master file '%s'. This reference will appear in both locations if both master files "
                    "are loaded.",
                    reference->GetID(), cell->GetID(), cell->GetGridX(), cell->GetGridY(), masterName,
                    file->GetName());
            else
                ReportWarning(
                    "Attempting to merge '%s' reference in cell '%s' from master file '%s' into master file "
                    "'%s'. This reference will appear in both locations if both master files are loaded.",
                    reference->GetID(), cell ? cell->GetID() : "NONE", masterName, file->GetName());
            return 0;
        }
    }
    // This can be 0 as well, for a reference that has not been numbered yet, and SaveReferences
    // then numbers it.
    return local;
}

// Writes the data of a single item, and nothing when it equals the base object's default.
// Condition or time is adjusted in the live reference itself, so saving can change what is in
// memory.
void WriteItemData(VRK3Reference* reference, VRK3File* file) {
    VRK3ItemData* data = reference->GetItemData();
    VRK3Object* base = reference->GetBase();
    if (!data || !base || VRK3ItemData::IsDefault(data, base, false)) return;
    // Statics and lights that can't be carried have no owner written, even if their data names
    // one.
    const bool ownable = !ItemTraits::HasTag(base, "STAT") &&
                         !(ItemTraits::HasTag(base, "LIGH") && !ItemTraits::IsCarriedLight(base));
    if (ownable && data->owner) {
        // An NPC owner may be tied to a variable, written as BNAM. Another owner goes into CNAM
        // with the rank beside it in INDX.
        if (data->owner->GetTag() == MakeTag("NPC_")) {
            WriteText(file, TagANAM, data->owner->GetID());
            if (data->ownerVariable) WriteText(file, TagBNAM, IDOf(data->ownerVariable));
        } else {
            WriteText(file, TagCNAM, IDOf(data->owner));
            file->WriteChunk(TagINDX, &data->rank, 4);
        }
    }
    if (IsSoulGem(base) && data->soul) WriteText(file, TagXSOL, data->soul->GetID());
    float charge = 0.0f;
    if (ItemTraits::EnchantmentCharge(base, &charge)) file->WriteChunk(TagXCHG, &charge, 4);
    if (ItemTraits::IsTool(base)) {
        // The condition is capped at what the base allows: 30 uses left on a tool whose base has
        // 25 are written as 25. This has to happen before INTV is written below.
        data->SetCondition(std::min(data->GetCondition(), ItemTraits::Uses(base)));
    } else if (ItemTraits::HasTag(base, "ARMO") || ItemTraits::HasTag(base, "WEAP")) {
        data->SetCondition(std::min(data->GetCondition(), ItemTraits::Condition(base)));
    } else if (ItemTraits::HasTag(base, "LIGH")) {
        data->SetTime(ItemTraits::LightTime(base));
    }
    file->WriteChunk(TagINTV, &data->conditionBits, 4);
    file->WriteChunk(TagNAM9, &data->count, 4);
}

// The destination is saved as the marker's placement. Markers themselves are refused by
// ShouldSaveReference, so these six floats are what the file keeps of one.
void WriteDoorDestination(VRK3Reference* reference, VRK3File* file) {
    VRK3DoorDestination* door = reference->GetDoorDestination();
    if (!door || !door->marker) return;
    const Point3& position = door->marker->GetStoredPosition();
    const Point3& rotation = door->marker->GetRotation();
    const float placement[6] = {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z};
    file->WriteChunk(TagDODT, placement, sizeof placement);
    // The stored cell wins over the marker's own. Only an interior is named; for an exterior the
    // coordinates are all that is written.
    VRK3Cell* cell = door->cell ? door->cell : door->marker->GetCell();
    if (cell && cell->IsInterior()) WriteText(file, TagDNAM, cell->GetID());
}

void WriteLock(VRK3Reference* reference, VRK3File* file) {
    VRK3LockData* lock = reference->GetLockData();
    if (!lock) return;
    // The level is written for every lock, even without key or trap.
    file->WriteChunk(TagFLTV, &lock->level, 4);
    if (lock->key) WriteText(file, TagKNAM, lock->key->GetID());
    if (lock->trap) WriteText(file, TagTNAM, lock->trap->GetID());
}

void GiveSourceFile(VRK3Reference* reference, VRK3File* file) {
    // An existing source file is kept, so a reference from a master doesn't become this file's
    // own.
    if (!reference->GetSourceFile()) reference->SetSourceFile(file);
}

} // namespace

// ---------------------------------------------------------------------------
// One reference

bool VRK3Cell::ShouldSaveReference(bool changedOnly, VRK3Reference* reference, VRK3File* file,
                                   bool movedForm) {
    if (!reference || IsDoorOrTravelMarker(reference->GetBase())) return false;
    // The two forms filter differently. Changed-only wants modified references and includes
    // deleted ones from a master, as the deletion is itself a change. One that was both created
    // and deleted outside a master leaves nothing to record.
    if (changedOnly) {
        if (!reference->IsModified()) return false;
        if (reference->IsDeleted() && !reference->IsFromMaster()) return false;
    } else {
        if (reference->IsDeleted()) return false;
        VRK3File* source = reference->GetSourceFile();
        // An unmodified reference from another file is left to that file; a modified one is
        // written here as an override.
        if (source && source != file && !reference->IsModified()) return false;
    }
    // A moved reference is written by its home cell.
    if (!movedForm && !IsMerging() && reference->HasFlag(Flag40)) return false;
    return true;
}

// Writes one reference and returns false, with nothing written, when it is filtered out. It may
// also change the reference, giving it a source file and a number. movedForm is true when the home
// cell writes a reference that now lives elsewhere.
bool VRK3Cell::SaveReferences(bool changedOnly, VRK3Reference* reference, VRK3File* file, bool movedForm) {
    if (!reference || !file) return false;
    GiveSourceFile(reference, file);
    if (!ShouldSaveReference(changedOnly, reference, file, movedForm)) return false;
    uint32_t number = FileNumber(reference, file, changedOnly);
    if (number == 0) {
        // The new number is stored in the file and in the reference: with a highest number of 41
        // this one gets 42, the next 43, and a later save in full reuses 42.
        const uint32_t next = (file->GetHighestReference() + 1) & LocalNumberMask;
        file->SetHighestReference(next);
        reference->SetLocalNumber(next);
        number = next;
    }
    file->WriteChunk(TagFRMR, &number, 4);
    DataHandler* handler = DataHandler::Current();
    const bool player = handler && handler->GetPlayerReference() == reference;
    WriteText(file, TagNAME, player ? "PlayerSaveGame" : reference->GetID());
    if (reference->IsBlocked()) WriteZero(file, TagUNAM, 1);
    const float scale = reference->GetScale();
    // A missing XSCL stands for a scale of 1, so only other values are written.
    if (scale != 1.0f) file->WriteChunk(TagXSCL, &scale, 4);
    WriteItemData(reference, file);
    WriteDoorDestination(reference, file);
    WriteLock(reference, file);
    if (reference->HasFlag(Flag800)) WriteZero(file, TagZNAM, 1);
    // A deleted reference ends with DELE and has no placement. Only the changed-only form gets
    // here, since the full form filters deleted ones out.
    if (reference->IsDeleted()) {
        WriteZero(file, TagDELE, 4);
        return true;
    }
    const Point3& position = reference->GetStoredPosition();
    const Point3& rotation = reference->GetRotation();
    const float placement[6] = {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z};
    file->WriteChunk(TagDATA, placement, sizeof placement);
    return true;
}

// ---------------------------------------------------------------------------
// The record

bool VRK3Cell::IsPersistentReference(VRK3Reference* reference) const {
    VRK3Object* base = reference->GetBase();
    if (base && base->IsPersistent()) return true;
    // A door with a destination counts as persistent even if its base does not, unless the ini
    // setting turns that off. This decides whether it goes before or after NAM0.
    return !NoPermanentTeleportDoors() && reference->GetDoorDestination();
}

void VRK3Cell::WriteFields(VRK3File* file, bool withDeletion) {
    // An exterior named "Wilderness" or like its region is written without a
    // name: it gets it back from the region or the game settings.
    bool named = true;
    if (!IsInterior() && !name_.empty()) {
        const WorldServices& world = GetWorldServices();
        // The region's name comes from the service hook when it is set and returns one, otherwise
        // from the region's ID. Without a region, only "wilderness" is compared.
        const char* regionName =
            region_ ? (world.regionName && world.regionName(region_) ? world.regionName(region_)
                                                                     : region_->GetID())
                    : nullptr;
        named = !platform::EqualsNoCase(name_, "wilderness") &&
                !(regionName && platform::EqualsNoCase(name_, regionName));
    }
    WriteText(file, TagNAME, named ? name_.c_str() : "");
    if (withDeletion && IsDeleted()) WriteZero(file, TagDELE, 4);
    // Only the flag byte: the interior and exterior-like bits are the cell's own.
    const uint32_t data[3] = {cellFlags_, static_cast<uint32_t>(gridX_), static_cast<uint32_t>(gridY_)};
    file->WriteChunk(TagDATA, data, sizeof data);
    // For a plain interior the grid members hold the last two ambient words, and colorWord_ the
    // first. For the other cells the same colorWord_ is the map color, written only when
    // MapColorSet says it is in use.
    if (IsPlainInterior()) {
        file->WriteChunk(TagWHGT, &waterHeight_, 4);
        const uint32_t ambient[4] = {colorWord_, sunlight_, static_cast<uint32_t>(gridX_),
                                     static_cast<uint32_t>(gridY_)};
        file->WriteChunk(TagAMBI, ambient, sizeof ambient);
        return;
    }
    if (region_) WriteText(file, TagRGNN, IDOf(region_));
    if (cellFlags_ & MapColorSet) file->WriteChunk(TagNAM5, &colorWord_, 4);
}

void VRK3Cell::WriteMovedReferences(VRK3File* file, bool changedOnly) {
    // In a merge no move is recorded. ShouldSaveReference then lets Flag40 references through, so
    // the cell they are in now writes them as ordinary ones.
    if (IsMerging()) return;
    for (const auto& record : movedRefs_) {
        VRK3Reference* reference = record->reference;
        // A record marked Home describes a reference that is in this cell, so WriteReferences
        // handles it.
        if (!reference || record->Has(VRK3MovedRef::Home) || !reference->GetCell()) continue;
        GiveSourceFile(reference, file);
        // Tested before MVRF goes out, because SaveReferences would refuse the reference by the
        // same test and leave an MVRF without one.
        if (!ShouldSaveReference(changedOnly, reference, file, true)) continue;
        file->WriteChunk(TagMVRF, &record->number, 4);
        // The destination is taken from where the reference is now, not from the record, so one
        // that moved on several times is written with its last cell.
        VRK3Cell* now = reference->GetCell();
        if (now->IsInterior()) {
            WriteText(file, TagCNAM, now->GetID());
        } else {
            const int32_t grid[2] = {now->GetGridX(), now->GetGridY()};
            file->WriteChunk(TagCNDT, grid, sizeof grid);
        }
        SaveReferences(changedOnly, reference, file, true);
    }
}

// The references after the moved ones: actors, the persistent other
// references, then NAM0 with the number of the temporary ones that follow and
// those. NAM0 counts exactly the references written after it.
void VRK3Cell::WriteReferences(VRK3File* file, bool changedOnly) {
    for (VRK3Object* object = mobile_.First(); object; object = object->GetNext())
        SaveReferences(changedOnly, AsReference(object), file, false);
    // Collected before anything is written, because NAM0 needs their number and precedes them.
    std::vector<VRK3Reference*> temporary;
    for (VRK3Object* object = others_.First(); object; object = object->GetNext()) {
        VRK3Reference* reference = AsReference(object);
        if (IsPersistentReference(reference)) {
            SaveReferences(changedOnly, reference, file, false);
            continue;
        }
        // Done before the test so that it sees the same source file as the repeated test in
        // SaveReferences. If the two disagreed, NAM0 would not match what follows.
        GiveSourceFile(reference, file);
        if (ShouldSaveReference(changedOnly, reference, file, false)) temporary.push_back(reference);
    }
    if (temporary.empty()) return;
    const auto count = static_cast<uint32_t>(temporary.size());
    file->WriteChunk(TagNAM0, &count, 4);
    for (VRK3Reference* reference : temporary)
        SaveReferences(changedOnly, reference, file, false);
}

// Tells whether a plug-in has a reason to carry this cell. A path grid, a region or land with data
// is enough, as is a single reference that is new, modified or from this file.
bool VRK3Cell::HasDataFor(VRK3File* file) {
    if (IsModified() || pathGrid_ || region_) return true;
    if (!IsInterior() && land_ && GetWorldServices().landHasData &&
        GetWorldServices().landHasData(land_.get()))
        return true;
    for (ObjectList* list : {&mobile_, &others_})
        for (VRK3Object* reference = list->First(); reference; reference = reference->GetNext()) {
            VRK3File* source = reference->GetSourceFile();
            if (!source || source == file || reference->IsModified()) return true;
        }
    return false;
}

bool VRK3Cell::Save(VRK3File* file) {
    // A deleted cell is never written in full; only WriteRecord can express deletion, through
    // DELE.
    if (!file || IsDeleted()) return false;
    // A master gets the cell even when it has no data for it. Both refusals come before the
    // header, so false means that nothing was written.
    if (!file->IsMaster() && !HasDataFor(file)) return false;
    WriteHeader(file);
    WriteFields(file, false);
    WriteMovedReferences(file, false);
    VRK3Cell* former = cellBeingSaved;
    // FileNumber names this cell in its merge warnings. The former value is put back afterwards so
    // that no later report names a cell that is already finished.
    if (IsMerging()) cellBeingSaved = this;
    WriteReferences(file, false);
    cellBeingSaved = former;
    file->CloseForm();
    return true;
}

// Unlike Save, this accepts a deleted cell and has no test for data, so the caller decides whether
// the record is needed. cellBeingSaved is not set, as FileNumber returns before using it in the
// changed-only form.
bool VRK3Cell::WriteRecord(VRK3File* file) {
    if (!file) return false;
    file->BeginForm(TagCELL, 0);
    WriteFields(file, true);
    WriteMovedReferences(file, true);
    WriteReferences(file, true);
    file->CloseForm();
    return true;
}
