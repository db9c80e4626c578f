/*
 * Checks dialogue from single conditions up to whole data files. Conditions are turned into text
 * and back, responses are loaded from hand-built records and saved again, and topics are checked
 * for the order of their responses and the IDs these give as neighbours. The larger tests write
 * files, load them into the shared store and look at the resulting topic list, the warnings or the
 * saved bytes. Where a test loads again and again, it clears the store between rounds, and
 * pointers taken from the store do not outlive that.
 */
#include "objects/VRK3Global.h"
#include "scripting/DialogueTopics.h"
#include "scripting/ScriptKinds.h"
#include "scripting/VRK3Dialogue.h"
#include "scripting/VRK3TopicInfo.h"
#include "tests/scripting/DialogueTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace object_test;
using namespace dialogue_test;

// The IDs of a topic's responses in list order.
std::string Order(VRK3Dialogue* topic) {
    std::string out;
    // A space goes before each ID but the first, so a list reads as "a b c" with nothing at the
    // end.
    for (LinkListNode* node = topic->Infos().Head(); node; node = node->next)
        out += std::string(out.empty() ? "" : " ") + node->As<VRK3TopicInfo>()->GetID();
    return out;
}

// The responses go straight into the list, past InsertInfo and NewInfo, so their previous and next
// IDs are not filled in. Tests that depend on these IDs set them themselves.
void AppendInfos(VRK3Dialogue& topic, std::initializer_list<const char*> ids) {
    for (const char* id : ids) {
        auto* info = new VRK3TopicInfo();
        info->SetID(id);
        topic.Infos().Append(info);
    }
}

class DialogueStore : public GameDataStore {
protected:
    DialogueStore() { RegisterScriptKinds(); }
    // The cast gives null both for an unknown ID and for a record that is not a topic, so one null
    // check in a test covers both.
    VRK3Dialogue* Find(const char* id) { return dynamic_cast<VRK3Dialogue*>(Store().FindDialogue(id)); }
    QuietReports quiet_;
};

TEST(DialogueCondition, EncodesAndDecodesEveryKind) {
    VRK3Global global;
    global.SetID("questDone");
    struct Case {
        int kind;
        char letter;
        const char* name;
        const char* text;
        bool isFloat;
    };
    // Records other than the global have no ID here: their text ends after the comparison.
    const Case cases[] = {
        {ConditionFunction, 0, "", "21073", false},
        {ConditionLocal, 'l', "count", "23lX3count", false},
        {ConditionLocal, 'f', "speed", "23fX3speed", true},
        {ConditionJournal, 0, "", "24JX3", false},
        {ConditionItem, 0, "", "25IX3", false},
        {ConditionDead, 0, "", "26DX3", false},
        {ConditionNotID, 0, "", "27XX3", false},
        {ConditionNotFaction, 0, "", "28FX3", false},
        {ConditionNotClass, 0, "", "29CX3", false},
        {ConditionNotRace, 0, "", "2ARX3", false},
        {ConditionNotCell, 0, "", "2BLX3", false},
        {ConditionNotLocal, 's', "flag", "2CsX3flag", false},
    };
    for (const Case& c : cases) {
        DialogueCondition condition;
        condition.kind = static_cast<std::uint8_t>(c.kind);
        condition.letter = c.letter;
        condition.name = c.name;
        condition.comparison = 3;
        // Set for every kind, though just the function kind writes it; in the other rows the
        // expected text shows that it stays out.
        condition.function = 7;
        SCOPED_TRACE(c.text);
        const std::string text = EncodeCondition(2, condition);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(ConditionValueIsFloat(condition), c.isFloat);
        // Decoding hands back the name as target text. It is checked against the name that went
        // in, so a kind without one must give an empty target.
        const DecodedCondition decoded = DecodeCondition(text.data(), text.size());
        EXPECT_EQ(decoded.slot, 2);
        EXPECT_EQ(decoded.condition.kind, c.kind);
        EXPECT_EQ(decoded.condition.comparison, 3);
        EXPECT_EQ(decoded.target, c.name);
        if (c.kind == ConditionFunction) {
            EXPECT_EQ(decoded.condition.function, 7);
        }
    }
    // A global writes its own type letter, which picks FLTV or INTV.
    DialogueCondition condition;
    // The condition's own letter is left unset, so the letter in the text can come from nowhere
    // but the global. Changing the global's type changes both the text and the kind of value, with
    // the condition untouched.
    condition.kind = ConditionGlobal;
    condition.record = &global;
    condition.comparison = 3;
    global.SetType('f');
    EXPECT_EQ(EncodeCondition(0, condition), "02fX3questDone");
    EXPECT_TRUE(ConditionValueIsFloat(condition));
    global.SetType('s');
    EXPECT_EQ(EncodeCondition(0, condition), "02sX3questDone");
    EXPECT_FALSE(ConditionValueIsFloat(condition));
    // No slot past the six, no function past the table.
    EXPECT_EQ(DecodeCondition("61073", 5).slot, -1);
    // The slash is the character just before 0 in ASCII, so this tests the lower end of the slot
    // range as 6 tests the upper.
    EXPECT_EQ(DecodeCondition("/1073", 5).slot, -1);
    // Four characters are too few for a condition, so no slot is given. With the fifth the slot is
    // good, and it is the function number 99 that falls back to 0.
    EXPECT_EQ(DecodeCondition("0199", 4).slot, -1);
    EXPECT_EQ(DecodeCondition("01990", 5).condition.function, 0);
    EXPECT_EQ(EncodeCondition(6, condition), "");
}

TEST(DialogueCondition, AFunctionWritesSlotFunctionInTwoDigitsAndComparison) {
    struct Case {
        int slot;
        std::int32_t function;
        std::uint8_t comparison;
        const char* text;
    };
    // "31102" reads as slot 3, kind 1, function 10, comparison 2. The ends of the ranges are 73
    // for functions and 5 for comparisons; one step past either is written as 0, and so is a
    // negative function, so the text keeps its five characters.
    const Case cases[] = {
        {0, 0, 0, "01000"},  {5, 73, 5, "51735"}, {3, 10, 2, "31102"},
        {1, 74, 1, "11001"}, // no such function: 0
        {1, -1, 4, "11004"}, {2, 9, 6, "21090"}, // no such comparison: 0
    };
    for (const Case& c : cases) {
        DialogueCondition condition;
        condition.kind = ConditionFunction;
        condition.function = c.function;
        condition.comparison = c.comparison;
        EXPECT_EQ(EncodeCondition(c.slot, condition), c.text) << c.slot << " " << c.function;
    }
}

// A response's conditions are its own: a copy takes them whole, editing the
// copy leaves the original as it was, and copying a response without any
// empties every slot.
TEST(DialogueCondition, ACopiedResponseHasConditionsOfItsOwn) {
    VRK3TopicInfo original, copy, none;
    EXPECT_EQ(original.Condition(2).kind, ConditionNone);
    original.EditCondition(2).kind = ConditionLocal;
    original.EditCondition(2).name = "alarm";
    original.EditCondition(2).value = 3.0f;
    copy.CopyFrom(&original, false);
    EXPECT_EQ(copy.Condition(2).kind, ConditionLocal);
    EXPECT_EQ(copy.Condition(2).name, "alarm");
    copy.EditCondition(2).name = "bell";
    // Clearing a slot that was not written is allowed and leaves slot 2 alone.
    copy.ClearCondition(0);
    EXPECT_EQ(original.Condition(2).name, "alarm");
    // The copy still holds a condition in slot 2 at this point, so copying from a response without
    // conditions has to empty it, name included, and not just skip it.
    copy.CopyFrom(&none, false);
    for (int slot = 0; slot < ConditionSlotCount; ++slot)
        EXPECT_EQ(copy.Condition(slot).kind, ConditionNone) << slot;
    EXPECT_EQ(copy.Condition(2).name, "");
    EXPECT_EQ(original.Condition(2).value, 3.0f);
}

TEST_F(DialogueStore, AResponseRoundTripsWithFiltersConditionsAndFlags) {
    // The global and the quest must be in the store before the record is loaded: loading turns the
    // names in the condition texts into pointers to these very objects, as checked below.
    auto* global = new VRK3Global();
    global->SetID("gold");
    global->SetType('f');
    Store().GetRecordList(DataHandler::Globals)->Append(global);
    auto* quest = new VRK3Dialogue(DialogueJournal);
    quest->SetID("QuestA");
    Store().AddDialogue(quest);

    TopicInfoData data;
    data.type = 0;
    data.disposition = 30;
    data.rank = 2;
    data.gender = 1;
    data.pcRank = -1;
    // The subrecords stand in the order in which saving writes them, because the saved record is
    // compared with this one byte for byte. Slots 0, 1 and 3 are filled and slot 2 is left out, so
    // a condition must keep its slot number and not move up. The first value is FLTV because the
    // global has type f.
    const std::string record =
        Record("INFO", Subrecord("INAM", Text("123")) + Subrecord("PNAM", Text("")) +
                           Subrecord("NNAM", Text("456")) + Subrecord("DATA", Bytes(&data, 12)) +
                           Subrecord("FNAM", Text("FFFF")) + Subrecord("NAME", "Hello there.") +
                           Subrecord("SCVR", "02fX3gold") + Subrecord("FLTV", Float(2.5f)) +
                           Subrecord("SCVR", "11050") + Subrecord("INTV", Int(4)) +
                           Subrecord("SCVR", "34JX0QuestA") + Subrecord("INTV", Int(10)) +
                           Subrecord("BNAM", "set x to 1") + Subrecord("QSTN", std::string(1, '\1')));
    VRK3TopicInfo info;
    ASSERT_TRUE(LoadRecord(info, record));
    EXPECT_STREQ(info.GetID(), "123");
    EXPECT_STREQ(info.GetNextID(), "456");
    EXPECT_EQ(info.Data().disposition, 30);
    EXPECT_EQ(info.faction, NoFactionFilter);
    EXPECT_EQ(info.Condition(0).record, global);
    EXPECT_FLOAT_EQ(info.Condition(0).value, 2.5f);
    EXPECT_EQ(info.Condition(1).function, 5);
    EXPECT_EQ(info.Condition(3).record, quest);
    // The flag comes from the QSTN subrecord with its single byte 1.
    EXPECT_TRUE(info.HasFlag(VRK3TopicInfo::QuestName));
    EXPECT_EQ(SaveRecord(info), record);

    // "ffff" reads as no faction and is written in capitals; a journal keeps
    // its result in memory but writes none; trailing blanks go.
    VRK3TopicInfo journal;
    ASSERT_TRUE(
        LoadRecord(journal, Info("9", "", "",
                                 Subrecord("FNAM", Text("ffff")) + Subrecord("NAME", "Twelve chars \r\n") +
                                     Subrecord("BNAM", "set y to 2"))));
    // The type changes after the load, so it is SaveRecord that leaves the result out, by the type
    // it finds at that moment.
    journal.SetType(DialogueJournal);
    const std::string saved = SaveRecord(journal);
    EXPECT_NE(saved.find(Subrecord("FNAM", Text("FFFF"))), std::string::npos);
    EXPECT_NE(saved.find(Subrecord("NAME", "Twelve chars")), std::string::npos);
    EXPECT_EQ(saved.find("BNAM"), std::string::npos);
    EXPECT_STREQ(journal.GetResultText(), "set y to 2");
    EXPECT_STREQ(journal.GetText(), "Twelve chars");
}

TEST_F(DialogueStore, OlderDataAndBadInputLoadWithWarnings) {
    // The older layout has five 32-bit numbers, 20 bytes against the 12 in the round trip above.
    // They stand for type, disposition, rank, gender and player rank, in that order.
    const std::int32_t old[5] = {2, 50, 3, 1, -1};
    VRK3TopicInfo info;
    ASSERT_TRUE(
        LoadRecord(info, Record("INFO", Subrecord("INAM", Text("1")) + Subrecord("DATA", Bytes(old, 20)))));
    EXPECT_EQ(info.GetType(), 2);
    EXPECT_EQ(info.Data().disposition, 50);
    EXPECT_EQ(info.Data().rank, 3);
    EXPECT_EQ(info.Data().gender, 1);
    EXPECT_EQ(info.Data().pcRank, -1);

    // The two lengths lie on either side of the limit: 512 characters pass in silence, 513 give a
    // warning. The text is kept whole in both cases, so the limit warns and does not cut.
    for (std::size_t length : {512u, 513u}) {
        CapturedWarnings warnings;
        VRK3TopicInfo text;
        {
            WarningCapture capture(&warnings);
            ASSERT_TRUE(LoadRecord(text, Info("2", "", "", Subrecord("NAME", std::string(length, 'a')))));
        }
        EXPECT_EQ(std::strlen(text.GetText()), length);
        EXPECT_EQ(warnings.Count(), length > 512 ? 1u : 0u);
        if (warnings.Count()) {
            EXPECT_NE(std::string(warnings.At(0)).find("Infostring is too long"), std::string::npos);
        }
    }

    // A slot digit past the six is reported and fills no slot; a value before
    // any condition is dropped; an unknown global is reported and empties its slot.
    CapturedWarnings warnings;
    VRK3TopicInfo bad;
    {
        WarningCapture capture(&warnings);
        ASSERT_TRUE(LoadRecord(bad, Info("3", "", "",
                                         Subrecord("INTV", Int(5)) + Subrecord("SCVR", "91000") +
                                             Subrecord("INTV", Int(7)) + Subrecord("SCVR", "02sX0nothing"))));
    }
    // Warning 0 is for slot digit 9 and warning 1 for the global. The values 5 and 7 are dropped
    // without a report of their own, so a third warning would be a change in behaviour.
    ASSERT_EQ(warnings.Count(), 2u);
    EXPECT_NE(std::string(warnings.At(1)).find("Global variable \"nothing\" not found"), std::string::npos);
    for (int slot = 0; slot < ConditionSlotCount; ++slot)
        EXPECT_EQ(bad.Condition(slot).kind, ConditionNone);
}

TEST_F(DialogueStore, AnEmptyLoadHoldsExactlyTheFixedTopics) {
    WriteDataFile("Empty.qvm", "", true);
    ASSERT_TRUE(LoadDataFiles(Store(), {"Empty.qvm"}));
    LinkList* topics = Store().GetRecordList(DataHandler::Dialogues);
    ASSERT_EQ(topics->Count(), 27u);
    LinkListNode* node = topics->Head();
    // The list holds the fixed topics by type and then by index, so one walk along the nodes meets
    // them in step with the two counters. The node is not tested for null, which is why the count
    // of 27 is asserted first.
    for (int type = 1; type <= 3; ++type)
        for (int index = 0; index < FixedTopicCounts[type]; ++index, node = node->next) {
            auto* topic = node->As<VRK3Dialogue>();
            EXPECT_EQ(topic->GetType(), type);
            EXPECT_STREQ(topic->GetID(), GetFixedTopicName(type, index));
            EXPECT_EQ(GetFixedTopic(type, index), topic);
        }
    // Types 0 and 4 have no fixed topics, and index 7 lies past the end of type 1. Each gives
    // null.
    EXPECT_EQ(GetFixedTopic(0, 0), nullptr);
    EXPECT_EQ(GetFixedTopic(1, 7), nullptr);
    EXPECT_EQ(GetFixedTopic(4, 0), nullptr);
}

TEST_F(DialogueStore, TopicNamesTypesAndWithdrawnNames) {
    // The DATA of "Four" is a four-byte number, not a single byte, and holds type 2. Its string is
    // built with an explicit length because the zero bytes would otherwise end it after one
    // character.
    WriteDataFile(
        "M.qvm",
        Topic("Inital", 0) + Topic("General", 0) + Topic("general", 0) +
            Record("DIAL", Subrecord("NAME", Text("Four")) + Subrecord("DATA", std::string("\2\0\0\0", 4))) +
            Topic("Seven", 7) + Topic("Hello", 1) + Info("h1", "", "", Subrecord("NAME", "Hi."), 1),
        true);
    ASSERT_TRUE(LoadDataFiles(Store(), {"M.qvm"}));
    // The file spells the name "Inital", yet the topic is found under the corrected name. It is
    // marked as modified as well as deleted, since its ID no longer matches the file.
    VRK3Dialogue* initial = Find("Initial");
    ASSERT_NE(initial, nullptr);
    EXPECT_STREQ(initial->GetID(), "Initial");
    EXPECT_TRUE(initial->IsDeleted());
    EXPECT_TRUE(initial->IsModified());
    EXPECT_TRUE(Find("General")->IsDeleted());
    ASSERT_NE(Find("Four"), nullptr);
    EXPECT_EQ(Find("Four")->GetType(), DialogueGreeting);
    // Type 7 is not a type a topic can have, so the topic stays in the list but is withdrawn.
    EXPECT_TRUE(Find("Seven")->IsDeleted());
    // The fixed "Hello" took the file's topic and its response.
    EXPECT_EQ(Find("Hello"), GetFixedTopic(1, 0));
    EXPECT_EQ(Order(Find("Hello")), "h1");
    // The file has six topics and the list grows by five beyond the fixed 27, because "Hello"
    // lands on the fixed topic of that name.
    EXPECT_EQ(Store().GetRecordList(DataHandler::Dialogues)->Count(), 27u + 5u);
}

TEST(DialogueOrder, InsertInfoPlacesByPreviousID) {
    struct Case {
        const char* previous;
        bool toEnd;
        const char* order;
    };
    // An empty previous ID means the front, whatever toEnd says. Otherwise toEnd puts the response
    // last even if the previous one exists: "b" gives "a b c n" with it, while "B" without it
    // gives "a b n c". A previous ID that is not found also leads to the end.
    const Case cases[] = {
        {"", true, "n a b c"},  {"", false, "n a b c"},     {"B", false, "a b n c"},
        {"b", true, "a b c n"}, {"none", false, "a b c n"}, {"c", false, "a b c n"},
    };
    for (const Case& c : cases) {
        VRK3Dialogue topic;
        AppendInfos(topic, {"a", "b", "c"});
        auto* info = new VRK3TopicInfo();
        info->SetID("n");
        info->SetPreviousID(c.previous);
        topic.InsertInfo(info, c.toEnd);
        EXPECT_EQ(Order(&topic), c.order) << c.previous << " " << c.toEnd;
    }
}

TEST(DialogueOrder, NewInfoTakesItsNeighboursAndMarksThem) {
    VRK3Dialogue topic(DialogueGreeting);
    // In an empty topic there are no neighbours, so both neighbour IDs are empty. The response
    // takes its type from the topic and is given an ID at once.
    VRK3TopicInfo* first = topic.NewInfo(0);
    EXPECT_STREQ(first->GetPreviousID(), "");
    EXPECT_STREQ(first->GetNextID(), "");
    EXPECT_EQ(first->GetType(), DialogueGreeting);
    EXPECT_NE(first->GetID()[0], 0);
    // Position -1 stands for the end of the list.
    VRK3TopicInfo* last = topic.NewInfo(-1);
    // Making the responses may have marked them already. The flags are cleared so that the marks
    // found below can come only from the third call, which gives both of them a new neighbour.
    first->SetModified(false);
    last->SetModified(false);
    VRK3TopicInfo* middle = topic.NewInfo(1);
    EXPECT_STREQ(middle->GetPreviousID(), first->GetID());
    EXPECT_STREQ(middle->GetNextID(), last->GetID());
    EXPECT_TRUE(first->IsModified());
    EXPECT_TRUE(last->IsModified());
    EXPECT_NE(std::string(middle->GetID()), first->GetID());
    EXPECT_NE(std::string(middle->GetID()), last->GetID());
}

TEST_F(DialogueStore, ALaterFileMovesARedefinedResponseByItsPreviousID) {
    struct Case {
        const char* previous;
        const char* order;
    };
    // The redefinition is named "B": it takes its ID too. "A" differs from the
    // stored "a" only in case, so the place is looked up again and kept.
    const Case cases[] = {{"a", "a B c"}, {"c", "a c B"}, {"", "B a c"}, {"A", "a B c"}, {"gone", "B a c"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previous);
        WriteDataFile("M.qvm",
                      Topic("talk", 0) + Info("a", "", "b") + Info("b", "a", "c") + Info("c", "b", ""), true);
        WriteDataFile("P.qvp", Topic("talk", 0) + Info("B", c.previous, "", Subrecord("NAME", "new")));
        ASSERT_TRUE(LoadDataFiles(Store(), {"M.qvm", "P.qvp"}, "P.qvp"));
        VRK3Dialogue* topic = Find("talk");
        ASSERT_NE(topic, nullptr);
        EXPECT_EQ(Order(topic), c.order);
        // Found by the lower-case name although the response is now called "B", as the search
        // ignores case.
        VRK3TopicInfo* b = topic->FindInfo("b");
        EXPECT_STREQ(b->GetText(), "new");
        EXPECT_TRUE(b->IsModified());
        EXPECT_STREQ(b->GetSourceFile()->GetName(), "P.qvp");
        // The next case writes and loads the same file names into the same store, so the store is
        // emptied first. The topic and response pointers end with it.
        Store().ClearData();
    }
}

TEST_F(DialogueStore, SavedNeighboursSkipDeletedResponsesUnlessAMasterKeepsThem) {
    struct Case {
        bool fromMaster;
        bool merging;
        const char* firstNext;
    };
    // The middle response b is deleted in all three rows. If it is not from a master it is passed
    // over, so a is followed by c. If it is, it still counts as a neighbour, except when merging.
    const Case cases[] = {{false, false, "c"}, {true, false, "b"}, {true, true, "c"}};
    for (const Case& c : cases) {
        VRK3Dialogue topic;
        AppendInfos(topic, {"a", "b", "c"});
        auto* b = topic.Infos().NodeAt(1)->As<VRK3TopicInfo>();
        b->SetDeleted(true);
        b->SetFromMaster(c.fromMaster);
        LinkListNode* a = topic.Infos().Head();
        LinkListNode* last = topic.Infos().Tail();
        EXPECT_STREQ(topic.NextSavedID(a, c.merging), c.firstNext);
        // The way back must agree with the way forward: where a is followed by c, c is preceded by
        // a, otherwise by b. If the two disagreed, the saved chain would be broken.
        EXPECT_STREQ(topic.PreviousSavedID(last, c.merging), std::string(c.firstNext) == "c" ? "a" : "b");
        EXPECT_STREQ(topic.PreviousSavedID(a, c.merging), "");
    }
}

TEST_F(DialogueStore, SortTopicsPutsLongerNamesFirstAndKeepsTies) {
    LinkList* list = Store().GetRecordList(DataHandler::Dialogues);
    // No file is loaded here, so the fixed topics are missing and the list holds just these four.
    for (const char* id : {"ab", "abcd", "abc", "xy"}) {
        auto* topic = new VRK3Dialogue();
        topic->SetID(id);
        Store().AddDialogue(topic);
    }
    SortTopicsByIDLength();
    std::string order;
    for (LinkListNode* node = list->Head(); node; node = node->next)
        order += std::string(node->As<VRK3Dialogue>()->GetID()) + " ";
    // The tie is between "ab" and "xy": both have two letters and keep the order in which they
    // were added.
    EXPECT_EQ(order, "abcd abc ab xy ");
}

TEST(DialogueChain, NeighbourIDsAreCheckedWithoutRegardToCase) {
    struct Case {
        const char* previous;
        const char* next;
        const char* reported; // P: the previous ID, F: the following ID
    };
    // The middle response "Mid" of "first", "Mid", "last".
    const Case cases[] = {
        {"first", "last", ""}, {"FIRST", "Last", ""},   {"firs", "last", "P"}, {"first", "", "F"},
        {"", "last", "P"},     {"first", "lastx", "F"}, {"mid", "mid", "PF"},  {"first ", "last", "P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.previous) + "/" + c.next);
        VRK3Dialogue topic;
        topic.SetID("talk");
        AppendInfos(topic, {"first", "Mid", "last"});
        auto* first = topic.Infos().Head()->As<VRK3TopicInfo>();
        auto* mid = topic.Infos().NodeAt(1)->As<VRK3TopicInfo>();
        auto* last = topic.Infos().Tail()->As<VRK3TopicInfo>();
        // The outer two responses get correct IDs, so what is reported can concern the middle one
        // alone. The "mID" here differs in case and must pass.
        first->SetNextID("mID");
        last->SetPreviousID("Mid");
        mid->SetPreviousID(c.previous);
        mid->SetNextID(c.next);
        CapturedWarnings warnings;
        {
            WarningCapture capture(&warnings);
            topic.VerifyInfoChain();
        }
        std::string reported;
        for (std::size_t i = 0; i < warnings.Count(); ++i) {
            const std::string text(warnings.At(i));
            EXPECT_NE(text.find("for topic \"talk\" info Mid-"), std::string::npos) << text;
            // rfind from position 0 is a test for the start of the text. A warning of another sort
            // would add "?" and fail the comparison instead of being passed over, and "PF" also
            // fixes that the previous ID is reported first.
            reported += text.rfind("Previous", 0) == 0 ? "P" : text.rfind("Following", 0) == 0 ? "F" : "?";
        }
        EXPECT_EQ(reported, c.reported);
    }
}

// What a step before the dialogue's checks does to the topic list.
enum class ListChange { None, Append, Remove, Swap };
// The step is registered as a plain function that gets just the handler, so the wanted change
// reaches it through this variable.
ListChange listChange = ListChange::None;
// A topic taken off the list is no longer freed with the store. It is kept here for the test to
// delete.
VRK3Form* removedTopic = nullptr;

VRK3Form* ListedTopic(LinkList* list, const char* id) {
    for (LinkListNode* node = list->Head(); node; node = node->next)
        if (std::strcmp(node->As<VRK3Form>()->GetID(), id) == 0) return node->As<VRK3Form>();
    return nullptr;
}

// Runs inside LoadDataFiles as an Initialize step, at a time when the topics are in the list but
// their chains have not been checked. It makes the one change chosen in listChange and leaves its
// own warning as a mark in the sequence.
void ChangeTopicList(DataHandler* handler) {
    // Said where the step runs: the chains' reports come after it.
    ReportWarning("Topic list step");
    LinkList* list = handler->GetRecordList(DataHandler::Dialogues);
    switch (listChange) {
    case ListChange::None:
        break;
    case ListChange::Append: {
        auto* topic = new VRK3Dialogue();
        topic->SetID("added");
        auto* info = new VRK3TopicInfo();
        info->SetID("9");
        // No response has this ID, so the added topic is sure to produce a report and shows up in
        // the expected order.
        info->SetPreviousID("gone");
        topic->Infos().Append(info);
        handler->AddDialogue(topic);
        break;
    }
    case ListChange::Remove:
        removedTopic = ListedTopic(list, "abcd");
        list->Remove(removedTopic);
        break;
    case ListChange::Swap:
        list->SwapItems(ListedTopic(list, "ab"), ListedTopic(list, "abc"));
        break;
    }
}

TEST_F(DialogueStore, ResponseChainsAreCheckedInTheTopicListsOrderAfterAnyChangeOfIt) {
    struct Case {
        const char* what;
        bool twoFiles; // the topics are sorted by the length of their names
        ListChange change;
        const char* reported;
    };
    // The bar is the step's own warning; standing first, it shows that no chain was reported
    // before the step ran. Swapping "ab" and "abc" in "ab abcd abc" gives "abc abcd ab". In the
    // last row "added" has five letters and so goes to the front, which means that sorting comes
    // after the step.
    const Case cases[] = {
        {"one file", false, ListChange::None, "| ab abcd abc "},
        {"sorted", true, ListChange::None, "| abcd abc ab "},
        {"a topic appended", false, ListChange::Append, "| ab abcd abc added "},
        {"a topic removed", false, ListChange::Remove, "| ab abc "},
        {"two topics swapped", false, ListChange::Swap, "| abc abcd ab "},
        {"sorted with a topic appended", true, ListChange::Append, "| added abcd abc ab "},
    };
    // Each topic has one response whose previous ID names nothing.
    WriteDataFile("M.qvm",
                  Topic("ab", 0) + Info("1", "x", "") + Topic("abcd", 0) + Info("2", "x", "") +
                      Topic("abc", 0) + Info("3", "x", ""),
                  true);
    // This file adds no records. It is there to make two files of the load, which is what brings
    // in the sort by length.
    WriteDataFile("P.qvp", "");
    // Taken out again however the test ends, so that no other test runs it.
    struct StepAdded {
        StepAdded() { AddDataHandlerStep(DataHandlerStep::Initialize, &ChangeTopicList); }
        ~StepAdded() {
            RemoveDataHandlerStep(DataHandlerStep::Initialize, &ChangeTopicList);
            listChange = ListChange::None;
        }
    } stepAdded;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to be set before the load, because the step reads it while the files are being
        // loaded.
        listChange = c.change;
        CapturedWarnings warnings;
        {
            WarningCapture capture(&warnings);
            ASSERT_TRUE(c.twoFiles ? LoadDataFiles(Store(), {"M.qvm", "P.qvp"})
                                   : LoadDataFiles(Store(), {"M.qvm"}));
        }
        std::string reported;
        // The prefix ends with the opening quote, so the topic's name is the text from there to
        // the next quote.
        const std::string prefix = "Previous string is different for topic \"";
        for (std::size_t i = 0; i < warnings.Count(); ++i) {
            const std::string text(warnings.At(i));
            if (text.rfind(prefix, 0) == 0)
                reported += text.substr(prefix.size(), text.find('"', prefix.size()) - prefix.size()) + " ";
            else if (text == "Topic list step")
                reported += "| ";
        }
        EXPECT_EQ(reported, c.reported);
        Store().ClearData();
        // In most rows nothing was removed and this deletes a null pointer, which does nothing.
        // The reset matters after the row that did remove a topic: without it the next round would
        // delete the same topic again.
        delete removedTopic;
        removedTopic = nullptr;
    }
}

TEST_F(DialogueStore, DialogueSurvivesASaveAndReload) {
    WriteDataFile("M.qvm",
                  Topic("talk", 0) + Info("a", "", "b", Subrecord("NAME", "First")) +
                      Info("b", "a", "", Subrecord("NAME", "Second")) + Topic("QuestA", 4) +
                      Info("j1", "", "", Subrecord("NAME", "Entry"), 4),
                  true);
    WriteDataFile("P.qvp", "");
    ASSERT_TRUE(LoadDataFiles(Store(), {"M.qvm", "P.qvp"}, "P.qvp"));
    VRK3Dialogue* talk = Find("talk");
    ASSERT_NE(talk, nullptr);
    // Move "b" to the front and add a response at the end, as the editor does.
    VRK3TopicInfo* b = talk->FindInfo("b");
    talk->Infos().MoveNode(talk->FindNodeOfInfo(b), 0);
    // Moving b to the front gives a a new neighbour too, so the stretch between them is marked and
    // not b alone. Both responses then count as changed when the file is saved.
    MarkInfosBetweenModified(talk, b, talk->FindInfo("a"));
    // Added after the move, so that it follows a in the new order: b, a, then this one.
    VRK3TopicInfo* added = talk->NewInfo(-1);
    added->SetText("Third");
    added->EditCondition(0).kind = ConditionFunction;
    added->EditCondition(0).function = 50;
    added->EditCondition(0).value = 1;
    // The topic and the journal are marked along with the responses, so that both names appear in
    // the saved records checked below.
    talk->SetModified(true);
    Find("QuestA")->SetModified(true);
    // Copied into a string because ClearData below does away with the response that holds the ID.
    const std::string addedID = added->GetID();
    ASSERT_TRUE(Store().saveActiveData("P.qvp", false));
    const std::string records = RecordsOf("Data Files/P.qvp");
    // The journal comes before the other topics.
    EXPECT_LT(records.find("QuestA"), records.find("talk"));

    Store().ClearData();
    CapturedWarnings warnings;
    {
        WarningCapture capture(&warnings);
        ASSERT_TRUE(LoadDataFiles(Store(), {"M.qvm", "P.qvp"}, "P.qvp"));
    }
    // Silence is part of the result: a wrong previous or next ID among the saved responses would
    // be reported by the chain check during this load.
    EXPECT_EQ(warnings.Count(), 0u);
    talk = Find("talk");
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(Order(talk), "b a " + addedID);
    EXPECT_EQ(talk->FindInfo(addedID.c_str())->Condition(0).function, 50);
    EXPECT_STREQ(talk->FindInfo(addedID.c_str())->GetText(), "Third");
}

TEST_F(DialogueStore, AMergedTopicOfAnotherTypeIsReported) {
    // The names differ in case and are still the same topic. The second file asks for type 2 where
    // the first gave type 1; the first type stays, and the warning shows the name as first
    // written.
    WriteDataFile("M.qvm", Topic("Hello", 1), true);
    WriteDataFile("P.qvp", Topic("hello", 2));
    CapturedWarnings warnings;
    {
        WarningCapture capture(&warnings);
        ASSERT_TRUE(LoadDataFiles(Store(), {"M.qvm", "P.qvp"}));
    }
    ASSERT_GE(warnings.Count(), 1u);
    EXPECT_EQ(std::string(warnings.At(0)),
              "Dialogue \"Hello\" type \"Voice\" tried to become type \"Greeting\".\r\n");
    EXPECT_EQ(Find("Hello")->GetType(), DialogueVoice);
}

TEST(DialogueText, TrimAndCommentOnlyResults) {
    // An array and not a pointer to a literal, because trimming writes the new end into the text
    // itself. The six characters of "say hi" remain.
    char text[] = "say hi \r\n \n";
    EXPECT_EQ(TrimTrailingBlanks(text, std::strlen(text)), 6u);
    EXPECT_STREQ(text, "say hi");
    struct Case {
        const char* text;
        bool onlyComment;
    };
    // A line counts as comment when a semicolon is the first thing after its blanks, and each line
    // has to pass. Code before the semicolon or on a later line makes the answer false. An empty
    // text counts as comment only.
    const Case cases[] = {{"", true},
                          {"; note", true},
                          {"\t; a\r\n ; b\n", true},
                          {"; a\nset x to 1", false},
                          {"x ; a", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsOnlyComment(c.text, std::strlen(c.text)), c.onlyComment) << c.text;
}

TEST(DialogueHyperlinks, MarksNamesThatStartAWord) {
    struct Case {
        const char* name;
        const char* text;
        const char* marked;
    };
    // A link is put between @ and #, in the letters of the text and not of the name. A name counts
    // at the start of the text or after a blank or a quote, but not after a letter or an opening
    // bracket. Its end is not checked, so "Bellows" becomes "@Bell#ows". Text already inside a
    // link is left alone.
    const Case cases[] = {
        {"bell", "Find the bell.", "Find the @bell#."},
        {"bell", "The BELL rang, the bell fell.", "The @BELL# rang, the @bell# fell."},
        {"bell", "Abell is no link.", "Abell is no link."},
        {"bell", "Bellows then.", "@Bell#ows then."},
        {"bell", "Say \"bell\" now.", "Say \"@bell#\" now."},
        {"bell", "(bell)", "(bell)"},
        {"bell", "The @lost bell# is gone.", "The @lost bell# is gone."},
        {"bell", "be", "be"},
    };
    for (const Case& c : cases) {
        VRK3TopicInfo info;
        info.SetText(c.text);
        info.AddHyperlink(c.name);
        EXPECT_STREQ(info.GetText(), c.marked) << c.text;
    }
    VRK3TopicInfo info;
    info.SetText("@a#b@c#");
    info.StripHyperlinks();
    EXPECT_STREQ(info.GetText(), "abc");
    info.SetText("plain");
    // The pointers are compared, not the letters: stripping a text without marks must leave the
    // stored text where it is.
    const char* before = info.GetText();
    info.StripHyperlinks();
    EXPECT_EQ(info.GetText(), before);
}

} // namespace

namespace {

// Slots hold only what was written: the others read as empty, a slot written
// keeps its condition where it is while others are written, cleared or
// copied over it, and a copy is the slots' own.
TEST(DialogueConditionSlots, HoldEachWrittenSlotApart) {
    DialogueConditionSlots slots;
    for (int slot = 0; slot < ConditionSlotCount; ++slot)
        EXPECT_EQ(slots[slot].kind, ConditionNone) << slot;
    slots.Clear(3); // nothing written: nothing to clear
    // The reference is kept on purpose. Later checks compare addresses with it to show that
    // writing slot 0 and assigning over the slots do not move slot 4.
    DialogueCondition& fourth = slots.Edit(4);
    fourth.kind = ConditionLocal;
    // A name this long does not fit inside the string object and needs memory of its own, so a
    // copy that shared it would show when the copy is renamed.
    fourth.name = "a_local_variable_name_longer_than_fits_in_place";
    slots.Edit(0).kind = ConditionFunction;
    slots.Edit(0).function = 12;
    EXPECT_EQ(&slots.Edit(4), &fourth);
    EXPECT_EQ(slots[4].name, fourth.name);
    EXPECT_EQ(slots[1].kind, ConditionNone);

    DialogueConditionSlots copy(slots);
    copy.Edit(4).name = "other";
    EXPECT_EQ(slots[4].name, "a_local_variable_name_longer_than_fits_in_place");
    EXPECT_EQ(copy[0].function, 12);

    DialogueConditionSlots onlyFirst;
    onlyFirst.Edit(0).kind = ConditionDead;
    // The source has just slot 0 written. Slot 4 must therefore be emptied, name included, while
    // its storage stays at the same address.
    slots = onlyFirst;
    EXPECT_EQ(&slots.Edit(4), &fourth) << "the written slot moved";
    EXPECT_EQ(slots[4].kind, ConditionNone);
    EXPECT_TRUE(slots[4].name.empty());
    EXPECT_EQ(slots[0].kind, ConditionDead);
    slots.Clear(0);
    EXPECT_EQ(slots[0].kind, ConditionNone);
    // Assigning from slots that were never written empties them all, as copying a response without
    // conditions does.
    slots = DialogueConditionSlots();
    for (int slot = 0; slot < ConditionSlotCount; ++slot)
        EXPECT_EQ(slots[slot].kind, ConditionNone) << slot;
}

} // namespace
