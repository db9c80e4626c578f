/*
 * Checks how DataHandler lists the data files of a folder, keeps the list up to date on a rescan
 * and clears the store, and how SelectMastersOf selects and reorders masters. Each test makes a
 * GameFolder, writes files into it and then calls buildFileList, so the list shows the disk as it
 * was at that call. The last argument of WriteDataFile acts as an age: a larger number makes an
 * older file, and older files come first among the masters and among the plug-ins.
 */
#include "records/DataHandler.h"

#include "DataHandlerFixtures.h"
#include "records/VRK3File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace store_test;

namespace {

std::vector<std::string> ListedNames(DataHandler& handler) {
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < handler.GetFileCount(); ++i) names.push_back(handler.GetFile(i)->GetName());
    return names;
}

TEST(DataHandlerFileList, ListsMastersBeforePluginsEachByLastWriteTime) {
    datafile_test::GameFolder game;
    WriteDataFile("Old.qvp", false, {}, {}, 500);
    WriteDataFile("New.qvp", false, {}, {}, 10);
    WriteDataFile("Second.qvm", true, {}, {}, 100);
    WriteDataFile("First.qvm", true, {}, {}, 300);
    // A plug-in whose header says master counts as a master.
    WriteDataFile("Flagged.qvp", true, {}, {}, 200);
    datafile_test::WriteFileBytes(game.Data("Empty.qvm"), "");
    datafile_test::WriteFileBytes(game.Data("notes.txt"), "not a data file");
    DataHandler handler;
    EXPECT_TRUE(handler.buildFileList("Data Files\\"));
    // Masters come by age 300, 200, 100, then plug-ins by 500, 10: Old.qvp is the oldest file of
    // all but still follows the masters. The file without bytes and the text file are left out.
    EXPECT_EQ(ListedNames(handler),
              (std::vector<std::string>{"First.qvm", "Flagged.qvp", "Second.qvm", "Old.qvp", "New.qvp"}));
    EXPECT_STREQ(handler.GetDataFolder(), "Data Files\\");
    // Five files are listed, so index 5 is one past the end and gives null.
    EXPECT_EQ(handler.GetFile(5), nullptr);
    EXPECT_EQ(handler.FindFile("SECOND.QVM"), handler.GetFile(2));
    EXPECT_EQ(handler.FindFile(nullptr), nullptr);
}

TEST(DataHandlerFileList, RescanDropsVanishedFilesAndAddsNewOnes) {
    datafile_test::GameFolder game;
    WriteDataFile("Base.qvm", true, {}, {}, 300);
    WriteDataFile("Gone.qvp", false, {}, {}, 200);
    DataHandler handler;
    // The folder is named here without its trailing separator and with it on the rescan; both
    // spellings must reach the same files.
    handler.buildFileList("Data Files");
    VRK3File* base = handler.FindFile("Base.qvm");
    std::filesystem::remove(game.Data("Gone.qvp"));
    WriteDataFile("Later.qvp", false, {}, {}, 100);
    handler.buildFileList("Data Files\\");
    EXPECT_EQ(ListedNames(handler), (std::vector<std::string>{"Base.qvm", "Later.qvp"}));
    // A file already listed stays the same object.
    EXPECT_EQ(handler.FindFile("Base.qvm"), base);
}

TEST(DataHandlerFileList, RescanKeepsALoadedFileAliveUntilTheStoreIsCleared) {
    datafile_test::GameFolder game;
    TestKinds kinds;
    WriteDataFile("Base.qvm", true, {}, {Object("STAT", "rock", "grey")}, 300);
    WriteDataFile("Mine.qvp", false, {"Base.qvm"}, {Object("STAT", "tree", "green")}, 200);
    DataHandler handler;
    handler.buildFileList("Data Files\\");
    handler.FindFile("Mine.qvp")->SetSelected(true);
    handler.FindFile("Mine.qvp")->SetActive(true);
    // Base.qvm is not selected by hand: loading pulls it in as the master of Mine.qvp and puts it
    // first, which is why Mine.qvp is loaded file 1 below.
    ASSERT_TRUE(handler.LoadSelectedFiles());
    VRK3File* mine = handler.GetActiveFile();
    ASSERT_NE(mine, nullptr);

    std::filesystem::remove(game.Data("Mine.qvp"));
    handler.buildFileList("Data Files\\");
    // Leaving the list and being destroyed are separate events. The active file, the loaded files
    // and the source file of "tree" still point to the object, and IsFileReferenced tells that it
    // is in use.
    EXPECT_EQ(handler.FindFile("Mine.qvp"), nullptr);
    // The store still names it: the file object is alive (a sanitizer run
    // would catch a freed one here).
    EXPECT_EQ(handler.GetActiveFile(), mine);
    EXPECT_STREQ(handler.GetLoadedFile(1)->GetName(), "Mine.qvp");
    EXPECT_STREQ(handler.FindObject("tree")->GetSourceFile()->GetName(), "Mine.qvp");
    EXPECT_TRUE(handler.IsFileReferenced(mine));
    // Clearing drops the store's pointers to the file, so from here on the test no longer reads
    // through mine.
    handler.ClearData();
    EXPECT_EQ(handler.GetActiveFile(), nullptr);
    EXPECT_EQ(handler.GetLoadedFileCount(), 0u);
}

TEST(DataHandlerFileList, RemoveFileRefusesAFileNotInTheList) {
    datafile_test::GameFolder game;
    WriteDataFile("Base.qvm", true, {}, {});
    DataHandler handler;
    handler.buildFileList("Data Files\\");
    // Has the same folder and name as the listed file but is another object. RemoveFile must go by
    // identity, not by name, or it would remove the wrong entry.
    VRK3File stranger("Data Files\\", "Base.qvm");
    EXPECT_FALSE(handler.RemoveFile(&stranger));
    EXPECT_FALSE(handler.RemoveFile(nullptr));
    EXPECT_TRUE(handler.RemoveFile(handler.FindFile("Base.qvm")));
    EXPECT_EQ(handler.GetFileCount(), 0u);
}

TEST(DataHandlerFileList, CountFilesByKind) {
    datafile_test::GameFolder game;
    WriteDataFile("Base.qvm", true, {}, {}, 300);
    WriteDataFile("Other.qvm", true, {}, {}, 250);
    WriteDataFile("A.qvp", false, {}, {}, 200);
    WriteDataFile("B.qvp", false, {}, {}, 100);
    DataHandler handler;
    handler.buildFileList("Data Files\\");
    handler.FindFile("Base.qvm")->SetSelected(true);
    handler.FindFile("A.qvp")->SetSelected(true);
    handler.FindFile("B.qvp")->SetSelected(true);
    handler.FindFile("B.qvp")->SetActive(true);
    struct Case {
        int kind;
        int count;
    };
    // Kind 0 counts the selected files: Base, A and B, but not Other.qvm. Kind 1 counts the
    // selected masters, kind 2 the selected plug-ins and kind 3 the active plug-in, so B.qvp
    // counts under 0, 2 and 3. The remaining values give 0 here.
    for (const Case& c : {Case{0, 3}, Case{1, 1}, Case{2, 2}, Case{3, 1}, Case{4, 0}, Case{5, 0}, Case{-1, 0}})
        EXPECT_EQ(handler.CountFiles(c.kind), c.count) << "kind " << c.kind;
    // An active master is not an active plug-in.
    handler.FindFile("B.qvp")->SetActive(false);
    handler.FindFile("Base.qvm")->SetActive(true);
    EXPECT_EQ(handler.CountFiles(3), 0);
}

TEST(DataHandlerFileList, SelectMastersOfPlacesAMastersMastersBeforeIt) {
    datafile_test::GameFolder game;
    WriteDataFile("B.qvm", true, {}, {}, 300);
    WriteDataFile("A.qvm", true, {"B.qvm"}, {}, 400); // older than its own master
    WriteDataFile("P.qvp", false, {"A.qvm"}, {}, 100);
    DataHandler handler;
    handler.buildFileList("Data Files\\");
    // Age alone puts A.qvm (400) before B.qvm (300), although A needs B. This is the order that
    // SelectMastersOf has to correct.
    ASSERT_EQ(ListedNames(handler), (std::vector<std::string>{"A.qvm", "B.qvm", "P.qvp"}));
    VRK3File* plugin = handler.FindFile("P.qvp");
    plugin->SetSelected(true);
    LinkList visited;
    EXPECT_TRUE(SelectMastersOf(plugin, handler.GetFileList(), &visited));
    EXPECT_EQ(ListedNames(handler), (std::vector<std::string>{"B.qvm", "A.qvm", "P.qvp"}));
    // The master was moved, not inserted a second time: there are still three files.
    EXPECT_EQ(handler.GetFileCount(), 3u);
    // A plug-in's master's own masters are selected too.
    EXPECT_TRUE(handler.FindFile("A.qvm")->IsSelected());
    EXPECT_TRUE(handler.FindFile("B.qvm")->IsSelected());
    EXPECT_FALSE(SelectMastersOf(plugin, nullptr, &visited));
}

TEST(DataHandlerFileList, SelectMastersOfReportsAMissingMasterAndFails) {
    datafile_test::GameFolder game;
    WriteDataFile("Lost.qvm", true, {}, {}, 300);
    WriteDataFile("P.qvp", false, {"Lost.qvm"}, {}, 100);
    // The master is removed before the scan, so P.qvp names a file that the list cannot contain.
    std::filesystem::remove(game.Data("Lost.qvm"));
    DataHandler handler;
    handler.buildFileList("Data Files\\");
    QuietReports reports;
    LinkList visited;
    EXPECT_FALSE(SelectMastersOf(handler.FindFile("P.qvp"), handler.GetFileList(), &visited));
    const std::string log = ReadWarnings();
    EXPECT_NE(log.find("Missing Masterfile: Lost.qvm"), std::string::npos);
    EXPECT_NE(log.find("Unable to find masterfile: Lost.qvm"), std::string::npos);
}

TEST(DataHandlerFileList, ClearDataKeepsTheFileListAndItsSelection) {
    datafile_test::GameFolder game;
    WriteDataFile("Base.qvm", true, {}, {});
    WriteDataFile("Mine.qvp", false, {"Base.qvm"}, {});
    DataHandler handler;
    handler.buildFileList("Data Files\\");
    VRK3File* mine = handler.FindFile("Mine.qvp");
    mine->SetSelected(true);
    mine->SetActive(true);
    // The store's active file and the file's own active flag are two separate states, so the test
    // sets both.
    handler.SetActiveFile(mine);
    handler.SetMerging(true);
    handler.ClearData();
    EXPECT_TRUE(mine->IsActive()); // a merge keeps the flag
    handler.SetMerging(false);
    // Set again so that the second clearing starts with an active file whatever the first one
    // left. Without merging, the file's active flag must go while its selection stays.
    handler.SetActiveFile(mine);
    handler.ClearData();
    EXPECT_EQ(handler.GetFileCount(), 2u);
    EXPECT_TRUE(mine->IsSelected());
    EXPECT_FALSE(mine->IsActive());
    EXPECT_EQ(handler.GetActiveFileName(), nullptr);
}

} // namespace
