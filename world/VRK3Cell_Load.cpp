// Reading a CELL record after the loader has read its name, flags and grid:
// the cell's own sub-records, its moved-reference records and its reference
// groups (FRMR, the reference's sub-records, DATA or DELE). A plug-in's group
// that names a master's reference reloads that reference in place.
#include "world/VRK3Cell.h"

#include "platform/AsciiCase.h"
#include "platform/MessageBox.h"
#include "records/BoundObject.h"
#include "records/DataHandler.h"
#include "records/ObjectTypes.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "world/CellLoader.h"
#include "world/CellReadAhead.h"
#include "world/CellTags.h"
#include "world/ItemTraits.h"
#include "world/VRK3Reference.h"
#include "world/WorldSubrecords.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using WorldSubrecords::Cursor;
using WorldSubrecords::Read;
using WorldSubrecords::ReadText;

namespace {

using namespace CellTags;

// Read by the game into its saved states; the editor passes over them.
constexpr uint32_t PassedOver[] = {MakeTag("MNAM"), MakeTag("ACSC"), MakeTag("ACSL"), MakeTag("ACDT"),
                                   MakeTag("CSTN"), MakeTag("LSHN"), MakeTag("LSTN"), MakeTag("CSHN")};

constexpr uint32_t IDBytes = 32;
constexpr uint32_t DestinationNameBytes = 260;
constexpr uint32_t LocalNumberMask = 0xFFFFFF;

// DATA of a reference: position, then rotation; the older form has a word
// first and the rotation before the position.
struct Placement24 {
    float position[3];
    float rotation[3];
};
struct Placement28 {
    uint32_t unused;
    float rotation[3];
    float position[3];
};
struct AmbientData {
    uint32_t ambient, sunlight, fog;
    float density;
};
static_assert(sizeof(Placement24) == 24 && sizeof(Placement28) == 28 && sizeof(AmbientData) == 16);

Point3 ToPoint(const float (&values)[3]) {
    return Point3(values[0], values[1], values[2]);
}

bool IsPassedOver(uint32_t tag) {
    for (uint32_t passed : PassedOver)
        if (passed == tag) return true;
    return false;
}

// Player references that no cell holds (their object is missing), kept until
// the store is cleared.
std::vector<std::unique_ptr<VRK3Reference>>& OrphanPlayerReferences() {
    static std::vector<std::unique_ptr<VRK3Reference>> orphans;
    return orphans;
}

} // namespace

void ForgetOrphanPlayerReferences() {
    OrphanPlayerReferences().clear();
}

class CellRecordReader {
public:
    CellRecordReader(VRK3Cell& cell, VRK3File* file, CellReadAhead* ahead)
        : cell_(cell), file_(file), handler_(DataHandler::Current()), ahead_(ahead),
          ids_(handler_ ? handler_->GetObjectIDMap() : nullptr) {}

    void ReadRecord();
    // The walk of a record read whole ahead leaves its groups untaken, for
    // TakeGroups (on another thread, CellReferencesBeside).
    void LeaveGroups() { leavesGroups_ = true; }
    // Takes the groups of a record read whole ahead that its walk left, as
    // the walk takes them, for a cell that is `deleted` or not (its flags
    // are not read: the store may be writing them); the highest reference
    // number taken goes to `highest` rather than to the file, and the uses
    // are counted as other threads may count them at the same time.
    void TakeGroups(bool deleted, std::uint32_t& highest);

private:
    void ReadGroup(Cursor& cursor);
    // A cell field the walk reads where it meets it (NAM5, WHGT, INTV, AMBI,
    // RGNN), the file on it, or from `step` where its bytes were read ahead
    // (CellReadAhead::fieldsRead); any other tag is passed over.
    void ReadField(uint32_t tag, const CellReadStep* step = nullptr);
    // The field's block, from the file or from the step.
    template <class Block> void ReadValue(Block& block, const CellReadStep* step) {
        static_assert(sizeof block <= sizeof step->value);
        if (step)
            std::memcpy(&block, step->value, sizeof block);
        else
            Read(file_, block);
    }
    // The walk of a record read whole ahead (CellReadAhead::walked).
    void ReadSteps();
    // The groups made ahead that follow each other from `first` on, as
    // ReadGroup and LoadReference would read them one after another; gives
    // the last (the walk goes on with the sub-record after it).
    const PreparedReferenceGroup& TakePreparedRun(PreparedReferenceGroup& first);
    // A group made ahead: what ReadGroup and LoadReference do with it, the
    // use it counts owed (owedUses_).
    void TakePreparedGroup(PreparedReferenceGroup& group);
    // A new reference's number, source file and flags, before its sub-records.
    void StartNewReference(VRK3Reference* reference, uint32_t local);
    bool LoadReference(VRK3Reference* reference, Cursor& cursor, bool notFound, bool isNew);
    // The object NAME gives (`read` as it stands in the file); false when the
    // group's other sub-records are to be passed over. `key`, when given, is
    // the ID map's key of `read`, made ahead; `group`, when given, the group
    // read ahead whose NAME it is, with its object if it was looked up ahead.
    bool TakeName(VRK3Reference* reference, const char* read, bool notFound, bool isNew, bool& validName,
                  const std::function<void()>& resetFound, const PreparedReferenceGroup* group = nullptr);
    // A new reference that went into no cell (its object is missing) is dropped.
    void DropIfHomeless(VRK3Reference* reference, bool isNew);
    void ReadItemData(VRK3Reference* reference, uint32_t tag);
    void ReadLock(VRK3Reference* reference, uint32_t tag);
    // After the user refused a new reference for a moved one: the group is passed over.
    void SkipRefusedGroup(Cursor& cursor);
    VRK3Reference* FindMasterReference(uint32_t number);
    void DropPending();
    void DropMovedRecordOf(VRK3Reference* reference);
    VRK3Object* FindObject(const std::string& id) const {
        return handler_ ? handler_->FindObject(id.c_str()) : nullptr;
    }

    // The uses that the groups of a run count, raised together at its end or
    // when this many are owed: the objects' memory is then waited for once,
    // not once per group.
    struct OwedUses {
        static constexpr int Most = 16;
        BoundObject* objects[Most];
        int count = 0;
        void Add(BoundObject* object) {
            if (count == Most) Pay();
            objects[count++] = object;
        }
        // `beside`: other threads raise counts at the same time.
        bool beside = false;
        void Pay() {
            for (int i = 0; i < count; ++i)
                if (beside)
                    objects[i]->AddUseBeside();
                else
                    objects[i]->IncrementUseCount();
            count = 0;
        }
    };

    VRK3Cell& cell_;
    VRK3File* file_;
    DataHandler* handler_;
    CellReadAhead* ahead_;
    const ObjectIDMap* ids_;
    VRK3MovedRef* pending_ = nullptr;
    OwedUses owedUses_;
    bool leavesGroups_ = false;
    // Set while TakeGroups takes them.
    std::uint32_t* highestTaken_ = nullptr;
    bool cellDeleted_ = false;
};

bool VRK3Cell::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagCELL) return false;
    file->RestartForm();
    ReadRecord(file->GetFormFlags(), file, std::exchange(readAhead_, nullptr));
    return true;
}

bool VRK3Cell::LoadReadAhead(VRK3File* file, CellReadAhead& ahead, bool leaveGroups) {
    if (!file || !ahead.fieldsRead) return false;
    // What Load does, the record's flags and bytes read ahead.
    ReadRecord(ahead.formFlags, file, &ahead, leaveGroups);
    return true;
}

void VRK3Cell::TakeGroupsReadAhead(VRK3File* file, CellReadAhead& ahead, bool deleted,
                                   std::uint32_t& highest) {
    CellRecordReader(*this, file, &ahead).TakeGroups(deleted, highest);
}

void VRK3Cell::ReadRecord(std::uint32_t flags, VRK3File* file, CellReadAhead* ahead, bool leaveGroups) {
    const bool deleted = IsDeleted();
    SetFlags(flags);
    SetDeleted(deleted);
    CellRecordReader reader(*this, file, ahead);
    if (leaveGroups) reader.LeaveGroups();
    reader.ReadRecord();
}

void VRK3Cell::UseReadAhead(CellReadAhead* ahead) {
    readAhead_ = ahead;
}

void CellRecordReader::ReadField(uint32_t tag, const CellReadStep* step) {
    switch (tag) {
    case TagNAM5:
        if (cell_.IsExteriorLike()) ReadValue(cell_.colorWord_, step);
        break;
    case TagWHGT:
        if (cell_.IsPlainInterior()) ReadValue(cell_.waterHeight_, step);
        break;
    case TagINTV:
        if (cell_.IsPlainInterior()) {
            int32_t height = 0;
            ReadValue(height, step);
            cell_.waterHeight_ = static_cast<float>(height);
        }
        break;
    case TagAMBI:
        if (cell_.IsPlainInterior()) {
            AmbientData ambient{};
            ReadValue(ambient, step);
            cell_.SetAmbientColor(ambient.ambient);
            cell_.SetSunlightColor(ambient.sunlight);
            cell_.SetFogColor(ambient.fog);
            cell_.SetFogDensity(ambient.density);
        }
        break;
    case TagRGNN:
        if (cell_.IsExteriorLike()) {
            const std::string id = step ? std::string(ahead_->region) : ReadText(file_, IDBytes);
            cell_.region_ = handler_ ? handler_->FindRegion(id.c_str()) : nullptr;
            if (!cell_.region_)
                ReportWarning("Unable to find Region '%s' in Load for Cell '%s'.", id.c_str(), cell_.GetID());
        }
        break;
    default:
        break;
    }
}

void CellRecordReader::ReadSteps() {
    // The walk below would act on these sub-records alone, in this order,
    // and on each as here (CellReadAhead::walked): a field read from its
    // place, a run taken as the walk takes it from its first group.
    for (std::size_t i = 0; i < ahead_->stepCount; ++i) {
        const CellReadStep& step = ahead_->steps[i];
        if (step.tag == TagFRMR) {
            if (!leavesGroups_) TakePreparedRun(ahead_->groups[step.at]);
            continue;
        }
        if (ahead_->fieldsRead) {
            ReadField(step.tag, &step);
            continue;
        }
        file_->MoveToChunk(step.at);
        ReadField(step.tag);
    }
}

void CellRecordReader::TakeGroups(bool deleted, std::uint32_t& highest) {
    highestTaken_ = &highest;
    cellDeleted_ = deleted;
    owedUses_.beside = true;
    // In the walk's order (ReadSteps), the fields between read already.
    for (std::size_t i = 0; i < ahead_->stepCount; ++i)
        if (ahead_->steps[i].tag == TagFRMR) TakePreparedRun(ahead_->groups[ahead_->steps[i].at]);
    highestTaken_ = nullptr;
}

void CellRecordReader::ReadRecord() {
    if (ahead_ && ahead_->walked) {
        ReadSteps();
        return;
    }
    Cursor cursor(file_);
    bool sawData = false;
    while (cursor.Valid()) {
        const uint32_t tag = cursor.Tag();
        switch (tag) {
        case TagDATA:
            // The loader read the first one already.
            if (sawData)
                ReportWarning("Attempting to reload data for cell '%s'. This cell may be corrupt!!",
                              cell_.GetID());
            sawData = true;
            break;
        case TagNAM5:
        case TagWHGT:
        case TagINTV:
        case TagAMBI:
        case TagRGNN:
            ReadField(tag);
            break;
        case TagMVRF: {
            uint32_t number = 0;
            Read(file_, number);
            if (VRK3MovedRef* old = cell_.FindMovedRefByNumber(number)) {
                if (old == pending_) pending_ = nullptr;
                cell_.RemoveMovedRef(old);
            }
            auto record = std::make_unique<VRK3MovedRef>();
            record->flags = VRK3MovedRef::Unresolved;
            record->number = number;
            pending_ = cell_.AddMovedRef(std::move(record));
            break;
        }
        case TagCNAM:
            if (pending_) {
                pending_->destinationName = ReadText(file_, DestinationNameBytes);
                pending_->Set(VRK3MovedRef::ToInterior, true);
            }
            break;
        case TagCNDT:
            if (pending_) {
                int32_t grid[2] = {};
                Read(file_, grid);
                pending_->destinationX = grid[0];
                pending_->destinationY = grid[1];
            }
            break;
        case TagFRMR:
            // A group made ahead stands for what ReadGroup would do, but only
            // where no moved-reference record waits for it.
            if (PreparedReferenceGroup* group =
                    ahead_ && !pending_ ? ahead_->Find(file_->GetChunkOffset()) : nullptr) {
                // Its sub-records lie whole in the record (the loader thread
                // read them without a report): the cursor goes straight to the
                // one after the run.
                cursor.MoveTo(TakePreparedRun(*group).end);
                continue;
            }
            ReadGroup(cursor);
            continue;
        default:
            break;
        }
        cursor.Next();
    }
}

void CellRecordReader::DropPending() {
    if (pending_) cell_.RemoveMovedRef(pending_);
    pending_ = nullptr;
}

void CellRecordReader::DropMovedRecordOf(VRK3Reference* reference) {
    if (VRK3MovedRef* record = cell_.FindMovedRef(reference)) cell_.RemoveMovedRef(record);
}

VRK3Reference* CellRecordReader::FindMasterReference(uint32_t number) {
    if (VRK3Reference* reference = cell_.FindReferenceByNumber(number, false)) return reference;
    if (cell_.IsInterior() || !handler_) return nullptr;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            auto* neighbour = static_cast<VRK3Cell*>(
                handler_->FindExteriorCell(cell_.GetGridX() + dx, cell_.GetGridY() + dy));
            if (!neighbour) continue;
            for (ObjectList* list : {&neighbour->GetMobileReferences(), &neighbour->GetOtherReferences()})
                for (VRK3Object* object = list->First(); object; object = object->GetNext()) {
                    auto* reference = static_cast<VRK3Reference*>(object);
                    if (reference->GetReferenceNumber() == number && reference->GetBase()) return reference;
                }
        }
    return nullptr;
}

void CellRecordReader::ReadGroup(Cursor& cursor) {
    uint32_t value = 0;
    Read(file_, value);
    cursor.Next();
    const uint32_t masterIndex = value >> 24;
    const uint32_t local = value & LocalNumberMask;
    VRK3Reference* found = nullptr;
    if (masterIndex != 0) {
        VRK3File* master = file_->GetMasterFile(static_cast<int>(masterIndex));
        const bool loaded = master && master->GetLoadIndex() != 0;
        const uint32_t number = loaded ? (master->GetLoadIndex() << 24) | local : 0;
        if (pending_ && (pending_->number & LocalNumberMask) != local) {
            if (loaded)
                ReportWarning("MovedRef (%i) and LoadRef (%i) mismatch in load for Cell '%s' (%i, %i).",
                              static_cast<int>(pending_->number), static_cast<int>(number), cell_.GetID(),
                              cell_.GetGridX(), cell_.GetGridY());
            DropPending();
        }
        if (loaded) found = FindMasterReference(number);
    }
    if (pending_ && !found) {
        const int answer =
            win::MessageBoxA(nullptr, "Moved reference not found in master file.\n\nCreate New Reference?",
                             "Create New Reference?", win::MB_YESNO);
        if (answer != win::IDYES) {
            DropPending();
            SkipRefusedGroup(cursor);
            return;
        }
        pending_->Set(VRK3MovedRef::CreateNew, true);
    }
    VRK3Reference* reference = found;
    if (!reference) {
        reference = new VRK3Reference();
        StartNewReference(reference, local);
    } else {
        reference->SetSourceFile(file_);
        if (file_->IsActive()) reference->SetModified(true);
    }
    const bool pending = pending_ != nullptr;
    if (pending_) pending_->reference = reference;
    pending_ = nullptr;
    LoadReference(reference, cursor, masterIndex != 0 && !found && !pending, found == nullptr);
}

void CellRecordReader::StartNewReference(VRK3Reference* reference, uint32_t local) {
    if (file_->IsMaster()) {
        reference->SetLocalNumber(local);
        reference->SetReferenceNumber((file_->GetLoadIndex() << 24) + local);
        reference->SetFromMaster(true);
    }
    if (highestTaken_)
        *highestTaken_ = std::max(*highestTaken_, local);
    else if (local > file_->GetHighestReference())
        file_->SetHighestReference(local);
    reference->SetSourceFile(file_);
    if (file_->IsActive()) reference->SetModified(true);
}

const PreparedReferenceGroup& CellRecordReader::TakePreparedRun(PreparedReferenceGroup& first) {
    // Between two groups that follow each other the sub-record loop reads
    // nothing (a group made ahead starts at FRMR and ends after its DATA,
    // and no moved-reference record can come between), and taking a group
    // reads none of the file's sub-records: the groups are taken in the
    // same order with the same reports, the cursor moving only after the
    // last. The uses they count are raised at the end of the run: in it
    // nothing reads a use count, and a reference that counts one joins the
    // cell, so none is dropped (which would give its use back) before.
    PreparedReferenceGroup* group = &first;
    PreparedReferenceGroup* last = group;
    for (; group; group = ahead_->FindFollowing(*last)) {
        if (ids_) ahead_->PrefetchAfter(group - ahead_->groups.data(), *ids_);
        TakePreparedGroup(*group);
        last = group;
    }
    owedUses_.Pay();
    return *last;
}

void CellRecordReader::TakePreparedGroup(PreparedReferenceGroup& group) {
    VRK3Reference* reference = group.reference.release();
    StartNewReference(reference, group.local);
    // A new reference has nothing to reset; its placement came with it.
    reference->SetFlag8(false);
    bool validName = false;
    const auto nothingToReset = [] {};
    TakeName(reference, group.id, false, true, validName, nothingToReset, &group);
    DropIfHomeless(reference, true);
}

void CellRecordReader::DropIfHomeless(VRK3Reference* reference, bool isNew) {
    if (isNew && !reference->GetOwnerList() && (!handler_ || handler_->GetPlayerReference() != reference)) {
        DropMovedRecordOf(reference);
        delete reference;
    }
}

bool CellRecordReader::TakeName(VRK3Reference* reference, const char* read, bool notFound, bool isNew,
                                bool& validName, const std::function<void()>& resetFound,
                                const PreparedReferenceGroup* group) {
    // Looked up ahead, the ID was not renamed and its object is the one the
    // map gives now.
    const bool found = group && group->found;
    const char* id = found ? read : file_->GetRenamedID(read);
    // A renamed ID is another text than the key was made of.
    VRK3Object* object = found                 ? group->object
                         : !ids_               ? nullptr
                         : group && id == read ? ids_->Find(id, group->key)
                                               : ids_->Find(id);
    // Made ahead, the group knows whether the text read names the player.
    const bool player = group && id == read ? group->player : platform::EqualsNoCase(id, "PlayerSaveGame");
    bool reported = false;
    if (object && !(found ? group->bound != nullptr : object->IsBoundObject())) {
        // Only bound objects can be placed: the reference is treated as
        // one whose object is missing.
        ReportWarning("Trying to load in reference for non-BoundObject '%s'.", id);
        object = nullptr;
        reported = true;
    }
    if (!object && !player) {
        if (notFound)
            ReportWarning("Object reference \"%s\"\r\nmissing in master file.\r\n\r\nCurrent file "
                          "\"%s\"\r\nCell "
                          "\"%s\"\r\n",
                          id, file_->GetName(), cell_.GetID());
        DropMovedRecordOf(reference);
        if (!reported)
            ReportWarning("Missing object \"%s\" for reference during cell \"%s\" load.\r\n", id,
                          cell_.GetID());
        return false;
    }
    resetFound();
    auto* base = static_cast<BoundObject*>(object);
    const bool counted = base && !player && !(highestTaken_ ? cellDeleted_ : cell_.IsDeleted());
    if (!group) {
        reference->SetBaseObjectForLoad(base, counted);
    } else if (BoundObject* owed = reference->SetBaseObjectForLoadOwingUse(base, counted)) {
        owedUses_.Add(owed);
    }
    if (isNew && base) {
        // Looked up ahead, the group knows the list AddReference would choose.
        if (found)
            (group->actor ? cell_.mobile_ : cell_.others_).Append(reference);
        else
            cell_.AddReference(reference);
    }
    validName = base != nullptr;
    if (player) {
        if (handler_) handler_->SetPlayerReference(reference);
        if (!reference->GetOwnerList()) OrphanPlayerReferences().emplace_back(reference);
        return true;
    }
    if (notFound)
        ReportWarning("Object reference \"%s\"\r\nmissing in master file.\r\n\r\nCurrent file \"%s\"\r\nCell "
                      "\"%s\"\r\n",
                      id, file_->GetName(), cell_.GetID());
    return true;
}

void CellRecordReader::SkipRefusedGroup(Cursor& cursor) {
    while (cursor.Valid()) {
        const uint32_t tag = cursor.Tag();
        if (tag == TagDATA || tag == TagDELE) {
            cursor.Next();
            return;
        }
        if (tag == TagLVCR) {
            // A leveled creature's own reference follows one more sub-record.
            cursor.Next();
            if (cursor.Valid()) cursor.Next();
            auto* reference = new VRK3Reference();
            reference->SetSourceFile(file_);
            LoadReference(reference, cursor, false, true);
            return;
        }
        cursor.Next();
    }
}

bool CellRecordReader::LoadReference(VRK3Reference* reference, Cursor& cursor, bool notFound, bool isNew) {
    reference->SetFlag8(false);
    bool validName = false;
    bool skipping = false;
    bool reset = isNew;
    bool placedByStpr = false;
    // A master's reference read again is emptied only once the group names a
    // usable object: a broken group leaves it as it was.
    const auto resetFound = [&] {
        if (reset) return;
        reset = true;
        reference->ReleaseUse();
        reference->SetFlag800(false);
        reference->ClearAttachments();
    };
    const auto finish = [&](bool result) {
        DropIfHomeless(reference, isNew);
        return result;
    };
    while (cursor.Valid()) {
        const uint32_t tag = cursor.Tag();
        if (skipping) {
            cursor.Next();
            if (tag == TagDATA || tag == TagDELE) return finish(false);
            continue;
        }
        if (tag != TagNAME) resetFound();
        switch (tag) {
        case TagNAME: {
            const std::string read = ReadText(file_, IDBytes);
            if (!TakeName(reference, read.c_str(), notFound, isNew, validName, resetFound)) skipping = true;
            break;
        }
        case TagUNAM:
            reference->SetBlocked(true);
            break;
        case TagXSCL: {
            float scale = 1.0f;
            Read(file_, scale);
            reference->SetScale(scale, true);
            break;
        }
        case TagANAM:
        case TagBNAM:
        case TagCNAM:
        case TagINDX:
        case TagXSOL:
        case TagXCHG:
        case TagINTV:
        case TagNAM9:
            ReadItemData(reference, tag);
            break;
        case TagDODT: {
            Placement24 destination{};
            Read(file_, destination, true);
            reference->LoadDoorDestination(ToPoint(destination.position), ToPoint(destination.rotation));
            break;
        }
        case TagDNAM:
            if (VRK3DoorDestination* door = reference->GetDoorDestination()) {
                door->cellName = ReadText(file_, 0);
                door->hasCellName = true;
            }
            break;
        case TagFLTV:
        case TagKNAM:
        case TagTNAM:
            ReadLock(reference, tag);
            break;
        case TagZNAM:
            reference->SetFlag800(true);
            break;
        case TagACTN: {
            uint32_t flags = 0;
            Read(file_, flags);
            reference->SetActionFlags(flags);
            break;
        }
        case TagSTPR: {
            Placement24 placement{};
            Read(file_, placement, true);
            reference->SetPlacement(ToPoint(placement.position), ToPoint(placement.rotation));
            placedByStpr = true;
            break;
        }
        case TagDATA: {
            reference->SetDeleted(false);
            Point3 position, rotation;
            if (cursor.Size() == sizeof(Placement24)) {
                Placement24 data{};
                Read(file_, data);
                position = ToPoint(data.position);
                rotation = ToPoint(data.rotation);
            } else {
                Placement28 data{};
                Read(file_, data, true);
                position = ToPoint(data.position);
                rotation = ToPoint(data.rotation);
            }
            VRK3Reference::Placement* placement = reference->GetPlacement();
            placement->position = position;
            placement->rotation = rotation;
            if (!placedByStpr) {
                reference->SetPosition(position.x, position.y, position.z);
                reference->SetOrientation(rotation.x, rotation.y, rotation.z);
            }
            cursor.Next();
            return finish(validName);
        }
        case TagDELE: {
            reference->RemoveDoorDestination();
            reference->SetDeleted(true);
            reference->ReleaseUse();
            cursor.Next();
            return finish(validName);
        }
        default:
            if (IsPassedOver(tag)) break;
            {
                const char* kind = GetObjectTypeName(tag);
                std::string text = "Chunk ";
                text += kind ? kind : "";
                text += " abnormally terminated LoadReference.\n\n";
                char detail[512];
                if (reference->GetBase())
                    std::snprintf(detail, sizeof detail, "Reference '%s' in Load for cell '%s'.",
                                  reference->GetID(), cell_.GetID());
                else
                    std::snprintf(detail, sizeof detail, "Unknown Reference in Load for cell '%s'.",
                                  cell_.GetID());
                ReportWarning("%s%s", text.c_str(), detail);
            }
            // The cell reader goes on with this sub-record.
            return finish(validName);
        }
        cursor.Next();
    }
    return finish(validName);
}

void CellRecordReader::ReadItemData(VRK3Reference* reference, uint32_t tag) {
    switch (tag) {
    case TagNAM9:
        Read(file_, reference->GetOrCreateItemData()->count);
        break;
    case TagXCHG:
        Read(file_, reference->GetOrCreateItemData()->charge);
        break;
    case TagINTV:
        Read(file_, reference->GetOrCreateItemData()->conditionBits);
        break;
    case TagXSOL: {
        const std::string id = ReadText(file_, IDBytes);
        VRK3Object* creature = FindObject(id);
        if (!creature) {
            ReportWarning("Unable to locate soul trapped creature '%s'.", id.c_str());
            break;
        }
        VRK3ItemData* data = reference->GetOrCreateItemData();
        if (!creature->IsInstanceType() && ItemTraits::HasSoul(creature)) {
            data->soul = creature;
        } else if (cell_.IsInterior()) {
            ReportWarning("Invalid trapped soul cleared for soul gem '%s' in cell '%s'.", reference->GetID(),
                          cell_.GetID());
        } else {
            ReportWarning("Invalid trapped soul cleared for soul gem '%s' in cell '%s' (%i, %i).",
                          reference->GetID(), cell_.GetID(), cell_.GetGridX(), cell_.GetGridY());
        }
        break;
    }
    case TagANAM: {
        const std::string id = ReadText(file_, IDBytes);
        if (id.empty()) break;
        VRK3Object* owner = FindObject(id);
        if (!owner) {
            ReportWarning("Unable to locate Ownership NPC '%s' for object '%s' in Cell '%s'.", id.c_str(),
                          reference->GetID(), cell_.GetID());
            break;
        }
        if (owner->GetTag() == MakeTag("NPC_")) reference->GetOrCreateItemData()->owner = owner;
        break;
    }
    case TagCNAM: {
        const std::string id = ReadText(file_, IDBytes);
        if (id.empty()) break;
        reference->GetOrCreateItemData()->owner = handler_ ? handler_->FindFaction(id.c_str()) : nullptr;
        break;
    }
    case TagBNAM: {
        VRK3ItemData* data = reference->GetItemData();
        if (!data) break;
        const std::string id = ReadText(file_, IDBytes);
        if (!id.empty()) data->ownerVariable = handler_ ? handler_->FindGlobal(id.c_str()) : nullptr;
        break;
    }
    case TagINDX:
        if (VRK3ItemData* data = reference->GetItemData()) Read(file_, data->rank);
        break;
    default:
        break;
    }
}

void CellRecordReader::ReadLock(VRK3Reference* reference, uint32_t tag) {
    if (tag == TagFLTV) {
        VRK3LockData* lock = reference->GetOrCreateLockData();
        if (!lock) return;
        int32_t level = 0;
        Read(file_, level);
        if (level > 0) {
            lock->SetLocked(true);
        } else {
            lock->SetLocked(false);
            level = level == INT_MIN ? INT_MAX : -level;
        }
        lock->level = level == INT_MAX ? 0 : level;
        return;
    }
    VRK3LockData* lock = reference->GetLockData();
    if (!lock) return;
    const std::string id = ReadText(file_, IDBytes);
    if (tag == TagKNAM) {
        lock->key = FindObject(id);
        if (lock->key) lock->SetLocked(true);
        return;
    }
    lock->trap = FindObject(id);
    if (lock->trap && !ItemTraits::IsValidTrap(lock->trap)) {
        if (cell_.IsInterior())
            ReportWarning("Trap spell '%s' is invalid trap.\nObject '%s' in cell '%s'.", id.c_str(),
                          reference->GetID(), cell_.GetID());
        else
            ReportWarning("Trap spell '%s' is invalid trap.\nObject '%s' in cell '%s' (%i, %i).", id.c_str(),
                          reference->GetID(), cell_.GetID(), cell_.GetGridX(), cell_.GetGridY());
        lock->trap = nullptr;
    }
}
