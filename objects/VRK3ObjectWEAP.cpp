/*
 * Reads, writes, copies and edits weapons and ammunition, and moves their numbers to and from a
 * text file. Whatever the source, the numbers end up in data_, which has the layout of the WPDT
 * subrecord and is written out as one block. Script, icon and the other common fields go through
 * fields_, and the enchantment through the base class. Load only gathers the references; Resolve
 * must run afterwards to connect script and enchantment, and there ammunition loses its script.
 */
#include "objects/VRK3ObjectWEAP.h"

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

constexpr uint32_t TagWEAP = MakeTag("WEAP");
constexpr uint32_t TagAMMO = MakeTag("AMMO");
constexpr uint32_t TagWPDT = MakeTag("WPDT");
constexpr int TypeCombo = 1165;
constexpr int HealthEdit = 1024;
constexpr int SpeedEdit = 1013;
constexpr int ReachEdit = 1014;
constexpr int EnchantPointsEdit = 1053;
constexpr int ChopMinEdit = 1479; // then chop maximum, slash and thrust minimum and maximum
constexpr int IgnoresResistanceCheck = 1006;
constexpr int SilverCheck = 1007;
constexpr unsigned DialogControls = ObjectFields::ControlName | ObjectFields::ControlModel |
                                    ObjectFields::ControlScript | ObjectFields::ControlIcon |
                                    ObjectFields::ControlModelPlaceholder;

constexpr const char* TypeNames[VRK3ObjectWEAP::TypeCount] = {
    "ShortBladeOneHand",
    "LongBladeOneHand",
    "LongBladeTwoClose",
    "BluntOneHand",
    "BluntTwoClose",
    "BluntTwoWide",
    "SpearTwoWide",
    "AxeOneHand",
    "AxeTwoClose",
    "MarksmanBow",
    "MarksmanCrossbow",
    "MarksmanThrown",
    "Arrow",
    "Bolt",
};
const ObjectTypeTable TypeTable{TypeNames, VRK3ObjectWEAP::TypeCount, "weapon", "Weapon",
                                ObjectTypeTable::Trace::ProgramFlow};

// CopyFrom casts its source on the strength of this test, so a tag may be added here only if its
// records are VRK3ObjectWEAP objects.
bool IsWeaponTag(uint32_t tag) {
    return tag == TagWEAP || tag == TagAMMO;
}

const ObjectTextKind WeaponText =
    MakeObjectTextKind<VRK3ObjectWEAP>(TagWEAP, "Weapon Data Export Complete.", "Exporting Weapon '%s'");

} // namespace

VRK3ObjectWEAP::VRK3ObjectWEAP() : EnchantableItem(TagWEAP, ObjectFields::Form::Heap) {}

bool VRK3ObjectWEAP::Load(VRK3File* file) {
    // The callback answers true for WPDT and for what ReadEnchantment takes, and false for every
    // other tag.
    const bool loaded = LoadRecord(file, {TagWEAP, TagAMMO}, [&](uint32_t tag) {
        if (tag == TagWPDT)
            ReadData(file);
        else if (!ReadEnchantment(file, tag))
            return false;
        return true;
    });
    // The constructor tags the object WEAP. An AMMO record gets its own tag back here, and only
    // after a successful load.
    if (loaded) SetTag(file->GetFormTag());
    return loaded;
}

void VRK3ObjectWEAP::ReadData(VRK3File* file) {
    // The size of the subrecord alone tells the two layouts apart: 32 bytes are read straight into
    // data_, 56 bytes go through OldData field by field. With any other size data_ keeps its
    // earlier values, and loading goes on after the warning.
    const uint32_t size = ObjectSubrecords::ChunkSize(file);
    if (size == sizeof(Data)) {
        ObjectSubrecords::ReadBlock(file, data_);
    } else if (size == sizeof(OldData)) {
        OldData old{};
        ObjectSubrecords::ReadBlock(file, old);
        data_.weight = old.weight;
        data_.value = old.value;
        data_.type = static_cast<int8_t>(old.type);
        data_.health = static_cast<uint16_t>(old.health);
        data_.speed = old.speed;
        data_.reach = old.reach;
        data_.enchantPoints = static_cast<uint16_t>(old.enchantPoints);
        // The order must follow the Damage enum, because the loop copies by index: entry 3 is the
        // slash maximum in both arrays.
        const int32_t damage[DamageCount] = {old.chopMin,  old.chopMax,   old.slashMin,
                                             old.slashMax, old.thrustMin, old.thrustMax};
        for (int i = 0; i < DamageCount; ++i)
            data_.damage[i] = static_cast<uint8_t>(damage[i]);
        data_.flags = static_cast<uint8_t>(old.flags);
    } else {
        ReportWarning("Unrecognized VRK3ObjectWEAP WPDT_ID data struct in file '%s'!\r\n", file->GetName());
    }
    // Every lookup by type stays inside the table of types.
    if (data_.type < 0 || data_.type >= TypeCount) {
        // This runs after all three branches, so it covers both layouts. A type of 14, for
        // example, is one past Bolt and becomes 0, while 13 is kept.
        ReportWarning("Weapon \"%s\" type is wrong. It is being forced to a ShortBladeOneHand.\r\n", GetID());
        data_.type = 0;
    }
}

bool VRK3ObjectWEAP::Save(VRK3File* file) {
    if (!file) return false;
    BeginSave(file, false);
    ObjectSubrecords::WriteBlock(file, TagWPDT, data_);
    fields_.WriteScript(file);
    fields_.WriteIcon(file);
    WriteEnchantment(file);
    return EndSave(file);
}

// Unlike most kinds a weapon also takes the other record's tag and its
// persistent flag.
void VRK3ObjectWEAP::CopyFrom(VRK3Object* source, bool) {
    // A WEAP record may copy from an AMMO record and the other way round; the tag set below then
    // makes this object the same kind as its source.
    if (!source || source == this || !IsWeaponTag(source->GetTag())) return;
    auto* other = static_cast<VRK3ObjectWEAP*>(source);
    CopyRecord(*other);
    data_ = other->data_;
    CopyEnchantment(*other);
    SetTag(other->GetTag());
    SetPersistent(other->IsPersistent());
}

const ObjectTypeTable& VRK3ObjectWEAP::GetTypeTable() {
    return TypeTable;
}

const char* VRK3ObjectWEAP::GetTypeName() {
    return TypeTable.Name(data_.type);
}

void VRK3ObjectWEAP::Resolve(DataHandler* handler) {
    ResolveEnchantment(handler);
    // This must be asked before Resolve, which changes the answer. It limits the ammunition check
    // to the call that first connects the script, so resolving again does not repeat the warning.
    const bool hadScriptID = !fields_.script.IsResolved();
    fields_.script.Resolve(handler, GetID());
    // IsAmmo goes by the type number, 11 or more, and not by the AMMO tag. A script ID that led to
    // no script record passes without this warning and is not cleared.
    if (hadScriptID && IsAmmo() && fields_.script.GetScriptRecord()) {
        ReportWarning("Script '%s' is not allowed on Ammo '%s'.", fields_.script.GetScriptID(), GetID());
        fields_.script.Clear();
    }
    SetFlag8(true);
}

void VRK3ObjectWEAP::FillDialog(win::HWND dialog) {
    fields_.FillDialog(this, dialog, DialogControls);
    // The entry is chosen by the type's name, while ReadDialog takes the number from the entry's
    // data, so the order of the entries does not matter.
    DialogSelectComboString(dialog, TypeCombo, GetTypeName());
    DialogSetFloat(dialog, DialogControl::Weight, data_.weight);
    DialogSetUnsigned(dialog, DialogControl::Value, static_cast<uint32_t>(data_.value));
    DialogSetUnsigned(dialog, HealthEdit, data_.health);
    DialogSetFloat(dialog, SpeedEdit, data_.speed);
    DialogSetFloat(dialog, ReachEdit, data_.reach);
    DialogSetUnsigned(dialog, EnchantPointsEdit, data_.enchantPoints);
    FillEnchantment(dialog);
    // The six edit controls have consecutive numbers in the order of the Damage enum: index 0 is
    // control 1479 and index 5, the thrust maximum, is 1484.
    for (int i = 0; i < DamageCount; ++i)
        DialogSetUnsigned(dialog, ChopMinEdit + i, data_.damage[i]);
    DialogSetChecked(dialog, IgnoresResistanceCheck, data_.flags & IgnoresResistanceFlag);
    DialogSetChecked(dialog, SilverCheck, data_.flags & SilverFlag);
    ObjectDialogFlags::Fill(this, dialog);
}

void VRK3ObjectWEAP::ReadDialog(win::HWND dialog) {
    fields_.ReadDialog(this, dialog, DialogControls);
    data_.type = static_cast<int8_t>(DialogGetSelectedData(dialog, TypeCombo, data_.type));
    data_.weight = DialogGetFloat(dialog, DialogControl::Weight);
    data_.value = static_cast<int32_t>(DialogGetUnsigned(dialog, DialogControl::Value, Limits::Value));
    // The limit matches the width of the field it is cast to, here 65535. For a damage byte it is
    // 255; without it an entry of 300 would be stored as 44.
    data_.health = static_cast<uint16_t>(DialogGetUnsigned(dialog, HealthEdit, Limits::Health));
    data_.speed = DialogGetFloat(dialog, SpeedEdit);
    data_.reach = DialogGetFloat(dialog, ReachEdit);
    data_.enchantPoints =
        static_cast<uint16_t>(DialogGetUnsigned(dialog, EnchantPointsEdit, Limits::EnchantPoints));
    ReadEnchantment(dialog);
    for (int i = 0; i < DamageCount; ++i)
        data_.damage[i] = static_cast<uint8_t>(DialogGetUnsigned(dialog, ChopMinEdit + i, Limits::Damage));
    // Changes one bit and keeps the rest, so flags without a check box survive an edit. With flags
    // at 3, clearing the silver box (2) leaves 1.
    const auto flag = [&](int id, uint8_t bit) {
        data_.flags = DialogIsChecked(dialog, id) ? data_.flags | bit : data_.flags & ~bit;
    };
    flag(IgnoresResistanceCheck, IgnoresResistanceFlag);
    flag(SilverCheck, SilverFlag);
    ObjectDialogFlags::Read(this, dialog);
    SetModified(true);
}

// The order of these calls is the column order of the text file. ImportColumns reads by fixed
// column number, so a column added or moved here must be changed there too.
void VRK3ObjectWEAP::ExportFields(TextExportFile& file) {
    WriteIDAndName(file, this);
    file.WriteInt(data_.type);
    file.WriteQuoted(GetTypeName());
    file.WriteFloat(data_.weight);
    file.WriteInt(data_.value);
    file.WriteInt(data_.enchantPoints);
    file.WriteInt(data_.health);
    file.WriteFloat(data_.speed);
    file.WriteFloat(data_.reach);
    for (uint8_t damage : data_.damage)
        file.WriteInt(damage);
    file.WriteInt(data_.flags & IgnoresResistanceFlag ? 1 : 0);
}

void VRK3ObjectWEAP::ImportColumns(TextImportFile& file) {
    const char* id = GetID();
    // The type is column 4 and its name column 5, which is why the weight follows at 6. The
    // current type is passed in with them.
    data_.type = static_cast<int8_t>(ImportTypeColumns(file, 4, id, data_.type, TypeTable));
    ObjectTextColumns::ReadFloat(file, 6, &data_.weight);
    ObjectTextColumns::ReadInt(file, 7, &data_.value);
    ObjectTextColumns::ReadNarrow(file, 8, &data_.enchantPoints, "Enchantment", id);
    ObjectTextColumns::ReadNarrow(file, 9, &data_.health, "Health", id);
    ObjectTextColumns::ReadFloat(file, 10, &data_.speed);
    ObjectTextColumns::ReadFloat(file, 11, &data_.reach);
    // Damage takes columns 12 to 17, which puts the resistance flag at 18.
    for (size_t i = 0; i < DamageCount; ++i)
        ObjectTextColumns::ReadNarrow(file, 12 + i, &data_.damage[i], "Damage", id);
    bool ignores = false;
    // The flag changes only when the column gives a value. The silver bit has no column, so an
    // import leaves it as it was.
    if (ObjectTextColumns::ReadBool(file, 18, &ignores))
        data_.flags = ignores ? data_.flags | IgnoresResistanceFlag : data_.flags & ~IgnoresResistanceFlag;
}

void ExportWeaponData(const char* path, bool modifiedOnly) {
    ExportObjectData(DataHandler::Current(), path, modifiedOnly, WeaponText);
}

void ImportWeaponData(const char* path) {
    ImportObjectData(DataHandler::Current(), path, WeaponText);
}
