/*
 * Checks activators: their ACTI record bytes, the link to a script, copying, the edit dialog, and
 * export to and import from text. A script is at first only an ID read from the record; Resolve
 * looks it up in a DataHandler and replaces it with a pointer, or drops it with a report. The
 * tests on single objects compare saved bytes or fields, while the ActivatorStore tests share a
 * store with two activators that the export and import functions work on.
 */
#include "objects/VRK3ObjectACTI.h"

#include "ObjectTestSupport.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"

#include <memory>

namespace {

using namespace object_test;

// The smallest record that can be found as a script: it has an ID and the tag SCPT, and nothing
// else of a script.
class FakeScript : public VRK3Form {
public:
    explicit FakeScript(const char* id) : id_(id) { SetTag(MakeTag("SCPT")); }
    const char* GetID() override { return id_.c_str(); }

private:
    std::string id_;
};

std::string Activator(const std::string& subrecords, uint32_t flags = 0) {
    return Record("ACTI", subrecords, flags);
}

// Name and model are written even when empty, each as one zero byte, while a missing script leaves
// out its subrecord altogether.
TEST(VRK3ObjectACTI, SavesAnEmptyNameAsOneZeroByteAndNoScript) {
    GameFolder game;
    VRK3ObjectACTI lever;
    lever.SetID("lever");
    EXPECT_EQ(SaveRecord(lever),
              Activator(Subrecord("NAME", Text("lever")) + Subrecord("MODL", std::string(1, '\0')) +
                        Subrecord("FNAM", std::string(1, '\0'))));
}

TEST(VRK3ObjectACTI, ReadsAndWritesItsSubrecordsInOrder) {
    GameFolder game;
    const std::string record =
        Activator(Subrecord("NAME", Text("lever")) + Subrecord("MODL", Text("l.nif")) +
                      Subrecord("FNAM", Text("Lever")) + Subrecord("SCRI", Text("leverScript")),
                  0x400);
    VRK3ObjectACTI lever;
    ASSERT_TRUE(LoadRecord(lever, record));
    // Loading does not look the script up, so the object is unresolved and holds just the ID.
    // Saving in this state must still write that ID, or the script would be lost.
    EXPECT_FALSE(lever.IsResolved());
    EXPECT_STREQ(lever.GetName(), "Lever");
    EXPECT_STREQ(lever.GetScriptID(), "leverScript");
    EXPECT_EQ(SaveRecord(lever), record);
}

TEST(VRK3ObjectACTI, AScriptSubrecordOfLengthZeroLeavesTheScript) {
    GameFolder game;
    VRK3ObjectACTI lever;
    ASSERT_TRUE(LoadRecord(lever, Activator(Subrecord("NAME", Text("l")) + Subrecord("SCRI", Text("s")) +
                                            Subrecord("SCRI", ""))));
    EXPECT_STREQ(lever.GetScriptID(), "s");
}

// An ID has room for 31 characters and a closing zero. 40 letters are cut to 31 with one report. A
// field of exactly 32 bytes without a zero also ends at 31, so reading can't run past it.
TEST(VRK3ObjectACTI, KeepsThirtyOneCharactersOfALongIDAndWarns) {
    GameFolder game;
    QuietReports reports;
    VRK3ObjectACTI lever;
    ASSERT_TRUE(LoadRecord(lever, Activator(Subrecord("NAME", Text(std::string(40, 'a').c_str())))));
    EXPECT_EQ(std::string(lever.GetID()), std::string(31, 'a'));
    EXPECT_EQ(reports.Count(), 1);
    VRK3ObjectACTI exact;
    ASSERT_TRUE(LoadRecord(exact, Activator(Subrecord("NAME", std::string(32, 'b')))));
    EXPECT_EQ(std::string(exact.GetID()), std::string(31, 'b')); // no zero byte: still ends at 31
}

TEST(VRK3ObjectACTI, ResolvesItsScriptAndDropsAMissingOneWithOneWarning) {
    GameFolder game;
    QuietReports reports;
    DataHandler handler;
    auto* script = new FakeScript("LeverScript");
    handler.GetRecordList(DataHandler::Scripts)->Append(script);
    VRK3ObjectACTI found;
    found.SetID("a");
    // The spelling differs from the script's own. After resolving, GetScriptID gives the spelling
    // of the script record.
    found.SetScriptID("leverscript");
    found.Resolve(&handler);
    EXPECT_TRUE(found.IsResolved());
    EXPECT_EQ(found.GetScriptRecord(), script);
    EXPECT_STREQ(found.GetScriptID(), "LeverScript");
    VRK3ObjectACTI missing;
    missing.SetID("b");
    missing.SetScriptID("nothing");
    missing.Resolve(&handler);
    EXPECT_EQ(reports.Count(), 1);
    // An object whose script was not found counts as resolved too. Its ID is gone by then, so the
    // saved record has no SCRI.
    EXPECT_TRUE(missing.IsResolved());
    EXPECT_EQ(missing.GetScriptRecord(), nullptr);
    EXPECT_EQ(SaveRecord(missing),
              Activator(Subrecord("NAME", Text("b")) + Subrecord("MODL", std::string(1, '\0')) +
                        Subrecord("FNAM", std::string(1, '\0'))));
    handler.ClearData();
}

// The script is copied as an ID that has not been looked up, which leaves the copy unresolved; it
// needs its own call to Resolve.
TEST(VRK3ObjectACTI, CopiesBlockedButNeverPersistent) {
    VRK3ObjectACTI from;
    from.SetID("from");
    from.SetName("Name");
    from.SetModel("m.nif");
    from.SetScriptID("s");
    from.SetBlocked(true);
    from.SetPersistent(true);
    VRK3ObjectACTI to;
    to.CopyFrom(&from, false);
    EXPECT_STREQ(to.GetName(), "Name");
    EXPECT_STREQ(to.GetModel(), "m.nif");
    EXPECT_STREQ(to.GetScriptID(), "s");
    EXPECT_FALSE(to.IsResolved());
    EXPECT_TRUE(to.IsBlocked());
    EXPECT_FALSE(to.IsPersistent());
}

// The blocked box stays usable, since otherwise a blocked record could not be unblocked from its
// own dialog.
TEST(VRK3ObjectACTI, ABlockedRecordLocksItsDialogButBlockedOKAndCancel) {
    FakeDialog dialog;
    VRK3ObjectACTI lever;
    lever.SetID("lever");
    lever.SetBlocked(true);
    lever.FillDialog(nullptr);
    EXPECT_FALSE(dialog.IsEnabled(DialogControl::Name));
    EXPECT_TRUE(dialog.IsEnabled(DialogControl::Blocked));
    EXPECT_TRUE(dialog.IsEnabled(DialogControl::OK));
    EXPECT_TRUE(dialog.IsEnabled(DialogControl::Cancel));
    EXPECT_TRUE(dialog.checks[DialogControl::Blocked]);
}

TEST(VRK3ObjectACTI, AScriptTextThatNamesNoScriptClearsTheScript) {
    FakeDialog dialog;
    // This store has no scripts, so whatever script name is typed into the dialog is unknown.
    DataHandler handler;
    VRK3ObjectACTI lever;
    lever.SetID("lever");
    lever.SetScriptID("old");
    lever.FillDialog(nullptr);
    EXPECT_EQ(dialog.texts[DialogControl::Script], "old");
    dialog.texts[DialogControl::Script] = "noSuchScript";
    dialog.texts[DialogControl::Name] = "The Lever";
    lever.ReadDialog(nullptr);
    EXPECT_STREQ(lever.GetScriptID(), "");
    EXPECT_STREQ(lever.GetName(), "The Lever");
    EXPECT_TRUE(lever.IsModified());
}

// The store with activators for the export and import tests.
class ActivatorStore : public ::testing::Test {
protected:
    // The two names are the awkward cases for a text file: one contains a tab, the other is empty.
    void SetUp() override {
        lever_ = Add("lever", "Lever\tOne");
        door_ = Add("doorway", "");
    }
    void TearDown() override { handler_.ClearData(); }
    // Uses EXPECT_TRUE because ASSERT_TRUE works only in functions that return nothing. The
    // modified mark is cleared after adding, so that the export of modified records sees only what
    // a test marks itself.
    VRK3ObjectACTI* Add(const char* id, const char* name) {
        auto* object = new VRK3ObjectACTI();
        object->SetID(id);
        object->SetName(name);
        EXPECT_TRUE(handler_.AddNewObject(object));
        object->SetModified(false);
        return object;
    }

    // The store is declared after the game folder and is therefore destroyed before it. The two
    // pointers are borrowed from the store and are not deleted here.
    GameFolder game_;
    DataHandler handler_;
    VRK3ObjectACTI* lever_ = nullptr;
    VRK3ObjectACTI* door_ = nullptr;
};

TEST_F(ActivatorStore, ExportsEveryActivatorOrOnlyTheModifiedOnes) {
    ExportActivatorData("acts.txt", false);
    EXPECT_EQ(ReadFileBytes("acts.txt"),
              "\"ACTI\"\t\"lever\"\t\"Lever[TAB]One\"\t\r\n\"ACTI\"\t\"doorway\"\t\t\r\n");
    // With true as second argument only marked records are exported, so the lever, still unmarked,
    // is left out.
    door_->SetModified(true);
    ExportActivatorData("acts.txt", true);
    EXPECT_EQ(ReadFileBytes("acts.txt"), "\"ACTI\"\t\"doorway\"\t\t\r\n");
}

// The text [TAB] must turn back into a real tab. The empty name column is also a value: it clears
// "changed too" and is not skipped.
TEST_F(ActivatorStore, AnExportReimportsToTheSameRecords) {
    ExportActivatorData("acts.txt", false);
    lever_->SetName("changed");
    door_->SetName("changed too");
    ImportActivatorData("acts.txt");
    EXPECT_STREQ(lever_->GetName(), "Lever\tOne");
    EXPECT_STREQ(door_->GetName(), "");
    EXPECT_TRUE(lever_->IsModified());
}

TEST_F(ActivatorStore, ImportReportsEachBadLineAndGoesOn) {
    QuietReports reports;
    auto* wall = new VRK3ObjectACTI();
    // The object gets another tag before it is added, so the store holds a record of that ID which
    // is not an activator.
    wall->SetTag(MakeTag("STAT"));
    wall->SetID("wall");
    ASSERT_TRUE(handler_.AddNewObject(wall));
    // Five lines are refused, each with a report: the wrong tag, no ID, an unknown ID, an ID of
    // another type, and the empty line. The sixth report is for the lever's name, cut from 32 to
    // 31 letters; its tag is accepted without quotes. The doorway's 31 letters just fit and cause
    // none.
    WriteFileBytes("in.txt", "\"DOOR\"\t\"lever\"\t\"x\"\t\r\n"
                             "\"ACTI\"\r\n"
                             "\"ACTI\"\t\"nobody\"\t\"x\"\t\r\n"
                             "\"ACTI\"\t\"wall\"\t\"x\"\t\r\n"
                             "\r\n"
                             "ACTI\t\"lever\"\t\"" +
                                 std::string(32, 'n') +
                                 "\"\t\r\n"
                                 "\"ACTI\"\t\"doorway\"\t\"" +
                                 std::string(31, 'd') + "\"\t\r\n");
    ImportActivatorData("in.txt");
    EXPECT_EQ(reports.Count(), 6);
    EXPECT_EQ(std::string(lever_->GetName()), std::string(31, 'n'));
    EXPECT_EQ(std::string(door_->GetName()), std::string(31, 'd'));
    EXPECT_STREQ(wall->GetName(), "");
}

} // namespace
