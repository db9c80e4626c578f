/*
 * Checks the fixed table of 27 skills in the data store, through loading, saving, text export and
 * import, and the dialog. A skill is not created by its record: each one exists from the start,
 * marked deleted, and a record or an applied dialog fills in the skill of its index and clears
 * that mark. The helpers at the top build SKIL records byte by byte, both as input files and as
 * the expected output. The tests share the Store() of their GameDataStore base.
 */
#include "objects/VRK3Skill.h"

#include "ObjectTestSupport.h"
#include "objects/SkillTables.h"

#include <cstring>
#include <vector>

namespace {

using namespace object_test;

// Copies the number in the machine's own byte order, which must be the order used in the files for
// the comparisons to hold.
std::string U32(uint32_t value) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// The layout of SKDT: two 32-bit numbers, then the use values as raw float bits. With the four
// uses the tests pass, this makes 8 + 16 = 24 bytes.
std::string SkillData(int32_t attribute, int32_t specialization, std::vector<float> uses) {
    std::string bytes = U32(static_cast<uint32_t>(attribute)) + U32(static_cast<uint32_t>(specialization));
    for (float use : uses) {
        uint32_t bits;
        std::memcpy(&bits, &use, 4);
        bytes += U32(bits);
    }
    return bytes;
}

// INDX goes first because it tells which skill the rest belongs to; a record that starts with SKDT
// instead has no place to load into.
std::string Skill(uint32_t index, const std::string& rest, uint32_t flags = 0) {
    return Record("SKIL", Subrecord("INDX", U32(index)) + rest, flags);
}

class Skills : public GameDataStore {};

TEST_F(Skills, TheStoreHoldsTwentySevenUndefinedSkillsByIndex) {
    for (int32_t index = 0; index < SkillCount; ++index) {
        VRK3Skill* skill = Store().GetSkill(index);
        ASSERT_NE(skill, nullptr);
        EXPECT_EQ(skill->GetIndex(), index);
        // Deleted here means not defined yet. The use values already hold 1, so a skill without a
        // record still has usable numbers.
        EXPECT_TRUE(skill->IsDeleted());
        EXPECT_FLOAT_EQ(skill->GetUseValue(3), 1.0f);
    }
    EXPECT_EQ(Store().GetSkill(27), nullptr);
    EXPECT_EQ(Store().GetSkill(-1), nullptr);
}

TEST_F(Skills, LoadsIntoTheSkillOfItsIndexAndSavesItBack) {
    const std::string block = Skill(8, Subrecord("SKDT", SkillData(5, 2, {0.5f, 2.0f, 1.0f, 1.0f})) +
                                           Subrecord("DESC", "Running\r\nand swimming"));
    // Just the first of the three records has a place in the table. The other two carry 9s and
    // attribute 1, and the loop at the end shows that no other skill was defined by them.
    WriteDataFile("Master.qvm",
                  block + Skill(27, Subrecord("SKDT", SkillData(1, 1, {9, 9, 9, 9}))) +
                      Record("SKIL", Subrecord("SKDT", SkillData(1, 1, {9, 9, 9, 9}))),
                  true);
    QuietReports reports;
    ASSERT_TRUE(LoadDataFiles(Store(), {"Master.qvm"}));
    VRK3Skill* athletics = Store().GetSkill(8);
    EXPECT_FALSE(athletics->IsDeleted());
    EXPECT_TRUE(athletics->IsFromMaster());
    EXPECT_EQ(athletics->GetIndex(), 8);
    EXPECT_EQ(athletics->GetAttribute(), 5);
    EXPECT_EQ(athletics->GetSpecialization(), 2);
    EXPECT_FLOAT_EQ(athletics->GetUseValue(1), 2.0f);
    EXPECT_STREQ(athletics->GetDescription(), "Running\r\nand swimming");
    EXPECT_EQ(SaveRecord(*athletics), block);
    // An index past the table and a record without a first INDX are passed over.
    EXPECT_EQ(reports.Count(), 0);
    for (int32_t index = 0; index < SkillCount; ++index)
        EXPECT_EQ(Store().GetSkill(index)->IsDeleted(), index != 8) << index;
}

TEST_F(Skills, APluginsSkillIsCopiedOverTheMastersAndMarkedForTheActiveFile) {
    WriteDataFile("Master.qvm", Skill(0, Subrecord("SKDT", SkillData(3, 0, {1, 1, 1, 1}))), true);
    WriteDataFile("Plugin.qvp", Skill(0, Subrecord("SKDT", SkillData(4, 1, {2, 1, 1, 1}))));
    // The last argument names the active file. The plugin's record loads after the master's and
    // replaces its values in the same skill, attribute 3 becoming 4, and the skill is then marked
    // modified and belongs to the plugin.
    ASSERT_TRUE(LoadDataFiles(Store(), {"Master.qvm", "Plugin.qvp"}, "Plugin.qvp"));
    VRK3Skill* block = Store().GetSkill(0);
    EXPECT_EQ(block->GetAttribute(), 4);
    EXPECT_TRUE(block->IsModified());
    EXPECT_STREQ(block->GetSourceFile()->GetName(), "Plugin.qvp");
}

TEST_F(Skills, ExportsTwentySevenLinesAndImportsThemBack) {
    Store().GetSkill(3)->SetDescription("Heavy\tarmor");
    ExportSkillData("skills.txt", false);
    const std::string text = ReadFileBytes("skills.txt");
    int lines = 0;
    // Steps by two to pass over the line end just found. Each skill must give one line, defined or
    // not, hence 27.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 27);
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "\"SKIL\"\t\"0\"\t\"Block\"\t\t\"0\"\t\"0\"\t\"1.00\"\t\"1.00\"\t\"1.00\"\t\"1.00\"\t");
    // A tab separates the columns, so one inside the description is written as [TAB]; importing
    // turns it back, as checked below.
    EXPECT_NE(text.find("\"SKIL\"\t\"3\"\t\"Heavyarmor\"\t\"Heavy[TAB]armor\"\t"), std::string::npos);
    // Clears the store between export and import, so that the description found afterwards must
    // come from the text file.
    Store().ClearData();
    ImportSkillData("skills.txt");
    EXPECT_STREQ(Store().GetSkill(3)->GetDescription(), "Heavy\tarmor");
    EXPECT_TRUE(Store().GetSkill(26)->IsModified());
}

TEST_F(Skills, ImportReportsABadAttributeAndStillSetsTheUseValues) {
    QuietReports reports;
    // Each line gives one report: attribute 8 is out of range, index 27 is past the table, and the
    // last line has no index. The first line is still used in part: the attribute stays 0, but the
    // specialization and the first use value are taken.
    WriteFileBytes("in.txt", "\"SKIL\"\t\"2\"\t\"x\"\t\"d\"\t\"8\"\t\"1\"\t\"3.5\"\t\r\n"
                             "\"SKIL\"\t\"27\"\t\"x\"\t\r\n"
                             "\"SKIL\"\r\n");
    ImportSkillData("in.txt");
    EXPECT_EQ(reports.Count(), 3);
    VRK3Skill* skill = Store().GetSkill(2);
    EXPECT_EQ(skill->GetAttribute(), 0);
    EXPECT_EQ(skill->GetSpecialization(), 1);
    EXPECT_FLOAT_EQ(skill->GetUseValue(0), 3.5f);
    const std::string log = ReadFileBytes("Warnings.txt");
    EXPECT_NE(log.find("Invalid attribute on line 1. Attribute data will be ignored."), std::string::npos);
    EXPECT_NE(log.find("No Index found on line 3. Skipping line."), std::string::npos);
}

TEST_F(Skills, TheDialogShowsOnlyTheUseValuesASkillHasAndApplyKeepsTheOthers) {
    FakeDialog dialog;
    VRK3Skill* block = Store().GetSkill(0);
    // The dialog carries the skill it edits as its user data, so this has to be set before filling
    // or applying.
    dialog.userData = reinterpret_cast<std::intptr_t>(block);
    for (int index = 0; index < AttributeCount; ++index)
        dialog.entries[1156].push_back({GetAttributeName(index), index});
    for (int index = 0; index < SpecializationCount; ++index)
        dialog.entries[1157].push_back({GetSpecializationName(index), index});
    block->FillDialog(nullptr, 0);
    EXPECT_EQ(dialog.texts[1043], "Successful block");
    EXPECT_EQ(dialog.texts[1047], "1.00");
    // This skill has a label for its first use value alone. The second edit is disabled and left
    // empty, although the skill holds 1 there.
    EXPECT_TRUE(dialog.IsEnabled(1047));
    EXPECT_FALSE(dialog.IsEnabled(1048));
    EXPECT_EQ(dialog.texts[1048], "");
    EXPECT_EQ(dialog.texts[1156], "Strength");
    // Nothing changed: not applied.
    EXPECT_FALSE(block->ApplyDialog(nullptr));
    // Applying without a change must not define the skill, or opening and closing the dialog would
    // add a record to the file. The edits below do define it: the deleted mark goes and the
    // modified mark comes.
    EXPECT_TRUE(block->IsDeleted());
    dialog.texts[1047] = "2.5";
    dialog.texts[1048] = "7"; // no label: not read
    dialog.Select(1156, 6);
    dialog.texts[1138] = "Stops blows";
    EXPECT_TRUE(block->ApplyDialog(nullptr));
    EXPECT_FALSE(block->IsDeleted());
    EXPECT_TRUE(block->IsModified());
    EXPECT_FLOAT_EQ(block->GetUseValue(0), 2.5f);
    EXPECT_FLOAT_EQ(block->GetUseValue(1), 1.0f);
    EXPECT_EQ(block->GetAttribute(), 6);
    EXPECT_STREQ(block->GetDescription(), "Stops blows");
    EXPECT_EQ(block->GetIndex(), 0);
}

TEST_F(Skills, ADeletedSkillOfAMasterIsSavedAsItsIndexAndDele) {
    VRK3Skill* skill = Store().GetSkill(5);
    skill->SetFromMaster(true);
    // INDX is kept so that the deletion can be matched to its skill; SKDT and DESC are left out,
    // and 0x20 in the flags marks the record as deleted.
    EXPECT_EQ(SaveRecordThrough(*skill),
              Record("SKIL", Subrecord("INDX", U32(5)) + Subrecord("DELE", U32(0)), 0x20));
}

} // namespace
