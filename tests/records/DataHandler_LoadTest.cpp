/*
 * Runs DataHandler::LoadSelectedFiles on small files written for each case and checks what the
 * store holds afterwards. A typical test writes files, rescans, selects some by name, queues the
 * answers to the message boxes it expects and loads; then it reads the merged records, the load
 * order, the warnings log and the boxes that were asked. Services, steps and record kinds that a
 * test installs are taken out again before the result of the load is asserted, because a failed
 * ASSERT_TRUE returns at once and would leave them in place for later tests.
 */
#include "records/DataHandler.h"

#include "DataHandlerFixtures.h"
#include "platform/MessageBox.h"
#include "records/EditorHooks.h"
#include "records/StatusHooks.h"
#include "records/UnreadRecord.h"
#include "tests/support/ExitTrap.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace store_test;

namespace {

// The cast is unchecked, so use this for IDs whose kind builds a TestObject; the tests fetch races
// and globals through their own finders. A null passes through the cast unchanged.
TestObject* Find(DataHandler& handler, const char* id) {
    return static_cast<TestObject*>(handler.FindObject(id));
}

// A game folder, the test kinds, a store with its file list built.
class LoadScene {
public:
    // Call it after the files are written and before Select, which finds names in the list built
    // here.
    void Rescan() { handler.buildFileList("Data Files\\"); }
    void Select(const char* name, bool active = false) {
        VRK3File* file = handler.FindFile(name);
        // A failing ASSERT returns from Select alone; the calling test goes on with the file not
        // selected.
        ASSERT_NE(file, nullptr) << name;
        file->SetSelected(true);
        if (active) file->SetActive(true);
    }

    // Members are destroyed in reverse order, so the store goes first, while the test kinds and
    // the game folder still exist. Keep this order when adding members.
    datafile_test::GameFolder game;
    TestKinds kinds;
    DataHandler handler;
};

// A master, "A.qvp" and the active "B.qvp", both plug-ins on the master.
void WriteThreeFiles() {
    WriteDataFile("Base.qvm", true, {},
                  {Object("STAT", "rock", "grey"), Object("STAT", "tree", "green"), Object("WEAP", "sword", "iron"),
                   Object("STAT", "wall", "stone")},
                  300);
    WriteDataFile("A.qvp", false, {"Base.qvm"}, {Object("STAT", "tree", "autumn"), Object("STAT", "bush", "a")},
                  200);
    // The flag 0x20 turns the wall record into a deletion. The tree is defined in all three files,
    // so its final text shows which file was read last.
    WriteDataFile("B.qvp", false, {"Base.qvm"},
                  {Object("STAT", "tree", "winter"), Object("STAT", "wall", "", "", 0x20)}, 100);
}

TEST(DataHandlerLoad, LoadsTheMastersFirstAndTheActiveFileLast) {
    LoadScene scene;
    WriteThreeFiles();
    scene.Rescan();
    // Selecting B before A must not matter: A still loads before the active file. The master is
    // not selected here at all.
    scene.Select("B.qvp", true);
    scene.Select("A.qvp");
    ASSERT_TRUE(scene.handler.LoadSelectedFiles());
    DataHandler& handler = scene.handler;
    ASSERT_EQ(handler.GetLoadedFileCount(), 3u);
    EXPECT_STREQ(handler.GetLoadedFile(0)->GetName(), "Base.qvm");
    EXPECT_STREQ(handler.GetLoadedFile(1)->GetName(), "A.qvp");
    EXPECT_STREQ(handler.GetLoadedFile(2)->GetName(), "B.qvp");
    EXPECT_EQ(handler.GetLoadedFile(3), nullptr);
    EXPECT_EQ(handler.GetLoadedFile(-1), nullptr);
    // The load index is one more than the position in the loaded list here: position 2, index 3.
    EXPECT_EQ(handler.GetLoadedFile(2)->GetLoadIndex(), 3u);
    EXPECT_STREQ(handler.GetActiveFileName(), "B.qvp");
    EXPECT_TRUE(handler.FindFile("Base.qvm")->IsSelected()); // selected as B's master
    EXPECT_FALSE(handler.IsLoading());
    // The master brings rock, tree, sword and wall, and A.qvp adds bush. The redefinitions of tree
    // and wall change existing objects and add none.
    EXPECT_EQ(handler.GetObjects()->GetCount(), 5u);
    EXPECT_TRUE(Find(handler, "rock")->IsFromMaster());
    EXPECT_FALSE(Find(handler, "bush")->IsFromMaster());
    // Three files were loaded, yet the references were resolved once, at the end, not after each
    // file.
    EXPECT_EQ(Find(handler, "rock")->resolveCount, 1);
}

TEST(DataHandlerLoad, TheLastRedefinitionWinsInPlaceOfTheMastersRecord) {
    LoadScene scene;
    WriteThreeFiles();
    scene.Rescan();
    scene.Select("A.qvp");
    scene.Select("B.qvp", true);
    ASSERT_TRUE(scene.handler.LoadSelectedFiles());
    TestObject* tree = Find(scene.handler, "tree");
    ASSERT_NE(tree, nullptr);
    // The one tree object goes from "green" over "autumn" to "winter". It still counts as coming
    // from the master although its source file is now B.qvp, so the two properties must be kept
    // apart.
    EXPECT_EQ(tree->data, "winter");
    EXPECT_STREQ(tree->GetSourceFile()->GetName(), "B.qvp");
    EXPECT_TRUE(tree->IsFromMaster());
    EXPECT_TRUE(tree->IsModified()); // B is the active file
    EXPECT_EQ(scene.handler.GetObjectIDMap()->Count(), 5u);
    // A plug-in's deletion marks the master's record deleted; its data stay.
    TestObject* wall = Find(scene.handler, "wall");
    EXPECT_TRUE(wall->IsDeleted());
    EXPECT_EQ(wall->data, "stone");
}

TEST(DataHandlerLoad, ARedefinitionFromAFileThatIsNotActiveIsNotModified) {
    LoadScene scene;
    WriteThreeFiles();
    scene.Rescan();
    scene.Select("A.qvp");
    ASSERT_TRUE(scene.handler.LoadSelectedFiles());
    TestObject* tree = Find(scene.handler, "tree");
    EXPECT_EQ(tree->data, "autumn");
    EXPECT_STREQ(tree->GetSourceFile()->GetName(), "A.qvp");
    // The text did change to A's, but what marks a record modified is that the active file defines
    // it, and no file is active here.
    EXPECT_FALSE(tree->IsModified());
    EXPECT_EQ(scene.handler.GetActiveFile(), nullptr);
}

TEST(DataHandlerLoad, WeaponsAndAmmunitionCountAsOneKind) {
    LoadScene scene;
    WriteDataFile("Base.qvm", true, {}, {Object("WEAP", "arrow", "iron")}, 300);
    WriteDataFile("Mine.qvp", false, {"Base.qvm"}, {Object("AMMO", "arrow", "steel")}, 100);
    scene.Rescan();
    scene.Select("Mine.qvp", true);
    ASSERT_TRUE(scene.handler.LoadSelectedFiles());
    // The tags differ, but no answer is queued for a rename prompt: the second record updates the
    // first instead of clashing with it. The next test shows the clash between two kinds that do
    // not belong together.
    EXPECT_EQ(Find(scene.handler, "arrow")->data, "steel");
    EXPECT_EQ(scene.handler.GetObjects()->GetCount(), 1u);
}

TEST(DataHandlerLoad, ASecondKindWithATakenIDIsRenamedThroughThePrompt) {
    LoadScene scene;
    WriteDataFile("Base.qvm", true, {}, {Object("WEAP", "blade", "iron"), Object("STAT", "taken", "")}, 300);
    WriteDataFile("Mine.qvp", false, {"Base.qvm"},
                  {Object("STAT", "blade", "stone blade"), Object("STAT", "user", "", "blade")}, 100);
    scene.Rescan();
    scene.Select("Mine.qvp", true);
    test::ModalAnswers answers;
    answers.Answer(win::IDYES); // the clash report
    // The prompt comes back until the ID is free. "TAKEN" equals the existing "taken" when case is
    // ignored, "blade" is the clashing ID itself, and "blade_static" is accepted. With the clash
    // report that makes four boxes.
    answers.Answer({win::IDOK, "TAKEN", 0});
    answers.Answer({win::IDOK, "blade", 0});
    answers.Answer({win::IDOK, "blade_static", 0});
    ASSERT_TRUE(scene.handler.LoadSelectedFiles());
    ASSERT_EQ(answers.asked().size(), 4u);
    EXPECT_EQ(answers.asked()[0].caption, "Warning");
    EXPECT_NE(answers.asked()[0].text.find("Matching IDs: blade\r\n\nBase.qvm: type Weapon\r\nMine.qvp: type "
                                           "Static\r\nContinue to rename the Static.\r\n"),
              std::string::npos);
    const platform::ModalRequest& prompt = answers.asked()[1];
    EXPECT_EQ(prompt.kind, platform::ModalRequest::Kind::EnterString);
    EXPECT_EQ(prompt.caption, "New ID");
    EXPECT_EQ(prompt.path, "blade");
    EXPECT_EQ(prompt.type, 31u);
    EXPECT_EQ(answers.asked()[3].path, "blade"); // each time the old ID again

    DataHandler& handler = scene.handler;
    // The object loaded first keeps its ID and data; the newcomer is the one renamed.
    EXPECT_EQ(Find(handler, "blade")->data, "iron");
    TestObject* renamed = Find(handler, "blade_static");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->data, "stone blade");
    EXPECT_TRUE(renamed->IsModified());
    // The file remembers the change from the old ID to the new one. An ID that was not renamed
    // comes back as it was given.
    EXPECT_STREQ(handler.FindFile("Mine.qvp")->GetRenamedID("blade"), "blade_static");
    EXPECT_STREQ(handler.FindFile("Mine.qvp")->GetRenamedID("other"), "other");
}

TEST(DataHandlerLoad, ASecondDefinitionInTheFirstFileIsNotAddedTwice) {
    LoadScene scene;
    WriteDataFile("Base.qvm", true, {}, {Object("STAT", "twice", "first"), Object("WEAP", "twice", "second")});
    scene.Rescan();
    scene.Select("Base.qvm");
    test::ModalAnswers answers;
    answers.Answer(win::IDYES);
    answers.Answer({win::IDOK, "twice2", 0});
    ASSERT_TRUE(scene.handler.LoadSelectedFiles());
    // Both objects come from one file, so the renamed one is new to the store. Adding it once
    // before and once after the prompt would give three.
    EXPECT_EQ(scene.handler.GetObjects()->GetCount(), 2u);
    EXPECT_EQ(Find(scene.handler, "twice")->data, "first");
    EXPECT_EQ(Find(scene.handler, "twice2")->data, "second");
    EXPECT_STREQ(scene.handler.FindFile("Base.qvm")->GetRenamedID("twice"), "twice2");
}

TEST(DataHandlerLoad, AnObjectDefinedAgainAfterItsDeletionComesBackWithTheNewFlags) {
    LoadScene scene;
    WriteDataFile("Base.qvm", true, {}, {Object("STAT", "wall", "stone")}, 300);
    WriteDataFile("A.qvp", false, {"Base.qvm"}, {Object("STAT", "wall", "", "", 0x20)}, 200);
    WriteDataFile("B.qvp", false, {"Base.qvm"}, {Object("STAT", "wall", "brick", "", 0x400)}, 100);
    scene.Rescan();
    scene.Select("A.qvp");
    scene.Select("B.qvp");
    ASSERT_TRUE(scene.handler.LoadSelectedFiles());
    TestObject* wall = Find(scene.handler, "wall");
    // The three files give "stone", then a deletion, then "brick" with the flag 0x400. The last
    // definition lifts the deletion and also brings its own flags, which is why the wall is
    // persistent now.
    EXPECT_FALSE(wall->IsDeleted());
    EXPECT_TRUE(wall->IsPersistent());
    EXPECT_EQ(wall->data, "brick");
    EXPECT_STREQ(wall->GetSourceFile()->GetName(), "B.qvp");
    EXPECT_FALSE(wall->IsModified()); // no file is active
}

TEST(DataHandlerLoad, AClashWithABuiltInObjectOrWithinAMergedFileIsDroppedWithoutAsking) {
    LoadScene scene;
    WriteDataFile("Base.qvm", true, {}, {Object("STAT", "marker", "built in"), Object("STAT", "twice", "first")},
                  300);
    WriteDataFile("Mine.qvp", false, {"Base.qvm"}, {Object("WEAP", "marker", "a weapon")}, 100);
    scene.Rescan();
    scene.Select("Mine.qvp", true);
    DataHandlerServices services;
    // Declares "marker" to be built in. The plug-in's weapon with that ID is then dropped, and the
    // master's static stays untouched.
    services.isBuiltInObject = [](VRK3Object* object) { return std::string(object->GetID()) == "marker"; };
    SetDataHandlerServices(services);
    test::ExitTrap trap; // a rename prompt left unanswered would end the program
    const bool loaded = scene.handler.LoadSelectedFiles();
    SetDataHandlerServices({});
    ASSERT_TRUE(loaded); // no question was asked (an unexpected one fails the test)
    EXPECT_EQ(Find(scene.handler, "marker")->data, "built in");
    EXPECT_EQ(Find(scene.handler, "marker")->GetTag(), MakeTag("STAT"));
    EXPECT_EQ(scene.handler.GetObjects()->GetCount(), 2u);

    // The second half puts the clash inside the master itself. Base.qvm is still selected from the
    // first load, where Mine.qvp pulled it in, so with Mine.qvp deselected it is the one file
    // loaded.
    WriteDataFile("Base.qvm", true, {}, {Object("STAT", "twice", "first"), Object("WEAP", "twice", "second")}, 300);
    scene.handler.FindFile("Mine.qvp")->SetSelected(false);
    scene.handler.SetMerging(true);
    const bool merged = scene.handler.LoadSelectedFiles();
    scene.handler.SetMerging(false);
    ASSERT_TRUE(merged);
    EXPECT_EQ(Find(scene.handler, "twice")->data, "first");
    // Merging drops the second "twice" where a normal load would ask for a new ID. The count of 1
    // also shows that the objects of the first load are gone.
    EXPECT_EQ(scene.handler.GetObjects()->GetCount(), 1u);
}

TEST(DataHandlerLoad, CancellingTheRenameEndsTheProgram) {
    LoadScene scene;
    WriteDataFile("Base.qvm", true, {}, {Object("WEAP", "blade"), Object("STAT", "blade")});
    scene.Rescan();
    scene.Select("Base.qvm");
    test::ModalAnswers answers;
    // Answers by the kind of box, not by position: Cancel for the prompt that asks for an ID, OK
    // for the others.
    answers.AnswerWith([](const platform::ModalRequest& request) {
        platform::ModalAnswer answer;
        answer.result = request.kind == platform::ModalRequest::Kind::EnterString ? win::IDCANCEL : win::IDOK;
        return answer;
    });
    // The process really ends (in a forked child), so nothing is left half-loaded to leak.
    EXPECT_EXIT(
        {
            platform::SetExitHandler(nullptr);
            scene.handler.LoadSelectedFiles();
        },
        ::testing::ExitedWithCode(0), "");
    // What the child process changes in its memory does not reach this process, so the message is
    // looked up in the log.
    EXPECT_NE(ReadWarnings().find("You didn't rename the object \"blade\" so we are going to exit."),
              std::string::npos);
}

TEST(DataHandlerLoad, AnEmptyNewIDAsksAgainRatherThanEndingTheProgram) {
    LoadScene scene;
    WriteDataFile("Base.qvm", true, {}, {Object("WEAP", "blade"), Object("STAT", "blade", "stone")});
    scene.Rescan();
    scene.Select("Base.qvm");
    test::ModalAnswers answers;
    answers.Answer(win::IDYES); // the clash report
    // OK with an ID that cannot be used differs from Cancel in the test above: the prompt returns
    // and offers the old ID again.
    answers.Answer({win::IDOK, "", 0});
    answers.Answer({win::IDOK, "blade_static", 0});
    test::ExitTrap trap;
    ASSERT_TRUE(scene.handler.LoadSelectedFiles());
    ASSERT_EQ(answers.asked().size(), 3u);
    EXPECT_EQ(answers.asked()[2].caption, "New ID");
    EXPECT_EQ(answers.asked()[2].path, "blade");
    EXPECT_EQ(Find(scene.handler, "blade_static")->data, "stone");
}

TEST(DataHandlerLoad, IDsResolveAfterTheLastFileAndAnIDNamingNothingIsDropped) {
    LoadScene scene;
    // The master refers forward to an object that only the plug-in defines.
    WriteDataFile("Base.qvm", true, {}, {Object("STAT", "door", "", "key"), Object("STAT", "lost", "", "nothing")},
                  300);
    // Base.qvm is read first, so "key" does not exist yet when "door" is read. The reference can
    // be found only because IDs are resolved after the last file.
    WriteDataFile("Mine.qvp", false, {"Base.qvm"}, {Object("STAT", "key")}, 100);
    scene.Rescan();
    scene.Select("Mine.qvp", true);
    test::ModalAnswers answers;
    answers.Answer(win::IDOK); // the one summary of the load's warnings
    ASSERT_TRUE(scene.handler.LoadSelectedFiles());
    EXPECT_EQ(Find(scene.handler, "door")->ref, scene.handler.FindObject("key"));
    // Both the pointer and the stored ID text are cleared, so nothing of the unresolved reference
    // remains in the object.
    EXPECT_EQ(Find(scene.handler, "lost")->ref, nullptr);
    EXPECT_TRUE(Find(scene.handler, "lost")->refID.empty());
    EXPECT_NE(ReadWarnings().find("Object 'lost' refers to 'nothing', which does not exist."), std::string::npos);
    EXPECT_EQ(scene.handler.GetLoadWarningCount(), 1u);
}

TEST(DataHandlerLoad, APluginWithoutItsMasterReportsItAndLoadsNothing) {
    LoadScene scene;
    WriteDataFile("Lost.qvm", true, {}, {}, 300);
    WriteDataFile("Mine.qvp", false, {"Lost.qvm"}, {Object("STAT", "tree")}, 100);
    std::filesystem::remove("Data Files/Lost.qvm");
    scene.Rescan();
    scene.Select("Mine.qvp", true);
    QuietReports reports;
    EXPECT_FALSE(scene.handler.LoadSelectedFiles());
    EXPECT_NE(ReadWarnings().find("Missing Masterfile: Lost.qvm"), std::string::npos);
    // Mine.qvp itself is present and holds a record, but a missing master stops the whole load: no
    // object, no loaded file, and the loading state is ended.
    EXPECT_EQ(scene.handler.GetObjects()->GetCount(), 0u);
    EXPECT_EQ(scene.handler.GetLoadedFileCount(), 0u);
    EXPECT_FALSE(scene.handler.IsLoading());
}

// The handlers are lambdas without captures, so they reach this list through a function. It lives
// on between tests; clear it before installing a handler.
std::vector<std::pair<int, std::string>>& StatusTexts() {
    static std::vector<std::pair<int, std::string>> texts;
    return texts;
}
std::vector<std::pair<std::uint64_t, std::uint64_t>>& ProgressFigures() {
    static std::vector<std::pair<std::uint64_t, std::uint64_t>> figures;
    return figures;
}

TEST(DataHandlerLoad, ShowsItsPhasesAndProgressWhileLoading) {
    LoadScene scene;
    std::vector<Rec> records;
    // With 300 records, three make one percent, which lets the test tell an update for each
    // percent from one for each record.
    for (int i = 0; i < 300; ++i) records.push_back(Object("STAT", "thing" + std::to_string(i)));
    WriteDataFile("Big.qvm", true, {}, records);
    scene.Rescan();
    scene.Select("Big.qvm");
    StatusTexts().clear();
    ProgressFigures().clear();
    const StatusTextHandler oldStatus =
        SetStatusTextHandler([](int part, const char* text) { StatusTexts().emplace_back(part, text); });
    const ProgressHandler oldProgress =
        SetProgressHandler([](std::uint64_t done, std::uint64_t total) { ProgressFigures().emplace_back(done, total); });
    ASSERT_TRUE(scene.handler.LoadSelectedFiles());
    SetStatusTextHandler(oldStatus);
    SetProgressHandler(oldProgress);

    std::vector<std::string> phases;
    int percents = 0;
    for (const auto& [part, text] : StatusTexts()) {
        if (part != 3) continue;
        // The trailing space matters: percent texts read "Loading Files 37% ...", while phase
        // texts have dots right after "Files" and do not match.
        if (text.rfind("Loading Files ", 0) == 0)
            ++percents;
        else
            phases.push_back(text);
    }
    EXPECT_EQ(phases, (std::vector<std::string>{"Loading Files...", "Loading Files...Initializing...",
                                                 "Loading Files...Initializing Dialogue...",
                                                 "Loading Files...Initializing Objects...",
                                                 "Loading Files...Initializing References...", "Loading Files...Done!"}));
    // Once per whole percent, not once per record.
    EXPECT_GT(percents, 50);
    // The whole percent can take the values 0 to 100, which makes 101. Records 1 and 2 of 300
    // still show 0, record 3 shows 1.
    EXPECT_LE(percents, 101);
    bool sawLast = false;
    for (const auto& [part, text] : StatusTexts()) sawLast |= part == 3 && text == "Loading Files 100% (Big.qvm)";
    EXPECT_TRUE(sawLast);
    ASSERT_FALSE(ProgressFigures().empty());
    // The sequence opens with nothing done out of the header's count, reaches 300 of 300, and
    // closes with a pair of zeros after the last record.
    EXPECT_EQ(ProgressFigures().front(), (std::pair<std::uint64_t, std::uint64_t>{0, 300}));
    EXPECT_EQ(ProgressFigures()[ProgressFigures().size() - 2], (std::pair<std::uint64_t, std::uint64_t>{300, 300}));
    EXPECT_EQ(ProgressFigures().back(), (std::pair<std::uint64_t, std::uint64_t>{0, 0}));
}

TEST(DataHandlerLoad, AHeaderCountingTooFewRecordsNeverShowsMoreThanAllOfThem) {
    LoadScene scene;
    WriteDataFile("Base.qvm", true, {}, {Object("STAT", "a"), Object("STAT", "b"), Object("STAT", "c")});
    {
        std::string bytes = datafile_test::ReadFileBytes(scene.game.Data("Base.qvm"));
        // The header is patched to claim one record while the file holds three. The records
        // themselves are untouched and must all load.
        const uint32_t one = 1;
        std::memcpy(bytes.data() + DataFileLayout::RecordCountFileOffset, &one, 4);
        datafile_test::WriteFileBytes(scene.game.Data("Base.qvm"), bytes);
    }
    scene.Rescan();
    scene.Select("Base.qvm");
    StatusTexts().clear();
    ProgressFigures().clear();
    const StatusTextHandler oldStatus =
        SetStatusTextHandler([](int part, const char* text) { StatusTexts().emplace_back(part, text); });
    const ProgressHandler oldProgress =
        SetProgressHandler([](std::uint64_t done, std::uint64_t total) { ProgressFigures().emplace_back(done, total); });
    ASSERT_TRUE(scene.handler.LoadSelectedFiles());
    SetStatusTextHandler(oldStatus);
    SetProgressHandler(oldProgress);
    EXPECT_EQ(scene.handler.GetObjects()->GetCount(), 3u);
    for (const auto& [part, text] : StatusTexts()) {
        if (part == 3 && text.rfind("Loading Files ", 0) == 0) {
            // The total rises with the records read, so the steps are 1 of 1, 2 of 2 and 3 of 3,
            // all 100%. Against the header's count, the second record would show 200%.
            EXPECT_EQ(text, "Loading Files 100% (Base.qvm)");
        }
    }
    for (const auto& [done, total] : ProgressFigures()) EXPECT_LE(done, total);
}

// The progress bar moves where the whole percent of the records done
// changes, and only there: at the first record of each percent, however the
// count divides (a header counting too few records makes the total grow with
// the records past its count).
TEST(DataHandlerLoad, ShowsProgressAtTheFirstRecordOfEachPercent) {
    // The counts cover less than one record per percent (7), an even division (300), uneven ones
    // (333, 1234) and a header that counts 250 of 260 records.
    const struct {
        int records;
        std::uint32_t counted; // what the header says
    } cases[] = {{7, 7}, {300, 300}, {333, 333}, {1234, 1234}, {260, 250}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.records << " records, " << c.counted << " counted");
        LoadScene scene;
        std::vector<Rec> records;
        for (int i = 0; i < c.records; ++i)
            records.push_back(Object("STAT", "thing" + std::to_string(i)));
        WriteDataFile("Base.qvm", true, {}, records);
        std::string bytes = datafile_test::ReadFileBytes(scene.game.Data("Base.qvm"));
        std::memcpy(bytes.data() + DataFileLayout::RecordCountFileOffset, &c.counted, 4);
        datafile_test::WriteFileBytes(scene.game.Data("Base.qvm"), bytes);
        scene.Rescan();
        scene.Select("Base.qvm");
        ProgressFigures().clear();
        const ProgressHandler oldProgress = SetProgressHandler(
            [](std::uint64_t done, std::uint64_t total) { ProgressFigures().emplace_back(done, total); });
        ASSERT_TRUE(scene.handler.LoadSelectedFiles());
        SetProgressHandler(oldProgress);

        std::vector<std::pair<std::uint64_t, std::uint64_t>> expected{{0, c.counted}};
        // No percent equals this largest value, so the first record is reported even where it
        // still rounds down to 0.
        std::uint64_t shown = ~std::uint64_t(0);
        for (std::uint64_t done = 1; done <= std::uint64_t(c.records); ++done) {
            const std::uint64_t total = std::max<std::uint64_t>(c.counted, done);
            // Integer division rounds down. Of 7 records, the first gives 14 and the second 28, so
            // each one moves the bar; of 333, records 1 to 3 give 0 and record 4 gives 1. In the
            // last case, record 251 has the total 251 and stays at 100, so nothing more is added.
            if (done * 100 / total == shown) continue;
            shown = done * 100 / total;
            expected.emplace_back(done, total);
        }
        expected.emplace_back(0, 0);
        EXPECT_EQ(ProgressFigures(), expected);
    }
}

TEST(DataHandlerLoad, KeepsRecordsWithoutAClassAsReadAndReportsThem) {
    LoadScene scene;
    WriteDataFile("Base.qvm", true, {}, {Object("STAT", "rock")}, 300);
    // The explicit length keeps the closing zero in the field; built from the plain literal, the
    // string would end before it.
    const Rec cell{"CELL", {{"NAME", std::string("Home\0", 5)}, {"DATA", std::string(12, '\1')}}, 0x400};
    const Rec odd{"ZZZZ", {{"ABCD", "x"}}, 0};
    WriteDataFile("Mine.qvp", false, {"Base.qvm"}, {cell, odd, Object("STAT", "tree")}, 100);
    scene.Rescan();
    scene.Select("Mine.qvp", true);
    test::ModalAnswers answers;
    answers.Answer(win::IDOK);
    ASSERT_TRUE(scene.handler.LoadSelectedFiles());
    const auto& unread = scene.handler.GetUnreadRecords();
    // Both records are kept in the order they were read, with their tag, header flags and source
    // file, instead of being lost because no class handles them.
    ASSERT_EQ(unread.size(), 2u);
    EXPECT_EQ(unread[0]->GetTag(), MakeTag("CELL"));
    EXPECT_STREQ(unread[0]->GetID(), "Home");
    EXPECT_EQ(unread[0]->GetReadFlags(), 0x400u);
    EXPECT_STREQ(unread[0]->GetSourceFile()->GetName(), "Mine.qvp");
    EXPECT_EQ(unread[1]->GetTag(), MakeTag("ZZZZ"));
    // The records after them still load.
    EXPECT_NE(scene.handler.FindObject("tree"), nullptr);
    const std::string log = ReadWarnings();
    EXPECT_NE(log.find("Unknown CELL_ID in ConstructObject."), std::string::npos);
    EXPECT_NE(log.find("Unknown ZZZZ_ID in ConstructObject."), std::string::npos);
    EXPECT_NE(log.find("DataHandler: unrecognized form\r\nLook in the Warnings.txt file for more info."),
              std::string::npos);
    // One box for the whole load, telling how many warnings the log got.
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].caption, "Loading Files");
    EXPECT_NE(answers.asked()[0].text.find("3 warnings"), std::string::npos);
    EXPECT_NE(answers.asked()[0].text.find("Warnings.txt"), std::string::npos);
    // One warning for each of the two unknown tags and one general warning for the load make
    // three.
    EXPECT_EQ(scene.handler.GetLoadWarningCount(), 3u);
}

TEST(DataHandlerLoad, AnAlreadyQuietCallerGetsNoSummaryBox) {
    LoadScene scene;
    WriteDataFile("Base.qvm", true, {}, {Rec{"ZZZZ", {{"ABCD", "x"}}, 0}});
    scene.Rescan();
    scene.Select("Base.qvm");
    QuietReports reports;
    ASSERT_TRUE(scene.handler.LoadSelectedFiles());
    // One unknown tag and the general warning. No box answer is queued, because reports were
    // already quiet when the load began.
    EXPECT_EQ(reports.Count(), 2);
    // The load must hand the quiet state back as it found it and not switch reports on for its
    // caller.
    EXPECT_TRUE(WarningsQuiet);
}

TEST(DataHandlerLoad, RacesMergeByTheirOwnID) {
    LoadScene scene;
    const Rec first{"RACE", {{"NAME", std::string("nord\0", 5)}, {"FNAM", std::string("Nord\0", 5)},
                             {"DATA", std::string("tall\0", 5)}}};
    const Rec second{"RACE", {{"NAME", std::string("NORD\0", 5)}, {"FNAM", std::string("Northman\0", 9)},
                              {"DATA", std::string("taller\0", 7)}}};
    WriteDataFile("Base.qvm", true, {}, {first}, 300);
    WriteDataFile("Mine.qvp", false, {"Base.qvm"}, {second}, 100);
    scene.Rescan();
    scene.Select("Mine.qvp", true);
    ASSERT_TRUE(scene.handler.LoadSelectedFiles());
    // "nord" and "NORD" are one race, since IDs compare without case. The second definition
    // replaces name and data in the existing entry, so the list holds one race.
    ASSERT_EQ(scene.handler.GetRecordList(DataHandler::Races)->Count(), 1u);
    auto* race = static_cast<TestRace*>(scene.handler.FindRace("nord"));
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->name, "Northman");
    EXPECT_EQ(race->data, "taller");
    EXPECT_TRUE(race->IsModified());
    EXPECT_STREQ(race->GetSourceFile()->GetName(), "Mine.qvp");
    EXPECT_EQ(scene.handler.GetTypeOfID("NORD"), MakeTag("RACE"));
}

// A global: FNAM is its ID, DATA its value, the header flags as written.
class TestGlobal : public TestRace {
public:
    bool Load(VRK3File* file) override {
        // Replaces just the bits in WrittenFlags by those of the record being read and keeps the
        // others. A written flag that the new record lacks is therefore cleared, not carried over
        // from an earlier definition.
        SetFlags((GetFlags() & ~uint32_t(WrittenFlags)) | (file->GetFormFlags() & WrittenFlags));
        return TestRace::Load(file);
    }
};

Rec Global(const std::string& id, const std::string& value, uint32_t flags = 0) {
    return Rec{"GLOB", {{"FNAM", id + '\0'}, {"DATA", value + '\0'}}, flags};
}

TEST(DataHandlerLoad, AGlobalTakesTheDeletedAndModifiedStateOfItsLastDefinition) {
    LoadScene scene;
    // Races and globals share the test's copy function. The kind is registered for this test and
    // taken out after both loads.
    RegisterRecordKind({MakeTag("GLOB"), []() -> VRK3Form* { return new TestGlobal(); }, nullptr, &CopyRace});
    WriteDataFile("Base.qvm", true, {}, {Global("gold", "1")}, 300);
    WriteDataFile("A.qvp", false, {"Base.qvm"}, {Global("gold", "", 0x20)}, 200);
    WriteDataFile("B.qvp", false, {"Base.qvm"}, {Global("gold", "3")}, 100);
    scene.Rescan();
    scene.Select("A.qvp");
    const bool deletedLoaded = scene.handler.LoadSelectedFiles();
    auto* deleted = static_cast<TestGlobal*>(scene.handler.FindGlobal("GOLD"));
    // Read into a bool now, because the second load builds the store's contents anew and the
    // pointer is not used after it.
    const bool wasDeleted = deleted && deleted->IsDeleted() && !deleted->IsModified();
    // A.qvp stays selected, so the second load reads the value "1", then the deletion, then "3"
    // from the active file.
    scene.Select("B.qvp", true);
    const bool restoredLoaded = scene.handler.LoadSelectedFiles();
    UnregisterRecordKind(MakeTag("GLOB"));
    ASSERT_TRUE(deletedLoaded);
    EXPECT_TRUE(wasDeleted);
    ASSERT_TRUE(restoredLoaded);
    // A later file that defines the global again brings it back.
    ASSERT_EQ(scene.handler.GetRecordList(DataHandler::Globals)->Count(), 1u);
    auto* gold = static_cast<TestGlobal*>(scene.handler.FindGlobal("gold"));
    ASSERT_NE(gold, nullptr);
    EXPECT_FALSE(gold->IsDeleted());
    EXPECT_EQ(gold->data, "3");
    EXPECT_TRUE(gold->IsModified());
    EXPECT_TRUE(gold->IsFromMaster());
    EXPECT_STREQ(gold->GetSourceFile()->GetName(), "B.qvp");
}

TEST(DataHandlerLoad, AFakeActiveFileLoadsLastAndIsNotActiveAfterwards) {
    LoadScene scene;
    WriteThreeFiles();
    scene.Rescan();
    // The setting names the file in another case than the disk does, and must still find A.qvp.
    scene.game.SetIni("[General]\r\nFakeActiveFile=a.QVP\r\n");
    scene.Select("B.qvp", true);
    ASSERT_TRUE(scene.handler.LoadSelectedFiles());
    ASSERT_EQ(scene.handler.GetLoadedFileCount(), 2u);
    EXPECT_STREQ(scene.handler.GetLoadedFile(1)->GetName(), "A.qvp");
    // The user's active file gives way to the one from the setting: it is deselected, and just
    // Base.qvm and A.qvp load.
    EXPECT_FALSE(scene.handler.FindFile("B.qvp")->IsSelected());
    EXPECT_FALSE(scene.handler.FindFile("A.qvp")->IsActive());
    EXPECT_EQ(scene.handler.GetActiveFile(), nullptr);
    // A.qvp played the active file during the load, so its records are marked modified even though
    // its active flag is gone afterwards.
    EXPECT_TRUE(Find(scene.handler, "bush")->IsModified());
}

TEST(DataHandlerLoad, StepsOfOtherLibrariesRunInTheirPlaces) {
    LoadScene scene;
    WriteDataFile("Base.qvm", true, {}, {Object("STAT", "rock")});
    scene.Rescan();
    scene.Select("Base.qvm");
    static std::string trace;
    trace.clear();
    const DataHandlerStepFunction prepare = [](DataHandler*) { trace += "prepare "; };
    const DataHandlerStepFunction before = [](DataHandler* h) {
        // If "rock" already exists, this step ran too late, and the different word in the trace
        // shows it.
        trace += h->FindObject("rock") ? "before-late " : "before ";
    };
    const DataHandlerStepFunction afterFile = [](DataHandler*) { trace += "file "; };
    const DataHandlerStepFunction objects = [](DataHandler* h) {
        // A resolve count of 1 proves that the object's references were resolved before this step
        // ran.
        trace += static_cast<TestObject*>(h->FindObject("rock"))->resolveCount == 1 ? "objects " : "early ";
    };
    AddDataHandlerStep(DataHandlerStep::PrepareLoad, prepare);
    AddDataHandlerStep(DataHandlerStep::BeforeRecords, before);
    AddDataHandlerStep(DataHandlerStep::AfterFile, afterFile);
    AddDataHandlerStep(DataHandlerStep::InitializeObjects, objects);
    const bool loaded = scene.handler.LoadSelectedFiles();
    RemoveDataHandlerStep(DataHandlerStep::PrepareLoad, prepare);
    RemoveDataHandlerStep(DataHandlerStep::BeforeRecords, before);
    RemoveDataHandlerStep(DataHandlerStep::AfterFile, afterFile);
    RemoveDataHandlerStep(DataHandlerStep::InitializeObjects, objects);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(trace, "prepare before file objects ");
}

// A step let begin ahead runs beside the objects' walk on a load on threads
// (on the loader's thread alone otherwise), and its reports come in its
// place: after the objects' and the steps' before it. Taken out, it is not run.
TEST(DataHandlerLoad, AStepBegunAheadReportsInItsPlace) {
    static std::thread::id ranOn;
    // Atomic, because the objects step polls it while a pool thread may raise it.
    static std::atomic<int> runs{0};
    // Where it is begun ahead, the step before its place waits until a pool
    // thread has begun it (a pool thread slow to wake leaves it to its place).
    static bool waitForAhead = false;
    const DataHandlerStepFunction objects = [](DataHandler*) {
        // The time limit turns a step that is not begun ahead into a failed check instead of a
        // test that hangs.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (waitForAhead && runs == 0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ReportWarning("objects step");
    };
    const DataHandlerStepFunction ahead = [](DataHandler*) {
        ranOn = std::this_thread::get_id();
        ++runs;
        // Comes right after the counter that releases the waiting objects step, so either report
        // may be made first. The log must still show the objects step first, so its order cannot
        // rest on timing.
        ReportWarning("ahead step");
    };
    struct Case {
        std::uint32_t threads;
        bool registered;
        bool besideTheLoader;
    };
    // One thread: the step runs in its place on the loader's thread. Four threads: it runs on
    // another one. Four threads with the step removed: it does not run.
    for (const Case& c : {Case{1, true, false}, Case{4, true, true}, Case{4, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, registered " << c.registered);
        LoadScene scene;
        WriteDataFile(
            "Base.qvm", true, {},
            {Object("STAT", "rock"), Object("STAT", "lost", "", "nothing"), Object("STAT", "tree")});
        scene.Rescan();
        scene.Select("Base.qvm");
        scene.handler.SetLoadThreads(c.threads);
        ranOn = std::thread::id();
        runs = 0;
        // Waiting is right only where another thread can begin the step. On a single thread the
        // step follows the objects step, so the wait would last the full 20 seconds.
        waitForAhead = c.besideTheLoader;
        AddDataHandlerStep(DataHandlerStep::InitializeObjects, objects);
        AddDataHandlerStep(DataHandlerStep::InitializeReferences, ahead);
        LetDataHandlerStepBeginAhead(DataHandlerStep::InitializeReferences, ahead);
        // Removal comes after the step was allowed to begin ahead, so it must withdraw that
        // permission along with the step.
        if (!c.registered) RemoveDataHandlerStep(DataHandlerStep::InitializeReferences, ahead);
        test::ModalAnswers answers;
        answers.Answer(win::IDOK); // the summary of the load's warnings
        const bool loaded = scene.handler.LoadSelectedFiles();
        RemoveDataHandlerStep(DataHandlerStep::InitializeObjects, objects);
        // In the last case the step is already out; removing it a second time has to be harmless.
        RemoveDataHandlerStep(DataHandlerStep::InitializeReferences, ahead);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(runs, c.registered ? 1 : 0);
        if (c.registered) {
            EXPECT_EQ(ranOn != std::this_thread::get_id(), c.besideTheLoader);
        }
        const std::string log = ReadWarnings();
        const std::size_t object = log.find("Object 'lost' refers to 'nothing'");
        const std::size_t step = log.find("objects step");
        const std::size_t begun = log.find("ahead step");
        ASSERT_NE(object, std::string::npos);
        ASSERT_NE(step, std::string::npos);
        EXPECT_LT(object, step);
        if (c.registered) {
            ASSERT_NE(begun, std::string::npos);
            EXPECT_LT(step, begun);
        } else {
            EXPECT_EQ(begun, std::string::npos);
        }
        // The unresolved "nothing", the objects step and the step begun ahead each give one
        // warning; without the last, two remain.
        EXPECT_EQ(scene.handler.GetLoadWarningCount(), c.registered ? 3u : 2u);
    }
}

TEST(DataHandlerLoad, LoadingLeavesTheDocumentUnmodified) {
    LoadScene scene;
    WriteThreeFiles();
    scene.Rescan();
    scene.Select("B.qvp", true);
    // Set beforehand so that the check below sees the load clear the flag, not merely leave it
    // unset.
    SetModified(true);
    ASSERT_TRUE(scene.handler.LoadSelectedFiles());
    EXPECT_FALSE(IsDocumentModified());
}

TEST(DataHandlerLoad, APluginOnChangedMastersLoadsAnywayWithOneGeneralReport) {
    LoadScene scene;
    WriteDataFile("Base.qvm", true, {}, {Object("STAT", "rock")}, 300);
    WriteDataFile("Mine.qvp", false, {"Base.qvm"}, {Object("STAT", "tree")}, 100);
    // The master is written again with one more record after the plug-in was made, so it no longer
    // matches what the plug-in was built on.
    WriteDataFile("Base.qvm", true, {}, {Object("STAT", "rock"), Object("STAT", "more")}, 300);
    scene.Rescan();
    scene.Select("Mine.qvp", true);
    // The setting's text comes from a data file: it is never a format.
    DataHandlerServices services;
    services.gameSettingText = [](const char* name) -> const char* {
        // Only "%s" and "%%" are to be replaced, giving "Mine.qvp changed %n %x 100%". Handed to
        // printf as a format, "%n" would make it write through an argument that was not passed.
        return std::string(name) == "sMastPlugMismatchMsg" ? "%s changed %n %x 100%%" : "General mismatch";
    };
    SetDataHandlerServices(services);
    test::ModalAnswers answers;
    answers.Answer(win::IDYES); // the general report; each file's went to the log
    const bool loaded = scene.handler.LoadSelectedFiles();
    SetDataHandlerServices({});
    ASSERT_TRUE(loaded);
    EXPECT_NE(scene.handler.FindObject("tree"), nullptr);
    EXPECT_NE(ReadWarnings().find("Mine.qvp changed %n %x 100%"), std::string::npos);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_NE(answers.asked()[0].text.find("General mismatch"), std::string::npos);
}

TEST(DataHandlerLoad, MoreFilesThanTheLoadOrderHoldsLoadNothingAndTheEditorGoesOn) {
    LoadScene scene;
    // The plug-ins have no masters, so their number alone can make the load fail.
    for (int i = 0; i < 256; ++i) WriteDataFile("P" + std::to_string(i) + ".qvp", false, {}, {}, i);
    scene.Rescan();
    for (std::uint32_t i = 0; i < scene.handler.GetFileCount(); ++i) scene.handler.GetFile(i)->SetSelected(true);
    scene.Select("P7.qvp", true);
    QuietReports reports;
    EXPECT_FALSE(scene.handler.LoadSelectedFiles());
    EXPECT_NE(ReadWarnings().find("Too many selected files to compile!"), std::string::npos);
    // The refusal comes without a partial load: no file counts as loaded, and the loading state is
    // ended.
    EXPECT_EQ(scene.handler.GetLoadedFileCount(), 0u);
    EXPECT_FALSE(scene.handler.IsLoading());
    // The user may deselect some and try again: the choice stays as made.
    EXPECT_TRUE(scene.handler.FindFile("P7.qvp")->IsActive());
    EXPECT_TRUE(scene.handler.FindFile("P7.qvp")->IsSelected());
    EXPECT_EQ(scene.handler.GetActiveFile(), nullptr);
}

TEST(DataHandlerLoad, AMasterLoadsAfterTheMasterItDependsOn) {
    LoadScene scene;
    WriteDataFile("B.qvm", true, {}, {Object("STAT", "rock", "from B")}, 100);
    WriteDataFile("A.qvm", true, {"B.qvm"}, {Object("STAT", "rock", "from A")}, 400); // the older one
    WriteDataFile("P.qvp", false, {"A.qvm"}, {}, 50);
    scene.Rescan();
    // Selecting the plug-in is enough: A.qvm is its master and B.qvm is the master of A.qvm, so
    // both are pulled in.
    scene.Select("P.qvp", true);
    ASSERT_TRUE(scene.handler.LoadSelectedFiles());
    ASSERT_EQ(scene.handler.GetLoadedFileCount(), 3u);
    EXPECT_STREQ(scene.handler.GetLoadedFile(0)->GetName(), "B.qvm");
    EXPECT_STREQ(scene.handler.GetLoadedFile(1)->GetName(), "A.qvm");
    // Age alone would load A.qvm first and let B's rock win. Since A depends on B, A must be read
    // later, and its version stays.
    EXPECT_EQ(Find(scene.handler, "rock")->data, "from A");
}

// The objects' look-ups of sounds on the load threads go on while the store's
// thread holds the sound lock for them; any other look-up still waits for the
// lock, so that nobody reads the sound lists while their holder may change them.
TEST(DataHandlerLoad, SoundLookupsWaitForTheSoundLockUnlessItIsHeldForTheirWork) {
    TestKinds kinds;
    DataHandler handler;
    DataHandler other;
    auto* bell = new TestObject();
    bell->SetTag(Tag4("SOUN"));
    bell->SetID("bell");
    handler.GetRecordList(DataHandler::Sounds)->Append(bell);
    using namespace std::chrono_literals;
    const auto lookUp = [&](const DataHandler* heldFor) {
        return std::async(std::launch::async, [&handler, heldFor] {
            // Made inside the task because the mark belongs to the thread that constructs it; made
            // outside, it would mark the test's own thread.
            const DataHandler::SoundLockHeldForThisThread held(heldFor);
            return handler.GetSound("BELL");
        });
    };

    // Taken before the look-ups start, so that each of them meets a lock that is already held.
    std::unique_lock lock(handler.GetSoundLock());
    std::future<VRK3Form*> inHeldWork = lookUp(&handler);
    std::future<VRK3Form*> outside = lookUp(nullptr);
    // Being marked for some store is not enough: the mark must name the store whose lock is held,
    // so this look-up waits as well.
    std::future<VRK3Form*> forAnotherStore = lookUp(&other);
    // The 10 seconds are an upper bound and end as soon as the answer arrives. The 50 milliseconds
    // below pass in full when all is well, since those look-ups must still be waiting; by then the
    // third has had its time too, so it is checked without further delay.
    const bool answeredWhileHeld = inHeldWork.wait_for(10s) == std::future_status::ready;
    const bool othersWaited = outside.wait_for(50ms) == std::future_status::timeout &&
                              forAnotherStore.wait_for(0ms) == std::future_status::timeout;
    // A future from std::async waits in its destructor for its task. The futures are destroyed
    // before the lock, so leaving the test with the lock held would block for good.
    lock.unlock(); // whatever went wrong, every look-up ends now
    EXPECT_TRUE(answeredWhileHeld);
    EXPECT_TRUE(othersWaited);
    EXPECT_EQ(inHeldWork.get(), bell);
    EXPECT_EQ(outside.get(), bell);
    EXPECT_EQ(forAnotherStore.get(), bell);
}

} // namespace
