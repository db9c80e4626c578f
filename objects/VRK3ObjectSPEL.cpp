/*
 * Reads, writes and evaluates spells, each a type, a cost, flags and a fixed set of effect slots.
 * Load accepts three sizes of data block and brings them to the same fields; Save writes only the
 * 12-byte one. Resolve then corrects ranges and areas against the magic effects' own flags and
 * recomputes automatic costs, so it needs those effects to be available through the handler. The
 * casting functions combine the stored cost with a caster's skills and attributes, looking up each
 * effect's school in the current DataHandler.
 */
#include "objects/VRK3ObjectSPEL.h"

#include "objects/GameSettingRows.h"
#include "objects/GameSettingTable.h"
#include "objects/MagicEffectTables.h"
#include "objects/ObjectRecordText.h"
#include "objects/ObjectTextData.h"
#include "objects/RecordData.h"
#include "objects/VRK3MagicEffect.h"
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

constexpr std::uint32_t TagSPEL = MakeTag("SPEL");
constexpr std::uint32_t TagNAME = MakeTag("NAME");
constexpr std::uint32_t TagFNAM = MakeTag("FNAM");
constexpr std::uint32_t TagSPDT = MakeTag("SPDT");
constexpr std::uint32_t TagENAM = MakeTag("ENAM");
constexpr std::uint32_t TagDELE = MakeTag("DELE");

// SPDT as written: type, cost and flags, 32 bits each.
struct SpellData {
    std::int32_t type;
    std::uint32_t cost;
    std::uint32_t flags;
};
static_assert(sizeof(SpellData) == 12);

// The older forms: 268 bytes (32-bit fields around eight 32-byte entries) and
// 200 bytes (the block as it was kept in memory).
constexpr std::uint32_t WideSpellDataSize = 268;
// Type is at byte 0, cost at 2, the old entries at 4 and flags at 196. The entries thus take 192
// bytes, 24 for each of the eight.
constexpr std::uint32_t PackedSpellDataSize = 200;

// Only these two types may keep automatic cost and a range other than self: Load clears the flag
// for the others, and Resolve forces their effects to self with no area.
bool IsCastable(std::uint8_t type) {
    return type == VRK3ObjectSPEL::TypeSpell || type == VRK3ObjectSPEL::TypePower;
}

ObjectList* SpellListOf(DataHandler* handler) {
    return handler->GetSpells();
}

void ExportFieldsOf(VRK3Object* object, TextExportFile& file) {
    static_cast<VRK3ObjectSPEL*>(object)->ExportFields(file);
}

// A column that is absent leaves its field as it was. Numbers are cut to the width of the field,
// so a cost of 65537 is stored as 1.
void ImportColumnsOf(VRK3Object* object, TextImportFile& file) {
    auto* spell = static_cast<VRK3ObjectSPEL*>(object);
    if (char* column = file.Column(4))
        spell->SetSpellType(static_cast<std::uint8_t>(ParseIntField(column) & 0xFF));
    if (char* column = file.Column(5))
        spell->SetCost(static_cast<std::uint16_t>(ParseIntField(column) & 0xFFFF));
    if (char* column = file.Column(6)) spell->SetAutoCalc(ParseBoolField(column));
}

const ObjectTextKind SpellText{
    TagSPEL, "Spellmaking Data Export Complete.", &ExportFieldsOf, &ImportColumnsOf, true, &SpellListOf};

// Gives -1 when there is no handler or no such effect, which GoverningSkill in turn counts as a
// skill of 0.
std::int32_t SchoolOf(std::int32_t effect) {
    DataHandler* handler = DataHandler::Current();
    const VRK3MagicEffect* record = handler ? handler->GetMagicEffect(effect) : nullptr;
    return record ? record->GetSchool() : -1;
}

// The caster's value of the skill that governs a school (0 for no school).
float GoverningSkill(const CasterStats& caster, std::int32_t school) {
    if (school < 0 || school >= MagicSchoolCount) return 0.0f;
    return static_cast<float>(caster.skills[MagicSchools[school].governingSkill]);
}

} // namespace

// The type names sit in consecutive game setting rows, so the type is an offset from the first.
// The range check keeps a bad type from reaching an unrelated row.
const char* GetSpellTypeName(std::int32_t type) {
    if (type < 0 || type >= VRK3ObjectSPEL::SpellTypeCount) return "";
    return GetGameSettingText(GameSettingRow::FirstSpellType + static_cast<std::uint32_t>(type));
}

VRK3ObjectSPEL::VRK3ObjectSPEL() {
    SetTag(TagSPEL);
    SetFlag8(true);
}

VRK3ObjectSPEL::~VRK3ObjectSPEL() {
    AssignString(&id_, nullptr);
    AssignString(&name_, nullptr);
}

const char* VRK3ObjectSPEL::GetID() {
    return id_ ? id_ : EmptyRecordText;
}

void VRK3ObjectSPEL::SetID(const char* id) {
    // Working on a copy accepts a null ID and allows the cut to MaxLength without changing the
    // caller's text.
    std::string text = id ? id : "";
    if (text.size() > ObjectRecordText::MaxLength) text.resize(ObjectRecordText::MaxLength);
    AssignString(&id_, text.c_str());
}

const char* VRK3ObjectSPEL::GetName() {
    return name_ ? name_ : EmptyRecordText;
}

void VRK3ObjectSPEL::SetName(const char* name) {
    AssignString(&name_, name);
}

const char* VRK3ObjectSPEL::GetTypeName() {
    return GetSpellTypeName(type_);
}

void VRK3ObjectSPEL::SetAutoCalc(bool on) {
    flags_ = static_cast<std::uint16_t>(on ? flags_ | FlagAutoCalc : flags_ & ~FlagAutoCalc);
}

// The loop tests at its end because the form's first chunk is already current on entry. Chunks
// with unknown tags are passed over, and a bad data block does not make the load fail: once the
// form tag matches, the result is true.
bool VRK3ObjectSPEL::Load(VRK3File* file) {
    if (!file || file->GetFormTag() != TagSPEL) return false;
    SetFlags(file->GetFormFlags());
    effects_.BeginRecord();
    ObjectRecordText::Buffer text;
    do {
        switch (file->GetChunkTag()) {
        case TagNAME:
            ObjectRecordText::Read(file, text);
            SetID(text);
            break;
        case TagFNAM:
            ObjectRecordText::Read(file, text);
            SetName(text);
            break;
        case TagSPDT: {
            const std::uint32_t size = file->GetChunkSize();
            std::uint8_t block[WideSpellDataSize] = {};
            // The chunk size alone tells the three layouts apart. This one holds no effects, which
            // follow in ENAM chunks; the two older ones carry their entries inside the block.
            if (size == sizeof(SpellData)) {
                SpellData data{};
                // This break leaves the switch, not the loop: after a failed read the spell keeps
                // its earlier type, cost and flags, and loading goes on with the next chunk.
                if (!RecordData::ReadBlock(file, &data, sizeof data)) break;
                type_ = static_cast<std::uint8_t>(data.type);
                cost_ = static_cast<std::uint16_t>(data.cost);
                flags_ = static_cast<std::uint16_t>(data.flags);
                effects_.BeginSlots();
            } else if (size == WideSpellDataSize) {
                if (!RecordData::ReadBlock(file, block, size)) break;
                std::int32_t words[2];
                std::memcpy(words, block, 8);
                type_ = static_cast<std::uint8_t>(words[0]);
                cost_ = static_cast<std::uint16_t>(words[1]);
                // Entries start after the two 4-byte words. Eight of 32 bytes end at 8 + 256 =
                // 264, where the flags are read.
                effects_.SetOldEntries(block + 8, true, false);
                std::uint32_t flags;
                std::memcpy(&flags, block + 264, 4);
                flags_ = static_cast<std::uint16_t>(flags);
            } else if (size == PackedSpellDataSize) {
                if (!RecordData::ReadBlock(file, block, size)) break;
                type_ = block[0];
                std::memcpy(&cost_, block + 2, 2);
                effects_.SetOldEntries(block + 4, false, false);
                std::memcpy(&flags_, block + 196, 2);
            } else {
                ReportWarning("Unrecognized data format in spellmaking '%s'.", GetID());
                break;
            }
            if (!IsCastable(type_)) SetAutoCalc(false);
            break;
        }
        case TagENAM:
            effects_.ReadENAM(file, "Unrecognized data format ENAM_ID in spellmaking '%s'.", GetID());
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

bool VRK3ObjectSPEL::Save(VRK3File* file) {
    if (!file) return false;
    WriteHeader(file);
    RecordData::WriteText(file, TagNAME, GetID());
    if (name_) RecordData::WriteText(file, TagFNAM, name_);
    // The cast through int8_t extends the sign, so a type byte of 255 is written as -1; Load's
    // cast to uint8_t turns that back into 255.
    const SpellData data{static_cast<std::int8_t>(type_), cost_, flags_};
    file->WriteChunk(TagSPDT, &data, sizeof data);
    effects_.Save(file);
    file->CloseForm();
    return true;
}

// The ID is not copied, so the target keeps its own identity. Copying a spell onto itself or from
// another record type does nothing.
void VRK3ObjectSPEL::CopyFrom(VRK3Object* source, bool) {
    if (!source || source == this || source->GetTag() != TagSPEL) return;
    auto* other = static_cast<VRK3ObjectSPEL*>(source);
    type_ = other->type_;
    cost_ = other->cost_;
    effects_ = other->effects_;
    flags_ = other->flags_;
    SetName(other->name_);
    RecordData::MarkModifiedUnlessLoading(this);
    SetBlocked(other->IsBlocked());
}

void VRK3ObjectSPEL::Resolve(DataHandler*) {
    const bool castable = IsCastable(type_);
    for (int slot = 0; slot < EffectList::SlotCount; ++slot) {
        EffectEntry& entry = effects_[slot];
        if (!entry.IsUsed()) continue;
        const std::uint32_t flags = GetMagicEffectFlags(entry.effect);
        if (!castable) {
            entry.range = RangeSelf;
            entry.area = 0;
        } else {
            const bool allowed = (entry.range == RangeSelf && (flags & EffectAllowsSelf)) ||
                                 (entry.range == RangeTouch && (flags & EffectAllowsTouch)) ||
                                 (entry.range == RangeTarget && (flags & EffectAllowsTarget));
            const bool known = entry.range >= RangeSelf && entry.range <= RangeTarget;
            // A range of -1, or one of the three known ranges that the effect does not allow, is
            // replaced by the effect's default. Other values outside the three are left alone.
            // Area is cleared only if the replacement is self.
            if (entry.range == -1 || (known && !allowed)) {
                entry.range = static_cast<std::int8_t>(GetDefaultRange(flags));
                if (entry.range == RangeSelf) entry.area = 0;
            }
        }
        NormaliseAmounts(entry, true);
    }
    // The cost comes last because it is summed from the entries corrected above.
    if (IsAutoCalc()) cost_ = ComputeCost();
    SetFlag8(true);
}

// Costs are added as floats and rounded once, so two effects of 1.4 reach RoundedCost as 2.8, not
// as two separately rounded numbers.
std::uint16_t VRK3ObjectSPEL::ComputeCost() const {
    float sum = 0.0f;
    for (int slot = 0; slot < EffectList::SlotCount; ++slot)
        if (effects_[slot].IsUsed()) sum += GetEffectCost(effects_[slot]);
    return RoundedCost(sum);
}

bool VRK3ObjectSPEL::IsValidTrap() const {
    // Without this test a spell with no effects would pass, since the loop would find nothing to
    // reject.
    if (effects_.GetUsedCount() == 0) return false;
    for (int slot = 0; slot < EffectList::SlotCount; ++slot) {
        const EffectEntry& entry = effects_[slot];
        if (!entry.IsUsed()) continue;
        if (entry.range != RangeTouch || (GetMagicEffectFlags(entry.effect) & EffectNoTrap)) return false;
    }
    return true;
}

// The hardest effect has the lowest twice-skill minus cost. With skill 40 and cost 30 the result
// is 50; with skill 20 and cost 5 it is 35, so the cheaper effect is the harder. On a tie the
// earlier slot wins. The result points into this spell's own slots, and is null when none is used.
const EffectEntry* VRK3ObjectSPEL::GetHardestEffect(const CasterStats& caster) const {
    const EffectEntry* hardest = nullptr;
    float lowest = 0.0f;
    for (int slot = 0; slot < EffectList::SlotCount; ++slot) {
        const EffectEntry& entry = effects_[slot];
        if (!entry.IsUsed()) continue;
        const float value = 2.0f * GoverningSkill(caster, SchoolOf(entry.effect)) - GetEffectCost(entry);
        if (!hardest || value < lowest) {
            hardest = &entry;
            lowest = value;
        }
    }
    return hardest;
}

std::int32_t VRK3ObjectSPEL::GetSchool(const CasterStats& caster) const {
    const EffectEntry* hardest = GetHardestEffect(caster);
    return hardest ? SchoolOf(hardest->effect) : -1;
}

// With skill 40, cost 30, willpower 50 and luck 40 the chance is 80 - 30 + 10 + 4 = 64. The result
// is not clamped: it can be negative or above 100, so callers must allow for both.
float VRK3ObjectSPEL::GetCastChance(const CasterStats& caster, std::int32_t school) const {
    if (type_ != TypeSpell || (flags_ & FlagAlwaysSucceeds)) return 100.0f;
    // This 100 stays when the school is neither a real one nor HardestEffectSchool, or when the
    // hardest effect is asked for and the spell has none.
    float skillTerm = 100.0f;
    if (school >= 0 && school < MagicSchoolCount) {
        skillTerm = 2.0f * GoverningSkill(caster, school);
    } else if (school == HardestEffectSchool) {
        if (const EffectEntry* hardest = GetHardestEffect(caster))
            skillTerm = 2.0f * GoverningSkill(caster, SchoolOf(hardest->effect));
    }
    constexpr int Willpower = 2;
    constexpr int Luck = 7;
    return skillTerm - static_cast<float>(cost_) + 0.2f * static_cast<float>(caster.attributes[Willpower]) +
           0.1f * static_cast<float>(caster.attributes[Luck]);
}

// Type, cost and the automatic-cost flag must stay in this order after ID and name, because
// ImportColumnsOf reads them back by number from columns 4, 5 and 6.
void VRK3ObjectSPEL::ExportFields(TextExportFile& file) {
    file.WriteQuoted(GetID());
    file.WriteText(GetName());
    file.WriteInt(type_);
    file.WriteInt(cost_);
    file.WriteInt(IsAutoCalc() ? 1 : 0);
}

void ExportSpellmakingData(const char* path, bool modifiedOnly) {
    ExportObjectData(DataHandler::Current(), path, modifiedOnly, SpellText);
}

void ImportSpellmakingData(const char* path) {
    ImportObjectData(DataHandler::Current(), path, SpellText);
}
