/*
 * Stores ingredients as the shared record fields plus one 56-byte block of weight, value and four
 * effect slots. Load and Save move that block whole, so its members must stay in file order. The
 * dialog shows each slot as a pair of boxes, and FillEffect and ReadEffect both consult the magic
 * effect's flags to decide whether the second box means a skill, an attribute or nothing.
 */
#include "objects/VRK3ObjectINGR.h"

#include "objects/ComboFillers.h"
#include "objects/MagicEffectTables.h"
#include "objects/ObjectDialogFlags.h"
#include "objects/ObjectDialogNumbers.h"
#include "objects/ObjectTextData.h"
#include "objects/SkillTables.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/TextExportFile.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <cstring>

namespace {

constexpr uint32_t TagINGR = MakeTag("INGR");
constexpr uint32_t TagIRDT = MakeTag("IRDT");
constexpr int EffectCombo = 1365;       // 1365 to 1368
constexpr int EffectTargetCombo = 1624; // 1624 to 1627
constexpr unsigned DialogControls = ObjectFields::ControlName | ObjectFields::ControlModel |
                                    ObjectFields::ControlScript | ObjectFields::ControlIcon;

VRK3ObjectINGR* Of(VRK3Object* object) {
    return static_cast<VRK3ObjectINGR*>(object);
}

const ObjectTextKind IngredientText =
    MakeObjectTextKind<VRK3ObjectINGR>(TagINGR, "Ingredient Data Export Complete.");

} // namespace

VRK3ObjectINGR::VRK3ObjectINGR() : ObjectRecord(TagINGR, ObjectFields::Form::Array) {}

bool VRK3ObjectINGR::Load(VRK3File* file) {
    return LoadRecord(file, {TagINGR}, [&](uint32_t tag) {
        if (tag != TagIRDT) return false;
        ReadData(file);
        return true;
    });
}

void VRK3ObjectINGR::ReadData(VRK3File* file) {
    // The chunk's size tells the layouts apart: 56 bytes go straight into data_, while 60 go
    // through a buffer so that the last 4 can be left off. Another size gives a warning, and data_
    // keeps its values.
    const uint32_t size = ObjectSubrecords::ChunkSize(file);
    if (size == sizeof data_) {
        ObjectSubrecords::ReadBlock(file, data_);
    } else if (size == OldDataSize) {
        char bytes[OldDataSize];
        if (file->GetChunkData(bytes, 0)) std::memcpy(&data_, bytes, sizeof data_);
    } else {
        ReportWarning("Unrecognized Ingredient Data Format.");
    }
}

bool VRK3ObjectINGR::Save(VRK3File* file) {
    if (!file) return false;
    BeginSave(file, false);
    ObjectSubrecords::WriteBlock(file, TagIRDT, data_);
    fields_.WriteScript(file);
    fields_.WriteIcon(file);
    return EndSave(file);
}

void VRK3ObjectINGR::CopyFrom(VRK3Object* source, bool) {
    if (!source || source == this || source->GetTag() != TagINGR) return;
    CopyRecord(*Of(source));
    // The block holds plain numbers and no links, so one assignment copies the slots with their
    // targets.
    data_ = Of(source)->data_;
}

void VRK3ObjectINGR::FillDialog(win::HWND dialog) {
    fields_.FillDialog(this, dialog, DialogControls);
    DialogSetFloat(dialog, DialogControl::Weight, data_.weight);
    DialogSetUnsigned(dialog, DialogControl::Value, static_cast<uint32_t>(data_.value));
    for (int slot = 0; slot < EffectCount; ++slot)
        FillEffect(dialog, slot);
    ObjectDialogFlags::Fill(this, dialog);
}

void VRK3ObjectINGR::ReadDialog(win::HWND dialog) {
    fields_.ReadDialog(this, dialog, DialogControls);
    data_.weight = DialogGetFloat(dialog, DialogControl::Weight);
    // INT32_MAX is the largest number the signed field holds; a bigger one would turn negative in
    // the cast.
    data_.value = static_cast<int32_t>(DialogGetUnsigned(dialog, DialogControl::Value, INT32_MAX));
    for (int slot = 0; slot < EffectCount; ++slot)
        ReadEffect(dialog, slot);
    ObjectDialogFlags::Read(this, dialog);
    SetModified(true);
}

// The effect by its name, and beside it the skill or attribute it aims at
// when the effect needs one; an effect that needs neither leaves the second
// box empty and disabled.
void VRK3ObjectINGR::FillEffect(win::HWND dialog, int slot) {
    const int effect = data_.effects[slot];
    const int target = EffectTargetCombo + slot;
    // Slot 2 uses boxes 1367 and 1626. An empty slot (-1) must not reach the effect tables, so it
    // asks for the empty name and gets no flags.
    DialogSelectComboExact(dialog, EffectCombo + slot, effect >= 0 ? GetMagicEffectName(effect) : "");
    const uint32_t flags = effect >= 0 ? GetMagicEffectFlags(effect) : 0;
    if (flags & EffectUsesSkill) {
        DialogEnableControl(dialog, target, true);
        // The same box serves skills and attributes, so it is filled with the right list before a
        // name is selected in it.
        FillSkillCombo(dialog, target);
        DialogSelectComboExact(dialog, target, GetSkillName(data_.skills[slot]));
    } else if (flags & EffectUsesAttribute) {
        DialogEnableControl(dialog, target, true);
        FillAttributeCombo(dialog, target);
        DialogSelectComboExact(dialog, target, GetAttributeName(data_.attributes[slot]));
    } else {
        DialogResetContent(dialog, target);
        DialogEnableControl(dialog, target, false);
    }
}

void VRK3ObjectINGR::ReadEffect(win::HWND dialog, int slot) {
    // The effect is read first because its flags decide below what the target number means. The
    // old effect is passed along as the fallback for a box without a choice.
    data_.effects[slot] =
        static_cast<int32_t>(DialogGetSelectedData(dialog, EffectCombo + slot, data_.effects[slot]));
    // No choice in the second box leaves both stored targets as they are.
    if (DialogGetSelectedEntry(dialog, EffectTargetCombo + slot) < 0) return;
    const auto target = static_cast<int32_t>(DialogGetSelectedData(dialog, EffectTargetCombo + slot, 0));
    const int current = data_.effects[slot];
    const uint32_t flags = current >= 0 ? GetMagicEffectFlags(current) : 0;
    // Both targets are cleared first, so a slot changed from a skill effect to an attribute effect
    // does not keep the old skill number.
    data_.skills[slot] = 0;
    data_.attributes[slot] = 0;
    if (flags & EffectUsesAttribute)
        data_.attributes[slot] = target;
    else if (flags & EffectUsesSkill)
        data_.skills[slot] = target;
}

void VRK3ObjectINGR::ExportFields(TextExportFile& file) {
    WriteIDAndName(file, this);
    file.WriteFloat(data_.weight);
    file.WriteInt(data_.value);
}

void VRK3ObjectINGR::ImportColumns(TextImportFile& file) {
    // Columns 1 to 3 are the type, ID and name; weight and value follow in the order ExportFields
    // writes them.
    ObjectTextColumns::ReadFloat(file, 4, &data_.weight);
    ObjectTextColumns::ReadInt(file, 5, &data_.value);
}

void ExportIngredientData(const char* path, bool modifiedOnly) {
    ExportObjectData(DataHandler::Current(), path, modifiedOnly, IngredientText);
}

void ImportIngredientData(const char* path) {
    ImportObjectData(DataHandler::Current(), path, IngredientText);
}
