/*
 * Checks the fixed tables behind the script compiler directly, without compiling a script. Opcodes
 * are tied to row positions, 0x100 upwards for statements and 0x1000 upwards for functions, so a
 * row put in or taken out in the middle shifts all opcodes after it. The word lookup searches both
 * tables, and the opcode it finds selects the argument family of a function. The animation group
 * tests look at a name table and a type table that share one index.
 */
#include "scripting/ScriptVocabulary.h"
#include "records/AnimGroupTables.h"
#include "scripting/ScriptFunctionFamilies.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

TEST(ScriptVocabulary, OpcodesFollowTheRows) {
    for (std::uint32_t i = 0; i < ScriptStatementCount; ++i)
        EXPECT_EQ(ScriptStatementList[i].opcode, 0x100 + i);
    for (std::uint32_t i = 0; i < ScriptFunctionCount; ++i)
        EXPECT_EQ(ScriptFunctionList[i].opcode, 0x1000 + i);
    EXPECT_STREQ(ScriptStatementList[0x41].name, "OutputObjCounts");
    EXPECT_STREQ(ScriptFunctionList[0].name, "MessageBox");
    EXPECT_STREQ(ScriptFunctionList[ScriptFunctionCount - 1].name, "GetPCTraveling");
    // The row just past the counted ones is an end marker. GetPCTraveling has 0x11BC, so the
    // marker must have 0x11BD.
    EXPECT_EQ(ScriptFunctionList[ScriptFunctionCount].opcode, 0x11BDu);
    // The count passed here includes the marker row, hence the one added.
    EXPECT_TRUE(IsFunctionTableComplete(ScriptFunctionList, ScriptFunctionCount + 1));
}

TEST(ScriptVocabulary, IncompleteFunctionTableIsRefused) {
    // A copy is changed, so the real table stays intact for the other tests.
    std::array<ScriptCommand, ScriptFunctionCount + 1> rows;
    std::copy(std::begin(ScriptFunctionList), std::end(ScriptFunctionList), rows.begin());
    EXPECT_TRUE(IsFunctionTableComplete(rows.data(), static_cast<std::uint32_t>(rows.size())));
    rows[ScriptFunctionCount].opcode = 0x11BC; // a row missing before the marker
    EXPECT_FALSE(IsFunctionTableComplete(rows.data(), static_cast<std::uint32_t>(rows.size())));
    // Without the marker the last row seen is GetPCTraveling, so the table counts as incomplete.
    EXPECT_FALSE(IsFunctionTableComplete(rows.data(), ScriptFunctionCount));
}

// Case doesn't matter, and a long name and its short form lead to one row: COC and CenterOnCell
// both give 0x10D6. Only whole words match, and the text of the marker row is not found.
TEST(ScriptVocabulary, WordLookup) {
    const struct {
        const char* word;
        std::uint32_t opcode; // 0: not found
    } cases[] = {
        {"Begin", 0x100},
        {"bEGIN", 0x100},
        {"BEGIN", 0x100},
        {"COC", 0x10D6},
        {"coc", 0x10D6},
        {"CenterOnCell", 0x10D6},
        {"GetLOS", 0x10FC},
        {"COE", 0x112A},
        {"GetPlayerViewSwitch", 0x10E4},
        {"SV", 0x10E},
        {"tcs", 0x110},
        {"->", 0x10C},
        {"GetPCTraveling", 0x11BC},
        {"ADD NEW FUNCTIONS BEFORE THIS ONE!!!", 0},
        {"ADD", 0},
        {"", 0},
        {"Beginx", 0},
    };
    for (const auto& c : cases) {
        // No row has opcode 0, so 0 can stand for a null result.
        const ScriptCommand* row = FindScriptWord(c.word);
        EXPECT_EQ(row ? row->opcode : 0u, c.opcode) << c.word;
    }
    // Only functions for FindScriptFunction.
    EXPECT_EQ(FindScriptFunction("Begin"), nullptr);
    EXPECT_EQ(FindScriptFunction("getlos")->opcode, 0x10FCu);
}

TEST(ScriptVocabulary, NameTables) {
    EXPECT_STREQ(ScriptErrorNames[0], "Script Error: NOERROR");
    EXPECT_STREQ(ScriptErrorNames[20], "Script Error: FILE_CORRUPT");
    EXPECT_STREQ(ExpressionErrorNames[6], "Expression Error: BADOBJECTPOINTER");
    EXPECT_STREQ(CompileContextNames[2], "Dialogue CompileAndRun");
}

// SetLevel, SetPos, SetAtStart and SetJournalIndex are exceptions to the Set/Mod rule, while
// HurtCollidingActor belongs to OneValue without such a prefix. A new function changes these
// totals if it falls into one of the two counted families.
TEST(ScriptVocabulary, EveryFunctionHasOneFamily) {
    std::map<ArgFamily, int> counts;
    for (std::uint32_t i = 0; i < ScriptFunctionCount; ++i)
        ++counts[FamilyOfFunction(0x1000 + i)];
    // 144 by the Set/Mod rule and five more; 189 without arguments.
    EXPECT_EQ(counts[ArgFamily::OneValue], 149);
    EXPECT_EQ(counts[ArgFamily::None], 189);
    EXPECT_EQ(FamilyOfFunction(FunctionOpcode("SetLevel")), ArgFamily::Integer);
    EXPECT_EQ(FamilyOfFunction(FunctionOpcode("SetPos")), ArgFamily::AxisValue);
    EXPECT_EQ(FamilyOfFunction(FunctionOpcode("SetAtStart")), ArgFamily::None);
    EXPECT_EQ(FamilyOfFunction(FunctionOpcode("ModScale")), ArgFamily::OneValue);
    EXPECT_EQ(FamilyOfFunction(FunctionOpcode("HurtCollidingActor")), ArgFamily::OneValue);
    EXPECT_EQ(FamilyOfFunction(FunctionOpcode("SetJournalIndex")), ArgFamily::Journal);
}

TEST(AnimGroupTables, NamesAndTypes) {
    EXPECT_STREQ(AnimGroupNames[0], "Idle");
    EXPECT_STREQ(AnimGroupNames[128], "SpellCast");
    EXPECT_STREQ(AnimGroupNames[149], "InventoryWeaponTwoWide");
    EXPECT_EQ(FindAnimGroupIndex("idle2"), 1);
    EXPECT_EQ(FindAnimGroupIndex("INVENTORYWEAPONTWOWIDE"), 149);
    EXPECT_EQ(FindAnimGroupIndex("Idle10"), NoAnimGroup);
    // There are eight slots, so the types in the table must stay within 0 to 7.
    int perType[8] = {};
    for (std::uint8_t type : AnimGroupTypes)
        ++perType[type];
    // Hits, deaths and knock-downs; attacks; ranged; shield; pick; spell; melee.
    EXPECT_EQ(perType[0], 22);
    EXPECT_EQ(perType[2], 6);
    EXPECT_EQ(perType[3], 3);
    EXPECT_EQ(perType[4], 1);
    EXPECT_EQ(perType[5], 1);
    EXPECT_EQ(perType[6], 1);
    EXPECT_EQ(perType[7], 4);
    EXPECT_EQ(AnimGroupTypes[35], 1); // KnockOut
    EXPECT_EQ(AnimGroupTypes[41], 1); // SwimKnockOut
}
