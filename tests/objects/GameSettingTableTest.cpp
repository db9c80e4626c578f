/*
 * Exercises the live table of game settings in a loaded store: export to and import from
 * tab-separated text, and the values, marks and sorting of the window's list. In files a row's
 * index counts from 1, while the code counts from 0, so row 996 is written as 997. Importing
 * writes into the table and marks what it touches as modified; exporting can be limited to marked
 * rows. The files are written and read by relative name.
 */
#include "objects/GameSettingTable.h"

#include "ObjectTestSupport.h"
#include "objects/GameSettingRows.h"
#include "objects/VRK3GameSetting.h"

#include <algorithm>
#include <vector>

namespace {

using namespace object_test;

class SettingTable : public GameDataStore {
protected:
    GameSettingTable& Table() { return *Store().GetGameSettings(); }
    // Looks the setting up anew at each call. The tests use the result at once, so the name must
    // be one that the table holds.
    VRK3GameSetting* Named(const char* name) { return Table().Find(name); }
    // The lines of a file, each without its CR LF.
    std::vector<std::string> Lines(const std::string& path) {
        std::vector<std::string> lines;
        const std::string text = ReadFileBytes(path);
        // Steps from one CR LF to the next. An empty line is kept as an empty string, but a last
        // piece without CR LF is dropped, so a line that was not finished shows up as missing.
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find("\r\n", at);
            if (end == std::string::npos) break;
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }
};

// The columns are index, name, text, integer and float, and a row fills only the one of its type;
// the tabs for the others remain. Quotes in a text are doubled, a tab is written as [TAB], and an
// empty text gets no quotes. The rows come out in table order, not in the order they were marked.
TEST_F(SettingTable, ExportsEachTypeInItsOwnColumn) {
    Named("sTakeAll")->SetText("All \"of\" it\tnow");
    Named("sTakeAll")->SetModified(true);
    Named("iAlchemyMod")->SetModified(true);
    Named("fLightMaxMod")->SetModified(true);
    Named("sOK")->SetText("");
    Named("sOK")->SetModified(true);
    ExportGameSettingData("new gamesettings.txt", true);
    EXPECT_EQ(Lines("new gamesettings.txt"),
              (std::vector<std::string>{
                  "\"27\"\t\"sOK\"\t\t\t\t", "\"54\"\t\"sTakeAll\"\t\"All \"\"of\"\" it[TAB]now\"\t\t\t",
                  "\"997\"\t\"fLightMaxMod\"\t\t\t0.6000\t", "\"1147\"\t\"iAlchemyMod\"\t\t10\t\t"}));
    // With false the marks are ignored and all 1521 rows are written.
    ExportGameSettingData("gamesettings.txt", false);
    EXPECT_EQ(Lines("gamesettings.txt").size(), 1521u);
}

TEST_F(SettingTable, AnExportImportsBackIntoTheSameRows) {
    // The text contains the same CR LF that ends a line of the file, so it must come back whole
    // without being taken for two rows.
    Named("sTakeAll")->SetText("Line one\r\nline two");
    Named("iAlchemyMod")->SetInt(-7);
    Named("fEffectCostMult")->SetFloat(1.25f);
    ExportGameSettingData("gamesettings.txt", false);
    // Drops the changed values, so that what the checks find can only have come from the file.
    Store().ClearData();
    ImportGameSettingData("gamesettings.txt");
    EXPECT_STREQ(Named("sTakeAll")->GetText(), "Line one\r\nline two");
    EXPECT_EQ(Named("iAlchemyMod")->GetInt(), -7);
    EXPECT_FLOAT_EQ(Named("fEffectCostMult")->GetFloat(), 1.25f);
    EXPECT_TRUE(Named("sMonthFrostwane")->IsModified()); // every imported setting is marked
}

TEST_F(SettingTable, ImportFindsTheRowByIndexThenByNameAndReportsBadLines) {
    QuietReports reports;
    // Index 1521 is the last row, 1520, counted from 1, so 1522 and 0 are just outside. In the
    // fourth line index 5 and the name disagree: the name decides and nothing is reported. The
    // last line has a wrong index too, but its name is found.
    WriteFileBytes("in.txt", "\"1521\"\t\"sWitchhunter\"\t\"Hunter\"\t\t\t\r\n" // the last row
                             "\"1522\"\t\"sWitchhunter\"\t\"x\"\t\t\t\r\n"      // past the end
                             "\"0\"\t\"sOK\"\t\"x\"\t\t\t\r\n"                  // before the first
                             "\"5\"\t\"iAlchemyMod\"\t\t12\t\t\r\n"             // the name wins
                             "\"6\"\t\"iNoSuchSetting\"\t\t12\t\t\r\n"          // names no row
                             "\"7\"\r\n"                                        // no name
                             "\"1000\"\t\"fLightMaxMod\"\t\t\t\t\r\n");         // no value: unchanged
    ImportGameSettingData("in.txt");
    EXPECT_EQ(reports.Count(), 4);
    EXPECT_STREQ(Named("sWitchhunter")->GetText(), "Hunter");
    EXPECT_EQ(Named("iAlchemyMod")->GetInt(), 12);
    EXPECT_FLOAT_EQ(Named("fLightMaxMod")->GetFloat(), 0.6f);
    // A row without a value keeps its 0.6 but still counts as imported and is marked. The skipped
    // line for sOK leaves no mark.
    EXPECT_TRUE(Named("fLightMaxMod")->IsModified());
    EXPECT_FALSE(Named("sOK")->IsModified());
    const std::string log = ReadFileBytes("Warnings.txt");
    EXPECT_NE(log.find("Invalid index found on line 2. Skipping GameSetting."), std::string::npos);
    EXPECT_NE(log.find("Invalid index found on line 3. Skipping GameSetting."), std::string::npos);
    EXPECT_NE(log.find("Index-ID mismatch on line 5. Could not find ID 'iNoSuchSetting'."),
              std::string::npos);
    EXPECT_NE(log.find("No ID found on line 6. Skipping GameSetting."), std::string::npos);
}

TEST_F(SettingTable, TheWindowListShowsValuesAndMarksModifiedNames) {
    Table().currentCategory = GameSettingStats;
    const std::vector<std::uint32_t> rows = Table().RowsOfCurrentCategory();
    // The same 62 rows that the defaults have on this tab.
    EXPECT_EQ(rows.size(), 62u);
    EXPECT_EQ(rows.front(), GameSettingRow::FirstAttribute);
    EXPECT_EQ(Table().GetValueColumnText(GameSettingRow::LightMaxMod), "0.6000");
    EXPECT_EQ(Table().GetValueColumnText(GameSettingRow::AlchemyMod), "10");
    // An empty text does not show as blank: the default "Block" comes back into view, yet the row
    // counts as changed and gets the star.
    ASSERT_TRUE(Table().SetValue(GameSettingRow::FirstSkill, ""));
    EXPECT_EQ(Table().GetValueColumnText(GameSettingRow::FirstSkill), "Block"); // the default shows again
    EXPECT_EQ(Table().GetNameColumnText(GameSettingRow::FirstSkill), "* sSkillBlock");
    // Only the leading number is taken; the letters after it are ignored and the call still
    // succeeds.
    ASSERT_TRUE(Table().SetValue(GameSettingRow::AlchemyMod, "12abc"));
    EXPECT_EQ(Table().GetValueColumnText(GameSettingRow::AlchemyMod), "12");
    // The count is one past the last row, so nothing is set and the call says so.
    EXPECT_FALSE(Table().SetValue(GameSettingCount, "1"));
}

TEST_F(SettingTable, SortsValuesAsTextsAndNamesAsShownInAConsistentOrder) {
    const std::uint32_t nine = GameSettingRow::AlchemyMod, ten = GameSettingRow::BaseArmorSkill;
    Table().Get(nine)->SetInt(9);
    Table().Get(ten)->SetInt(10);
    // The size of the key picks the column and its sign the direction. Numbers are compared as
    // texts, where "1" comes before "9".
    EXPECT_EQ(Table().Compare(ten, nine, 1), -1); // "10" before "9"
    EXPECT_EQ(Table().Compare(ten, nine, -1), 1);
    // Floats sort by two decimals: equal there, equal in the order.
    Table().Get(GameSettingRow::LightMaxMod)->SetFloat(0.601f);
    // 0.601 and 0.604 both become 0.60 for sorting, although the list shows four decimals and
    // would display them differently.
    Table().Get(GameSettingRow::MedMaxMod)->SetFloat(0.604f);
    EXPECT_EQ(Table().Compare(GameSettingRow::LightMaxMod, GameSettingRow::MedMaxMod, 1), 0);
    // A stable sort by a consistent order keeps equal rows in row order, any key.
    std::vector<std::uint32_t> rows = {GameSettingRow::MedMaxMod, GameSettingRow::LightMaxMod, nine, ten};
    // Swapping the two rows must flip the sign for every pair and key; a sort may misplace rows if
    // it does not. Pairing a row with itself is included, and there only 0 can satisfy the check.
    for (std::int32_t key : {1, -1, 2, -2}) {
        for (std::uint32_t a : rows)
            for (std::uint32_t b : rows)
                EXPECT_EQ(Table().Compare(a, b, key), -Table().Compare(b, a, key));
    }
    Table().ClickColumn(0);
    // Keys are the column number plus one. The click on column 0 leaves its key reversed, and the
    // click on column 1 starts that column in ascending order.
    EXPECT_EQ(Table().sortKey, -1);
    Table().ClickColumn(1);
    EXPECT_EQ(Table().sortKey, 2);
}

} // namespace
