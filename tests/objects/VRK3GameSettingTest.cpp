/*
 * Checks that game settings, which live in fixed rows of the store, are loaded from GMST records,
 * saved again and put back to their defaults. A record only gives a value to the row it names; it
 * does not add a row. Most tests write a small data file, load it into the store and look at the
 * rows, or save a single setting and compare bytes. The last one saves whole files and counts the
 * settings in them, which depends on the masters loaded before.
 */
#include "objects/VRK3GameSetting.h"

#include "ObjectTestSupport.h"
#include "objects/GameSettingRows.h"
#include "objects/GameSettingTable.h"
#include "records/PtrList.h"
#include "tests/records/DataHandlerFixtures.h"

#include <cstring>

namespace {

using namespace object_test;

// Gives the four bytes of the value as they lie in memory, the form in which FLTV stores it.
std::string Float(float value) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

std::string Int(std::int32_t value) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

std::string Setting(const std::string& subrecords) {
    return Record("GMST", subrecords);
}

// Row hands out the store's own record and not a copy, so a change made through it is a change to
// the store.
class GameSettings : public GameDataStore {
protected:
    VRK3GameSetting* Row(std::uint32_t row) { return Store().GetGameSettings()->Get(row); }
};

// The first letter of these names goes with the type of value: f with FLTV, i with INTV, s with
// STRV. The third record offers an FLTV to an integer setting, so that setting keeps its 30,
// without any report.
TEST_F(GameSettings, ARecordLoadsIntoTheRowItNamesInAnyLetterCase) {
    WriteDataFile("Plugin.qvp",
                  Setting(Subrecord("NAME", "FLIGHTMAXMOD") + Subrecord("FLTV", Float(0.75f))) +
                      Setting(Subrecord("NAME", "sTakeAll") + Subrecord("STRV", "Everything")) +
                      Setting(Subrecord("NAME", "iBaseArmorSkill") + Subrecord("FLTV", Float(9.0f))));
    QuietReports reports;
    ASSERT_TRUE(LoadDataFiles(Store(), {"Plugin.qvp"}));
    VRK3GameSetting* lightMax = Row(GameSettingRow::LightMaxMod);
    EXPECT_FLOAT_EQ(lightMax->GetFloat(), 0.75f);
    EXPECT_STREQ(lightMax->GetSourceFile()->GetName(), "Plugin.qvp");
    EXPECT_STREQ(Store().GetGameSettings()->Find("stakeall")->GetText(), "Everything");
    // A value of another type is passed over.
    EXPECT_EQ(Row(GameSettingRow::BaseArmorSkill)->GetInt(), 30);
    EXPECT_EQ(reports.Count(), 0);
    EXPECT_TRUE(Store().GetUnreadRecords().empty());
}

// The second record has its value before its name. When FLTV arrives no row is known yet, so the
// value is lost, and the NAME after it neither applies it nor sets a source file.
TEST_F(GameSettings, AnUnknownNameOrAMissingNameChangesNothingAndReportsNothing) {
    WriteDataFile("Plugin.qvp",
                  Setting(Subrecord("NAME", "fNoSuchSetting") + Subrecord("FLTV", Float(2.0f))) +
                      Setting(Subrecord("FLTV", Float(2.0f)) + Subrecord("NAME", "fLightMaxMod")));
    QuietReports reports;
    ASSERT_TRUE(LoadDataFiles(Store(), {"Plugin.qvp"}));
    EXPECT_FLOAT_EQ(Row(GameSettingRow::LightMaxMod)->GetFloat(), 0.6f);
    EXPECT_EQ(Row(GameSettingRow::LightMaxMod)->GetSourceFile(), nullptr);
    EXPECT_EQ(reports.Count(), 0);
    EXPECT_TRUE(Store().GetUnreadRecords().empty()); // nothing is kept of them either
}

TEST_F(GameSettings, SavesTheNameAndValueWithoutZeroBytes) {
    VRK3GameSetting text(GameSettingRow::Of("sTakeAll"));
    text.SetText("All of it");
    EXPECT_EQ(SaveRecord(text), Setting(Subrecord("NAME", "sTakeAll") + Subrecord("STRV", "All of it")));
    VRK3GameSetting number(GameSettingRow::BaseArmorSkill);
    number.SetInt(-3);
    EXPECT_EQ(SaveRecord(number), Setting(Subrecord("NAME", "iBaseArmorSkill") + Subrecord("INTV", Int(-3))));
    VRK3GameSetting decimal(GameSettingRow::LightMaxMod);
    EXPECT_EQ(SaveRecord(decimal),
              Setting(Subrecord("NAME", "fLightMaxMod") + Subrecord("FLTV", Float(0.6f))));
    // A text setting without a value writes nothing.
    text.SetText("");
    // An empty text is held as a null pointer, so a caller of GetText must be ready for null.
    // GetShownText falls back to the default text instead.
    EXPECT_EQ(text.GetText(), nullptr);
    EXPECT_STREQ(text.GetShownText(), "Take All");
    EXPECT_EQ(SaveRecord(text), "");
}

// The records themselves outlive ClearData, so a pointer to a setting stays good. Only its value,
// modified mark and source file are reset, here from 3.0 back to 0.5.
TEST_F(GameSettings, ClearingTheStoreBringsBackTheDefaultsInTheSameRecords) {
    VRK3GameSetting* setting = Row(GameSettingRow::EffectCostMult);
    setting->SetFloat(3.0f);
    setting->SetModified(true);
    Store().ClearData();
    EXPECT_EQ(Row(GameSettingRow::EffectCostMult), setting);
    EXPECT_FLOAT_EQ(setting->GetFloat(), 0.5f);
    EXPECT_FALSE(setting->IsModified());
    EXPECT_EQ(setting->GetSourceFile(), nullptr);
    EXPECT_FLOAT_EQ(GetGameSettingFloat(GameSettingRow::EffectCostMult), 0.5f);
}

// Counts the GMST records of a data file.
int CountSettings(const std::string& bytes) {
    int count = 0;
    // Starts behind the first record, the file header. A record is 16 bytes of header, with the
    // content size at offset 4, followed by that content: with a size of 300 the next record
    // starts at 316. The step uses the same sum.
    for (size_t at = 16 + U32At(bytes, 4); at + 16 <= bytes.size(); at += 16 + U32At(bytes, at + 4))
        count += bytes.compare(at, 4, "GMST") == 0;
    return count;
}

// Enters a new file in the store's list, makes it the active one and then saves. The file must be
// active before the save. The list holds the pointer afterwards; nothing is deleted here.
bool SaveAs(DataHandler& store, const char* name, bool master) {
    auto* file = new VRK3File("Data Files\\", name, 1);
    file->SetMaster(master);
    file->SetSelected(true);
    file->SetActive(true);
    store.GetFileList()->Append(file);
    store.SetActiveFile(file);
    return store.saveActiveData(name, false);
}

// Runs three saves that build on each other: Full.qvm is written first and serves as the master of
// the last one. The store is cleared in between, so that each save sees only the files loaded for
// it.
TEST_F(GameSettings, APluginOfAMasterThatDefinesThemCarriesOnlyTheChangedSettings) {
    QuietReports reports;
    store_test::WriteDataFile("Bare.qvm", true, {}, {});
    ASSERT_TRUE(SaveAs(Store(), "Full.qvm", true));
    EXPECT_EQ(CountSettings(ReadFileBytes("Data Files/Full.qvm")), 1521);

    // Against a master that defines none, every setting goes into the plug-in.
    Store().ClearData();
    ASSERT_TRUE(LoadDataFiles(Store(), {"Bare.qvm"}));
    ASSERT_TRUE(SaveAs(Store(), "OnBare.qvp", false));
    EXPECT_EQ(CountSettings(ReadFileBytes("Data Files/OnBare.qvp")), 1521);

    Store().ClearData();
    ASSERT_TRUE(LoadDataFiles(Store(), {"Full.qvm"}));
    // Full.qvm already defines the settings, so only the one marked as modified goes into the
    // plug-in: 1 record instead of 1521.
    VRK3GameSetting* changed = Row(GameSettingRow::AlchemyMod);
    changed->SetInt(12);
    changed->SetModified(true);
    ASSERT_TRUE(SaveAs(Store(), "OnFull.qvp", false));
    const std::string plugin = ReadFileBytes("Data Files/OnFull.qvp");
    EXPECT_EQ(CountSettings(plugin), 1);
    EXPECT_NE(plugin.find("iAlchemyMod"), std::string::npos);
}

} // namespace
