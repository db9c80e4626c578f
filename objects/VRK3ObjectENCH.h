#pragma once
// An enchantment (ENCH): the magic that armor, clothing, books and weapons
// point to, cast once, when striking, when used, or constantly, with up to
// eight magic effects. Enchantments have no place in the world; they live in
// the store's object list. The items that name one count its uses, and take
// their enchantment through EnchantmentField.h, which keeps those counts right.
#include "objects/EffectList.h"
#include "records/VRK3Object.h"

#include <cstdint>

class TextExportFile;

class VRK3ObjectENCH : public VRK3Object {
public:
    enum CastType : std::int8_t {
        CastOnce = 0,
        CastWhenStrikes = 1,
        CastWhenUsed = 2,
        ConstantEffect = 3,
        CastTypeCount = 4,
    };
    static constexpr std::uint16_t FlagAutoCalc = 0x1;

    // Cast once, auto-calculated, no effects.
    VRK3ObjectENCH();
    ~VRK3ObjectENCH() override;

    bool Load(VRK3File* file) override;
    // NAME, ENDT, an ENAM per used slot.
    bool Save(VRK3File* file) override;
    std::int32_t GetUseCount() override { return useCount_; }
    const char* GetID() override;
    // Cast type, cost, charge, effects and flags (not the ID); the blocked
    // flag; modified unless the store reads files.
    void CopyFrom(VRK3Object* source, bool flag) override;
    void SetID(const char* id) override;
    const char* GetTypeName() override;
    // After every file: a constant effect's slots become Self (a slot whose
    // effect cannot be Self is reported and emptied), amounts follow the
    // effects, then the automatic cost and charge (constant effects: none).
    void Resolve(DataHandler* handler) override;
    bool IsAutoCalc() override { return flags_ & FlagAutoCalc; }
    void SetAutoCalc(bool on) override;
    // The Enchanting dialog (EnchantDialog.cpp).
    void FillDialog(win::HWND dialog) override;
    void ReadDialog(win::HWND dialog) override;
    std::int32_t IncrementUseCount() override { return ++useCount_; }
    std::int32_t DecrementUseCount() override { return --useCount_; }

    std::int8_t GetCastType() const { return castType_; }
    void SetCastType(std::int8_t type) { castType_ = type; }
    std::uint16_t GetCost() const { return cost_; }
    void SetCost(std::uint16_t cost) { cost_ = cost; }
    std::uint16_t GetCharge() const { return charge_; }
    void SetCharge(std::uint16_t charge) { charge_ = charge; }
    std::uint16_t GetEnchantFlags() const { return flags_; }
    EffectList& GetEffects() { return effects_; }
    const EffectList& GetEffects() const { return effects_; }

    // The automatic cost (the rounded sum of the used slots' costs) and
    // charge (the cost times the cast type's "iMagicItemCharge..." setting),
    // stored and returned.
    std::uint16_t ComputeCost();
    std::uint16_t ComputeCharge();
    // Whether the cast type suits an item: armor and clothing take cast when
    // used and constant effects; scrolls cast once; ammunition and thrown
    // weapons cast when striking; other weapons anything but cast once.
    bool IsValidFor(VRK3Object* item) const;

    // The columns after the type: ID, cast type, cost, charge, auto calculate.
    void ExportFields(TextExportFile& file);

private:
    char* id_ = nullptr;
    std::int8_t castType_ = CastOnce;
    std::uint16_t cost_ = 0;
    std::uint16_t charge_ = 0;
    EffectList effects_;
    std::uint16_t flags_ = FlagAutoCalc;
    std::int32_t useCount_ = 0;
};

// The text of a cast type's game setting ("" outside 0 to 3).
const char* GetCastTypeName(std::int32_t type);

// The Object Window's "make an enchantment of this spell": a new enchantment
// with the ID, the cast type, the spell's slots, auto-calculate flag and cost
// (as both cost and charge). Null for a missing spell or an empty or used ID.
VRK3ObjectENCH* CreateEnchantmentFromSpell(VRK3Object* spell, std::int8_t castType, const char* id);

// What the item kinds tell the enchantments about their records; filled by
// the book and weapon kinds when they register. By default no book is a
// scroll and no weapon is ammunition.
struct EnchantableItemQueries {
    bool (*isScroll)(VRK3Object* book) = nullptr;
    bool (*isAmmo)(VRK3Object* weapon) = nullptr;
};
void SetEnchantableItemQueries(const EnchantableItemQueries& queries);

// The store's enchantments, to and from a text file ("enchanting.txt").
void ExportEnchantingData(const char* path, bool modifiedOnly);
void ImportEnchantingData(const char* path);
