/*
 * Keeps enchantments: their file form, cost and charge rules, fitness for items, and text columns.
 * Load accepts three layouts of the ENDT chunk and brings them to the same fields, while Save
 * writes the 16-byte one followed by the effects. Resolve has to run after loading, because it
 * corrects constant effects and recomputes the automatic cost and charge from the effect slots.
 * IsValidFor depends on answers about books and weapons that come through
 * SetEnchantableItemQueries and are held in one shared itemQueries.
 */
#include "objects/VRK3ObjectENCH.h"

#include "objects/GameSettingRows.h"
#include "objects/GameSettingTable.h"
#include "objects/MagicEffectTables.h"
#include "objects/ObjectRecordText.h"
#include "objects/ObjectTextData.h"
#include "objects/RecordData.h"
#include "objects/VRK3ObjectSPEL.h"
#include "records/DataHandler.h"
#include "records/TextExportFile.h"
#include "records/TextFraming.h"
#include "records/TextImportFile.h"
#include "records/Utilities.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <cstring>
#include <string>

namespace {

constexpr std::uint32_t TagENCH = MakeTag("ENCH");
constexpr std::uint32_t TagNAME = MakeTag("NAME");
constexpr std::uint32_t TagENDT = MakeTag("ENDT");
constexpr std::uint32_t TagENAM = MakeTag("ENAM");
constexpr std::uint32_t TagDELE = MakeTag("DELE");
constexpr std::uint32_t TagARMO = MakeTag("ARMO");
constexpr std::uint32_t TagCLOT = MakeTag("CLOT");
constexpr std::uint32_t TagBOOK = MakeTag("BOOK");
constexpr std::uint32_t TagWEAP = MakeTag("WEAP");
constexpr std::uint32_t TagAMMO = MakeTag("AMMO");

// ENDT as written: cast type, cost, charge and flags, 32 bits each.
struct EnchantData {
    std::int32_t castType;
    std::uint32_t cost;
    std::uint32_t charge;
    std::uint32_t flags;
};
static_assert(sizeof(EnchantData) == 16);

// The wide block is 12 bytes of cast type, cost and charge, 256 of effect entries and 4 of flags:
// 12 + 256 + 4 = 272. The packed one has an 8-byte head, 192 bytes of entries, and its flags at
// offset 200.
constexpr std::uint32_t WideEnchantDataSize = 272;
constexpr std::uint32_t PackedEnchantDataSize = 204;

EnchantableItemQueries itemQueries;

void ExportFieldsOf(VRK3Object* object, TextExportFile& file) {
    static_cast<VRK3ObjectENCH*>(object)->ExportFields(file);
}

// Columns 1 and 2 are the type and ID, so the fields start at 3, in the order ExportFields writes
// them. An absent column leaves its field as it was. Numbers are cut to the field's width: a cost
// of 70000 becomes 70000 - 65536 = 4464.
void ImportColumnsOf(VRK3Object* object, TextImportFile& file) {
    auto* enchantment = static_cast<VRK3ObjectENCH*>(object);
    if (char* column = file.Column(3))
        enchantment->SetCastType(static_cast<std::int8_t>(ParseIntField(column) & 0xFF));
    if (char* column = file.Column(4))
        enchantment->SetCost(static_cast<std::uint16_t>(ParseIntField(column) & 0xFFFF));
    if (char* column = file.Column(5))
        enchantment->SetCharge(static_cast<std::uint16_t>(ParseIntField(column) & 0xFFFF));
    if (char* column = file.Column(6)) enchantment->SetAutoCalc(ParseBoolField(column));
}

const ObjectTextKind EnchantText{TagENCH, "Enchanting Data Export Complete.", &ExportFieldsOf,
                                 &ImportColumnsOf, false};

} // namespace

const char* GetCastTypeName(std::int32_t type) {
    // The bound keeps the row within the four cast type settings, which must stand in enum order:
    // type 2 reads row FirstCastType + 2.
    if (type < 0 || type >= VRK3ObjectENCH::CastTypeCount) return "";
    return GetGameSettingText(GameSettingRow::FirstCastType + static_cast<std::uint32_t>(type));
}

void SetEnchantableItemQueries(const EnchantableItemQueries& queries) {
    itemQueries = queries;
}

VRK3ObjectENCH::VRK3ObjectENCH() {
    SetTag(TagENCH);
    SetFlag8(true);
}

VRK3ObjectENCH::~VRK3ObjectENCH() {
    AssignString(&id_, nullptr);
}

const char* VRK3ObjectENCH::GetID() {
    return id_ ? id_ : EmptyRecordText;
}

void VRK3ObjectENCH::SetID(const char* id) {
    // Null counts as empty text, and a longer ID is cut to MaxLength characters.
    std::string text = id ? id : "";
    if (text.size() > ObjectRecordText::MaxLength) text.resize(ObjectRecordText::MaxLength);
    AssignString(&id_, text.c_str());
}

const char* VRK3ObjectENCH::GetTypeName() {
    return GetCastTypeName(castType_);
}

void VRK3ObjectENCH::SetAutoCalc(bool on) {
    // Changes bit 0 alone, so other flags read from a file are kept: switching off turns 0x3 into
    // 0x2.
    flags_ = static_cast<std::uint16_t>(on ? flags_ | FlagAutoCalc : flags_ & ~FlagAutoCalc);
}

bool VRK3ObjectENCH::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagENCH) return false;
    SetFlags(file->GetFormFlags());
    effects_.BeginRecord();
    ObjectRecordText::Buffer text;
    // The body runs once before NextChunk, so the file must already stand on the record's first
    // chunk.
    do {
        switch (file->GetChunkTag()) {
        case TagNAME:
            ObjectRecordText::Read(file, text);
            SetID(text);
            break;
        case TagENDT: {
            const std::uint32_t size = file->GetChunkSize();
            std::uint8_t block[WideEnchantDataSize] = {};
            if (size == sizeof(EnchantData)) {
                EnchantData data{};
                // A failed read leaves the switch at once: the fields keep their earlier values
                // and the loop goes on to the next chunk.
                if (!RecordData::ReadBlock(file, &data, sizeof data)) break;
                castType_ = static_cast<std::int8_t>(data.castType);
                cost_ = static_cast<std::uint16_t>(data.cost);
                charge_ = static_cast<std::uint16_t>(data.charge);
                flags_ = static_cast<std::uint16_t>(data.flags);
                effects_.BeginSlots();
            } else if (size == WideEnchantDataSize) {
                if (!RecordData::ReadBlock(file, block, size)) break;
                std::int32_t words[3];
                std::memcpy(words, block, 12);
                castType_ = static_cast<std::int8_t>(words[0]);
                cost_ = static_cast<std::uint16_t>(words[1]);
                charge_ = static_cast<std::uint16_t>(words[2]);
                // The two older layouts carry their effect entries inside ENDT, so they are handed
                // over here; with the 16-byte layout the effects come as ENAM chunks.
                effects_.SetOldEntries(block + 12, true, false);
                std::uint32_t flags;
                std::memcpy(&flags, block + 268, 4);
                flags_ = static_cast<std::uint16_t>(flags);
            } else if (size == PackedEnchantDataSize) {
                if (!RecordData::ReadBlock(file, block, size)) break;
                castType_ = static_cast<std::int8_t>(block[0]);
                std::memcpy(&cost_, block + 2, 2);
                std::memcpy(&charge_, block + 4, 2);
                effects_.SetOldEntries(block + 8, false, false);
                std::memcpy(&flags_, block + 200, 2);
            } else {
                // The warning can name the enchantment when NAME came before ENDT, which is the
                // order Save uses.
                ReportWarning("Unrecognized data format in enchanting '%s'.", GetID());
            }
            break;
        }
        case TagENAM:
            effects_.ReadENAM(file, "Unrecognized data format for ENAM_ID in enchanting '%s'.", GetID());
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

bool VRK3ObjectENCH::Save(VRK3File* file) {
    if (!file) return false;
    WriteHeader(file);
    RecordData::WriteText(file, TagNAME, GetID());
    const EnchantData data{castType_, cost_, charge_, flags_};
    file->WriteChunk(TagENDT, &data, sizeof data);
    effects_.Save(file);
    file->CloseForm();
    return true;
}

void VRK3ObjectENCH::CopyFrom(VRK3Object* source, bool) {
    if (!source || source == this || source->GetTag() != TagENCH) return;
    auto* other = static_cast<VRK3ObjectENCH*>(source);
    // The ID and the use count stay with the target, since the items that point to it are not
    // changed by the copy.
    castType_ = other->castType_;
    cost_ = other->cost_;
    charge_ = other->charge_;
    effects_ = other->effects_;
    flags_ = other->flags_;
    RecordData::MarkModifiedUnlessLoading(this);
    SetBlocked(other->IsBlocked());
}

void VRK3ObjectENCH::Resolve(DataHandler*) {
    const bool constant = castType_ == ConstantEffect;
    // The range is forced before NormaliseAmounts, so the amounts are settled on the final entry;
    // a slot that is emptied skips that step.
    for (int slot = 0; slot < EffectList::SlotCount; ++slot) {
        EffectEntry& entry = effects_[slot];
        if (!entry.IsUsed()) continue;
        if (constant) {
            entry.range = RangeSelf;
            if (!(GetMagicEffectFlags(entry.effect) & EffectAllowsSelf)) {
                ReportWarning("Enchanting '%s' effect %i has invalid forced Self range.", GetID(), slot);
                entry.effect = -1;
                continue;
            }
        }
        NormaliseAmounts(entry, false);
    }
    if (constant) {
        // Switching auto-calculate off makes the test below fail, so computed numbers do not
        // overwrite the zeros.
        SetAutoCalc(false);
        cost_ = charge_ = 0;
    }
    if (IsAutoCalc()) {
        // The charge is a multiple of the cost, so the cost has to be current first.
        ComputeCost();
        ComputeCharge();
    }
    SetFlag8(true);
}

std::uint16_t VRK3ObjectENCH::ComputeCost() {
    // Summing before rounding keeps the fractions: costs of 1.4 and 1.4 reach RoundedCost as 2.8.
    float sum = 0.0f;
    for (int slot = 0; slot < EffectList::SlotCount; ++slot)
        if (effects_[slot].IsUsed()) sum += GetEffectCost(effects_[slot]);
    cost_ = RoundedCost(sum);
    return cost_;
}

std::uint16_t VRK3ObjectENCH::ComputeCharge() {
    static constexpr std::uint32_t ChargeRows[CastTypeCount] = {
        GameSettingRow::MagicItemChargeOnce, GameSettingRow::MagicItemChargeStrike,
        GameSettingRow::MagicItemChargeUse, GameSettingRow::MagicItemChargeConst};
    // Load and import store the cast type unchecked, so an unknown type gets a charge equal to the
    // cost instead of indexing outside the table. With cast type 2, a cost of 20 and a setting of
    // 5 in the third row, the charge is 100.
    std::uint32_t charge = cost_;
    if (castType_ >= 0 && castType_ < CastTypeCount)
        charge = cost_ * static_cast<std::uint32_t>(GetGameSettingInt(ChargeRows[castType_]));
    charge_ = static_cast<std::uint16_t>(charge & 0xFFFF);
    return charge_;
}

bool VRK3ObjectENCH::IsValidFor(VRK3Object* item) const {
    if (!item) return false;
    const std::uint32_t tag = item->GetTag();
    if (tag == TagARMO || tag == TagCLOT) return castType_ != CastOnce && castType_ != CastWhenStrikes;
    // While the scroll query is unset, no book qualifies.
    if (tag == TagBOOK) return castType_ == CastOnce && itemQueries.isScroll && itemQueries.isScroll(item);
    if (tag == TagWEAP || tag == TagAMMO) {
        if (castType_ == CastOnce) return false;
        // While the ammunition query is unset, an item counts as an ordinary weapon, so cast when
        // used and constant effects pass as well as cast when striking.
        const bool ammo = itemQueries.isAmmo && itemQueries.isAmmo(item);
        return ammo ? castType_ == CastWhenStrikes : true;
    }
    return false;
}

void VRK3ObjectENCH::ExportFields(TextExportFile& file) {
    file.WriteQuoted(GetID());
    file.WriteInt(castType_);
    file.WriteInt(cost_);
    file.WriteInt(charge_);
    file.WriteInt(IsAutoCalc() ? 1 : 0);
}

VRK3ObjectENCH* CreateEnchantmentFromSpell(VRK3Object* spell, std::int8_t castType, const char* id) {
    if (!spell || spell->GetTag() != MakeTag("SPEL") || !id || !*id) return nullptr;
    // Without a current handler the ID cannot be checked for earlier use, and the enchantment is
    // made all the same.
    DataHandler* handler = DataHandler::Current();
    if (handler && handler->GetTypeOfID(id) != 0) return nullptr;
    auto* source = static_cast<VRK3ObjectSPEL*>(spell);
    auto* enchantment = new VRK3ObjectENCH();
    enchantment->SetModified(true);
    enchantment->SetID(id);
    enchantment->SetAutoCalc(source->IsAutoCalc());
    enchantment->SetCastType(castType);
    enchantment->GetEffects() = source->GetEffects();
    enchantment->SetCost(source->GetCost());
    // The spell's cost doubles as the first charge. If auto-calculate is set, Resolve recomputes
    // both, and for a constant effect it sets both to 0. The new object is not added to the
    // handler here; that is left to the caller.
    enchantment->SetCharge(source->GetCost());
    return enchantment;
}

void ExportEnchantingData(const char* path, bool modifiedOnly) {
    ExportObjectData(DataHandler::Current(), path, modifiedOnly, EnchantText);
}

void ImportEnchantingData(const char* path) {
    ImportObjectData(DataHandler::Current(), path, EnchantText);
}
