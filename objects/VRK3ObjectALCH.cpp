/*
 * Reads, writes, copies, prices and exports potion records. Load accepts three sizes of ALDT block
 * and brings each to the same weight, value, flags and effect list, while Save writes just the
 * 12-byte form with the effects as chunks after it. Load leaves the potion unresolved. Resolve
 * then normalises the effect amounts, prices the potion from them if its value is automatic, and
 * looks up the script, so a loaded automatic value is up to date only after that call. Text export
 * and import share one descriptor whose two callbacks have to agree on the column order.
 */
#include "objects/VRK3ObjectALCH.h"

#include "objects/GameSettingRows.h"
#include "objects/GameSettingTable.h"
#include "objects/MagicEffectTables.h"
#include "objects/ObjectRecordText.h"
#include "objects/ObjectTextData.h"
#include "objects/RecordData.h"
#include "platform/AsciiCase.h"
#include "records/DataHandler.h"
#include "records/TextExportFile.h"
#include "records/TextFraming.h"
#include "records/TextImportFile.h"
#include "records/Utilities.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <cstring>

namespace {

constexpr std::uint32_t TagALCH = MakeTag("ALCH");
constexpr std::uint32_t TagNAME = MakeTag("NAME");
constexpr std::uint32_t TagMODL = MakeTag("MODL");
constexpr std::uint32_t TagTEXT = MakeTag("TEXT");
constexpr std::uint32_t TagSCRI = MakeTag("SCRI");
constexpr std::uint32_t TagFNAM = MakeTag("FNAM");
constexpr std::uint32_t TagALDT = MakeTag("ALDT");
constexpr std::uint32_t TagENAM = MakeTag("ENAM");
constexpr std::uint32_t TagDELE = MakeTag("DELE");
constexpr const char* NoIcon = "Inventory Image";

// ALDT as written: weight, value and flags.
struct PotionData {
    float weight;
    std::uint32_t value;
    std::uint32_t flags;
};
// Save writes this struct to the file as raw bytes and Load recognises the layout by its size, so
// padding or an extra field would break both.
static_assert(sizeof(PotionData) == 12);

// Weight at 0, a 32-bit value at 4, effect entries from 8 and 32-bit flags at 264, so 264 + 4 =
// 268 bytes.
constexpr std::uint32_t WidePotionDataSize = 268;
// Weight at 0, a 16-bit value at 4, effect entries from 8 and 16-bit flags at 200. The fields end
// at 202, but the block is 204 bytes long.
constexpr std::uint32_t PackedPotionDataSize = 204;

void ExportFieldsOf(VRK3Object* object, TextExportFile& file) {
    static_cast<VRK3ObjectALCH*>(object)->ExportFields(file);
}

// A null column leaves its field as it was, so a row may carry just some of the values. The
// numbers follow ExportFields, where weight comes after the ID and the name.
void ImportColumnsOf(VRK3Object* object, TextImportFile& file) {
    auto* potion = static_cast<VRK3ObjectALCH*>(object);
    if (char* column = file.Column(4)) potion->SetWeight(ParseFloatField(column));
    // Just the low 16 bits are kept: 65535 stays as it is, but 70000 becomes 70000 - 65536 = 4464.
    if (char* column = file.Column(5))
        potion->SetValue(static_cast<std::uint16_t>(ParseIntField(column) & 0xFFFF));
    if (char* column = file.Column(6)) potion->SetAutoCalc(ParseBoolField(column));
}

const ObjectTextKind PotionText{TagALCH, "Alchemy Data Export Complete.", &ExportFieldsOf, &ImportColumnsOf};

} // namespace

VRK3ObjectALCH::VRK3ObjectALCH() {
    SetTag(TagALCH);
    // A new potion names no script that still has to be looked up, so it starts out as resolved.
    SetFlag8(true);
}

VRK3ObjectALCH::~VRK3ObjectALCH() {
    AssignString(&name_, nullptr);
    AssignString(&model_, nullptr);
    AssignString(&icon_, nullptr);
}

const char* VRK3ObjectALCH::GetName() {
    // The field stays null when unset, which is how Save knows to leave the chunk out, while
    // callers get an empty text and need no null test.
    return name_ ? name_ : EmptyRecordText;
}
const char* VRK3ObjectALCH::GetIcon() {
    return icon_ ? icon_ : EmptyRecordText;
}
const char* VRK3ObjectALCH::GetModel() {
    return model_ ? model_ : EmptyRecordText;
}
Script* VRK3ObjectALCH::GetScript() {
    return script_.GetScript();
}
void VRK3ObjectALCH::SetName(const char* name) {
    AssignString(&name_, name);
}
void VRK3ObjectALCH::SetModel(const char* path) {
    AssignString(&model_, path);
}
void VRK3ObjectALCH::SetIcon(const char* path) {
    AssignString(&icon_, path);
}

void VRK3ObjectALCH::SetScriptID(const char* id) {
    script_.SetID(id);
    // An ID is just a name until Resolve finds its record, so the potion counts as unresolved
    // again. SetScriptRecord receives the record itself and sets the flag instead.
    SetFlag8(false);
}

void VRK3ObjectALCH::SetScriptRecord(VRK3Form* script) {
    script_.SetScript(script);
    SetFlag8(true);
}

void VRK3ObjectALCH::SetAutoCalc(bool on) {
    // The other flag bits are kept. The stored value does not change here; switching the bit on
    // takes effect on it at the next Resolve.
    flags_ = static_cast<std::uint16_t>(on ? flags_ | FlagAutoCalc : flags_ & ~FlagAutoCalc);
}

bool VRK3ObjectALCH::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagALCH) return false;
    SetFlags(file->GetFormFlags());
    SetFlag8(false);
    // A record without a SCRI chunk would otherwise keep the script of an earlier load.
    script_.SetID(nullptr);
    effects_.BeginRecord();
    ObjectRecordText::Buffer text;
    // The file already stands on the first chunk here, so the body has to run before NextChunk is
    // called.
    do {
        switch (file->GetChunkTag()) {
        case TagNAME:
            ObjectRecordText::Read(file, text);
            SetID(text);
            break;
        case TagMODL:
            ObjectRecordText::Read(file, text);
            SetModel(text);
            break;
        case TagTEXT:
            ObjectRecordText::Read(file, text);
            SetIcon(text);
            break;
        case TagSCRI:
            script_.ReadID(file);
            break;
        case TagFNAM:
            ObjectRecordText::Read(file, text);
            SetName(text);
            break;
        case TagALDT: {
            const std::uint32_t size = file->GetChunkSize();
            // Large enough for the biggest layout; the 204-byte one fills just the front of it.
            std::uint8_t block[WidePotionDataSize] = {};
            if (size == sizeof(PotionData)) {
                PotionData data{};
                // The break leaves the switch, not the loop: after a failed read the fields keep
                // their values and loading goes on with the next chunk.
                if (!RecordData::ReadBlock(file, &data, sizeof data)) break;
                weight_ = data.weight;
                value_ = static_cast<std::uint16_t>(data.value);
                flags_ = static_cast<std::uint16_t>(data.flags);
                // This layout carries no effects of its own, so the list is made ready for the
                // ENAM chunks that follow.
                effects_.BeginSlots();
            } else if (size == WidePotionDataSize) {
                if (!RecordData::ReadBlock(file, block, size)) break;
                // The fields are copied by byte offset because the block is plain bytes with no
                // struct laid over it.
                std::memcpy(&weight_, block, 4);
                std::uint32_t word;
                std::memcpy(&word, block + 4, 4);
                value_ = static_cast<std::uint16_t>(word);
                effects_.SetOldEntries(block + 8, true, true);
                std::memcpy(&word, block + 264, 4);
                flags_ = static_cast<std::uint16_t>(word);
            } else if (size == PackedPotionDataSize) {
                if (!RecordData::ReadBlock(file, block, size)) break;
                std::memcpy(&weight_, block, 4);
                // Here value and flags are 16 bits wide in the block, so they go straight into the
                // members without a 32-bit step.
                std::memcpy(&value_, block + 4, 2);
                effects_.SetOldEntries(block + 8, false, false);
                std::memcpy(&flags_, block + 200, 2);
            } else {
                ReportWarning("Unrecognized data format in alchemy '%s'.", GetID());
            }
            break;
        }
        case TagENAM:
            effects_.ReadENAM(file, "Unrecognized data format for ENAM_ID in alchemy '%s'.", GetID());
            break;
        case TagDELE:
            SetDeleted(true);
            break;
        default:
            break;
        }
    } while (file->NextChunk());
    return true;
}

bool VRK3ObjectALCH::Save(VRK3File* file) {
    if (!file) return false;
    WriteHeader(file);
    RecordData::WriteText(file, TagNAME, GetID());
    if (model_) RecordData::WriteText(file, TagMODL, model_);
    // The placeholder text counts as no icon, in upper or lower case, and is not written.
    if (icon_ && !platform::EqualsNoCase(icon_, NoIcon)) RecordData::WriteText(file, TagTEXT, icon_);
    script_.Save(file);
    if (name_) RecordData::WriteText(file, TagFNAM, name_);
    const PotionData data{weight_, value_, flags_};
    file->WriteChunk(TagALDT, &data, sizeof data);
    // The effects have to follow ALDT, since Load prepares the slots when it meets that chunk.
    effects_.Save(file);
    file->CloseForm();
    return true;
}

void VRK3ObjectALCH::CopyFrom(VRK3Object* source, bool) {
    if (!source || source == this || source->GetTag() != TagALCH) return;
    auto* other = static_cast<VRK3ObjectALCH*>(source);
    weight_ = other->weight_;
    value_ = other->value_;
    effects_ = other->effects_;
    flags_ = other->flags_;
    SetID(other->GetID());
    SetName(other->name_);
    SetModel(other->model_);
    SetIcon(other->icon_);
    script_.CopyFrom(other->script_);
    // The copied script is as far looked up as the source's, so the resolved state travels with
    // it.
    SetFlag8(other->IsResolved());
    SetPersistent(other->IsPersistent());
    RecordData::MarkModifiedUnlessLoading(this);
    SetBlocked(other->IsBlocked());
}

// Just the minimum magnitude counts. With magnitude 10, base cost 2, a duration factor of 5 and a
// modifier of 2, a slot adds (10 x 0.2 x 5 + 0.1) x 2 = 20.2, and a potion with that one effect is
// worth 20.
std::uint16_t VRK3ObjectALCH::ComputeValue() const {
    float sum = 0.0f;
    const float alchemyMod = static_cast<float>(GetGameSettingInt(GameSettingRow::AlchemyMod));
    for (int slot = 0; slot < EffectList::SlotCount; ++slot) {
        const EffectEntry& entry = effects_[slot];
        if (!entry.IsUsed()) continue;
        const float base = GetEffectBaseCost(entry.effect);
        sum +=
            (static_cast<float>(entry.magnitudeMin) * (base * 0.1f) * GetCostDuration(entry) + base * 0.05f) *
            alchemyMod;
    }
    return RoundedCost(sum);
}

void VRK3ObjectALCH::Resolve(DataHandler* handler) {
    // This has to come before pricing, because ComputeValue reads the amounts that are adjusted
    // here.
    for (int slot = 0; slot < EffectList::SlotCount; ++slot)
        if (effects_[slot].IsUsed()) NormaliseAmounts(effects_[slot], false);
    // Replaces the value read from the file; a value set by hand is left alone.
    if (IsAutoCalc()) value_ = ComputeValue();
    script_.Resolve(handler, GetID());
    SetFlag8(true);
}

// A change in the order of these columns needs the same change in ImportColumnsOf, which reads by
// fixed number.
void VRK3ObjectALCH::ExportFields(TextExportFile& file) {
    file.WriteQuoted(GetID());
    file.WriteText(GetName());
    file.WriteFloat(weight_);
    file.WriteInt(value_);
    file.WriteInt(IsAutoCalc() ? 1 : 0);
}

void ExportAlchemyData(const char* path, bool modifiedOnly) {
    ExportObjectData(DataHandler::Current(), path, modifiedOnly, PotionText);
}

void ImportAlchemyData(const char* path) {
    ImportObjectData(DataHandler::Current(), path, PotionText);
}
