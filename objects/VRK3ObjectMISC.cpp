/*
 * Keeps a miscellaneous item's weight, value and flags in one 12-byte block that Load and Save
 * move whole, while the ObjectRecord base and its fields_ handle the strings and script. The
 * dialog and text paths touch weight and value in that same block, so the key bit in its flags
 * passes through a text import unchanged.
 */
#include "objects/VRK3ObjectMISC.h"

#include "objects/ObjectDialogFlags.h"
#include "objects/ObjectDialogNumbers.h"
#include "objects/ObjectTextData.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/TextExportFile.h"
#include "records/VRK3File.h"

namespace {

constexpr uint32_t TagMISC = MakeTag("MISC");
constexpr uint32_t TagMCDT = MakeTag("MCDT");
constexpr unsigned DialogControls = ObjectFields::ControlName | ObjectFields::ControlModel |
                                    ObjectFields::ControlScript | ObjectFields::ControlIcon;

const ObjectTextKind MiscText =
    MakeObjectTextKind<VRK3ObjectMISC>(TagMISC, "Miscellaneous Item Data Export Complete.");

} // namespace

VRK3ObjectMISC::VRK3ObjectMISC() : ObjectRecord(TagMISC, ObjectFields::Form::Heap) {}

bool VRK3ObjectMISC::Load(VRK3File* file) {
    return LoadRecord(file, {TagMISC}, [&](uint32_t tag) {
        // Returning false hands every tag but MCDT back to LoadRecord.
        if (tag != TagMCDT) return false;
        ObjectSubrecords::ReadBlock(file, data_);
        return true;
    });
}

bool VRK3ObjectMISC::Save(VRK3File* file) {
    if (!file) return false;
    BeginSave(file, false);
    ObjectSubrecords::WriteBlock(file, TagMCDT, data_);
    fields_.WriteScript(file);
    fields_.WriteIcon(file);
    return EndSave(file);
}

void VRK3ObjectMISC::CopyFrom(VRK3Object* source, bool) {
    // The tag check must come before the static_cast, which does no checking of its own.
    if (!source || source == this || source->GetTag() != TagMISC) return;
    auto* other = static_cast<VRK3ObjectMISC*>(source);
    CopyRecord(*other);
    data_ = other->data_;
}

void VRK3ObjectMISC::FillDialog(win::HWND dialog) {
    fields_.FillDialog(this, dialog, DialogControls);
    DialogSetFloat(dialog, DialogControl::Weight, data_.weight);
    DialogSetUnsigned(dialog, DialogControl::Value, static_cast<uint32_t>(data_.value));
    ObjectDialogFlags::Fill(this, dialog);
}

void VRK3ObjectMISC::ReadDialog(win::HWND dialog) {
    fields_.ReadDialog(this, dialog, DialogControls);
    data_.weight = DialogGetFloat(dialog, DialogControl::Weight);
    // INT32_MAX is the largest number that stays positive through the cast to int32_t.
    data_.value = static_cast<int32_t>(DialogGetUnsigned(dialog, DialogControl::Value, INT32_MAX));
    ObjectDialogFlags::Read(this, dialog);
    SetModified(true);
}

void VRK3ObjectMISC::ExportFields(TextExportFile& file) {
    WriteIDAndName(file, this);
    file.WriteFloat(data_.weight);
    file.WriteInt(data_.value);
}

// Columns 4 and 5 follow the order of ExportFields, where weight and value come straight after ID
// and name. Reordering one side means renumbering the other.
void VRK3ObjectMISC::ImportColumns(TextImportFile& file) {
    ObjectTextColumns::ReadFloat(file, 4, &data_.weight);
    ObjectTextColumns::ReadInt(file, 5, &data_.value);
}

void ExportMiscellaneousItemData(const char* path, bool modifiedOnly) {
    ExportObjectData(DataHandler::Current(), path, modifiedOnly, MiscText);
}

void ImportMiscellaneousItemData(const char* path) {
    ImportObjectData(DataHandler::Current(), path, MiscText);
}
