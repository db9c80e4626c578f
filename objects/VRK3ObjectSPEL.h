#pragma once
// A spell (SPEL): an ordinary spell, an ability, a disease, a curse or a power,
// with up to eight magic effects. Spells have no place in the world; the store
// keeps them in its spell list. Spell lists (SpellList.h) of races,
// birthsigns, creatures and NPCs refer to them and count their uses.
#include "objects/EffectList.h"
#include "records/VRK3Object.h"

#include <cstdint>

class TextExportFile;

// What a caster's cast chance reads: its eight attribute values (Strength,
// Intelligence, Willpower, Agility, Speed, Endurance, Personality, Luck) and
// its 27 skill values, as an NPC record holds them.
struct CasterStats {
    std::uint8_t attributes[8] = {};
    std::uint8_t skills[27] = {};
};

class VRK3ObjectSPEL : public VRK3Object {
public:
    enum SpellType : std::uint8_t {
        TypeSpell = 0,
        TypeAbility = 1,
        TypeBlightDisease = 2,
        TypeDisease = 3,
        TypeCurse = 4,
        TypePower = 5,
        SpellTypeCount = 6,
    };
    enum SpellFlag : std::uint16_t {
        FlagAutoCalc = 0x1,
        FlagPCStartSpell = 0x2,
        FlagAlwaysSucceeds = 0x4,
    };
    // School 6 asks for the school of the spell's hardest effect.
    static constexpr std::int32_t HardestEffectSchool = 6;

    // Type Spell, auto-calculated, no effects.
    VRK3ObjectSPEL();
    ~VRK3ObjectSPEL() override;

    bool Load(VRK3File* file) override;
    // NAME, FNAM (when the name is not empty), SPDT, an ENAM per used slot.
    bool Save(VRK3File* file) override;
    std::int32_t GetUseCount() override { return useCount_; }
    const char* GetID() override;
    // Type, cost, effects, flags and name (not the ID) of a later file's
    // definition; the blocked flag; modified unless the store reads files.
    void CopyFrom(VRK3Object* source, bool flag) override;
    // At most 31 characters.
    void SetID(const char* id) override;
    const char* GetName() override;
    // The text of the type's game setting.
    const char* GetTypeName() override;
    // After every file: each used slot in line with its effect's capabilities,
    // then the automatic cost.
    void Resolve(DataHandler* handler) override;
    bool IsAutoCalc() override { return flags_ & FlagAutoCalc; }
    void SetAutoCalc(bool on) override;
    // The Spellmaking dialog (SpellDialog.cpp).
    void FillDialog(win::HWND dialog) override;
    void ReadDialog(win::HWND dialog) override;
    void SetName(const char* name) override;
    std::int32_t IncrementUseCount() override { return ++useCount_; }
    std::int32_t DecrementUseCount() override { return --useCount_; }

    std::uint8_t GetSpellType() const { return type_; }
    void SetSpellType(std::uint8_t type) { type_ = type; }
    std::uint16_t GetCost() const { return cost_; }
    void SetCost(std::uint16_t cost) { cost_ = cost; }
    std::uint16_t GetSpellFlags() const { return flags_; }
    void SetSpellFlags(std::uint16_t flags) { flags_ = flags; }
    EffectList& GetEffects() { return effects_; }
    const EffectList& GetEffects() const { return effects_; }

    // The sum of the used slots' costs, rounded (RoundedCost).
    std::uint16_t ComputeCost() const;
    // Whether a trap may cast it: at least one effect, every one Touch and
    // allowed in traps.
    bool IsValidTrap() const;
    // The used slot whose effect is hardest for the caster (the lowest 2 x
    // the school's governing skill - the slot's cost; the first on a tie), or
    // null; its effect's school, or -1.
    const EffectEntry* GetHardestEffect(const CasterStats& caster) const;
    std::int32_t GetSchool(const CasterStats& caster) const;
    // 100 for a spell that is not an ordinary one or always succeeds; else
    // 2 x the skill of the school (100 without one) - cost + 0.2 x Willpower
    // + 0.1 x Luck.
    float GetCastChance(const CasterStats& caster, std::int32_t school) const;

    // The columns after the type: ID, name, type, cost, auto calculate.
    void ExportFields(TextExportFile& file);

private:
    char* id_ = nullptr;
    char* name_ = nullptr;
    std::uint8_t type_ = TypeSpell;
    std::uint16_t cost_ = 0;
    EffectList effects_;
    std::uint16_t flags_ = FlagAutoCalc;
    std::int32_t useCount_ = 0;
};

// The text of a spell type's game setting ("" outside 0 to 5).
const char* GetSpellTypeName(std::int32_t type);

// The store's spells, to and from a text file ("spellmaking.txt").
void ExportSpellmakingData(const char* path, bool modifiedOnly);
void ImportSpellmakingData(const char* path);
