// Rules of loading and saving that hold for every record kind: what reaches a
// file's header, which files a plug-in lists as its masters, who owns a record
// after a save, a merge or a change in the scene, and ignored records.
#include "records/DataHandler.h"

#include "DataHandlerFixtures.h"
#include "records/ObjectList.h"
#include "records/VRK3Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace store_test;
using datafile_test::GameFolder;
using datafile_test::ReadFileBytes;
using datafile_test::U32At;

// The header's flags word: record header, HEDR header, version.
constexpr size_t HeaderFlagsAt = 16 + 8 + 4;

std::vector<std::string> MastersOf(const std::string& bytes) {
    std::vector<std::string> masters;
    const size_t end = 16 + U32At(bytes, 4);
    for (size_t at = 16; at + 8 <= end; at += 8 + U32At(bytes, at + 4))
        if (bytes.compare(at, 4, "MAST") == 0)
            masters.push_back(bytes.substr(at + 8, U32At(bytes, at + 4) - 1));
    return masters;
}

class StoreRulesTest : public ::testing::Test {
protected:
    StoreRulesTest() {
        WriteDataFile("M.qvm", true, {}, {Object("STAT", "wall", "w")}, 30);
        WriteDataFile("A.qvp", false, {"M.qvm"}, {Object("STAT", "rock", "r")}, 20);
        WriteDataFile("B.qvp", false, {"M.qvm"}, {Object("STAT", "tree", "t")}, 10);
    }
    ~StoreRulesTest() override { handler_.ClearData(); }

    void Load(const std::vector<std::string>& selected, const char* active) {
        handler_.buildFileList("Data Files\\");
        for (const std::string& name : selected)
            handler_.FindFile(name.c_str())->SetSelected(true);
        if (active) {
            handler_.FindFile(active)->SetSelected(true);
            handler_.FindFile(active)->SetActive(true);
        }
        ASSERT_TRUE(handler_.LoadSelectedFiles());
    }

    GameFolder game_;
    TestKinds kinds_;
    QuietReports reports_;
    DataHandler handler_;
};

// Only a file's master bit, bit 0x10, bit 0x20 and the top byte are written
// into its header: never that it is selected, active or changed on disk.
TEST_F(StoreRulesTest, TheRunTimeFlagsOfAFileNeverReachItsHeader) {
    Load({"M.qvm"}, "B.qvp");
    VRK3File* plugin = handler_.FindFile("B.qvp");
    ASSERT_TRUE(plugin->IsSelected() && plugin->IsActive());
    handler_.FindObject("tree")->SetModified(true);
    ASSERT_TRUE(handler_.saveActiveData("B.qvp", false));
    EXPECT_EQ(U32At(ReadFileBytes(game_.Data("B.qvp")), HeaderFlagsAt), 0u);
    EXPECT_EQ(U32At(ReadFileBytes(game_.Data("M.qvm")), HeaderFlagsAt), 1u);
}

// A plug-in lists the masters of the load order, not the other plug-ins.
TEST_F(StoreRulesTest, APluginListsOnlyMastersAsItsMasters) {
    Load({"M.qvm", "A.qvp"}, "B.qvp");
    ASSERT_TRUE(handler_.saveActiveData("B.qvp", false));
    EXPECT_EQ(MastersOf(ReadFileBytes(game_.Data("B.qvp"))), (std::vector<std::string>{"M.qvm"}));
}

// An object changed in the scene (flag 0x80) that belongs to another plug-in
// moves into the plug-in being saved.
TEST_F(StoreRulesTest, AnObjectChangedInTheSceneMovesIntoTheSavedPlugin) {
    Load({"M.qvm", "A.qvp"}, "B.qvp");
    VRK3Object* rock = handler_.FindObject("rock");
    VRK3Object* wall = handler_.FindObject("wall");
    rock->SetFlag80(true);
    wall->SetFlag80(true);
    ASSERT_TRUE(handler_.saveActiveData("B.qvp", false));
    EXPECT_EQ(rock->GetSourceFile(), handler_.FindFile("B.qvp"));
    EXPECT_FALSE(rock->HasFlag(VRK3Form::FlagEditedInScene));
    EXPECT_TRUE(rock->IsModified());
    // A master's object keeps its file and its flag.
    EXPECT_EQ(wall->GetSourceFile(), handler_.FindFile("M.qvm"));
    EXPECT_TRUE(wall->HasFlag(VRK3Form::FlagEditedInScene));
    const std::string bytes = ReadFileBytes(game_.Data("B.qvp"));
    EXPECT_NE(bytes.find("rock"), std::string::npos);
    EXPECT_EQ(bytes.find("wall"), std::string::npos);
}

// A merge gives the master it writes every record it writes.
TEST_F(StoreRulesTest, AMergeMakesTheMasterTheOwnerOfTheMergedRecords) {
    handler_.SetMerging(true);
    Load({"M.qvm", "A.qvp"}, nullptr);
    ASSERT_TRUE(handler_.saveActiveData("M.qvm", true));
    handler_.SetMerging(false);
    VRK3File* master = handler_.FindFile("M.qvm");
    EXPECT_EQ(handler_.FindObject("rock")->GetSourceFile(), master);
    EXPECT_EQ(handler_.FindObject("wall")->GetSourceFile(), master);
}

// An ignored record (flag 0x1000) is passed over by the loader.
TEST_F(StoreRulesTest, IgnoredRecordsAreNotLoaded) {
    WriteDataFile("C.qvp", false, {"M.qvm"},
                  {Object("STAT", "skipped", "s", "", VRK3Form::FlagIgnored), Object("STAT", "kept", "k")},
                  5);
    Load({"M.qvm"}, "C.qvp");
    EXPECT_EQ(handler_.FindObject("skipped"), nullptr);
    EXPECT_NE(handler_.FindObject("kept"), nullptr);
}

} // namespace
