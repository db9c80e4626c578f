/*
 * Moves a clothing record between the record file, the edit dialog and tab-separated text, and
 * puts the garment's body parts into a wearer's set. Loading accepts two sizes of the data block
 * and converts the older one into data_, the form the other methods work on. The type number
 * drives the rest: it picks the name shown and exported, and decides which slots are covered
 * before the parts are attached. Resolve turns the loaded references into records, which
 * AttachBodyParts then reads from parts_, so it has to run first.
 */
#include "objects/VRK3ObjectCLOT.h"

#include "objects/BodyPartTarget.h"
#include "objects/ObjectDialogFlags.h"
#include "objects/ObjectDialogNumbers.h"
#include "objects/ObjectTextData.h"
#include "objects/ObjectTypeColumns.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/TextExportFile.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

namespace {

constexpr uint32_t TagCLOT = MakeTag("CLOT");
constexpr uint32_t TagCTDT = MakeTag("CTDT");
constexpr int TypeCombo = 1164;
constexpr int EnchantPointsEdit = 1053;
constexpr int ClothingPartType = 1;
constexpr unsigned DialogControls = ObjectFields::ControlName | ObjectFields::ControlModel |
                                    ObjectFields::ControlScript | ObjectFields::ControlIcon;

// Indexed by the type number, so the order must match the Type enum: entry 4 is "Robe" because
// Robe is 4.
constexpr const char* TypeNames[VRK3ObjectCLOT::TypeCount] = {
    "Pants", "Shoes", "Shirt", "Belt", "Robe", "Right Glove", "Left Glove", "Skirt", "Ring", "Amulet",
};
const ObjectTypeTable TypeTable{TypeNames, VRK3ObjectCLOT::TypeCount, "clothing", "Clothing"};

// The slots a robe and a skirt cover, in the layers skin, clothing and armor.
// A robe leaves the chest of the clothing layer free and covers its skirt slot.
constexpr int Chest = 3, Groin = 4, SkirtSlot = 5;
constexpr int RobeSlots[] = {Chest, Groin, 11, 12, 13, 14, 19, 20, 21, 22};
constexpr int SkirtSlots[] = {Groin, 21, 22};

// Marks each listed slot as covered in all three layers, except freeSlot in the clothing layer,
// which is set to null so that the garment's own part can go there. For a robe that makes 30
// calls, ten slots in three layers, and just the one for clothing slot 3 passes null.
template <size_t Count> void Cover(BodyPartTarget& set, const int (&slots)[Count], int freeSlot) {
    for (int layer : {BodyPartTarget::SkinLayer, BodyPartTarget::ClothingLayer, BodyPartTarget::ArmorLayer})
        for (int slot : slots) {
            const bool free = layer == BodyPartTarget::ClothingLayer && slot == freeSlot;
            set.SetPart(layer, slot, true, free ? nullptr : BodyPartTarget::Covered());
        }
}

const ObjectTextKind ClothingText =
    MakeObjectTextKind<VRK3ObjectCLOT>(TagCLOT, "Clothing Data Export Complete.");

} // namespace

VRK3ObjectCLOT::VRK3ObjectCLOT() : EnchantableItem(TagCLOT, ObjectFields::Form::Heap) {}

bool VRK3ObjectCLOT::Load(VRK3File* file) {
    // Has to come before LoadRecord, because parts_.Read is handed one sub-record at a time and
    // relies on state kept between calls.
    parts_.BeginLoad();
    return LoadRecord(file, {TagCLOT}, [&](uint32_t tag) {
        if (tag == TagCTDT)
            ReadData(file);
        else if (!ReadEnchantment(file, tag))
            return parts_.Read(file, tag, "VRK3ObjectCLOT", GetID());
        return true;
    });
}

void VRK3ObjectCLOT::ReadData(VRK3File* file) {
    // The chunk size alone tells the layouts apart: 12 bytes are read straight into data_, 16
    // bytes are converted field by field, and any other size is reported and leaves data_ as it
    // was.
    const uint32_t size = ObjectSubrecords::ChunkSize(file);
    if (size == sizeof(Data)) {
        ObjectSubrecords::ReadBlock(file, data_);
        return;
    }
    if (size != sizeof(OldData)) {
        ReportWarning("Unrecognized OBJ_CLOT data struct in file '%s'!\r\n", file->GetName());
        return;
    }
    OldData old;
    ObjectSubrecords::ReadBlock(file, old);
    // Just the low byte carries the type, so a word of 0x0104 gives 4, a robe.
    data_.type = static_cast<int8_t>(old.type & 0xFF);
    data_.weight = old.weight;
    // The cast keeps the low 16 bits: 70000 becomes 4464, and the comparison below then notices
    // the difference.
    data_.value = static_cast<uint16_t>(old.value);
    data_.enchantPoints = static_cast<uint16_t>(old.enchantPoints);
    // The present layout keeps 16 bits of each: say so rather than cut them unseen.
    if (old.value != data_.value || old.enchantPoints != data_.enchantPoints)
        ReportWarning(
            "Clothing '%s' in file '%s' has a value of %u and %u enchantment points; %u and %u are kept.",
            GetID(), file->GetName(), old.value, old.enchantPoints, data_.value, data_.enchantPoints);
}

bool VRK3ObjectCLOT::Save(VRK3File* file) {
    if (!file) return false;
    BeginSave(file, false);
    // The block is written in the 12-byte layout even if the record was loaded from the 16-byte
    // one, so saving converts old records.
    ObjectSubrecords::WriteBlock(file, TagCTDT, data_);
    fields_.WriteScript(file);
    fields_.WriteIcon(file);
    parts_.Write(file);
    WriteEnchantment(file);
    return EndSave(file);
}

void VRK3ObjectCLOT::CopyFrom(VRK3Object* source, bool) {
    if (!source || source == this || source->GetTag() != TagCLOT) return;
    auto* other = static_cast<VRK3ObjectCLOT*>(source);
    CopyRecord(*other);
    parts_.CopyFrom(other->parts_);
    data_ = other->data_;
    CopyEnchantment(*other);
}

const ObjectTypeTable& VRK3ObjectCLOT::GetTypeTable() {
    return TypeTable;
}

const char* VRK3ObjectCLOT::GetTypeName() {
    return TypeTable.Name(data_.type);
}

void VRK3ObjectCLOT::Resolve(DataHandler* handler) {
    ResolveEnchantment(handler);
    parts_.Resolve(handler);
    ObjectRecord::Resolve(handler);
}

void VRK3ObjectCLOT::AttachBodyParts(BodyPartTarget& set, bool female, bool firstPerson) {
    switch (data_.type) {
    case Belt:
    case Ring:
    case Amulet:
        return;
    case Robe:
        // Covering comes before the loop below, so the robe's own parts are put in after the marks
        // and not hidden by them.
        Cover(set, RobeSlots, Chest);
        // The skirt slot is missing from RobeSlots because it is covered in the clothing layer
        // alone; its skin and armor layers are left as they are.
        set.SetPart(BodyPartTarget::ClothingLayer, SkirtSlot, true, BodyPartTarget::Covered());
        break;
    case Skirt:
        Cover(set, SkirtSlots, Groin);
        break;
    default:
        break;
    }
    for (int i = 0; i < BipedParts::EntryCount; ++i) {
        const BipedPartEntry& entry = parts_[i];
        if (entry.slot == BipedParts::NoSlot) continue;
        // A female wearer gets the male part where the entry has no female record, so a garment
        // with one shared model needs just the male reference filled in.
        VRK3Form* part =
            female && entry.female.GetRecord() ? entry.female.GetRecord() : entry.male.GetRecord();
        set.SetBodyPartRecord(this, entry.slot, static_cast<VRK3Object*>(part), firstPerson);
    }
}

void VRK3ObjectCLOT::FillDialog(win::HWND dialog) {
    fields_.FillDialog(this, dialog, DialogControls);
    // The entry is found by its text, so the list must hold the same names as TypeNames.
    DialogSelectComboExact(dialog, TypeCombo, GetTypeName());
    DialogSetFloat(dialog, DialogControl::Weight, data_.weight);
    DialogSetUnsigned(dialog, DialogControl::Value, data_.value);
    DialogSetUnsigned(dialog, EnchantPointsEdit, data_.enchantPoints);
    FillEnchantment(dialog);
    parts_.FillDialog(dialog, ClothingPartType);
    ObjectDialogFlags::Fill(this, dialog);
}

void VRK3ObjectCLOT::ReadDialog(win::HWND dialog) {
    fields_.ReadDialog(this, dialog, DialogControls);
    data_.type = static_cast<int8_t>(DialogGetSelectedData(dialog, TypeCombo, data_.type));
    data_.weight = DialogGetFloat(dialog, DialogControl::Weight);
    // The limit passed is the largest value the 16-bit field can hold, 65535, which matches the
    // cast.
    data_.value = static_cast<uint16_t>(DialogGetUnsigned(dialog, DialogControl::Value, UINT16_MAX));
    data_.enchantPoints = static_cast<uint16_t>(DialogGetUnsigned(dialog, EnchantPointsEdit, UINT16_MAX));
    ReadEnchantment(dialog);
    parts_.ReadDialog(dialog);
    ObjectDialogFlags::Read(this, dialog);
    SetModified(true);
}

void VRK3ObjectCLOT::ExportFields(TextExportFile& file) {
    WriteIDAndName(file, this);
    file.WriteInt(data_.type);
    // The type takes two columns, number and name, which is why import reads it from column 4 on
    // and finds the weight in column 6.
    file.WriteQuoted(GetTypeName());
    file.WriteFloat(data_.weight);
    file.WriteInt(data_.value);
    file.WriteInt(data_.enchantPoints);
}

void VRK3ObjectCLOT::ImportColumns(TextImportFile& file) {
    data_.type = static_cast<int8_t>(ImportTypeColumns(file, 4, GetID(), data_.type, TypeTable));
    ObjectTextColumns::ReadFloat(file, 6, &data_.weight);
    // Value and enchantment points are 16-bit fields, unlike a book's, so they are read straight
    // into place with a column name and the record's ID passed along.
    ObjectTextColumns::ReadNarrow(file, 7, &data_.value, "Value", GetID());
    ObjectTextColumns::ReadNarrow(file, 8, &data_.enchantPoints, "Enchantment", GetID());
}

void ExportClothingData(const char* path, bool modifiedOnly) {
    ExportObjectData(DataHandler::Current(), path, modifiedOnly, ClothingText);
}

void ImportClothingData(const char* path) {
    ImportObjectData(DataHandler::Current(), path, ClothingText);
}
