/*
 * Checks the built-in table of game settings, which other code addresses by row number as well as
 * by name. The tests fix the number of rows per type and tab, spot rows whose position must not
 * move, the wording of default texts, and the lookup by name. The last test ties the separate name
 * tables for skills, attributes, specializations, schools and magic effects to their rows. No
 * store is set up, so the names and values come from the defaults alone.
 */
#include "objects/GameSettingDefaults.h"

#include "objects/GameSettingRows.h"
#include "objects/MagicEffectTables.h"
#include "objects/SkillTables.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>

namespace {

TEST(GameSettingDefaults, HoldsTheRowsOfEachTypeAndTab) {
    // Both arrays start at zero and are indexed by the enum values themselves, so the type must
    // stay within 0 to 2 and the category below GameSettingCategoryCount.
    std::array<int, 3> types{};
    std::array<int, GameSettingCategoryCount> tabs{};
    std::set<std::string> names;
    for (std::uint32_t row = 0; row < GameSettingCount; ++row) {
        ++types[static_cast<size_t>(GetGameSettingType(row))];
        ++tabs[GetGameSettingDefault(row).category];
        // Duplicates are looked for in lower case because the lookup ignores case: of two names
        // that differ only in case, one could never be found.
        std::string lower(GameSettingNames[row]);
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(names.insert(lower).second) << "row " << row << " repeats " << GameSettingNames[row];
    }
    // The three types add up to 1174 + 258 + 89 = 1521 rows, and so do the four tabs: 903 + 62 +
    // 214 + 342. A row that is added or moved to another tab changes these totals.
    EXPECT_EQ(types[static_cast<size_t>(GameSettingType::Text)], 1174);
    EXPECT_EQ(types[static_cast<size_t>(GameSettingType::Float)], 258);
    EXPECT_EQ(types[static_cast<size_t>(GameSettingType::Integer)], 89);
    EXPECT_EQ(tabs, (std::array<int, 4>{903, 62, 214, 342}));
    // The runs of tabs at their edges.
    EXPECT_EQ(GetGameSettingDefault(463).category, GameSettingMenus);
    EXPECT_EQ(GetGameSettingDefault(464).category, GameSettingGameplay);
    EXPECT_EQ(GetGameSettingDefault(939).category, GameSettingMenus);
    EXPECT_EQ(GetGameSettingDefault(1283).category, GameSettingMagic);
    EXPECT_EQ(GetGameSettingDefault(1520).category, GameSettingMenus);
}

// Samples from across the table, its first and last rows included. One row inserted or lost shifts
// every later one, and the first sample that fails tells roughly where.
TEST(GameSettingDefaults, TheTellingRowsHaveTheirNamesAndDefaults) {
    struct Row {
        std::uint32_t row;
        const char* name;
    };
    for (const Row& row : {Row{0, "sMonthFrostwane"}, Row{13, "sSpecializationCombat"},
                           Row{888, "sAttributeStrength"}, Row{896, "sSkillBlock"}, Row{996, "fLightMaxMod"},
                           Row{1000, "iBaseArmorSkill"}, Row{1037, "fEffectCostMult"},
                           Row{1080, "fEncumbranceStrMult"}, Row{1124, "fProjectileThrownStoreChance"},
                           Row{1283, "sEffectWaterBreathing"}, Row{1432, "sTypeSpell"},
                           Row{1520, "sWitchhunter"}, Row{989, "iHelmWeight"}, Row{1146, "iAlchemyMod"}})
        EXPECT_EQ(GameSettingNames[row.row], row.name) << row.row;
    // Month names are not worded like the other texts: their default is the setting's own name.
    EXPECT_STREQ(GetGameSettingDefault(0).text, "sMonthFrostwane");
    EXPECT_STREQ(GetGameSettingDefault(1520).text, "Witchhunter");
    EXPECT_FLOAT_EQ(GetGameSettingDefault(996).floating, 0.6f);
    EXPECT_EQ(GetGameSettingDefault(1000).integer, 30);
    EXPECT_FLOAT_EQ(GetGameSettingDefault(1037).floating, 0.5f);
    EXPECT_FLOAT_EQ(GetGameSettingDefault(1080).floating, 5.0f);
    EXPECT_FLOAT_EQ(GetGameSettingDefault(1124).floating, 75.0f);
    // Numeric rows carry a text too. Here it describes the setting and plays no part in its value,
    // which is the 75 above.
    EXPECT_STREQ(GetGameSettingDefault(1124).text, "Chance of ammo/thrown placed in inv.");
    EXPECT_EQ(GetGameSettingDefault(GameSettingRow::AlchemyMod).integer, 10);
    EXPECT_EQ(GetGameSettingDefault(GameSettingRow::MagicItemChargeStrike).integer, 10);
    EXPECT_STREQ(GetGameSettingDefault(GameSettingRow::Of("iHelmWeight")).text, "NONE");
}

// The type letter and a group word such as Skill, Effect or Item are dropped, then the rest is
// split at capitals: sEffectWaterBreathing becomes "Water Breathing". Only capitals split, so
// Mediumarmor stays one word; the two capitals of OK stay together, and an underscore turns into a
// space. The cell name and the month are exceptions with texts of their own.
TEST(GameSettingDefaults, TextsAreWordedFromTheirNames) {
    struct Case {
        const char* name;
        const char* text;
    };
    for (const Case& c :
         {Case{"sSkillMediumarmor", "Mediumarmor"}, Case{"sSkillHandtohand", "Handtohand"},
          Case{"sAttributeWillpower", "Willpower"}, Case{"sSpecializationStealth", "Stealth"},
          Case{"sEffectWaterBreathing", "Water Breathing"}, Case{"sSchoolMysticism", "Mysticism"},
          Case{"sTypeBlightDisease", "Blight Disease"}, Case{"sRangeTarget", "Target"},
          Case{"sItemCastWhenStrikes", "Cast When Strikes"}, Case{"sTakeAll", "Take All"},
          Case{"sKeyName_0A", "Key Name 0A"}, Case{"sBribe 100 Gold", "Bribe 100 Gold"}, Case{"sOK", "OK"},
          Case{"sDefaultCellname", "Wilderness"}, Case{"sMonthThawmoon", "sMonthThawmoon"}}) {
        const std::int32_t row = FindGameSettingRow(c.name);
        // Stops before the cast below, which would turn a -1 for an unknown name into a huge row
        // number.
        ASSERT_GE(row, 0) << c.name;
        EXPECT_STREQ(GetGameSettingDefault(static_cast<std::uint32_t>(row)).text, c.text) << c.name;
    }
}

// The lookup takes a view, so it has to respect the given length and cannot rely on a terminating
// zero.
TEST(GameSettingDefaults, NamesAreFoundWithoutRegardToCase) {
    EXPECT_EQ(FindGameSettingRow("FLIGHTMAXMOD"), 996);
    EXPECT_EQ(FindGameSettingRow("flightmaxmod"), 996);
    EXPECT_EQ(FindGameSettingRow("fLightMaxModX"), -1);
    EXPECT_EQ(FindGameSettingRow(""), -1);
    // A name is compared whole: not by a part of it, nor past its end.
    EXPECT_EQ(FindGameSettingRow(std::string_view("fLightMaxModX", 12)), 996);
    // Here the view ends one character early, at "fLightMaxMo", though the full name follows in
    // memory. The line above is the opposite case: 12 of 13 characters, which are exactly the
    // name.
    EXPECT_EQ(FindGameSettingRow(std::string_view("fLightMaxMod", 11)), -1);
    // Names far longer than any setting's find none (and one that ends in a
    // setting's name is not it).
    EXPECT_EQ(FindGameSettingRow(std::string(70, 'x') + "fLightMaxMod"), -1);
    // Exactly 64 characters, beside the 82 of the line above, so that both a long name and a far
    // longer one are turned away.
    EXPECT_EQ(FindGameSettingRow(std::string(64, 'X')), -1);
}

TEST(GameSettingDefaults, TheNameTablesNameTheRunsOfRows) {
    // Names are reached as first row plus index, so each table must list its entries in the same
    // order as the rows, without gaps. A skill put in at another place in only one of them would
    // give every later skill the wrong name.
    for (std::int32_t i = 0; i < SkillCount; ++i)
        EXPECT_EQ(GameSettingNames[GameSettingRow::FirstSkill + static_cast<std::uint32_t>(i)],
                  SkillNames[i]);
    for (std::int32_t i = 0; i < AttributeCount; ++i)
        EXPECT_EQ(GameSettingNames[GameSettingRow::FirstAttribute + static_cast<std::uint32_t>(i)],
                  AttributeNames[i]);
    for (std::int32_t i = 0; i < SpecializationCount; ++i)
        EXPECT_EQ(GameSettingNames[GameSettingRow::FirstSpecialization + static_cast<std::uint32_t>(i)],
                  SpecializationNames[i]);
    for (std::int32_t i = 0; i < MagicSchoolCount; ++i)
        EXPECT_EQ(GameSettingNames[GameSettingRow::FirstSchool + static_cast<std::uint32_t>(i)],
                  MagicSchools[i].nameSetting);
    EXPECT_EQ(GetMagicEffectSettingName(0), "sEffectWaterBreathing");
    EXPECT_EQ(GetMagicEffectSettingName(142), "sEffectSummonCreature05");
    // One past the last effect, 142: an index out of range gives an empty name.
    EXPECT_EQ(GetMagicEffectSettingName(143), "");
    // Without a store the names are the defaults.
    EXPECT_STREQ(GetSkillName(2), "Mediumarmor");
    EXPECT_STREQ(GetMagicEffectName(14), "Fire Damage");
    // An effect is found by its shown name, in any case, and also by the name of its setting.
    EXPECT_EQ(FindMagicEffectByName("fire damage"), 14);
    EXPECT_EQ(FindMagicEffectByName("sEffectFireDamage"), 14);
}

} // namespace
