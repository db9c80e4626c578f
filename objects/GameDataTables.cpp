/*
 * Holds the skills, magic effects and game settings in fixed places and loads file records into
 * them. RegisterGameDataTables installs the factory, the setting text lookup, a resolve step and
 * one record kind per tag; the Construct functions then find their target by name or index and
 * fill it. Records that match no target are passed over. Pointers to skills and effects stay the
 * same while the tables live, because resetting and loading change the records in place.
 */
#include "objects/GameDataTables.h"

#include "objects/GameSettingTable.h"
#include "objects/RecordData.h"
#include "objects/VRK3GameSetting.h"
#include "objects/VRK3MagicEffect.h"
#include "objects/VRK3Skill.h"
#include "records/DataHandler.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"

#include <array>
#include <memory>
#include <string>

namespace {

constexpr std::uint32_t TagGMST = MakeTag("GMST");
constexpr std::uint32_t TagMGEF = MakeTag("MGEF");
constexpr std::uint32_t TagSKIL = MakeTag("SKIL");
constexpr std::uint32_t TagNAME = MakeTag("NAME");
constexpr std::uint32_t TagINDX = MakeTag("INDX");
// The longest setting name a record may carry.
constexpr std::uint32_t MaxSettingName = 511;

class GameDataTables : public BuiltInTables {
public:
    // The records are built with their defaults; each is given its index.
    GameDataTables() {
        for (std::int32_t index = 0; index < SkillCount; ++index)
            skills_[index].SetIndex(index);
        for (std::int32_t index = 0; index < MagicEffectCount; ++index)
            effects_[index].SetIndex(index);
    }

    void Reset() override {
        // The index is given again after each Reset because it is the record's place in the array,
        // which a reset must not change.
        for (std::int32_t index = 0; index < SkillCount; ++index) {
            skills_[index].Reset();
            skills_[index].SetIndex(index);
        }
        for (std::int32_t index = 0; index < MagicEffectCount; ++index) {
            effects_[index].Reset();
            effects_[index].SetIndex(index);
        }
        settings_.Reset();
    }

    // No range check is made here: callers need an index from 0 to SkillCount - 1.
    VRK3Skill* GetSkill(std::int32_t index) override { return &skills_[static_cast<std::size_t>(index)]; }
    VRK3MagicEffect* GetMagicEffect(std::int32_t index) override {
        return &effects_[static_cast<std::size_t>(index)];
    }
    GameSettingTable* GetGameSettings() override { return &settings_; }
    VRK3Form* GetSkillForm(std::int32_t index) override { return GetSkill(index); }
    VRK3Form* GetMagicEffectForm(std::int32_t index) override { return GetMagicEffect(index); }
    std::uint32_t GetGameSettingCount() const override { return GameSettingCount; }
    VRK3Form* GetGameSettingForm(std::uint32_t row) override { return settings_.Get(row); }

private:
    std::array<VRK3Skill, SkillCount> skills_;
    std::array<VRK3MagicEffect, MagicEffectCount> effects_;
    GameSettingTable settings_;
};

std::unique_ptr<BuiltInTables> MakeTables() {
    return std::make_unique<GameDataTables>();
}

// The index of a first INDX below count, or -1 (the record is passed over).
std::int32_t ReadFirstIndex(VRK3File* file, std::int32_t count) {
    if (file->GetChunkTag() != TagINDX || file->GetChunkSize() < 4) return -1;
    std::uint32_t index = 0;
    if (!RecordData::ReadBlock(file, &index, 4)) return -1;
    // The comparison is unsigned, so a stored 0xFFFFFFFF is not below the count and gives -1, like
    // any other number that is too large.
    return index < static_cast<std::uint32_t>(count) ? static_cast<std::int32_t>(index) : -1;
}

// Loads the record of a file into a record held in place: a master's in
// place, another file's through a temporary copy that the record takes over.
template <class Record> void LoadInPlace(Record* record, std::int32_t index, VRK3File* file) {
    // A master starts the record from its defaults, so nothing of an earlier load remains where
    // the file is silent. The index is set once loading is over, so the record keeps the number of
    // its slot.
    if (file->IsMaster()) {
        record->Reset();
        record->SetDeleted(false);
        DataHandler::LoadForm(record, file);
        record->SetIndex(index);
        return;
    }
    Record temporary;
    temporary.Load(file);
    record->CopyFrom(&temporary);
    // The source file and the deleted mark are set separately after CopyFrom, and only a record
    // from the active file is marked as modified.
    record->SetSourceFile(file);
    record->SetDeleted(temporary.IsDeleted());
    if (file->IsActive()) record->SetModified(true);
}

void CopySkill(VRK3Form* target, VRK3Form* source) {
    // The casts are unchecked; they hold because this function is registered only for SKIL, whose
    // make function builds a VRK3Skill.
    static_cast<VRK3Skill*>(target)->CopyFrom(static_cast<VRK3Skill*>(source));
}
void CopyEffect(VRK3Form* target, VRK3Form* source) {
    static_cast<VRK3MagicEffect*>(target)->CopyFrom(static_cast<VRK3MagicEffect*>(source));
}
template <class Record> VRK3Form* Make() {
    return new Record();
}
VRK3Form* MakeSetting() {
    return new VRK3GameSetting(0);
}

// After every file: the effects' visual IDs become objects.
void ResolveEffectVisuals(DataHandler* handler) {
    for (std::int32_t index = 0; index < MagicEffectCount; ++index)
        if (VRK3MagicEffect* effect = handler->GetMagicEffect(index)) effect->ResolveVisuals(handler);
}

// Serves as the gameSettingText service. Null, for a missing table, an unknown name or a setting
// that is not text, makes NameOf use its own wording.
const char* CurrentSettingText(const char* name) {
    GameSettingTable* table = GetGameSettingTable();
    const VRK3GameSetting* setting = table ? table->Find(name) : nullptr;
    return setting && setting->GetType() == GameSettingType::Text ? setting->GetShownText() : nullptr;
}

} // namespace

bool ConstructGameSetting(DataHandler* handler, VRK3File* file, bool) {
    GameSettingTable* table = handler ? handler->GetGameSettings() : nullptr;
    if (!table || !file || file->GetChunkTag() != TagNAME) return true;
    std::string name;
    if (!file->GetChunkText(name, MaxSettingName + 1)) return true;
    VRK3GameSetting* setting = table->Find(name.c_str());
    if (!setting) return true;
    // Loads straight into the row's setting whatever the file, without the temporary copy that
    // LoadInPlace makes for a file that is not a master.
    DataHandler::LoadForm(setting, file);
    // The name unnamed exterior cells without a region go by.
    if (name == "sDefaultCellname") handler->IndexAllCells();
    return true;
}

bool ConstructMagicEffect(DataHandler* handler, VRK3File* file, bool) {
    if (!handler || !file) return true;
    const std::int32_t index = ReadFirstIndex(file, BuiltInTables::MagicEffectCount);
    // An index of -1 gives a null pointer without asking the handler, and the record is passed
    // over.
    if (VRK3MagicEffect* effect = index < 0 ? nullptr : handler->GetMagicEffect(index))
        LoadInPlace(effect, index, file);
    return true;
}

bool ConstructSkill(DataHandler* handler, VRK3File* file, bool) {
    if (!handler || !file) return true;
    const std::int32_t index = ReadFirstIndex(file, BuiltInTables::SkillCount);
    if (VRK3Skill* skill = index < 0 ? nullptr : handler->GetSkill(index)) LoadInPlace(skill, index, file);
    return true;
}

void RegisterGameDataTables() {
    SetBuiltInTablesFactory(&MakeTables);
    // The present services are fetched, changed in one field and set again, so the others
    // installed earlier stay in force.
    DataHandlerServices services = GetDataHandlerServices();
    services.gameSettingText = &CurrentSettingText;
    SetDataHandlerServices(services);
    // Removing the step first keeps a second registration from running it twice.
    RemoveDataHandlerStep(DataHandlerStep::Initialize, &ResolveEffectVisuals);
    AddDataHandlerStep(DataHandlerStep::Initialize, &ResolveEffectVisuals);
    RecordKind setting;
    setting.tag = TagGMST;
    setting.make = &MakeSetting;
    setting.construct = &ConstructGameSetting;
    RegisterRecordKind(setting);
    RecordKind effect;
    effect.tag = TagMGEF;
    effect.make = &Make<VRK3MagicEffect>;
    effect.copy = &CopyEffect;
    effect.construct = &ConstructMagicEffect;
    RegisterRecordKind(effect);
    RecordKind skill;
    skill.tag = TagSKIL;
    skill.make = &Make<VRK3Skill>;
    skill.copy = &CopySkill;
    skill.construct = &ConstructSkill;
    RegisterRecordKind(skill);
}
