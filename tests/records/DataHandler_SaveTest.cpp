/*
 * These tests run DataHandler's saves against real files in a game folder. The fixture writes the
 * master M.qvm and the plug-in P.qvp; a test usually loads them with LoadFiles, changes objects in
 * memory and saves, then reads the result back from disk. RecordsOf turns the saved bytes into a
 * list of tags and IDs, so one comparison checks both which records were written and their order.
 * Other checks cover the backup, the program-flow log, the dialogs asked and the handler's state
 * flags, which must be back to normal after a success or a failure.
 */
#include "records/DataHandler.h"

#include "DataHandlerFixtures.h"
#include "records/ObjectList.h"
#include "records/VRK3Object.h"
#include "platform/MessageBox.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace store_test;
using datafile_test::GameFolder;
using datafile_test::ReadFileBytes;
using datafile_test::U32At;

// Makes writes of this process fail past a file size, as a full disk would.
class LimitFileSize {
public:
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error instead, so the handler is set before the limit is
    // lowered.
    explicit LimitFileSize(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit changes. An unprivileged process cannot raise a lowered hard limit,
        // so the destructor could not undo that.
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the steps in reverse: the limit goes up first, so the default signal action is never
    // in force while the small limit still applies.
    ~LimitFileSize() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit old_{};
    void (*previous_)(int) = nullptr;
};

// The tags and IDs of a data file's records after its header record.
std::vector<std::string> RecordsOf(const std::string& bytes) {
    std::vector<std::string> out;
    // A record is a 16-byte head, with its tag at 0 and its data size at 4, followed by the data.
    // If the file's header record holds 40 bytes of data, the next record starts at 56.
    size_t at = 16 + U32At(bytes, 4);
    while (at + 16 <= bytes.size()) {
        const uint32_t size = U32At(bytes, at + 4);
        std::string id;
        // The ID is read only when NAME is the first field: its length is at +20 and its text at
        // +24. The length counts the closing zero, so "gold" is stored as 5 and 4 characters are
        // taken. Other records get an empty ID, as in "STAT:".
        if (bytes.compare(at + 16, 4, "NAME") == 0) id = bytes.substr(at + 24, U32At(bytes, at + 20) - 1);
        out.push_back(bytes.substr(at, 4) + ":" + id);
        at += 16 + size;
    }
    return out;
}

// Selects the named files and loads them; the active one is selected here too, so callers need not
// list it twice. Names that are not found are skipped silently. A failed ASSERT leaves only this
// function, and the calling test carries on.
void LoadFiles(DataHandler& handler, const std::vector<std::string>& selected, const char* active) {
    handler.buildFileList("Data Files\\");
    for (const std::string& name : selected)
        if (VRK3File* file = handler.FindFile(name.c_str())) file->SetSelected(true);
    if (active)
        if (VRK3File* file = handler.FindFile(active)) {
            file->SetSelected(true);
            file->SetActive(true);
        }
    ASSERT_TRUE(handler.LoadSelectedFiles());
}

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteDataFile("M.qvm", true, {},
                      {Object("STAT", "wall", "w"), Object("STAT", "rock", "r"), Object("ACTI", "lever", "l")}, 20);
        // "rock" is in both files, so the plug-in's copy overrides the master's, while "tree"
        // exists in the plug-in alone. The explicit length 5 keeps the closing zero in the name
        // "gold".
        WriteDataFile("P.qvp", false, {"M.qvm"},
                      {Object("STAT", "rock", "red"), Object("STAT", "tree", "t"),
                       {"GLOB", {{"NAME", std::string("gold\0", 5)}, {"FLTV", std::string(4, '\1')}}}},
                      10);
    }
    void TearDown() override { handler_.ClearData(); }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the handler
    // that works in it.
    GameFolder game_;
    TestKinds kinds_;
    QuietReports reports_;
    DataHandler handler_;
};

TEST_F(SaveTest, WritesTheHeaderTheChangedMasterObjectAndThePluginsOwnRecords) {
    LoadFiles(handler_, {"M.qvm"}, "P.qvp");
    auto* lever = static_cast<TestObject*>(handler_.FindObject("lever"));
    ASSERT_NE(lever, nullptr);
    lever->data = "pulled";
    lever->SetModified(true);
    ASSERT_TRUE(handler_.saveActiveData("P.qvp", false));
    const std::string bytes = ReadFileBytes(game_.Data("P.qvp"));
    // The record kept unread (GLOB) comes with its kind's group, before the objects.
    EXPECT_EQ(RecordsOf(bytes), (std::vector<std::string>{"GLOB:gold", "STAT:rock", "ACTI:lever", "STAT:tree"}));
    // The count covers the four records listed above and leaves out the header record.
    EXPECT_EQ(U32At(bytes, DataFileLayout::RecordCountFileOffset), 4u);
    EXPECT_NE(bytes.find("M.qvm"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(game_.Data("pukcab.bak")));
    const std::string flow = ReadFileBytes("ProgramFlow.txt");
    EXPECT_NE(flow.find("Begin Saving..."), std::string::npos);
    EXPECT_NE(flow.find("...SAVE all objects"), std::string::npos);
    EXPECT_NE(flow.find("SAVE COMPLETE."), std::string::npos);
}

// Compares two saves with each other, not with the fixture's bytes: a second handler loads what
// the first one wrote and must write the same again.
TEST_F(SaveTest, SavingAnUnchangedPluginGivesItsBytesBack) {
    LoadFiles(handler_, {"M.qvm"}, "P.qvp");
    ASSERT_TRUE(handler_.saveActiveData("P.qvp", false));
    const std::string first = ReadFileBytes(game_.Data("P.qvp"));
    DataHandler again;
    LoadFiles(again, {"M.qvm"}, "P.qvp");
    ASSERT_TRUE(again.saveActiveData("P.qvp", false));
    EXPECT_EQ(ReadFileBytes(game_.Data("P.qvp")), first);
    again.ClearData();
}

TEST_F(SaveTest, DeletingAMasterObjectWritesADeletionRecordAndAPluginObjectNothing) {
    LoadFiles(handler_, {"M.qvm"}, "P.qvp");
    // "wall" belongs to the master, which this save does not rewrite, so the plug-in has to carry
    // a record saying it is deleted. "tree" lives only in the plug-in, and leaving it out is
    // enough.
    handler_.FindObject("wall")->SetDeleted(true);
    handler_.FindObject("wall")->SetModified(true);
    handler_.FindObject("tree")->SetDeleted(true);
    ASSERT_TRUE(handler_.saveActiveData("P.qvp", false));
    const std::vector<std::string> records = RecordsOf(ReadFileBytes(game_.Data("P.qvp")));
    EXPECT_EQ(records, (std::vector<std::string>{"GLOB:gold", "STAT:wall", "STAT:rock"}));
    EXPECT_NE(ReadFileBytes(game_.Data("P.qvp")).find("DELE"), std::string::npos);
}

TEST_F(SaveTest, ANewNameWithoutActiveFileMakesAndListsTheFile) {
    LoadFiles(handler_, {"M.qvm"}, nullptr);
    ASSERT_TRUE(handler_.AddNewObject(new TestObject()));
    ASSERT_TRUE(handler_.saveActiveData("New.qvp", false));
    EXPECT_NE(handler_.FindFile("New.qvp"), nullptr);
    EXPECT_EQ(handler_.GetActiveFile(), handler_.FindFile("New.qvp"));
    // Just the new object is written; the three unchanged master objects stay out.
    EXPECT_EQ(RecordsOf(ReadFileBytes(game_.Data("New.qvp"))).size(), 1u);
}

TEST_F(SaveTest, AskssBeforeOverwritingAndRefusesAMasterOrAFileInUse) {
    LoadFiles(handler_, {"M.qvm"}, nullptr);
    test::ModalAnswers answers;
    answers.Answer(win::IDNO);
    handler_.FindFile("P.qvp")->SetSelected(false);
    EXPECT_FALSE(handler_.saveActiveData("P.qvp", false));
    answers.Answer(win::IDOK);
    EXPECT_FALSE(handler_.saveActiveData("M.qvm", false));
    ASSERT_EQ(answers.asked().size(), 2u);
    EXPECT_EQ(answers.asked()[0].caption, "File Overwrite");
    EXPECT_EQ(answers.asked()[1].caption, "File Error");
    // The same flag makes a save refuse to start, so a refused save that left it set would block
    // the next one.
    EXPECT_FALSE(handler_.IsLoading());
}

TEST_F(SaveTest, AFailedWriteKeepsThePreviousPluginAndIsNeverASuccess) {
    LoadFiles(handler_, {"M.qvm"}, "P.qvp");
    const std::string old = ReadFileBytes(game_.Data("P.qvp"));
    // 200 objects of 1000 bytes make at least 200,000 bytes, well over the 60,000 limit below, so
    // the write fails partway through.
    for (int i = 0; i < 200; ++i) {
        auto* object = new TestObject();
        object->data = std::string(1000, 'x');
        ASSERT_TRUE(handler_.AddNewObject(object));
    }
    test::ModalAnswers answers;
    // Answers however many dialogs come up, so that a surplus shows in the count checked below.
    answers.AnswerWith([](const platform::ModalRequest&) { return platform::ModalAnswer{win::IDOK, {}, 0}; });
    bool saved = true;
    {
        const LimitFileSize limit(60000);
        saved = handler_.saveActiveData("P.qvp", false);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFileBytes(game_.Data("P.qvp")), old);
    EXPECT_LE(answers.asked().size(), 1u); // one report of the failure, not one per record
    EXPECT_NE(ReadFileBytes("ProgramFlow.txt").find("SAVE FAILED."), std::string::npos);
    EXPECT_FALSE(handler_.IsLoading());
}

TEST_F(SaveTest, ASecondSaveWhileOneRunsIsRefused) {
    // Sets the flag by hand to stand for a save still in progress.
    handler_.SetLoading(true);
    EXPECT_FALSE(handler_.saveActiveData("P.qvp", false));
    EXPECT_NE(ReadWarnings().find("Save restarted before previous Save was finished."), std::string::npos);
    handler_.SetLoading(false);
}

TEST_F(SaveTest, TheAutosaveLeavesTheActiveFileSourcesAndBackupAlone) {
    LoadFiles(handler_, {"M.qvm"}, "P.qvp");
    // A normal save comes first, so that a backup exists to compare with after the autosave.
    ASSERT_TRUE(handler_.saveActiveData("P.qvp", false));
    const std::string backup = ReadFileBytes(game_.Data("pukcab.bak"));
    VRK3File* active = handler_.GetActiveFile();
    VRK3Object* tree = handler_.FindObject("tree");
    VRK3File* treeSource = tree->GetSourceFile();
    tree->SetModified(true);
    handler_.SaveAutoSaveFile();
    EXPECT_EQ(handler_.GetActiveFile(), active);
    EXPECT_TRUE(active->IsActive());
    EXPECT_EQ(tree->GetSourceFile(), treeSource);
    EXPECT_FALSE(handler_.IsKeepingSourceFiles());
    EXPECT_EQ(RecordsOf(ReadFileBytes(game_.Data("AutoSave.bak"))),
              (std::vector<std::string>{"GLOB:gold", "STAT:rock", "STAT:tree"}));
    EXPECT_EQ(ReadFileBytes(game_.Data("pukcab.bak")), backup);
}

TEST_F(SaveTest, ExportingCombinesEveryPluginIntoOneThatOwnsTheirRecords) {
    WriteDataFile("Q.qvp", false, {"M.qvm"}, {Object("STAT", "bush", "b")}, 5);
    LoadFiles(handler_, {"M.qvm", "P.qvp", "Q.qvp"}, nullptr);
    ASSERT_TRUE(handler_.ExportPlugin("All.qvp"));
    VRK3File* all = handler_.FindFile("All.qvp");
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(handler_.FindObject("bush")->GetSourceFile(), all);
    EXPECT_EQ(handler_.FindObject("tree")->GetSourceFile(), all);
    // The plug-ins' records are combined, with "rock" as the override from P.qvp. The untouched
    // "wall" and "lever" stay in the master.
    EXPECT_EQ(RecordsOf(ReadFileBytes(game_.Data("All.qvp"))),
              (std::vector<std::string>{"GLOB:gold", "STAT:rock", "STAT:tree", "STAT:bush"}));
    EXPECT_FALSE(handler_.FindFile("P.qvp")->IsSelected());
    EXPECT_FALSE(handler_.FindFile("Q.qvp")->IsSelected());
    EXPECT_FALSE(handler_.IsExporting());
}

// Makes the step that puts the new file in place of the old one fail.
bool FailToReplace(const std::string&, const std::string&) {
    return false;
}

TEST_F(SaveTest, AMergeDeletesThePluginsOnlyOnceTheMasterIsWritten) {
    handler_.SetMerging(true);
    LoadFiles(handler_, {"M.qvm", "P.qvp"}, nullptr);
    VRK3File::SetFileReplacer(&FailToReplace);
    EXPECT_FALSE(handler_.saveActiveData("M.qvm", true));
    // The replacer is set on the class, not on one file, so it must be reset before the second
    // merge, which is expected to succeed.
    VRK3File::SetFileReplacer(nullptr);
    EXPECT_TRUE(std::filesystem::exists(game_.Data("P.qvp")));

    handler_.SetMerging(true);
    LoadFiles(handler_, {"M.qvm", "P.qvp"}, nullptr);
    EXPECT_TRUE(handler_.saveActiveData("M.qvm", true));
    handler_.SetMerging(false);
    EXPECT_FALSE(std::filesystem::exists(game_.Data("P.qvp")));
    // The master ends with five records: "rock" appears once, in its old place, and "gold" and
    // "tree" are added.
    EXPECT_EQ(RecordsOf(ReadFileBytes(game_.Data("M.qvm"))),
              (std::vector<std::string>{"GLOB:gold", "STAT:wall", "STAT:rock", "ACTI:lever", "STAT:tree"}));
}

} // namespace

namespace {

// Merges a plug-in into its master with the ini asking to keep merged
// plug-ins, and tells whether the master got both records and the plug-in
// stayed. Its folders are gone when it returns.
bool MergeKeepingPlugins() {
    GameFolder game;
    // The ini has to be in place before the handler first asks for the value, since later changes
    // would not be seen.
    game.SetIni("[General]\r\nKeepPluginWhenMerging=1\r\n");
    TestKinds kinds;
    QuietReports reports;
    WriteDataFile("M.qvm", true, {}, {Object("STAT", "wall", "w")}, 20);
    WriteDataFile("P.qvp", false, {"M.qvm"}, {Object("STAT", "tree", "t")}, 10);
    DataHandler handler;
    handler.SetMerging(true);
    LoadFiles(handler, {"M.qvm", "P.qvp"}, nullptr);
    const bool saved = handler.saveActiveData("M.qvm", true);
    handler.SetMerging(false);
    const bool kept = std::filesystem::exists(game.Data("P.qvp"));
    // The two records are the master's "wall" and the plug-in's "tree".
    const bool merged = RecordsOf(ReadFileBytes(game.Data("M.qvm"))).size() == 2;
    handler.ClearData();
    return saved && kept && merged;
}

// The ini value is read once per run, so the merge that keeps its plug-ins
// runs in a fresh process of its own. std::exit skips destructors, so the
// merge's folders are removed before it.
TEST(SaveMerge, KeepsTheMergedPluginsWhenTheIniSaysSo) {
    // The threadsafe style starts the test program anew for the child, where a plain fork would
    // inherit an ini value already read by earlier tests. Only the exit code comes back, so all
    // three results are folded into it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(MergeKeepingPlugins() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

} // namespace
