/*
 * Loads one data file into the store, then holds a second file with deliberately altered responses
 * against it through CompareDialogue. Results come back by two roads: the counts through the out
 * parameters, and the differences as lines in Warnings.txt, which the fixture reads back as text.
 * The load has to come first, since the loaded store is the other side of the comparison.
 */
#include "records/VRK3File.h"
#include "scripting/DialogueCompare.h"
#include "scripting/DialogueTopics.h"
#include "scripting/ScriptKinds.h"
#include "scripting/VRK3Dialogue.h"
#include "tests/scripting/DialogueTestSupport.h"

#include <string>

namespace {

using namespace dialogue_test;

// The search restarts one character after the last hit, so overlapping hits count too: "aa" is
// found twice in "aaa". The number is returned as text, ready to compare with a string literal.
std::string Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return std::to_string(n);
}

class DialogueCompare : public GameDataStore {
protected:
    DialogueCompare() { RegisterScriptKinds(); }
    std::string Warnings() const { return ReadFileBytes("Warnings.txt"); }
    QuietReports quiet_;
};

TEST_F(DialogueCompare, CountsMatchesAndDifferencesAndLogsEachDifference) {
    const std::string faction = Record("FACT", Subrecord("NAME", Text("Guild")));
    const std::string other = Record("FACT", Subrecord("NAME", Text("Temple")));
    WriteDataFile("Loaded.qvm",
                  faction + other + Topic("talk", 0) + Info("a", "", "b", Subrecord("NAME", "Plain")) +
                      Info("b", "a", "", Subrecord("FNAM", Text("Temple")) + Subrecord("NAME", "Templar")) +
                      Topic("chat", 0) + Info("c", "", "", Subrecord("NAME", "Chatty")),
                  true);
    ASSERT_TRUE(LoadDataFiles(Store(), {"Loaded.qvm"}, ""));
    // The stored copy: a unchanged, b naming another faction (only presence
    // counts), c with a faction the loaded one lacks and a lost condition,
    // and a response nobody holds.
    WriteDataFile("Stored.qvm",
                  faction + other + Topic("talk", 0) + Info("a", "", "b", Subrecord("NAME", "Plain")) +
                      Info("b", "a", "", Subrecord("FNAM", Text("Guild")) + Subrecord("NAME", "Templar")) +
                      Info("c", "", "", Subrecord("FNAM", Text("Guild")) + Subrecord("NAME", "Was chatty")) +
                      Info("zz", "", "", Subrecord("NAME", "Lost line")) + Topic("chat", 0) +
                      Info("c", "", "", Subrecord("NAME", "Chatty") + Subrecord("SCVR", "11050") +
                                            Subrecord("INTV", Int(4))),
                  true);
    VRK3File file("Data Files\\", "Stored.qvm");
    // Both start at -1, which no count can be, so the numbers expected below must have been
    // written by the call.
    int different = -1, compared = -1;
    ASSERT_TRUE(CompareDialogue(&file, &different, &compared));
    // Five stored responses are compared: a, b, c and zz under "talk" and c under "chat". The
    // three that differ are both copies of c and the unknown zz.
    EXPECT_EQ(compared, 5);
    EXPECT_EQ(different, 3);
    const std::string log = Warnings();
    // c is found in "chat" although its DIAL is "talk": the first search goes
    // through all topics.
    EXPECT_NE(log.find("c- talk: Was chatty ---> chat: Chatty"), std::string::npos) << log;
    EXPECT_NE(log.find("\tTopic 'talk' : ID zz : 'Lost line' not found"), std::string::npos) << log;
    // The texts agree here. What differs is the condition in slot 1 that the loaded response
    // lacks, so equal texts do not keep a line out of the log.
    EXPECT_NE(log.find("c- chat: Chatty ---> chat: Chatty"), std::string::npos) << log;
    // Templar is the text of b, so its absence shows that b was not logged.
    EXPECT_EQ(Count(log, "Templar"), "0") << log;
}

TEST_F(DialogueCompare, AFileThatDoesNotOpenIsReported) {
    int different = -1, compared = -1;
    VRK3File missing("Data Files\\", "Missing.qvm");
    EXPECT_FALSE(CompareDialogue(&missing, &different, &compared));
    // The counts are set to zero even when the comparison fails, so a caller may show them either
    // way.
    EXPECT_EQ(different, 0);
    EXPECT_EQ(compared, 0);
    EXPECT_NE(Warnings().find("Dialogue check could not open the file 'Missing.qvm'."), std::string::npos);
    EXPECT_FALSE(CompareDialogue(nullptr, &different, &compared));
}

} // namespace
