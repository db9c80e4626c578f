/*
 * Checks enchantments and the field through which an item holds one: cost and charge, the forced
 * settings of a constant effect, older data layouts, which items a cast type suits, use counts,
 * making one from a spell, and the text table. Most tests put enchantments in the fixture's store
 * and let Resolve look them up or correct them. Corrections are reported, and the tests count the
 * reports and look for their wording in Warnings.txt. Use counts are followed step by step,
 * because each holder must give back exactly what it took.
 */
#include "objects/VRK3ObjectENCH.h"

#include "ObjectTestSupport.h"
#include "objects/EnchantmentField.h"
#include "objects/MagicEffectTables.h"
#include "objects/VRK3MagicEffect.h"
#include "objects/VRK3ObjectSPEL.h"
#include "objects/VRK3ObjectSTAT.h"
#include "records/UseCountTally.h"

#include <cstring>

namespace {

using namespace object_test;

constexpr std::int16_t FireDamage = 14;
constexpr std::int16_t Lock = 12; // Touch or Target only

// Gives the value's bytes as they lie in memory, padding included, so a block's size follows from
// the types passed in.
template <class T> std::string Bytes(const T& value) {
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// Skill, attribute and area keep their defaults, and the duration is 5 unless a test changes it
// afterwards.
EffectEntry Entry(std::int16_t effect, std::int8_t range, std::int32_t minimum, std::int32_t maximum) {
    EffectEntry entry;
    entry.effect = effect;
    entry.range = range;
    entry.magnitudeMin = minimum;
    entry.magnitudeMax = maximum;
    entry.duration = 5;
    return entry;
}

// An item of a tag, for the cast types it takes.
class Item : public VRK3ObjectSTAT {
public:
    // The tag is replaced so that the object passes for an armor, weapon or book while remaining a
    // plain static underneath. Four characters are read, so a shorter tag would not do.
    Item(const char* tag, const char* id) {
        SetTag(MakeTag({tag[0], tag[1], tag[2], tag[3], 0}));
        SetID(id);
    }
};

class Enchantments : public GameDataStore {
protected:
    // Runs before each test, so a cost worked out from this effect does not depend on loaded game
    // data.
    void SetUp() override { Store().GetMagicEffect(FireDamage)->GetData().baseCost = 5.0f; }
    VRK3ObjectENCH* Add(const char* id, std::int8_t castType) {
        auto* enchantment = new VRK3ObjectENCH();
        enchantment->SetID(id);
        enchantment->SetCastType(castType);
        EXPECT_TRUE(Store().AddNewObject(enchantment));
        return enchantment;
    }
};

TEST_F(Enchantments, ChargeIsTheCostTimesTheCastTypesSetting) {
    VRK3ObjectENCH strikes;
    strikes.SetCastType(VRK3ObjectENCH::CastWhenStrikes);
    strikes.SetCost(12);
    // The settings in play multiply by 10 for strikes and by 5 for use: 12 becomes 120, then 60. A
    // single cast keeps 12, and so does the unknown cast type 9.
    EXPECT_EQ(strikes.ComputeCharge(), 120);
    strikes.SetCastType(VRK3ObjectENCH::CastWhenUsed);
    EXPECT_EQ(strikes.ComputeCharge(), 60);
    strikes.SetCastType(VRK3ObjectENCH::CastOnce);
    EXPECT_EQ(strikes.ComputeCharge(), 12);
    strikes.SetCastType(9);
    EXPECT_EQ(strikes.ComputeCharge(), 12);
    // Cost and charge of an automatic enchantment after a load.
    VRK3ObjectENCH automatic;
    automatic.SetCastType(VRK3ObjectENCH::CastWhenStrikes);
    automatic.GetEffects()[0] = Entry(FireDamage, RangeTarget, 10, 20);
    automatic.GetEffects()[0].duration = 0;
    // Resolve first works out the cost, 6, and then the charge from it by the same factor of 10,
    // giving 60.
    automatic.Resolve(&Store());
    EXPECT_EQ(automatic.GetCost(), 6);
    EXPECT_EQ(automatic.GetCharge(), 60);
}

TEST_F(Enchantments, AConstantEffectCostsNothingAndIsCastOnItsWearer) {
    QuietReports reports;
    VRK3ObjectENCH constant;
    constant.SetID("ring");
    constant.SetCastType(VRK3ObjectENCH::ConstantEffect);
    // Cost, charge and both ranges start out wrong for a constant effect, so each correction made
    // by Resolve is visible.
    constant.SetCost(30);
    constant.SetCharge(300);
    constant.GetEffects()[0] = Entry(FireDamage, RangeTarget, 10, 20);
    constant.GetEffects()[1] = Entry(Lock, RangeTouch, 10, 20);
    constant.Resolve(&Store());
    EXPECT_EQ(constant.GetCost(), 0);
    EXPECT_EQ(constant.GetCharge(), 0);
    EXPECT_FALSE(constant.IsAutoCalc());
    EXPECT_EQ(constant.GetEffects()[0].range, RangeSelf);
    EXPECT_FALSE(constant.GetEffects()[1].IsUsed()); // it cannot be Self
    // Changing the fire effect to Self is silent. Only the dropped one is reported, and the
    // message numbers its slot from zero.
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_NE(ReadFileBytes("Warnings.txt").find("Enchanting 'ring' effect 1 has invalid forced Self range."),
              std::string::npos);
}

TEST_F(Enchantments, ReadTheOlderDataFormsAndSaveTheCurrentOne) {
    const EffectEntry fire = Entry(FireDamage, RangeTouch, 2, 4);
    std::string entries24;
    for (int slot = 0; slot < 8; ++slot)
        entries24 += Bytes(slot == 0 ? fire : EffectEntry());
    // The braces make two characters, the cast type 1 and a zero byte; parentheses would mean one
    // repeated character. The sum is 8 bytes of header, 8 * 24 of effects and 4 for the automatic
    // flag, 204 in all.
    const std::string packed = std::string{char(1), 0} + Bytes(std::uint16_t(9)) + Bytes(std::uint16_t(90)) +
                               std::string(2, 0) + entries24 + Bytes(std::uint16_t(0)) + std::string(2, 0);
    std::string entries32;
    for (int slot = 0; slot < 8; ++slot) {
        const EffectEntry e = slot == 0 ? fire : EffectEntry();
        entries32 += Bytes(e.effect) + std::string(2, 0) + Bytes(std::int32_t(e.skill)) +
                     Bytes(std::int32_t(e.attribute)) + Bytes(std::int32_t(e.range)) + Bytes(e.area) +
                     Bytes(e.duration) + Bytes(e.magnitudeMin) + Bytes(e.magnitudeMax);
    }
    // Here each field of the header has 32 bits and each effect 32 bytes: 12 + 8 * 32 + 4 = 272.
    const std::string wide = Bytes(std::int32_t(1)) + Bytes(std::int32_t(9)) + Bytes(std::int32_t(90)) +
                             entries32 + Bytes(std::uint32_t(0));
    ASSERT_EQ(packed.size(), 204u);
    ASSERT_EQ(wide.size(), 272u);
    for (const std::string& data : {packed, wide}) {
        VRK3ObjectENCH enchantment;
        ASSERT_TRUE(LoadRecord(enchantment,
                               Record("ENCH", Subrecord("NAME", Text("old")) + Subrecord("ENDT", data))));
        EXPECT_EQ(enchantment.GetCastType(), 1);
        EXPECT_EQ(enchantment.GetCost(), 9);
        EXPECT_EQ(enchantment.GetCharge(), 90);
        EXPECT_FALSE(enchantment.IsAutoCalc());
        EXPECT_EQ(enchantment.GetEffects()[0].magnitudeMax, 4);
        // Whichever form was read, the current one is saved: four 32-bit values for cast type,
        // cost, charge and automatic flag, then an ENAM for the one used effect and none for the
        // seven empty slots.
        const std::int32_t current[4] = {1, 9, 90, 0};
        EXPECT_EQ(SaveRecord(enchantment),
                  Record("ENCH", Subrecord("NAME", Text("old")) + Subrecord("ENDT", Bytes(current)) +
                                     Subrecord("ENAM", Bytes(enchantment.GetEffects()[0]))));
    }
}

TEST_F(Enchantments, SuitTheItemsTheirCastTypeFits) {
    Item armor("ARMO", "helm"), book("BOOK", "tome"), sword("WEAP", "sword"), arrow("WEAP", "arrow"),
        stat("STAT", "rock");
    // One function answers both questions: tome is the only scroll and arrow the only ammunition,
    // so sword stands for an ordinary weapon.
    auto query = [](VRK3Object* object) {
        return std::string(object->GetID()) == "tome" || std::string(object->GetID()) == "arrow";
    };
    EnchantableItemQueries queries;
    queries.isScroll = query;
    queries.isAmmo = query;
    SetEnchantableItemQueries(queries);
    VRK3ObjectENCH enchantment;
    struct Case {
        std::int8_t castType;
        VRK3Object* item;
        bool valid;
    };
    // Cast type 0 suits the scroll but not the sword, 1 suits the arrow but not the armor, 2 suits
    // the sword but neither scroll nor arrow, and 3 suits the armor. The static is refused.
    for (const Case& c : {Case{0, &book, true}, Case{2, &book, false}, Case{1, &arrow, true},
                          Case{2, &arrow, false}, Case{2, &sword, true}, Case{0, &sword, false},
                          Case{3, &armor, true}, Case{1, &armor, false}, Case{2, &stat, false}}) {
        enchantment.SetCastType(c.castType);
        EXPECT_EQ(enchantment.IsValidFor(c.item), c.valid) << int(c.castType) << " " << c.item->GetID();
    }
    // The queries are set through a free function and belong to no object, so they would outlast
    // this test. Clearing them also shows that a book is refused when nothing can answer for it.
    SetEnchantableItemQueries({});
    enchantment.SetCastType(0);
    EXPECT_FALSE(enchantment.IsValidFor(&book)); // no book kind to say it is a scroll
}

TEST_F(Enchantments, AnItemsUseIsCountedOnlyWhileItKeepsTheEnchantment) {
    QuietReports reports;
    VRK3ObjectENCH* fitting = Add("fitting", VRK3ObjectENCH::CastWhenUsed);
    VRK3ObjectENCH* wrong = Add("wrong", VRK3ObjectENCH::CastOnce);
    Item helm("ARMO", "helm");
    EnchantmentField field;
    // The lookup ignores letter case, and the warning below uses the enchantment's own spelling.
    field.SetID("WRONG");
    field.Resolve(&Store(), &helm);
    EXPECT_EQ(field.GetEnchantment(), nullptr);
    EXPECT_EQ(wrong->GetUseCount(), 0); // raised by the resolve, lowered with the drop
    EXPECT_NE(
        ReadFileBytes("Warnings.txt").find("Enchanting 'wrong' has invalid cast type for object 'helm'."),
        std::string::npos);
    field.SetID("fitting");
    field.Resolve(&Store(), &helm);
    EXPECT_EQ(field.GetEnchantment(), fitting);
    EXPECT_EQ(fitting->GetUseCount(), 1);
    EnchantmentField copy;
    // A copied field counts as a holder of its own, so the count goes from 1 to 2, and clearing
    // the copy takes back only its share.
    copy.CopyFrom(field);
    EXPECT_EQ(fitting->GetUseCount(), 2);
    copy.SetEnchantment(nullptr);
    EXPECT_EQ(fitting->GetUseCount(), 1);
    // Giving the field another ID releases the old enchantment at once, before the new ID is
    // looked up.
    field.SetID("nothing");
    EXPECT_EQ(fitting->GetUseCount(), 0);
    field.Resolve(&Store(), &helm);
    EXPECT_NE(ReadFileBytes("Warnings.txt").find("Unable to locate Enchanting 'nothing'."),
              std::string::npos);
    // One report for the cast type that does not fit and one for the ID that is not found.
    EXPECT_EQ(reports.Count(), 2);
}

// Resolved where its uses are tallied (on a thread of a load), the item's use
// of the enchantment waits in the tally; a dropped one leaves nothing there.
TEST_F(Enchantments, AnItemResolvedWhereUsesAreTalliedNotesItsUseThere) {
    QuietReports reports;
    VRK3ObjectENCH* fitting = Add("fitting", VRK3ObjectENCH::CastWhenUsed);
    VRK3ObjectENCH* wrong = Add("wrong", VRK3ObjectENCH::CastOnce);
    Item helm("ARMO", "helm");
    EnchantmentField kept, dropped;
    kept.SetID("fitting");
    dropped.SetID("wrong");
    UseCountTally tally;
    {
        // Holds for this block only. The uses noted inside it stay in the tally after the brace,
        // and the counts in the store do not move until Apply.
        const TallyUsesHere uses(&tally);
        kept.Resolve(&Store(), &helm);
        dropped.Resolve(&Store(), &helm);
    }
    EXPECT_EQ(kept.GetEnchantment(), fitting);
    EXPECT_EQ(dropped.GetEnchantment(), nullptr);
    EXPECT_EQ(fitting->GetUseCount(), 0);
    // The kept use arrives as 1. The dropped one was noted and taken back within the tally, so it
    // adds nothing, though its mismatch was still reported.
    tally.Apply();
    EXPECT_EQ(fitting->GetUseCount(), 1);
    EXPECT_EQ(wrong->GetUseCount(), 0);
    EXPECT_EQ(reports.Count(), 1);
}

TEST_F(Enchantments, ASpellBecomesAnEnchantmentOfAFreeID) {
    auto* spell = new VRK3ObjectSPEL();
    spell->SetID("zap");
    spell->SetCost(14);
    spell->GetEffects()[3] = Entry(FireDamage, RangeTouch, 1, 2);
    ASSERT_TRUE(Store().AddNewObject(spell));
    // The ID must be unused in the store, and zap is the spell's own. An empty ID is refused as
    // well.
    EXPECT_EQ(CreateEnchantmentFromSpell(spell, 1, "zap"), nullptr);
    EXPECT_EQ(CreateEnchantmentFromSpell(spell, 1, ""), nullptr);
    // The caller receives an object it has to free, hence the unique_ptr.
    std::unique_ptr<VRK3ObjectENCH> made(CreateEnchantmentFromSpell(spell, 1, "zap_ench"));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetID(), "zap_ench");
    // The spell's cost of 14 serves as both cost and charge, and its effect stays in slot 3 rather
    // than moving to the front.
    EXPECT_EQ(made->GetCost(), 14);
    EXPECT_EQ(made->GetCharge(), 14);
    EXPECT_EQ(made->GetEffects()[3].effect, FireDamage);
    EXPECT_TRUE(made->IsModified());
    EXPECT_TRUE(made->IsAutoCalc());
}

// After the ID the columns are cast type, cost, charge and automatic flag. Nothing is resolved
// here, so the 3 and 30 set by hand are exported although the flag is 1.
TEST_F(Enchantments, ExportAndImportWithoutANameColumn) {
    VRK3ObjectENCH* ench = Add("burn", VRK3ObjectENCH::CastWhenStrikes);
    ench->SetCost(3);
    ench->SetCharge(30);
    ExportEnchantingData("enchanting.txt", false);
    EXPECT_EQ(ReadFileBytes("enchanting.txt"), "\"ENCH\"\t\"burn\"\t\"1\"\t\"3\"\t\"30\"\t\"1\"\t\r\n");
    WriteFileBytes("in.txt", "\"ENCH\"\t\"burn\"\t\"2\"\t\"4\"\t\"40\"\t\"0\"\t\r\n");
    ImportEnchantingData("in.txt");
    EXPECT_EQ(ench->GetCastType(), 2);
    EXPECT_EQ(ench->GetCharge(), 40);
    EXPECT_FALSE(ench->IsAutoCalc());
}

} // namespace
