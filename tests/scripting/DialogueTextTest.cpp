/*
 * Drives the export and import of dialogue text through files and checks the topics, the written
 * lines and Warnings.txt. The fixture gives each test a store with one race and one topic. Tests
 * fill responses and export them, or write tab-separated lines and import them, then read back
 * fields, list order or the log. A response must be filled before its export, and a file written
 * before its import.
 */
#include "objects/VRK3Race.h"
#include "records/Warnings.h"
#include "scripting/DialogueText.h"
#include "scripting/DialogueTopics.h"
#include "scripting/ScriptKinds.h"
#include "scripting/VRK3Dialogue.h"
#include "scripting/VRK3TopicInfo.h"
#include "tests/objects/ObjectTestSupport.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace object_test;

// An empty piece counts when a separator ends it, but an empty tail is dropped: "a", tab, tab
// gives "a" and "". A line that closes each field with a tab therefore yields exactly its number
// of fields.
std::vector<std::string> Split(const std::string& text, const std::string& by) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t next; (next = text.find(by, at)) != std::string::npos; at = next + by.size())
        out.push_back(text.substr(at, next - at));
    if (at < text.size()) out.push_back(text.substr(at));
    return out;
}

// A whole line of 43 fields from the ones given (the rest empty).
std::string Line(std::vector<std::pair<int, std::string>> fields) {
    // Indices must stay below 43, since they are used unchecked.
    std::vector<std::string> all(43);
    for (auto& [at, text] : fields) all[at] = text;
    std::string out;
    for (const std::string& field : all) out += field + "\t";
    return out + "\r\n";
}

class DialogueTextFile : public GameDataStore {
protected:
    // The race goes into the store so that an import can turn the text Orc back into this same
    // pointer.
    DialogueTextFile() {
        RegisterScriptKinds();
        CreateMissingFixedTopics();
        race = new VRK3Race();
        race->SetID("Orc");
        Store().GetRecordList(DataHandler::Races)->Append(race);
        talk = new VRK3Dialogue(DialogueTopic);
        talk->SetID("rumours");
        Store().AddDialogue(talk);
    }
    VRK3Dialogue* Find(const char* id) { return dynamic_cast<VRK3Dialogue*>(Store().FindDialogue(id)); }
    std::string Warnings() const { return ReadFileBytes("Warnings.txt"); }
    std::string Order(VRK3Dialogue* topic) {
        std::string out;
        for (LinkListNode* node = topic->Infos().Head(); node; node = node->next)
            out += std::string(out.empty() ? "" : " ") + node->As<VRK3TopicInfo>()->GetText();
        return out;
    }

    QuietReports quiet_;
    VRK3Race* race = nullptr;
    VRK3Dialogue* talk = nullptr;
};

TEST_F(DialogueTextFile, ARoundTripKeepsFiltersEscapesAndConditions) {
    VRK3TopicInfo* info = talk->NewInfo(-1);
    info->SetText("Two lines\r\nand\ta tab \"quoted\"");
    info->SetResultText("set x to 1");
    info->Data().rank = 0;
    info->Data().gender = -1;
    info->Data().pcRank = -1;
    info->Data().disposition = 40;
    info->race = race;
    info->faction = NoFactionFilter;
    // Slot 1 is filled while slot 0 stays empty, to show that slots keep their place. A condition
    // takes four fields from field 18 on, so slot 1 starts at 18 + 4 = 22.
    info->EditCondition(1).kind = ConditionNotRace;
    info->EditCondition(1).record = race;
    info->EditCondition(1).comparison = 3;
    info->EditCondition(1).value = 1.0f;
    const std::string id = info->GetID();
    ExportDialogue("out.txt", false);

    const std::string text = ReadFileBytes("out.txt");
    // The break inside the response text is written as [CRLF], so cutting at real line ends still
    // gives one line.
    const std::vector<std::string> lines = Split(text, "\r\n");
    ASSERT_EQ(lines.size(), 1u); // the fixed topics hold no responses
    const std::vector<std::string> fields = Split(lines[0], "\t");
    ASSERT_EQ(fields.size(), 43u);
    EXPECT_EQ(fields[1], "\"" + id + "\"");
    EXPECT_EQ(fields[3], "\"Topic\"");
    EXPECT_EQ(fields[5], "\"Two lines[CRLF]and[TAB]a tab \"\"quoted\"\"\"");
    EXPECT_EQ(fields[7], "40");
    EXPECT_EQ(fields[8], "");   // rank 0
    EXPECT_EQ(fields[9], "");   // no sex
    EXPECT_EQ(fields[10], "-1"); // PC rank none
    EXPECT_EQ(fields[12], "\"Orc\"");
    EXPECT_EQ(fields[14], "-NO FACTION-");
    EXPECT_EQ(fields[18], "");
    EXPECT_EQ(fields[22], "Not Race");
    EXPECT_EQ(fields[23], "Orc");
    EXPECT_EQ(fields[24], ">=");
    EXPECT_EQ(fields[25], "1.00");
    EXPECT_EQ(fields[42], "");

    // Into a topic that does not exist yet: a new response with the same data.
    WriteFileBytes("in.txt", std::string(text).replace(text.find("rumours"), 7, "gossip"));
    ImportDialogue("in.txt");
    VRK3Dialogue* gossip = Find("gossip");
    ASSERT_NE(gossip, nullptr);
    ASSERT_EQ(gossip->Infos().Count(), 1u);
    auto* copy = gossip->Infos().Head()->As<VRK3TopicInfo>();
    EXPECT_STREQ(copy->GetText(), "Two lines\r\nand\ta tab \"quoted\"");
    EXPECT_STREQ(copy->GetResultText(), "set x to 1");
    // Fields 8 and 9 were both empty in the file, yet they read back as 0 and -1: an empty field
    // has its own meaning for each filter.
    EXPECT_EQ(copy->Data().rank, 0);
    EXPECT_EQ(copy->Data().gender, -1);
    EXPECT_EQ(copy->Data().pcRank, -1);
    EXPECT_EQ(copy->Data().disposition, 40);
    EXPECT_EQ(copy->race, race);
    EXPECT_EQ(copy->faction, NoFactionFilter);
    EXPECT_EQ(copy->Condition(1).kind, ConditionNotRace);
    EXPECT_EQ(copy->Condition(1).record, race);
    EXPECT_EQ(copy->Condition(1).comparison, 3);
    EXPECT_FLOAT_EQ(copy->Condition(1).value, 1.0f);
    EXPECT_TRUE(copy->IsModified());
    EXPECT_TRUE(gossip->IsModified());
}

TEST_F(DialogueTextFile, AFailedExportChangesNothingAndChangedOnlyExportsDoNotPileUp) {
    VRK3TopicInfo* info = talk->NewInfo(-1);
    info->SetText("Ask about @rumours#.");
    info->SetPreviousID("stale");
    // The folder is missing, so this export fails. It must leave the @ and # marks and the stale
    // link alone, both of which the successful export below removes.
    ExportDialogue("no such folder/out.txt", false);
    EXPECT_STREQ(info->GetText(), "Ask about @rumours#.");
    EXPECT_STREQ(info->GetPreviousID(), "stale");
    EXPECT_NE(Warnings().find("no such folder/out.txt"), std::string::npos);

    // The flags are set by hand so that one of the two responses counts as changed. The second run
    // must replace the file, not add to it.
    info->SetModified(true);
    talk->NewInfo(-1)->SetModified(false);
    ExportDialogue("new.txt", true);
    ExportDialogue("new.txt", true);
    EXPECT_EQ(Split(ReadFileBytes("new.txt"), "\r\n").size(), 1u);
    EXPECT_STREQ(info->GetText(), "Ask about rumours.");
    EXPECT_STREQ(info->GetPreviousID(), "");
}

TEST_F(DialogueTextFile, AnExistingResponseTakesOnlyTextResultAndNeighbours) {
    VRK3TopicInfo* info = talk->NewInfo(-1);
    info->SetText("Old");
    info->race = race;
    info->Data().disposition = 5;
    const std::string id = info->GetID();
    // The id matches info, so this line updates it. Disposition 90 and the empty race are there to
    // be ignored: 5 and the Orc race must survive.
    WriteFileBytes("in.txt", Line({{1, id}, {3, "Topic"}, {4, "rumours"}, {5, "\"New\""}, {6, ""}, {7, "90"},
                                   {0, "p"}, {2, "n"}, {12, ""}}));
    info->SetResultText("keep?");
    ImportDialogue("in.txt");
    EXPECT_STREQ(info->GetText(), "New");
    EXPECT_STREQ(info->GetResultText(), ""); // an empty result field removes it
    EXPECT_STREQ(info->GetPreviousID(), "p");
    EXPECT_STREQ(info->GetNextID(), "n");
    EXPECT_EQ(info->race, race);
    EXPECT_EQ(info->Data().disposition, 5);
    EXPECT_EQ(talk->Infos().Count(), 1u);
}

TEST_F(DialogueTextFile, NewResponsesGoToTheHeadUnlessTheIniKeepsTheFileOrder) {
    const std::string lines = Line({{1, "a1"}, {3, "Topic"}, {4, "fresh"}, {5, "first"}}) +
                              Line({{0, "a1"}, {1, "a2"}, {3, "Topic"}, {4, "fresh"}, {5, "second"}}) +
                              Line({{0, "a2"}, {1, "a3"}, {3, "Topic"}, {4, "fresh"}, {5, "third"}});
    WriteFileBytes("in.txt", lines);
    struct Case {
        const char* ini;
        const char* order;
    };
    // Without a setting each new response goes in front of the earlier ones: first, then second
    // first, then third second first.
    const Case cases[] = {
        {"", "third second first"},
        {"[General]\r\nMaintainImportedDialogueOrder=1\r\n", "first second third"},
        {"[General]\r\nKeepImportedDialogueIDs=1\r\n", "first second third"},
    };
    for (const Case& c : cases) {
        // Renaming hides the previous case's topic, so the import has to create fresh anew.
        // Otherwise the lines would meet a topic that is already filled, and the order would not
        // show this import alone.
        if (VRK3Dialogue* old = Find("fresh")) old->SetID("gone");
        game_.SetIni(c.ini);
        ImportDialogue("in.txt");
        VRK3Dialogue* fresh = Find("fresh");
        ASSERT_NE(fresh, nullptr) << c.ini;
        EXPECT_EQ(Order(fresh), c.order) << c.ini;
    }
    // This is the topic of the last case, whose setting keeps imported ids, so a2 from the file
    // still finds its response.
    EXPECT_STREQ(Find("fresh")->FindInfo("a2")->GetText(), "second");
}

TEST_F(DialogueTextFile, BadLinesAreReportedWithTheirLineNumbersAndSkipped) {
    const std::string text = Line({{1, "x"}, {3, "Banter"}, {4, "rumours"}, {5, "bad type"}}) +
                             Line({{1, "y"}, {3, "Voice"}, {4, "Mumble"}, {5, "no such voice"}}) +
                             Line({{1, "z"}, {3, "Journal"}, {4, "rumours"}, {5, "wrong type"}}) +
                             Line({{1, "w"}, {3, "Topic"}, {4, "rumours"}, {5, "kept"}, {11, "nobody"},
                                   {18, "Global"}, {19, "nothing"}, {20, "="}, {21, "1"}}) +
                             "\"Topic\"\t\r" + "x" + Line({{3, "Topic"}, {4, "rumours"}, {5, "after"}});
    WriteFileBytes("in.txt", text);
    ImportDialogue("in.txt");
    const std::string log = Warnings();
    for (const char* message : {
             "Import type incorrect on line 1.",
             "You can not add an undefined item \"Mumble\" to a Voice topic on line 2.",
             "Topic rumours on line 3 does not match existing topic type. (file=Journal, existing=Topic)",
             "Could not find object ID: 'nobody' in import for topic 'rumours' : 'w'.",
             "Invalid 'global variable' or comparison for condition 0 in import for topic 'rumours' : 'w'.",
             "CR/LF not found on line 5.",
             "Dialogue import encountered errors. Check the \"Warnings.txt\" file for more information.",
         })
        EXPECT_NE(log.find(message), std::string::npos) << message;
    EXPECT_EQ(Order(talk), "kept");
    // A condition that cannot be resolved leaves its slot empty, not half filled.
    EXPECT_EQ(talk->Infos().Head()->As<VRK3TopicInfo>()->Condition(0).kind, ConditionNone);
    // An unknown name creates a new topic for type Topic, as with fresh above, but not for type
    // Voice.
    EXPECT_EQ(Store().FindDialogue("Mumble"), nullptr);
}

} // namespace
