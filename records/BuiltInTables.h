#pragma once
// The records the store holds in place from the start, that no data file
// creates: the 27 skills, the 143 magic effects and the 1,521 game settings.
// Their classes live in the object library, which installs the factory when
// it registers its kinds; a store built without it has no tables (GetSkill and
// the other lookups give null, and nothing of them is saved).
#include <cstdint>
#include <memory>

class GameSettingTable;
class VRK3Form;
class VRK3MagicEffect;
class VRK3Skill;

class BuiltInTables {
public:
    static constexpr std::int32_t SkillCount = 27;
    static constexpr std::int32_t MagicEffectCount = 143;

    virtual ~BuiltInTables() = default;

    // The clearing of the store: every skill and effect back to its defaults
    // and given back its index; every game setting back to its default.
    virtual void Reset() = 0;

    // By index; the store checks the range first.
    virtual VRK3Skill* GetSkill(std::int32_t index) = 0;
    virtual VRK3MagicEffect* GetMagicEffect(std::int32_t index) = 0;
    virtual GameSettingTable* GetGameSettings() = 0;

    // The same records as the store's loader and saver treat them.
    virtual VRK3Form* GetSkillForm(std::int32_t index) = 0;
    virtual VRK3Form* GetMagicEffectForm(std::int32_t index) = 0;
    virtual std::uint32_t GetGameSettingCount() const = 0;
    virtual VRK3Form* GetGameSettingForm(std::uint32_t row) = 0;
};

using BuiltInTablesFactory = std::unique_ptr<BuiltInTables> (*)();
// Stores built afterwards get their tables from the factory; null: none.
void SetBuiltInTablesFactory(BuiltInTablesFactory factory);
BuiltInTablesFactory GetBuiltInTablesFactory();
