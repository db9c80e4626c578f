/*
 * Loads, saves, edits and exchanges as text an item whose weight, value, quality and uses sit in
 * one data block. In memory the block has a single layout with quality before uses; InFileOrder
 * converts it on the way in and out for kinds that store uses first. The dialog and text functions
 * therefore work on data_ without asking which kind they serve.
 */
#include "objects/ToolObject.h"

#include "objects/ObjectDialogFlags.h"
#include "objects/ObjectDialogNumbers.h"
#include "objects/ObjectTextData.h"
#include "records/DialogControls.h"
#include "records/TextExportFile.h"
#include "records/VRK3File.h"

#include <cstring>
#include <utility>

namespace {

constexpr int UsesEdit = 1076;
constexpr unsigned DialogControls = ObjectFields::ControlName | ObjectFields::ControlModel |
                                    ObjectFields::ControlScript | ObjectFields::ControlIcon;

// The block as the file holds it: the two last words exchanged for a kind
// that keeps uses first (the exchange is its own inverse).
ToolObject::Data InFileOrder(ToolObject::Data data, bool usesFirst) {
    // The words are moved as raw bytes, since one is a float and the other an integer; assignment
    // would convert the values. Quality 1.0 and uses 25 become the bits of 25 in the quality slot
    // and the bits of 1.0 in the uses slot.
    if (usesFirst) {
        uint32_t quality, uses;
        std::memcpy(&quality, &data.quality, 4);
        std::memcpy(&uses, &data.uses, 4);
        std::memcpy(&data.quality, &uses, 4);
        std::memcpy(&data.uses, &quality, 4);
    }
    return data;
}

} // namespace

ToolObject::ToolObject(uint32_t tag, uint32_t dataTag, bool usesFirst)
    : ObjectRecord(tag, ObjectFields::Form::Array), dataTag_(dataTag), usesFirst_(usesFirst) {}

bool ToolObject::Load(VRK3File* file) {
    return LoadRecord(file, {GetTag()}, [&](uint32_t tag) {
        if (tag != dataTag_) return false;
        // The read goes over the current data in file order, so any bytes it leaves unwritten
        // return to their own fields when the block is swapped back.
        Data block = InFileOrder(data_, usesFirst_);
        ObjectSubrecords::ReadBlock(file, block);
        data_ = InFileOrder(block, usesFirst_);
        return true;
    });
}

bool ToolObject::Save(VRK3File* file) {
    if (!file) return false;
    BeginSave(file, false);
    ObjectSubrecords::WriteBlock(file, dataTag_, InFileOrder(data_, usesFirst_));
    fields_.WriteScript(file);
    fields_.WriteIcon(file);
    return EndSave(file);
}

void ToolObject::CopyFrom(VRK3Object* source, bool) {
    // The static_cast below is unchecked, so the tags must match first. The data tag and the block
    // order are not copied: they belong to the kind and are set at construction.
    if (!source || source == this || source->GetTag() != GetTag()) return;
    auto* other = static_cast<ToolObject*>(source);
    CopyRecord(*other);
    data_ = other->data_;
}

void ToolObject::FillDialog(win::HWND dialog) {
    fields_.FillDialog(this, dialog, DialogControls);
    DialogSetFloat(dialog, DialogControl::Weight, data_.weight);
    DialogSetUnsigned(dialog, DialogControl::Value, static_cast<uint32_t>(data_.value));
    DialogSetFloat(dialog, DialogControl::Quality, data_.quality);
    DialogSetUnsigned(dialog, UsesEdit, static_cast<uint32_t>(data_.uses));
    ObjectDialogFlags::Fill(this, dialog);
}

void ToolObject::ReadDialog(win::HWND dialog) {
    fields_.ReadDialog(this, dialog, DialogControls);
    data_.weight = DialogGetFloat(dialog, DialogControl::Weight);
    data_.value = static_cast<int32_t>(DialogGetUnsigned(dialog, DialogControl::Value, INT32_MAX));
    data_.quality = DialogGetFloat(dialog, DialogControl::Quality);
    data_.uses = static_cast<int32_t>(DialogGetUnsigned(dialog, UsesEdit, INT32_MAX));
    ObjectDialogFlags::Read(this, dialog);
    SetModified(true);
}

void ToolObject::ExportFields(TextExportFile& file) {
    WriteIDAndName(file, this);
    file.WriteFloat(data_.weight);
    file.WriteInt(data_.value);
    file.WriteFloat(data_.quality);
    file.WriteInt(data_.uses);
}

void ToolObject::ImportColumns(TextImportFile& file) {
    // Columns 4 to 7 must keep the order in which ExportFields writes these four numbers, whatever
    // the block order of the kind.
    ObjectTextColumns::ReadFloat(file, 4, &data_.weight);
    ObjectTextColumns::ReadInt(file, 5, &data_.value);
    ObjectTextColumns::ReadFloat(file, 6, &data_.quality);
    ObjectTextColumns::ReadInt(file, 7, &data_.uses);
}
