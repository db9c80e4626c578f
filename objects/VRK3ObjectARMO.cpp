/*
 * Handles armor records and works out how much protection a piece gives. The record is made of the
 * AODT block, the body parts and the enchantment, and load, save, copy and the dialog methods pass
 * through all three. For a rating, the type gives a base weight from the game settings, the weight
 * compared with it gives a weight class, the class picks a skill, and the skill scales the stored
 * rating. The wearer's skill comes from a callback that is shared by all armor pieces and has to
 * be installed before ratings depend on the wearer.
 */
#include "objects/VRK3ObjectARMO.h"

#include "objects/BodyPartTarget.h"
#include "objects/GameSettingRows.h"
#include "objects/GameSettingTable.h"
#include "objects/ObjectDialogFlags.h"
#include "objects/ObjectDialogNumbers.h"
#include "objects/ObjectTextData.h"
#include "objects/ObjectTypeColumns.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/TextExportFile.h"
#include "records/VRK3File.h"

namespace {

constexpr uint32_t TagARMO = MakeTag("ARMO");
constexpr uint32_t TagAODT = MakeTag("AODT");
constexpr int TypeCombo = 1167;
constexpr int HealthEdit = 1024;
constexpr int RatingEdit = 1068;
constexpr int EnchantPointsEdit = 1053;
constexpr int ArmorPartType = 2;
constexpr int HeadSlot = 0;
constexpr int HairSlot = 1;
constexpr unsigned DialogControls = ObjectFields::ControlName | ObjectFields::ControlModel |
                                    ObjectFields::ControlScript | ObjectFields::ControlIcon;

// Each type's name and the game setting that gives its base weight.
struct ArmorType {
    const char* name;
    uint32_t baseWeightRow;
};
// Indexed by the type number stored in AODT, so the order is fixed by the data. Left and right
// pieces share a setting, and the bracers use that of the gauntlets.
constexpr ArmorType Types[VRK3ObjectARMO::TypeCount] = {
    {"Helmet", GameSettingRow::HelmWeight},
    {"Cuirass", GameSettingRow::CuirassWeight},
    {"Left Pauldron", GameSettingRow::PauldronWeight},
    {"Right Pauldron", GameSettingRow::PauldronWeight},
    {"Greaves", GameSettingRow::GreavesWeight},
    {"Boots", GameSettingRow::BootsWeight},
    {"Left Gauntlet", GameSettingRow::GauntletWeight},
    {"Right Gauntlet", GameSettingRow::GauntletWeight},
    {"Shield", GameSettingRow::ShieldWeight},
    {"Left Bracer", GameSettingRow::GauntletWeight},
    {"Right Bracer", GameSettingRow::GauntletWeight},
};
// Written out by index, so a further type needs an entry here too; otherwise its name would be a
// null pointer.
constexpr const char* TypeNames[VRK3ObjectARMO::TypeCount] = {
    Types[0].name, Types[1].name, Types[2].name, Types[3].name, Types[4].name,  Types[5].name,
    Types[6].name, Types[7].name, Types[8].name, Types[9].name, Types[10].name,
};
const ObjectTypeTable TypeTable{TypeNames, VRK3ObjectARMO::TypeCount, "armor", "Armor"};

// The skill that each weight class trains: light armor, medium armor, heavy armor.
constexpr int WeightClassSkills[3] = {21, 2, 3};

// Shared by all pieces and null until a query is installed.
WearerSkillQuery wearerSkill = nullptr;

const ObjectTextKind ArmorText = MakeObjectTextKind<VRK3ObjectARMO>(TagARMO, "Armor Data Export Complete.");

} // namespace

WearerSkillQuery SetWearerSkillQuery(WearerSkillQuery query) {
    // The old query is handed back so that a caller can put it in place again later.
    const WearerSkillQuery previous = wearerSkill;
    wearerSkill = query;
    return previous;
}

VRK3ObjectARMO::VRK3ObjectARMO() : EnchantableItem(TagARMO, ObjectFields::Form::Heap) {}

bool VRK3ObjectARMO::Load(VRK3File* file) {
    // The part list has to be reset before the first chunk is read, since its entries arrive
    // spread over several chunks.
    parts_.BeginLoad();
    // Each tag is offered to the data block, then to the enchantment and last to the parts. Only
    // the parts can report it as not taken.
    return LoadRecord(file, {TagARMO}, [&](uint32_t tag) {
        if (tag == TagAODT)
            ObjectSubrecords::ReadBlock(file, data_);
        else if (!ReadEnchantment(file, tag))
            return parts_.Read(file, tag, "VRK3ObjectARMO", GetID());
        return true;
    });
}

bool VRK3ObjectARMO::Save(VRK3File* file) {
    if (!file) return false;
    BeginSave(file, true);
    fields_.WriteScript(file);
    ObjectSubrecords::WriteBlock(file, TagAODT, data_);
    fields_.WriteIcon(file);
    parts_.Write(file);
    WriteEnchantment(file);
    return EndSave(file);
}

void VRK3ObjectARMO::CopyFrom(VRK3Object* source, bool) {
    // The tag check is what makes the cast below valid. Copying a piece onto itself does nothing.
    if (!source || source == this || source->GetTag() != TagARMO) return;
    auto* other = static_cast<VRK3ObjectARMO*>(source);
    CopyRecord(*other);
    parts_.CopyFrom(other->parts_);
    data_ = other->data_;
    CopyEnchantment(*other);
}

const ObjectTypeTable& VRK3ObjectARMO::GetTypeTable() {
    return TypeTable;
}

const char* VRK3ObjectARMO::GetTypeName() {
    return TypeTable.Name(data_.type);
}

bool VRK3ObjectARMO::IsLeftPart() {
    // Left pauldron, left gauntlet and left bracer by their numbers in the type table; a new
    // left-hand type has to be added here.
    return data_.type == 2 || data_.type == 6 || data_.type == 9;
}

void VRK3ObjectARMO::Resolve(DataHandler* handler) {
    ResolveEnchantment(handler, true);
    parts_.Resolve(handler);
    ObjectRecord::Resolve(handler);
}

int VRK3ObjectARMO::GetWeightClass() {
    return WeightClassOf(data_.type, data_.weight);
}

// With a base weight of 10 and settings of 0.6 and 0.9 the limits are 6.0005 and 9.0005: a weight
// of 6 is light, 7 is medium and 10 is heavy. An unknown type has base 0, so more than 0.0005 of
// weight makes it heavy.
int VRK3ObjectARMO::WeightClassOf(int type, float weight) {
    const bool known = type >= 0 && type < TypeCount;
    // The range test comes first because a type from a data file may lie outside the table.
    const int baseWeight = known ? GetGameSettingInt(Types[type].baseWeightRow) : 0;
    const float base = static_cast<float>(baseWeight);
    // The small margin keeps a weight that is meant to equal the limit in the lighter class when
    // the float product comes out slightly low.
    if (weight <= base * GetGameSettingFloat(GameSettingRow::LightMaxMod) + 0.0005f) return Light;
    if (weight <= base * GetGameSettingFloat(GameSettingRow::MedMaxMod) + 0.0005f) return Medium;
    return Heavy;
}

float VRK3ObjectARMO::GetArmorRating(VRK3Object* wearer) {
    // A weightless piece depends on no skill, so the wearer is not asked at all.
    if (data_.weight == 0.0f) return static_cast<float>(data_.armorRating);
    // The class is 0, 1 or 2 and so fits the three entries.
    const int skill = WeightClassSkills[GetWeightClass()];
    return GetArmorRatingForSkill(wearerSkill ? wearerSkill(wearer, skill) : 0);
}

float VRK3ObjectARMO::GetArmorRatingForSkill(int skillValue) {
    // Tested again because this method can also be called directly with a skill value.
    if (data_.weight == 0.0f) return static_cast<float>(data_.armorRating);
    // A rating of 20 with skill 45 and a base skill of 30 gives 20 x 45 / 30 = 30. A skill equal
    // to the base gives the stored rating, and a skill of 0 gives 0.
    const float scaled = static_cast<float>(data_.armorRating) * static_cast<float>(skillValue);
    const int baseSkill = GetGameSettingInt(GameSettingRow::BaseArmorSkill);
    // A setting of 0 would give an infinite rating; the piece then counts as it stands.
    if (baseSkill == 0) return static_cast<float>(data_.armorRating);
    return scaled / static_cast<float>(baseSkill);
}

VRK3Object* VRK3ObjectARMO::GetPartForSex(bool female, int entry) {
    if (entry < 0 || entry >= BipedParts::EntryCount) return nullptr;
    const BipedPartEntry& part = parts_[entry];
    // The result may still be null when the entry has no male part either, so callers have to
    // expect that.
    VRK3Form* chosen = female && part.female.GetRecord() ? part.female.GetRecord() : part.male.GetRecord();
    return static_cast<VRK3Object*>(chosen);
}

void VRK3ObjectARMO::AttachBodyParts(BodyPartTarget& set, bool female, bool firstPerson) {
    for (int i = 0; i < BipedParts::EntryCount; ++i) {
        const int slot = parts_[i].slot;
        // Unused entries are skipped one by one rather than ending the loop, so gaps between used
        // entries do no harm.
        if (slot == BipedParts::NoSlot) continue;
        // A helmet takes the wearer's hair off.
        if (slot == HeadSlot) set.SetPart(BodyPartTarget::SkinLayer, HairSlot, true, nullptr);
        // A null part is passed on as well; the slot is still reported to the set with this piece
        // as its owner.
        set.SetBodyPartRecord(this, slot, GetPartForSex(female, i), firstPerson);
    }
}

void VRK3ObjectARMO::FillDialog(win::HWND dialog) {
    fields_.FillDialog(this, dialog, DialogControls);
    DialogSelectComboExact(dialog, TypeCombo, GetTypeName());
    DialogSetFloat(dialog, DialogControl::Weight, data_.weight);
    DialogSetUnsigned(dialog, DialogControl::Value, data_.value);
    DialogSetUnsigned(dialog, HealthEdit, data_.health);
    DialogSetUnsigned(dialog, RatingEdit, data_.armorRating);
    DialogSetUnsigned(dialog, EnchantPointsEdit, data_.enchantPoints);
    FillEnchantment(dialog);
    parts_.FillDialog(dialog, ArmorPartType);
    ObjectDialogFlags::Fill(this, dialog);
}

void VRK3ObjectARMO::ReadDialog(win::HWND dialog) {
    fields_.ReadDialog(this, dialog, DialogControls);
    data_.type = static_cast<int32_t>(DialogGetSelectedData(dialog, TypeCombo, data_.type));
    data_.weight = DialogGetFloat(dialog, DialogControl::Weight);
    // The numeric fields of this block are unsigned, so the whole 32-bit range is accepted.
    data_.value = DialogGetUnsigned(dialog, DialogControl::Value, UINT32_MAX);
    data_.health = DialogGetUnsigned(dialog, HealthEdit, UINT32_MAX);
    data_.armorRating = DialogGetUnsigned(dialog, RatingEdit, UINT32_MAX);
    data_.enchantPoints = DialogGetUnsigned(dialog, EnchantPointsEdit, UINT32_MAX);
    ReadEnchantment(dialog);
    parts_.ReadDialog(dialog);
    ObjectDialogFlags::Read(this, dialog);
    SetModified(true);
}

void VRK3ObjectARMO::ExportFields(TextExportFile& file) {
    WriteIDAndName(file, this);
    file.WriteInt(data_.type);
    file.WriteQuoted(GetTypeName());
    file.WriteFloat(data_.weight);
    file.WriteInt(static_cast<int>(data_.value));
    file.WriteInt(static_cast<int>(data_.enchantPoints));
    file.WriteInt(static_cast<int>(data_.health));
    file.WriteInt(static_cast<int>(data_.armorRating));
}

// The columns follow ExportFields, not the AODT block: enchant points are column 8 and health is
// column 9, while the block stores health first. Swapping them would exchange the two values
// without an error.
void VRK3ObjectARMO::ImportColumns(TextImportFile& file) {
    data_.type = ImportTypeColumns(file, 4, GetID(), data_.type, TypeTable);
    ObjectTextColumns::ReadFloat(file, 6, &data_.weight);
    ObjectTextColumns::ReadNarrow(file, 7, &data_.value, "Value", GetID());
    ObjectTextColumns::ReadNarrow(file, 8, &data_.enchantPoints, "Enchantment", GetID());
    ObjectTextColumns::ReadNarrow(file, 9, &data_.health, "Health", GetID());
    ObjectTextColumns::ReadNarrow(file, 10, &data_.armorRating, "Armor rating", GetID());
}

void ExportArmorData(const char* path, bool modifiedOnly) {
    ExportObjectData(DataHandler::Current(), path, modifiedOnly, ArmorText);
}

void ImportArmorData(const char* path) {
    ImportObjectData(DataHandler::Current(), path, ArmorText);
}
