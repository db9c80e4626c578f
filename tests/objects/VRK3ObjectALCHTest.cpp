/*
 * Checks the potion record from its saved bytes to its text table: the value worked out on
 * resolving, the order of the subrecords, two older layouts of the data block, and the export and
 * import of a tab-separated row. The fixture gives one magic effect a price in the store before
 * each test, and an entry naming that effect leads Resolve to it. Expected records are put
 * together from small byte helpers, then compared with what a potion saves or loaded into one.
 */
#include "objects/VRK3ObjectALCH.h"

#include "ObjectTestSupport.h"
#include "objects/MagicEffectTables.h"
#include "objects/VRK3MagicEffect.h"

#include <cstring>

namespace {

using namespace object_test;

constexpr std::int16_t RestoreHealth = 75;

// Copies the value's memory as it stands, so the argument's type sets the width: 3u gives four
// bytes, std::uint16_t(70) gives two. T must be a type that memcpy may copy.
template <class T> std::string Bytes(const T& value) {
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

class Potions : public GameDataStore {
protected:
    void SetUp() override { Store().GetMagicEffect(RestoreHealth)->GetData().baseCost = 2.0f; }
};

// Resolve replaces the value only while automatic calculation is on, as it is for a new potion.
// With it off, the 7 set by hand survives a second Resolve even though slot 0 still holds the same
// effect.
TEST_F(Potions, TheAutomaticValueFollowsTheAlchemySetting) {
    VRK3ObjectALCH potion;
    EffectEntry entry;
    entry.effect = RestoreHealth;
    entry.magnitudeMin = 10;
    entry.magnitudeMax = 30; // only the minimum counts
    entry.duration = 5;
    potion.GetEffects()[0] = entry;
    potion.Resolve(&Store());
    EXPECT_EQ(potion.GetValue(), 101);
    potion.SetAutoCalc(false);
    potion.SetValue(7);
    potion.Resolve(&Store());
    EXPECT_EQ(potion.GetValue(), 7);
}

// Nothing is resolved here, so the 3 set by hand is saved although the automatic flag, the closing
// 1u of ALDT, is on.
TEST_F(Potions, SavesItsSubrecordsInOrderAndOnlyTheOnesSet) {
    VRK3ObjectALCH potion;
    potion.SetID("brew");
    potion.SetWeight(0.5f);
    potion.SetValue(3);
    EXPECT_EQ(SaveRecord(potion), Record("ALCH", Subrecord("NAME", Text("brew")) +
                                                     Subrecord("ALDT", Bytes(0.5f) + Bytes(3u) + Bytes(1u))));
    potion.SetModel("m\\brew.nif");
    // Treated as no icon at all: the record expected below has no TEXT subrecord, while the real
    // path set later yields one directly before SCRI.
    potion.SetIcon("Inventory Image");
    potion.SetName("Brew");
    potion.SetScriptID("brewScript");
    EXPECT_EQ(SaveRecord(potion),
              Record("ALCH", Subrecord("NAME", Text("brew")) + Subrecord("MODL", Text("m\\brew.nif")) +
                                 Subrecord("SCRI", Text("brewScript")) + Subrecord("FNAM", Text("Brew")) +
                                 Subrecord("ALDT", Bytes(0.5f) + Bytes(3u) + Bytes(1u))));
    potion.SetIcon("i\\brew.dds");
    EXPECT_NE(SaveRecord(potion).find(Subrecord("TEXT", Text("i\\brew.dds")) +
                                      Subrecord("SCRI", Text("brewScript"))),
              std::string::npos);
}

TEST_F(Potions, ReadTheOlderDataForms) {
    EffectEntry entry;
    entry.effect = RestoreHealth;
    entry.skill = 3;
    entry.range = 2;
    entry.area = 9;
    entry.duration = 6;
    entry.magnitudeMin = entry.magnitudeMax = 4;
    // Wide layout, 32 bytes per effect: 4 for the effect and its filler, 12 for skill, attribute
    // and range, 16 for area, duration and the two magnitudes. With weight and value in front and
    // the automatic flag behind, 8 + 8 * 32 + 4 = 268.
    std::string wide = Bytes(1.5f) + Bytes(70u);
    for (int slot = 0; slot < 8; ++slot) {
        const EffectEntry e = slot == 0 ? entry : EffectEntry();
        wide += Bytes(e.effect) + std::string(2, 0) + Bytes(std::int32_t(e.skill)) +
                Bytes(std::int32_t(e.attribute)) + Bytes(std::int32_t(e.range)) + Bytes(e.area) +
                Bytes(e.duration) + Bytes(e.magnitudeMin) + Bytes(e.magnitudeMax);
    }
    wide += Bytes(0u);
    // Packed layout: value and flag take 16 bits, each with two filler bytes, and the effects are
    // 24-byte entries just as they lie in memory, so 8 + 8 * 24 + 4 = 204.
    std::string packed = Bytes(1.5f) + Bytes(std::uint16_t(70)) + std::string(2, 0);
    for (int slot = 0; slot < 8; ++slot)
        packed += Bytes(slot == 0 ? entry : EffectEntry());
    packed += Bytes(std::uint16_t(0)) + std::string(2, 0);
    ASSERT_EQ(wide.size(), 268u);
    ASSERT_EQ(packed.size(), 204u);
    VRK3ObjectALCH fromWide, fromPacked;
    ASSERT_TRUE(
        LoadRecord(fromWide, Record("ALCH", Subrecord("NAME", Text("old")) + Subrecord("ALDT", wide))));
    ASSERT_TRUE(
        LoadRecord(fromPacked, Record("ALCH", Subrecord("NAME", Text("old")) + Subrecord("ALDT", packed))));
    for (VRK3ObjectALCH* potion : {&fromWide, &fromPacked}) {
        EXPECT_FLOAT_EQ(potion->GetWeight(), 1.5f);
        EXPECT_EQ(potion->GetValue(), 70);
        EXPECT_FALSE(potion->IsAutoCalc());
        EXPECT_EQ(potion->GetEffects()[0].effect, RestoreHealth);
        EXPECT_EQ(potion->GetEffects()[0].duration, 6);
    }
    // The wide block keeps only the effect and its amounts.
    EXPECT_EQ(fromWide.GetEffects()[0].skill, 0);
    EXPECT_EQ(fromWide.GetEffects()[0].area, 0);
    EXPECT_EQ(fromPacked.GetEffects()[0].area, 9);
}

TEST_F(Potions, ExportAndImportTheirNameWeightAndValue) {
    auto* potion = new VRK3ObjectALCH();
    potion->SetID("brew");
    potion->SetName("Good Brew");
    potion->SetWeight(0.25f);
    potion->SetValue(12);
    // Neither the export nor the import is handed a store, so the potion has to be in this one
    // before either runs.
    ASSERT_TRUE(Store().AddNewObject(potion));
    ExportAlchemyData("alchemy.txt", false);
    EXPECT_EQ(ReadFileBytes("alchemy.txt"),
              "\"ALCH\"\t\"brew\"\t\"Good Brew\"\t\"0.25\"\t\"12\"\t\"1\"\t\r\n");
    // The row finds its potion by the ID and changes that same object, which is why the pointer
    // from above shows the new values.
    WriteFileBytes("in.txt", "\"ALCH\"\t\"brew\"\t\"Bad Brew\"\t\"2.5\"\t\"3\"\t\"0\"\t\r\n");
    ImportAlchemyData("in.txt");
    EXPECT_STREQ(potion->GetName(), "Bad Brew");
    EXPECT_FLOAT_EQ(potion->GetWeight(), 2.5f);
    EXPECT_EQ(potion->GetValue(), 3);
    EXPECT_FALSE(potion->IsAutoCalc());
}

} // namespace
