/*
 * Takes start script records through loading, resolving, deletion by a plug-in and saving, mostly
 * by comparing the saved bytes with those written by hand. Each record holds an ID and the name of
 * a script, which resolving turns into a link to a loaded SCPT record. A small script class stands
 * in for that kind and has to be registered before a file is loaded, which the fixture sees to.
 * First then gives access to the record under test, as each file holds only one.
 */
#include "world/VRK3StartScript.h"

#include "WorldTestSupport.h"
#include "objects/RecordData.h"
#include "records/LinkList.h"
#include "records/RecordKinds.h"
#include "world/WorldSubrecords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace world_test;

// A script record as the store keeps one, reduced to its ID.
class TestScript : public VRK3Form {
public:
    TestScript() { SetTag(MakeTag("SCPT")); }
    bool Load(VRK3File* file) override {
        id_ = WorldSubrecords::ReadText(file, 32);
        return true;
    }
    // Header, then SCHD, then CloseForm: this gives the same bytes as the hand-written SCPT
    // records, which the round trip compares along with the start script.
    bool Save(VRK3File* file) override {
        WriteHeader(file);
        RecordData::WriteText(file, MakeTag("SCHD"), id_.c_str());
        file->CloseForm();
        return true;
    }
    const char* GetID() override { return id_.c_str(); }

private:
    std::string id_;
};

class StartScriptTest : public WorldTest {
protected:
    StartScriptTest() {
        // Done in the constructor so that SCPT is known before any Load; otherwise no start script
        // could find its script. The destructor takes it out again, leaving the kinds as they were
        // for other tests. The cast gives the lambda the base pointer as its return type.
        RegisterRecordKind({MakeTag("SCPT"), [] { return static_cast<VRK3Form*>(new TestScript()); }});
    }
    ~StartScriptTest() override { UnregisterRecordKind(MakeTag("SCPT")); }

    // ID and script name are written without a closing zero, unlike the texts passed through Z, so
    // the reader must go by the subrecord's length. An empty script leaves NAME out, and a deleted
    // record needs both the DELE subrecord and flag 0x20.
    static std::string StartScript(const std::string& id, const std::string& script, bool deleted = false) {
        std::string subs = deleted ? Subrecord("DELE", U32(1)) : "";
        subs += Subrecord("DATA", id);
        if (!script.empty()) subs += Subrecord("NAME", script);
        return Record("SSCR", subs, deleted ? 0x20 : 0);
    }
    // Null when the list is empty, so a failed load can be told from a wrong record.
    VRK3StartScript* First() {
        LinkListNode* node = handler_.GetRecordList(DataHandler::StartScripts)->Head();
        return node ? node->As<VRK3StartScript>() : nullptr;
    }
};

TEST_F(StartScriptTest, AStartScriptRoundTripsAndNamesItsScript) {
    const std::string records =
        Record("SCPT", Subrecord("SCHD", Z("mainQuest"))) + StartScript("8271512", "mainQuest");
    Write("P.qvp", Header(false) + records);
    ASSERT_TRUE(Load({}, "P.qvp"));
    VRK3StartScript* start = First();
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->IsResolved());
    ASSERT_NE(start->GetScript(), nullptr);
    EXPECT_STREQ(start->GetScriptID(), "mainQuest");
    EXPECT_STREQ(start->GetID(), "8271512");
    EXPECT_EQ(AfterHeader(Save("P.qvp")), records);
}

// A script that is not loaded leaves the start script in the list without a
// script; it is then written without NAME.
TEST_F(StartScriptTest, AStartScriptOfAMissingScriptStaysWithoutItsScript) {
    Write("P.qvp", Header(false) + StartScript("1", "lostScript"));
    ASSERT_TRUE(Load({}, "P.qvp"));
    ASSERT_EQ(handler_.GetRecordList(DataHandler::StartScripts)->Count(), 1u);
    EXPECT_EQ(First()->GetScript(), nullptr);
    // The ID is taken from the linked script, so without a link it is empty and the name read from
    // the file is not given out.
    EXPECT_STREQ(First()->GetScriptID(), "");
    EXPECT_EQ(SubrecordsOf(Save("P.qvp"), "SSCR"), (std::vector<std::string>{"DATA"}));
}

TEST_F(StartScriptTest, AnUnresolvedStartScriptIsNotWritten) {
    VRK3StartScript start;
    start.SetID("7");
    Write("In.qvp", Header(false) + StartScript("7", "unread"));
    VRK3File file("Data Files\\", "In.qvp");
    ASSERT_TRUE(file.Open(0));
    ASSERT_TRUE(file.NextForm(false));
    // Loaded directly from the file and not through the store, so nothing resolves it. The
    // script's name is still held as text, which GetScriptName returns.
    ASSERT_TRUE(start.Load(&file));
    EXPECT_FALSE(start.IsResolved());
    EXPECT_EQ(start.GetScriptName(), "unread");
    VRK3File out("Data Files\\", "Out.qvp", 1);
    ASSERT_TRUE(out.CreateVRK("Data Files\\", "Out.qvp", 1));
    // Refusing to write keeps a record whose link was never looked up from being saved without its
    // script.
    EXPECT_FALSE(start.Save(&out));
    out.Close();
}

// A plug-in deletes a master's start script: it is written with DELE first.
TEST_F(StartScriptTest, ADeletedMastersStartScriptIsWrittenAsDeleted) {
    Write("M.qvm", Header(true) + Record("SCPT", Subrecord("SCHD", Z("intro"))) + StartScript("55", "intro"),
          20);
    Write("P.qvp", Header(false, {{"M.qvm", SizeOf("M.qvm")}}), 10);
    ASSERT_TRUE(Load({"M.qvm"}, "P.qvp"));
    First()->SetDeleted(true);
    // The record came from the master, so it has to be marked as modified to be written to the
    // plug-in.
    First()->SetModified(true);
    const std::string bytes = Save("P.qvp");
    // Only the start script is expected: the master's script was not changed and is not written
    // again.
    EXPECT_EQ(AfterHeader(bytes), StartScript("55", "intro", true));
    // Read back on top of the master, the master's start script is deleted.
    ASSERT_TRUE(Load({"M.qvm"}, "P.qvp"));
    // The plug-in's record has the same ID as the master's, so it updates that one instead of
    // adding a second to the list.
    ASSERT_EQ(handler_.GetRecordList(DataHandler::StartScripts)->Count(), 1u);
    EXPECT_TRUE(First()->IsDeleted());
    EXPECT_STREQ(First()->GetScriptID(), "intro");
}

TEST_F(StartScriptTest, IDsOfThirtyTwoBytesAreKeptWholeAndEnded) {
    const std::string id(32, '9');
    // 34 characters are too many: the ID is cut to 31. Exactly 32, as below, are kept whole, so
    // the ID needs room for a closing zero after the 32nd.
    Write("P.qvp", Header(false) + StartScript(id + "77", ""));
    ASSERT_TRUE(Load({}, "P.qvp"));
    EXPECT_EQ(std::string(First()->GetID()), std::string(31, '9'));
    Write("P.qvp", Header(false) + StartScript(id, ""));
    ASSERT_TRUE(Load({}, "P.qvp"));
    EXPECT_EQ(std::string(First()->GetID()), id);
}

} // namespace
