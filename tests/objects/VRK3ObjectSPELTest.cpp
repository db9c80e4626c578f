/*
 * Checks how spells are saved and loaded, how Resolve adjusts their effects and cost, and how cast
 * chance, trap rules and text export and import behave. Helpers build data blocks in the current
 * form and in two older ones, and the fixture's store supplies the magic effects that Resolve and
 * the rules look up. Loading fills the effect slots as the file gives them; ranges, areas and
 * computed costs are settled later by Resolve. Tests that need an exact cost without Resolve set
 * it directly.
 */
#include "objects/VRK3ObjectSPEL.h"

#include "ObjectTestSupport.h"
#include "objects/MagicEffectTables.h"
#include "objects/VRK3MagicEffect.h"

#include <cstring>

namespace {

using namespace object_test;

constexpr std::int16_t FireDamage = 14;    // harmful, any range
constexpr std::int16_t WaterBreathing = 0; // Self, Touch, Target; harmless
constexpr std::int16_t Lock = 12;          // Touch or Target
constexpr std::int16_t SunDamage = 135;    // Self only

template <class T> std::string Bytes(const T& value) {
    // Copies the value's own bytes, so T has to be a plain type without pointers or owned memory.
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

EffectEntry Entry(std::int16_t effect, std::int8_t range, std::int32_t minimum = 10,
                  std::int32_t maximum = 20, std::int32_t area = 0) {
    // The skill, attribute and duration keep their defaults. With the default magnitudes an effect
    // averages 15.
    EffectEntry entry;
    entry.effect = effect;
    entry.range = range;
    entry.magnitudeMin = minimum;
    entry.magnitudeMax = maximum;
    entry.area = area;
    return entry;
}

std::string SpellData(std::int32_t type, std::uint32_t cost, std::uint32_t flags) {
    // Three four-byte numbers make the 12-byte current form, in which the effects follow as
    // separate ENAM subrecords.
    return Bytes(type) + Bytes(cost) + Bytes(flags);
}

// A 32-byte entry of the older blocks.
std::string WideEntry(const EffectEntry& entry) {
    // The effect number takes two bytes and two of padding, and the seven remaining fields take
    // four each: 4 + 28 = 32. Skill, attribute and range are widened, as the current entry holds
    // them in smaller types.
    return Bytes(entry.effect) + std::string(2, '\0') + Bytes(std::int32_t(entry.skill)) +
           Bytes(std::int32_t(entry.attribute)) + Bytes(std::int32_t(entry.range)) + Bytes(entry.area) +
           Bytes(entry.duration) + Bytes(entry.magnitudeMin) + Bytes(entry.magnitudeMax);
}

class Spells : public GameDataStore {
protected:
    // Pins the base cost that the expected costs below are worked out from.
    void SetUp() override { Store().GetMagicEffect(FireDamage)->GetData().baseCost = 5.0f; }
};

TEST_F(Spells, SavesTheUsedSlotsInOrderAndReloadsThemFromTheFirst) {
    VRK3ObjectSPEL spell;
    spell.SetID("zap");
    spell.GetEffects()[0] = Entry(FireDamage, RangeTouch);
    // Slot 1 is left unused on purpose. Saving skips it, so the file holds two effects in a row,
    // and Lock moves from slot 2 to slot 1 on reloading.
    spell.GetEffects()[2] = Entry(Lock, RangeTarget);
    spell.SetCost(7);
    const std::string saved = SaveRecord(spell);
    // The last number of SPDT is 1 although no flags were set, because that is what a new spell
    // starts with. The empty name is not written.
    EXPECT_EQ(saved, Record("SPEL", Subrecord("NAME", Text("zap")) + Subrecord("SPDT", SpellData(0, 7, 1)) +
                                        Subrecord("ENAM", Bytes(spell.GetEffects()[0])) +
                                        Subrecord("ENAM", Bytes(spell.GetEffects()[2]))));
    VRK3ObjectSPEL reloaded;
    ASSERT_TRUE(LoadRecord(reloaded, saved));
    EXPECT_EQ(reloaded.GetEffects()[0].effect, FireDamage);
    EXPECT_EQ(reloaded.GetEffects()[1].effect, Lock);
    EXPECT_FALSE(reloaded.GetEffects()[2].IsUsed());
}

TEST_F(Spells, ReadsTheOlderDataFormsAndIgnoresStrayEffects) {
    const EffectEntry fire = Entry(FireDamage, RangeTarget, 3, 6, 2);
    std::string entries32, entries24;
    for (int slot = 0; slot < 8; ++slot) {
        entries32 += WideEntry(slot == 0 ? fire : EffectEntry());
        entries24 += Bytes(slot == 0 ? fire : EffectEntry());
    }
    // Type, cost and flags take four bytes each around eight wide entries: 8 + 256 + 4 = 268.
    const std::string wide =
        Bytes(std::int32_t(5)) + Bytes(std::int32_t(44)) + entries32 + Bytes(std::uint32_t(4));
    // Here the type is one byte with one of padding, and the cost and flags are two bytes each: 4
    // + 8 * 24 + 4 = 200. The loader tells the forms apart by their size, so these totals matter.
    const std::string packed = std::string{char(5), 0} + Bytes(std::uint16_t(44)) + entries24 +
                               Bytes(std::uint16_t(4)) + std::string(2, 0);
    ASSERT_EQ(wide.size(), 268u);
    ASSERT_EQ(packed.size(), 200u);
    for (const std::string& data : {wide, packed}) {
        VRK3ObjectSPEL spell;
        // An ENAM before the data block and one after an older block are both ignored.
        ASSERT_TRUE(
            LoadRecord(spell, Record("SPEL", Subrecord("ENAM", Bytes(Entry(Lock, RangeTouch))) +
                                                 Subrecord("NAME", Text("old")) + Subrecord("SPDT", data) +
                                                 Subrecord("ENAM", Bytes(Entry(Lock, RangeTouch))))));
        EXPECT_EQ(spell.GetSpellType(), 5);
        EXPECT_EQ(spell.GetCost(), 44);
        EXPECT_EQ(spell.GetSpellFlags(), 4);
        EXPECT_EQ(spell.GetEffects()[0].effect, FireDamage);
        EXPECT_EQ(spell.GetEffects()[0].area, 2);
        EXPECT_EQ(spell.GetEffects()[0].magnitudeMax, 6);
        // Both stray Lock effects would raise this count. An older block already contains its
        // effects, so an ENAM after it is not added.
        EXPECT_EQ(spell.GetEffects().GetUsedCount(), 1);
    }
}

TEST_F(Spells, ReportsDataFormsOfOtherSizes) {
    QuietReports reports;
    VRK3ObjectSPEL spell;
    // The seven-byte block is reported and passed over, and loading goes on. The valid block after
    // it is needed so that the three-byte ENAM is examined and not ignored as a stray one.
    ASSERT_TRUE(LoadRecord(
        spell, Record("SPEL", Subrecord("NAME", Text("bad")) + Subrecord("SPDT", "1234567") +
                                  Subrecord("SPDT", SpellData(0, 1, 1)) + Subrecord("ENAM", "123"))));
    EXPECT_EQ(reports.Count(), 2);
    const std::string log = ReadFileBytes("Warnings.txt");
    EXPECT_NE(log.find("Unrecognized data format in spellmaking 'bad'."), std::string::npos);
    EXPECT_NE(log.find("Unrecognized data format ENAM_ID in spellmaking 'bad'."), std::string::npos);
}

TEST_F(Spells, ResolveBringsTheSlotsInLineAndComputesTheCost) {
    VRK3ObjectSPEL touch;
    touch.GetEffects()[0] = Entry(FireDamage, RangeTouch);
    touch.Resolve(&Store());
    // The computed 3.75 is not cut off to 3.
    EXPECT_EQ(touch.GetCost(), 4); // 3.75
    VRK3ObjectSPEL target;
    target.GetEffects()[0] = Entry(FireDamage, RangeTarget);
    target.Resolve(&Store());
    // The same effect at Target range costs one and a half times as much: 3.75 * 1.5 = 5.625.
    EXPECT_EQ(target.GetCost(), 6); // 5.625

    VRK3ObjectSPEL ranges;
    ranges.GetEffects()[0] = Entry(Lock, RangeSelf);             // not allowed: its default, Touch
    ranges.GetEffects()[1] = Entry(WaterBreathing, -1, 1, 1, 5); // none: Self, and no area
    // The effect allows Self alone, so the stored Target is replaced.
    ranges.GetEffects()[2] = Entry(SunDamage, RangeTarget, 1, 1, 5);
    ranges.Resolve(&Store());
    EXPECT_EQ(ranges.GetEffects()[0].range, RangeTouch);
    EXPECT_EQ(ranges.GetEffects()[1].range, RangeSelf);
    EXPECT_EQ(ranges.GetEffects()[1].area, 0);
    EXPECT_EQ(ranges.GetEffects()[2].range, RangeSelf);

    // A disease is cast on oneself whatever the file says, and costs as it is.
    VRK3ObjectSPEL disease;
    ASSERT_TRUE(LoadRecord(
        disease, Record("SPEL", Subrecord("NAME", Text("rot")) + Subrecord("SPDT", SpellData(3, 9, 1)) +
                                    Subrecord("ENAM", Bytes(Entry(FireDamage, RangeTarget, 1, 1, 4))))));
    // The data has the same flag value of 1 that a new spell starts with, but type 3 is not priced
    // automatically, so the 9 survives Resolve.
    EXPECT_FALSE(disease.IsAutoCalc());
    disease.Resolve(&Store());
    EXPECT_EQ(disease.GetEffects()[0].range, RangeSelf);
    EXPECT_EQ(disease.GetEffects()[0].area, 0);
    EXPECT_EQ(disease.GetCost(), 9);
}

TEST_F(Spells, CastChanceAndTrapsFollowTheirRules) {
    Store().GetMagicEffect(FireDamage)->GetData().school = 2; // destruction: skill 10
    CasterStats caster;
    caster.skills[10] = 30;
    caster.attributes[2] = 50; // willpower
    caster.attributes[7] = 40; // luck
    VRK3ObjectSPEL spell;
    spell.GetEffects()[0] = Entry(FireDamage, RangeTouch);
    spell.SetCost(20);
    // Twice the skill, less the cost, plus a fifth of willpower and a tenth of luck: 60 - 20 + 10
    // + 4 = 54. The spell has one effect, so asking for the hardest school gives the same result
    // as naming school 2.
    EXPECT_FLOAT_EQ(spell.GetCastChance(caster, VRK3ObjectSPEL::HardestEffectSchool), 54.0f);
    EXPECT_FLOAT_EQ(spell.GetCastChance(caster, 2), 54.0f);
    EXPECT_EQ(spell.GetSchool(caster), 2);
    EXPECT_TRUE(spell.IsValidTrap());
    spell.SetSpellFlags(VRK3ObjectSPEL::FlagAlwaysSucceeds);
    EXPECT_FLOAT_EQ(spell.GetCastChance(caster, 2), 100.0f);
    VRK3ObjectSPEL power;
    power.SetSpellType(VRK3ObjectSPEL::TypePower);
    // A power succeeds because of its type, even without effects or the flag.
    EXPECT_FLOAT_EQ(power.GetCastChance(caster, 2), 100.0f);
    VRK3ObjectSPEL empty;
    empty.SetCost(20);
    EXPECT_FALSE(empty.IsValidTrap());
    EXPECT_EQ(empty.GetSchool(caster), -1);
    // With no effect and school 6, the sum starts from 100 where twice the skill would stand,
    // which gives 94.
    EXPECT_FLOAT_EQ(empty.GetCastChance(caster, 6), 100.0f - 20.0f + 10.0f + 4.0f);
    VRK3ObjectSPEL selfTrap;
    // The effect is the one that made a valid trap above; the Self range alone rules it out.
    selfTrap.GetEffects()[0] = Entry(FireDamage, RangeSelf);
    EXPECT_FALSE(selfTrap.IsValidTrap());
    VRK3ObjectSPEL soulTrap;
    soulTrap.GetEffects()[0] = Entry(85, RangeTouch); // may not be used by traps
    EXPECT_FALSE(soulTrap.IsValidTrap());
}

TEST_F(Spells, ExportAndImportOfNamesTypesAndCosts) {
    auto* spell = new VRK3ObjectSPEL();
    spell->SetID("zap");
    spell->SetName("Zap");
    spell->SetCost(12);
    ASSERT_TRUE(Store().AddNewObject(spell));
    EXPECT_EQ(Store().GetSpells()->First(), spell);
    ExportSpellmakingData("spellmaking.txt", false);
    // The columns after the name are type, cost and whether the cost is computed.
    EXPECT_EQ(ReadFileBytes("spellmaking.txt"), "\"SPEL\"\t\"zap\"\t\"Zap\"\t\"0\"\t\"12\"\t\"1\"\t\r\n");
    QuietReports reports;
    // The row finds the existing spell by its ID and tests two limits at once: a name one
    // character too long and a cost too large for 16 bits.
    WriteFileBytes("in.txt",
                   "\"SPEL\"\t\"zap\"\t\"" + std::string(32, 'n') + "\"\t\"5\"\t\"70001\"\t\"no\"\t\r\n");
    ImportSpellmakingData("in.txt");
    EXPECT_EQ(reports.Count(), 1);
    // The name is cut to 31 characters, and that accounts for the single report.
    EXPECT_EQ(std::string(spell->GetName()), std::string(31, 'n'));
    EXPECT_EQ(spell->GetSpellType(), 5);
    // The cost wraps without a report: 70001 - 65536 = 4465.
    EXPECT_EQ(spell->GetCost(), static_cast<std::uint16_t>(70001));
    EXPECT_FALSE(spell->IsAutoCalc());
}

} // namespace
