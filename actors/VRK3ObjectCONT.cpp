/*
 * Moves a container's capacity, flags and inventory between the plugin file, the edit dialog and
 * the text export. The capacity is the one value kept here; the flags and the inventory belong to
 * the actor base, so flag changes go through its accessors. Loading appends inventory entries that
 * hold only item IDs, and the inventory list shows an entry once it has its item. The list control
 * stores entry addresses as rows, and InventoryListGetDispInfo turns an entry into the text and
 * image of a cell.
 */
#include "actors/VRK3ObjectCONT.h"

#include "objects/ObjectDialogFlags.h"
#include "objects/ObjectDialogNumbers.h"
#include "objects/ObjectTextData.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/ObjectTypes.h"
#include "records/TextExportFile.h"
#include "records/VRK3File.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t TagCONT = MakeTag("CONT");
constexpr uint32_t TagCNDT = MakeTag("CNDT");
constexpr uint32_t TagFLAG = MakeTag("FLAG");
constexpr uint32_t TagNPCO = MakeTag("NPCO");
constexpr uint32_t TagINDX = MakeTag("INDX");
constexpr int OrganicCheck = 1671;
constexpr int RespawnsCheck = 1216;
constexpr int EncumbranceLabel = 1182;
constexpr int InventoryList = 1018;
constexpr unsigned DialogControls =
    ObjectFields::ControlName | ObjectFields::ControlModel | ObjectFields::ControlScript;

// The older CNDT held the flags beside the capacity.
struct OldConditionData {
    // Filled straight from the file's bytes, so the order and width of the fields are the file
    // layout. The size, 4 + 4 = 8 bytes, is also what Load uses to recognise this form.
    float capacity;
    uint32_t flags;
};

const ObjectTextKind ContainerText =
    MakeObjectTextKind<VRK3ObjectCONT>(TagCONT, "Container Data Export Complete.");

} // namespace

VRK3ObjectCONT::VRK3ObjectCONT() : ObjectRecord(TagCONT, ObjectFields::Form::Heap) {}

// Changes one bit and keeps the others: flags 0x3 with RespawnsFlag turned off become 0x1.
void VRK3ObjectCONT::SetActorFlag(uint32_t flag, bool on) {
    SetActorFlags(on ? GetActorFlags() | flag : GetActorFlags() & ~flag);
}

bool VRK3ObjectCONT::Load(VRK3File* file) {
    return LoadRecord(file, {TagCONT}, [&](uint32_t tag) {
        if (tag == TagFLAG) {
            uint32_t flags = GetActorFlags();
            ObjectSubrecords::ReadBlock(file, flags);
            SetActorFlags(flags | BaseRecordFlag);
        } else if (tag == TagCNDT) {
            // The chunk size alone tells the two forms apart: 8 bytes hold capacity and flags, any
            // other size is read as the capacity alone.
            if (ObjectSubrecords::ChunkSize(file) == sizeof(OldConditionData)) {
                OldConditionData old{capacity_, GetActorFlags()};
                ObjectSubrecords::ReadBlock(file, old);
                capacity_ = old.capacity;
                // These flags replace the ones held so far, so when a record has both this form
                // and a FLAG, the later of the two decides.
                SetActorFlags(old.flags);
            } else {
                ObjectSubrecords::ReadBlock(file, capacity_);
            }
            // Set after either form of CNDT, as after FLAG, so the bit is on whichever of them
            // comes last.
            SetActorFlags(GetActorFlags() | BaseRecordFlag);
        } else if (tag == TagNPCO) {
            GetInventory().ReadEntry(file);
        } else if (tag == TagINDX) {
            uint32_t index = GetInstanceIndex();
            ObjectSubrecords::ReadBlock(file, index);
            SetInstanceIndex(index);
        } else {
            // Tells LoadRecord that the sub-record was not taken here.
            return false;
        }
        return true;
    });
}

bool VRK3ObjectCONT::Save(VRK3File* file) {
    if (!file) return false;
    BeginSave(file, false);
    // Written as the bare 4-byte capacity with the flags in their own FLAG, so a record loaded
    // from the 8-byte form is saved in the newer one.
    ObjectSubrecords::WriteBlock(file, TagCNDT, capacity_);
    const uint32_t flags = GetActorFlags();
    ObjectSubrecords::WriteBlock(file, TagFLAG, flags);
    fields_.WriteScript(file);
    GetInventory().Save(file);
    return EndSave(file);
}

// Unlike most kinds a container also takes the other's persistent flag.
void VRK3ObjectCONT::CopyFrom(VRK3Object* source, bool) {
    // The tag test has to stay ahead of the cast, which is valid only for a container.
    if (!source || source == this || source->GetTag() != TagCONT) return;
    auto* other = static_cast<VRK3ObjectCONT*>(source);
    ReleaseModel(); // the next display loads the new model
    CopyRecord(*other);
    GetInventory().CopyFrom(other->GetInventory());
    capacity_ = other->capacity_;
    SetActorFlags(other->GetActorFlags());
    SetPersistent(other->IsPersistent());
}

void VRK3ObjectCONT::FillDialog(win::HWND dialog) {
    fields_.FillDialog(this, dialog, DialogControls);
    DialogSetFloat(dialog, DialogControl::Weight, capacity_);
    DialogSetChecked(dialog, OrganicCheck, IsOrganic());
    // Respawning is shown only for an organic container. Flags of 0x2 alone give an unchecked,
    // disabled box, and ReadDialog then stores that state as 0x0.
    DialogSetChecked(dialog, RespawnsCheck, IsOrganic() && IsRespawn());
    DialogEnableControl(dialog, RespawnsCheck, IsOrganic());
    char text[64];
    std::snprintf(text, sizeof text, "Encumbrance ???%c%.0f", '/', static_cast<double>(capacity_));
    DialogSetText(dialog, EncumbranceLabel, text);
    ObjectDialogFlags::Fill(this, dialog);
}

void VRK3ObjectCONT::ReadDialog(win::HWND dialog) {
    fields_.ReadDialog(this, dialog, DialogControls);
    capacity_ = DialogGetFloat(dialog, DialogControl::Weight);
    SetActorFlag(OrganicFlag, DialogIsChecked(dialog, OrganicCheck));
    SetActorFlag(RespawnsFlag, DialogIsChecked(dialog, RespawnsCheck));
    ObjectDialogFlags::Read(this, dialog);
    SetModified(true);
}

void VRK3ObjectCONT::FillInventoryList(win::HWND dialog) {
    DialogListViewReset(dialog, InventoryList);
    DialogListViewAddColumn(dialog, InventoryList, "Count", 40, 0);
    DialogListViewAddColumn(dialog, InventoryList, "Object ID", 150, 0);
    DialogListViewAddColumn(dialog, InventoryList, "Type", 60, 2);
    float total = 0.0f;
    for (ContainerObject& entry : GetInventoryList()) {
        if (!entry.object || entry.object->IsDeleted()) continue;
        // The row carries the entry's address. Other entries may come and go without moving it,
        // but once this entry is removed the address is dead and the list must be filled again.
        DialogListViewAddRow(dialog, InventoryList, reinterpret_cast<std::intptr_t>(&entry));
        // A negative count weighs as much as a positive one: -3 units of weight 2 add 6. The count
        // is widened first because the lowest 32-bit value has no positive counterpart in 32 bits.
        total += static_cast<float>(std::abs(static_cast<int64_t>(entry.count))) * entry.object->GetWeight();
    }
    char text[96];
    // A half goes to the even neighbour (the default rounding mode).
    std::snprintf(text, sizeof text, "Encumbrance %d%c%.0f", static_cast<int>(std::nearbyint(total)), '/',
                  static_cast<double>(capacity_));
    DialogSetText(dialog, EncumbranceLabel, text);
}

void VRK3ObjectCONT::ExportFields(TextExportFile& file) {
    WriteIDAndName(file, this);
    file.WriteFloat(capacity_);
    file.WriteInt(IsOrganic() ? 1 : 0);
    file.WriteInt(IsRespawn() ? 1 : 0);
}

void VRK3ObjectCONT::ImportColumns(TextImportFile& file) {
    ObjectTextColumns::ReadFloat(file, 4, &capacity_);
    bool on = false;
    // A column that yields no value leaves its flag alone, since the result is used only when the
    // read succeeds. That also lets both reads share one variable.
    if (ObjectTextColumns::ReadBool(file, 5, &on)) SetActorFlag(OrganicFlag, on);
    if (ObjectTextColumns::ReadBool(file, 6, &on)) SetActorFlag(RespawnsFlag, on);
}

void InventoryListGetDispInfo(InventoryDisplayInfo& info) {
    if (!info.entry || !info.entry->object) return;
    VRK3Object* object = info.entry->object;
    // An object with a base object is listed under the base's type, while the ID column still
    // shows the object's own ID.
    VRK3Object* kind = object->GetBaseObject() ? object->GetBaseObject() : object;
    const int type = GetObjectTypeIndex(kind->GetTag());
    // Answered before the text checks, so a request for the image alone works without a text
    // buffer.
    if (info.wantsImage && info.column == 1) info.image = type;
    // The size must be positive here: a negative one would become a huge size_t in the final copy.
    if (!info.wantsText || !info.text || info.textSize <= 0) return;
    char text[64];
    if (info.column == 0)
        std::snprintf(text, sizeof text, "%d", info.entry->count);
    else if (info.column == 1)
        std::snprintf(text, sizeof text, "%s", object->GetID());
    else
        std::snprintf(text, sizeof text, "%s", type >= 0 ? ObjectTypeNames[type] : "");
    // Cuts the text to the caller's buffer and ends it with a zero: a textSize of 10 leaves at
    // most 9 characters.
    std::snprintf(info.text, static_cast<size_t>(info.textSize), "%s", text);
}

void ExportContainerData(const char* path, bool modifiedOnly) {
    ExportObjectData(DataHandler::Current(), path, modifiedOnly, ContainerText);
}

void ImportContainerData(const char* path) {
    ImportObjectData(DataHandler::Current(), path, ContainerText);
}
