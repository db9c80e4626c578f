/*
 * Keeps an apparatus record as one 16-byte data block plus the common fields that its base class
 * handles. Load and Save move the block whole, the dialog methods go through it field by field,
 * and the text methods use columns in an order of their own. The type number in the block is the
 * index into one name table, which serves display, export and import alike.
 */
#include "objects/VRK3ObjectAPPA.h"

#include "objects/ObjectDialogFlags.h"
#include "objects/ObjectDialogNumbers.h"
#include "objects/ObjectTextData.h"
#include "objects/ObjectTypeColumns.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/TextExportFile.h"
#include "records/VRK3File.h"

namespace {

constexpr uint32_t TagAPPA = MakeTag("APPA");
constexpr uint32_t TagAADT = MakeTag("AADT");
constexpr int TypeCombo = 1050;
// One mask for both FillDialog and ReadDialog, so that just the controls that were filled are read
// back.
constexpr unsigned DialogControls = ObjectFields::ControlName | ObjectFields::ControlModel |
                                    ObjectFields::ControlScript | ObjectFields::ControlIcon;

// The position is the number stored in AADT, so reordering the names would change the type of
// existing records.
constexpr const char* TypeNames[VRK3ObjectAPPA::TypeCount] = {"Mortar/Pestle", "Alembic", "Calcinator",
                                                              "Retort"};
const ObjectTypeTable Types{TypeNames, VRK3ObjectAPPA::TypeCount, "apparatus", "Apparatus"};

VRK3ObjectAPPA* Of(VRK3Object* object) {
    // The cast is unchecked; CopyFrom compares the tag before it relies on it.
    return static_cast<VRK3ObjectAPPA*>(object);
}

const ObjectTextKind ApparatusText =
    MakeObjectTextKind<VRK3ObjectAPPA>(TagAPPA, "Apparatus Data Export Complete.");

} // namespace

VRK3ObjectAPPA::VRK3ObjectAPPA() : ObjectRecord(TagAPPA, ObjectFields::Form::Array) {}

bool VRK3ObjectAPPA::Load(VRK3File* file) {
    return LoadRecord(file, {TagAPPA}, [&](uint32_t tag) {
        // False tells LoadRecord that the tag was not taken here.
        if (tag != TagAADT) return false;
        ObjectSubrecords::ReadBlock(file, data_);
        return true;
    });
}

bool VRK3ObjectAPPA::Save(VRK3File* file) {
    if (!file) return false;
    BeginSave(file, true);
    fields_.WriteScript(file);
    ObjectSubrecords::WriteBlock(file, TagAADT, data_);
    fields_.WriteIcon(file);
    return EndSave(file);
}

void VRK3ObjectAPPA::CopyFrom(VRK3Object* source, bool) {
    if (!source || source == this || source->GetTag() != TagAPPA) return;
    // The base copies the common fields, and the block is then assigned whole, so a new member of
    // Data is copied without a change here.
    CopyRecord(*Of(source));
    data_ = Of(source)->data_;
}

const ObjectTypeTable& VRK3ObjectAPPA::GetTypeTable() {
    return Types;
}

const char* VRK3ObjectAPPA::GetTypeName() {
    return Types.Name(data_.type);
}

void VRK3ObjectAPPA::FillDialog(win::HWND dialog) {
    fields_.FillDialog(this, dialog, DialogControls);
    DialogSelectComboString(dialog, TypeCombo, GetTypeName());
    DialogSetFloat(dialog, DialogControl::Weight, data_.weight);
    DialogSetUnsigned(dialog, DialogControl::Value, static_cast<uint32_t>(data_.value));
    DialogSetFloat(dialog, DialogControl::Quality, data_.quality);
    ObjectDialogFlags::Fill(this, dialog);
}

void VRK3ObjectAPPA::ReadDialog(win::HWND dialog) {
    fields_.ReadDialog(this, dialog, DialogControls);
    // The current type goes in as the fallback for a combo box with nothing selected.
    data_.type = static_cast<int32_t>(DialogGetSelectedData(dialog, TypeCombo, data_.type));
    data_.weight = DialogGetFloat(dialog, DialogControl::Weight);
    // The field is signed while the control is read as unsigned. The limit keeps a large entry
    // from turning negative in the cast.
    data_.value = static_cast<int32_t>(DialogGetUnsigned(dialog, DialogControl::Value, INT32_MAX));
    data_.quality = DialogGetFloat(dialog, DialogControl::Quality);
    ObjectDialogFlags::Read(this, dialog);
    SetModified(true);
}

void VRK3ObjectAPPA::ExportFields(TextExportFile& file) {
    // The type takes two columns, number and name, which puts weight at 6, value at 7 and quality
    // at 8. In the AADT block quality comes before weight, so the two orders must not be mixed up.
    WriteIDAndName(file, this);
    file.WriteInt(data_.type);
    file.WriteQuoted(GetTypeName());
    file.WriteFloat(data_.weight);
    file.WriteInt(data_.value);
    file.WriteFloat(data_.quality);
}

void VRK3ObjectAPPA::ImportColumns(TextImportFile& file) {
    // Number and name are read together from columns 4 and 5, with the present type passed in
    // along with the name table.
    data_.type = ImportTypeColumns(file, 4, GetID(), data_.type, Types);
    ObjectTextColumns::ReadFloat(file, 6, &data_.weight);
    ObjectTextColumns::ReadInt(file, 7, &data_.value);
    ObjectTextColumns::ReadFloat(file, 8, &data_.quality);
}

void ExportApparatusData(const char* path, bool modifiedOnly) {
    ExportObjectData(DataHandler::Current(), path, modifiedOnly, ApparatusText);
}

void ImportApparatusData(const char* path) {
    ImportObjectData(DataHandler::Current(), path, ApparatusText);
}
