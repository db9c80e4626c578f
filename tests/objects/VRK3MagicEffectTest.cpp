/*
 * Checks magic effects, which the store keeps by index, through files, the edit dialog and text
 * export and import. The common theme is the default: an effect without a sound, texture or visual
 * of its own uses one that depends on its school or is shared, and such a default is not written
 * to the file. The tests load records into the store, fetch an effect by its index, and compare
 * both what it stores and what it shows.
 */
#include "objects/VRK3MagicEffect.h"

#include "ObjectTestSupport.h"
#include "objects/VRK3ObjectSTAT.h"

#include <cstring>

namespace {

using namespace object_test;

std::string U32(uint32_t value) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// Sets only school and cost; the other fields keep what the struct starts with. The type needs its
// full name here, because the function has the same name and would hide it.
std::string EffectData(int32_t school, float cost) {
    VRK3MagicEffect::EffectData data;
    data.school = school;
    data.baseCost = cost;
    std::string bytes(sizeof data, '\0');
    std::memcpy(bytes.data(), &data, sizeof data);
    return bytes;
}

// INDX comes first in the record and is the effect's key; there is no NAME.
std::string Effect(uint32_t index, const std::string& rest) {
    return Record("MGEF", Subrecord("INDX", U32(index)) + rest);
}

class MagicEffects : public GameDataStore {};

// School 2 has sounds such as "Destruction Cast". The record spells them in other letter cases,
// yet they count as defaults, so CSND, BSND, HSND, ASND and PTEX are all missing from the saved
// record.
TEST_F(MagicEffects, DefaultsAreNotWrittenWhateverTheirLetterCase) {
    const std::string written =
        Effect(14, Subrecord("MEDT", EffectData(2, 5.0f)) + Subrecord("ITEX", Text("s\\fire.dds")) +
                       Subrecord("DESC", "Burns"));
    WriteDataFile("Master.qvm",
                  Effect(14, Subrecord("MEDT", EffectData(2, 5.0f)) + Subrecord("ITEX", Text("s\\fire.dds")) +
                                 Subrecord("PTEX", Text("TX_DEFAULT.TGA")) +
                                 Subrecord("CSND", Text("destruction CAST")) +
                                 Subrecord("BSND", Text("DESTRUCTION BOLT")) +
                                 Subrecord("HSND", Text("destruction hit")) +
                                 Subrecord("ASND", Text("Destruction Area")) + Subrecord("DESC", "Burns")),
                  true);
    ASSERT_TRUE(LoadDataFiles(Store(), {"Master.qvm"}));
    VRK3MagicEffect* fire = Store().GetMagicEffect(14);
    EXPECT_FALSE(fire->IsDeleted());
    EXPECT_STREQ(fire->GetDescription(), "Burns");
    // Until the effect is saved and loaded again, the sound keeps the spelling it was loaded with.
    EXPECT_STREQ(fire->GetCastSound(), "destruction CAST");
    EXPECT_EQ(SaveRecord(*fire), written);
    // Read back, the fields are empty and the sounds are the school's.
    WriteDataFile("Master.qvm", written, true);
    ASSERT_TRUE(LoadDataFiles(Store(), {"Master.qvm"}));
    EXPECT_STREQ(Store().GetMagicEffect(14)->GetStoredSound(SlotCast), "");
    EXPECT_STREQ(Store().GetMagicEffect(14)->GetCastSound(), "Destruction Cast");
}

// "VFX_Nowhere" names no object, so it is reported and the default cast visual is used.
// "vfx_firebolt" is found despite its letter case.
TEST_F(MagicEffects, AnUnknownVisualIsReportedOnceAndTheDefaultTakesItsPlace) {
    const std::string block = Subrecord("MEDT", EffectData(2, 1.0f));
    WriteDataFile(
        "Master.qvm",
        Effect(14, block + Subrecord("CVFX", Text("VFX_Nowhere")) + Subrecord("BVFX", Text("vfx_firebolt"))),
        true);
    QuietReports reports;
    WriteDataFile("Visuals.qvm",
                  Record("STAT", Subrecord("NAME", Text("VFX_DefaultCast"))) +
                      Record("STAT", Subrecord("NAME", Text("VFX_FireBolt"))),
                  true);
    // The visuals are loaded along with the effect, ahead of it in the list, so the two STAT
    // objects are there for its names to be looked up.
    ASSERT_TRUE(LoadDataFiles(Store(), {"Visuals.qvm", "Master.qvm"}));
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_NE(ReadFileBytes("Warnings.txt")
                  .find("Could not locate cast VFX object 'VFX_Nowhere' for magic effect 'Fire Damage'."),
              std::string::npos);
    VRK3MagicEffect* fire = Store().GetMagicEffect(14);
    ASSERT_NE(fire->GetCastVisual(), nullptr);
    EXPECT_STREQ(fire->GetCastVisual()->GetID(), "VFX_DefaultCast");
    EXPECT_STREQ(fire->GetBoltVisual()->GetID(), "VFX_FireBolt");
    // No hit visual is named in the record, so the pointer is null and a caller has to expect
    // that.
    EXPECT_EQ(fire->GetHitVisual(), nullptr);
    // The default cast visual is left out, so CVFX does not come back. The bolt visual is written
    // with the spelling of the object found.
    EXPECT_EQ(SaveRecord(*fire), Effect(14, block + Subrecord("BVFX", Text("VFX_FireBolt"))));
}

// The dialog shows the school's default sounds as plain text. When the school changes from
// Alteration to number 4 the texts stay, and as they are no longer the defaults they are stored as
// the effect's own sounds.
TEST_F(MagicEffects, AnotherSchoolMakesTheShownDefaultsExplicitSounds) {
    FakeDialog dialog;
    // The school list must be filled by the test first, as the effect only selects an entry in it.
    for (int school = 0; school < MagicSchoolCount; ++school)
        dialog.entries[1089].push_back({GetSchoolName(school), school});
    VRK3MagicEffect* shield = Store().GetMagicEffect(3);
    shield->FillDialog(nullptr);
    EXPECT_EQ(dialog.texts[1046], "Alteration Cast");
    EXPECT_EQ(dialog.texts[1044], "Inventory Image");
    EXPECT_EQ(dialog.texts[1045], "None");
    ASSERT_EQ(dialog.messages.size(), 2u);
    EXPECT_EQ(dialog.messages[0], (std::pair<unsigned, std::string>{1034, ""}));
    // Applying what was shown changes nothing.
    EXPECT_FALSE(shield->ApplyDialog(nullptr));
    // The effect has not been defined by any file, so it is marked as deleted. Applying an
    // unchanged dialog must leave it so; the first real change takes the mark away.
    EXPECT_TRUE(shield->IsDeleted());
    dialog.Select(1089, 4);
    EXPECT_TRUE(shield->ApplyDialog(nullptr));
    EXPECT_FALSE(shield->IsDeleted());
    EXPECT_EQ(shield->GetSchool(), 4);
    EXPECT_STREQ(shield->GetStoredSound(SlotCast), "Alteration Cast");
    const std::string saved = SaveRecord(*shield);
    EXPECT_NE(saved.find("CSND"), std::string::npos);
    EXPECT_NE(saved.find("Alteration Area"), std::string::npos);
}

TEST_F(MagicEffects, ExportsEveryEffectAndImportsWithAnIndexKey) {
    ExportMagicEffectData("magiceffects.txt", false);
    const std::string text = ReadFileBytes("magiceffects.txt");
    // An empty description leaves its column bare, and decimal numbers are written with two
    // places.
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "\"MGEF\"\t\"0\"\t\"Water Breathing\"\t\t\"0\"\t\"0.00\"\t\"1.00\"\t\"1.00\"\t\"0.00\"\t");
    QuietReports reports;
    // The second column is the index, by which the effect is found. School 7 is refused with a
    // report and reads as 0 afterwards, but the rest of the line still applies: cost 3.5 and size
    // 2. The line may end before the last columns. Index 143 names no effect and causes the second
    // report.
    WriteFileBytes("in.txt", "\"MGEF\"\t\"14\"\t\"Fire\"\t\"Hot\"\t\"7\"\t\"3.5\"\t\"2\"\t\r\n"
                             "\"MGEF\"\t\"143\"\t\"x\"\t\r\n");
    ImportMagicEffectData("in.txt");
    EXPECT_EQ(reports.Count(), 2);
    VRK3MagicEffect* fire = Store().GetMagicEffect(14);
    EXPECT_EQ(fire->GetSchool(), 0);
    EXPECT_FLOAT_EQ(fire->GetBaseCost(), 3.5f);
    EXPECT_FLOAT_EQ(fire->GetData().sizeX, 2.0f);
    EXPECT_STREQ(fire->GetDescription(), "Hot");
    EXPECT_TRUE(fire->IsModified());
    EXPECT_NE(ReadFileBytes("Warnings.txt").find("Invalid magic school on line 1."), std::string::npos);
}

} // namespace
