/*
 * Checks how DataHandler stores records, finds them by ID, and removes, sorts and clears them, and
 * how its loading and source-file flags act on other records. Objects enter through AddNewObject
 * or StoreObject, which feed the ID look-up, while other kinds are appended straight to their
 * lists. Look-ups ignore case and use the ID function registered for a kind, or GetID where it has
 * none. Several settings outlive a handler, such as registered kinds, clearing steps, the state
 * query and the document's modified state, so the cases restore what they change.
 */
#include "records/DataHandler.h"

#include "DataHandlerFixtures.h"
#include "engine/NiWireframeProperty.h"
#include "records/EditorHooks.h"
#include "records/ObjectTypes.h"
#include "records/Utilities.h"
#include "records/VRK3File.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

using namespace store_test;

namespace {

// The caller owns the object until a handler accepts it. The tag needs at least four characters,
// since Tag4 copies four bytes without checking the length.
TestObject* NewObject(const char* tag, const char* id) {
    auto* object = new TestObject();
    object->SetTag(Tag4(tag));
    object->SetID(id);
    return object;
}

// Serves as a plain record of any kind, by its tag. TestKinds registers raceID as the look-up ID
// for RACE alone; records with other tags are found by GetID, which gives the name.
TestRace* NewRace(const char* id, const char* name, const char* tag = "RACE") {
    auto* race = new TestRace();
    race->SetTag(Tag4(tag));
    race->raceID = id;
    race->name = name;
    return race;
}

TEST(DataHandler, GetTypeOfIDPrefersObjectsAndIgnoresTopics) {
    // Declared before the handler and so destroyed after it: the kinds stay registered for the
    // handler's whole life.
    TestKinds kinds;
    DataHandler handler;
    handler.GetRecordList(DataHandler::Races)->Append(NewRace("Shared", "Shared"));
    handler.GetRecordList(DataHandler::Classes)->Append(NewRace("Warrior", "Warrior", "CLAS"));
    handler.AddDialogue(NewRace("TopicOnly", "TopicOnly", "DIAL"));
    handler.StoreObject(NewObject("STAT", "shared"));

    // A race and a static share this ID, and the static's tag is the one given. The topic's ID
    // counts as unknown and gives 0, like a null one.
    EXPECT_EQ(handler.GetTypeOfID("SHARED"), MakeTag("STAT"));
    EXPECT_EQ(handler.GetTypeOfID("warrior"), MakeTag("CLAS"));
    EXPECT_EQ(handler.GetTypeOfID("TopicOnly"), 0u);
    EXPECT_EQ(handler.GetTypeOfID("nothing"), 0u);
    EXPECT_EQ(handler.GetTypeOfID(nullptr), 0u);
}

TEST(DataHandler, AddNewObjectRefusesAnIDThatAnyRecordOwns) {
    datafile_test::GameFolder game;
    TestKinds kinds;
    DataHandler handler;
    // The clash is with the race's look-up ID, not its display name, and in different letter case.
    handler.GetRecordList(DataHandler::Races)->Append(NewRace("Heskari", "The Heskari"));
    QuietReports reports;
    TestObject* object = NewObject("STAT", "HESKARI");
    EXPECT_FALSE(handler.AddNewObject(object));
    EXPECT_EQ(reports.Count(), 1);
    EXPECT_NE(ReadWarnings().find("AddNewObject can not add object 'HESKARI'.\n\nObject's ID is not unique!"),
              std::string::npos);
    EXPECT_EQ(handler.GetObjects()->GetCount(), 0u);
    // A refused object was not taken over, so it is still the test's to delete.
    delete object;
}

TEST(DataHandler, AddNewObjectGivesAnEmptyIDAFreshNumber) {
    TestKinds kinds;
    DataHandler handler;
    TestObject* first = NewObject("STAT", "");
    ASSERT_TRUE(handler.AddNewObject(first));
    const std::string id = first->GetID();
    ASSERT_FALSE(id.empty());
    // The cast is needed because isdigit is undefined for negative char values.
    for (char c : id) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << id;
    EXPECT_EQ(handler.FindObject(id.c_str()), first);
    EXPECT_TRUE(first->IsModified());
}

TEST(DataHandler, AddNewObjectKeepsSpellsApartAndFindsBoth) {
    TestKinds kinds;
    DataHandler handler;
    TestObject* spell = NewObject("SPEL", "fireball");
    TestObject* light = NewObject("LIGH", "torch");
    ASSERT_TRUE(handler.AddNewObject(spell));
    ASSERT_TRUE(handler.AddNewObject(light));
    EXPECT_EQ(handler.GetSpells()->GetCount(), 1u);
    // Counts the light alone, as the spell went to its own list. The light is in the objects and
    // also in the list of lights, so removing one must clear both.
    EXPECT_EQ(handler.GetObjects()->GetCount(), 1u);
    EXPECT_EQ(handler.GetLights()->Count(), 1u);
    EXPECT_EQ(handler.FindObject("FIREBALL"), spell);
    EXPECT_EQ(handler.FindObject("Torch"), light);
}

TEST(DataHandler, RemoveObjectTakesItOutWithoutDeletingIt) {
    TestKinds kinds;
    DataHandler handler;
    TestObject* object = NewObject("LIGH", "lamp");
    ASSERT_TRUE(handler.AddNewObject(object));
    handler.RemoveObject(object);
    handler.RemoveObject(nullptr);
    EXPECT_EQ(handler.FindObject("lamp"), nullptr);
    EXPECT_EQ(handler.GetObjects()->GetCount(), 0u);
    EXPECT_EQ(handler.GetLights()->Count(), 0u);
    EXPECT_EQ(object->GetOwnerList(), nullptr);
    delete object;
}

TEST(DataHandler, LookupsCompareTheKindsOwnIDWithoutRegardToCase) {
    TestKinds kinds;
    DataHandler handler;
    TestRace* race = NewRace("dark_elf", "Dark Elf");
    handler.GetRecordList(DataHandler::Races)->Append(race);
    EXPECT_EQ(handler.FindRace("DARK_ELF"), race);
    EXPECT_EQ(handler.FindRace("Dark Elf"), nullptr);
    EXPECT_EQ(handler.FindRace(nullptr), nullptr);
    // Kinds without a lookup ID of their own compare GetID.
    TestRace* sign = NewRace("x", "The Lady", "BSGN");
    handler.GetRecordList(DataHandler::Birthsigns)->Append(sign);
    EXPECT_EQ(handler.FindBirthsign("the lady"), sign);
    // Only topics count as dialogue.
    handler.AddDialogue(NewRace("greeting", "Greeting 0", "INFO"));
    EXPECT_EQ(handler.FindDialogue("greeting 0"), nullptr);
}

// IDs that share long beginnings, differ only at the end, in length or in
// case: a look-up gives the first record of the list whose ID is equal.
TEST(DataHandler, ListLookupsFindTheFirstEqualIDAmongNumberedOnes) {
    TestKinds kinds;
    DataHandler handler;
    LinkList* races = handler.GetRecordList(DataHandler::Races);
    // Entries 1 and 5 are equal but for case, so the probe must give 1, the earlier. Entry 7 is
    // the beginning of entry 0, and entry 0 the beginning of entry 2, so a match on the beginning
    // alone would give the wrong record. The empty ID is a real entry that an empty probe finds.
    const char* ids[] = {"large_def_0001", "LARGE_DEF_0002",  "large_def_00010", "", "a",
                         "large_def_0002", "Xlarge_def_0001", "large_def_000"};
    std::vector<TestRace*> records;
    for (const char* id : ids) {
        records.push_back(NewRace(id, id));
        races->Append(records.back());
    }
    struct Case {
        const char* probe;
        int found; // index into ids, -1 for none
    };
    const Case cases[] = {
        {"large_def_0001", 0},
        {"Large_Def_0001", 0},
        {"large_def_0002", 1},
        {"large_def_00010", 2},
        {"", 3},
        {"A", 4},
        {"large_def_0003", -1},
        {"large_def_000", 7},
        {"large_def_00", -1},
        {"xLARGE_DEF_0001", 6},
        {"large_def_0001x", -1},
        {"b", -1},
        {"large_def_1001", -1},
        {"Ylarge_def_0001", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(handler.FindRace(c.probe),
                  c.found < 0 ? nullptr : records[static_cast<std::size_t>(c.found)])
            << c.probe;
}

TEST(DataHandler, SortScriptsOrdersByIDKeepingEqualIDsInOrder) {
    DataHandler handler;
    LinkList* scripts = handler.GetRecordList(DataHandler::Scripts);
    // Ignoring case gives Alpha, alpha, beta, Gamma; a comparison by character code would put
    // Gamma before alpha. The two alphas are told apart by pointer, which shows that their order
    // of appending is kept.
    TestRace* b = NewRace("", "beta", "SCPT");
    TestRace* a1 = NewRace("", "Alpha", "SCPT");
    TestRace* c = NewRace("", "Gamma", "SCPT");
    TestRace* a2 = NewRace("", "alpha", "SCPT");
    for (TestRace* s : {b, a1, c, a2}) scripts->Append(s);
    handler.SortScripts();
    std::vector<void*> order;
    for (LinkListNode* node = scripts->Head(); node; node = node->next) order.push_back(node->item);
    EXPECT_EQ(order, (std::vector<void*>{a1, a2, b, c}));
}

TEST(DataHandler, ClearDataDeletesRecordsAndEmptiesEveryList) {
    TestKinds kinds;
    DataHandler handler;
    ASSERT_TRUE(handler.AddNewObject(NewObject("STAT", "a")));
    ASSERT_TRUE(handler.AddNewObject(NewObject("SPEL", "b")));
    handler.GetRecordList(DataHandler::Races)->Append(NewRace("r", "r"));
    handler.GetCells()->Append(NewRace("", "cell", "CELL"));
    static int clearedWorld = 0;
    clearedWorld = 0;
    // Adds 1 while the handler is clearing and 100 otherwise, so a total of exactly 1 proves both
    // that the step ran once and that it ran during the clearing. The same pointer is kept to
    // remove the step afterwards, or later clears would call it too.
    const DataHandlerStepFunction step = [](DataHandler* h) { clearedWorld += h->IsClearing() ? 1 : 100; };
    AddDataHandlerStep(DataHandlerStep::ClearWorld, step);
    EXPECT_TRUE(handler.ClearData());
    RemoveDataHandlerStep(DataHandlerStep::ClearWorld, step);
    EXPECT_EQ(clearedWorld, 1);
    EXPECT_FALSE(handler.IsClearing());
    EXPECT_EQ(handler.GetObjects()->GetCount(), 0u);
    EXPECT_EQ(handler.GetSpells()->GetCount(), 0u);
    EXPECT_EQ(handler.GetRecordList(DataHandler::Races)->Count(), 0u);
    EXPECT_EQ(handler.GetCells()->Count(), 0u);
    EXPECT_EQ(handler.GetObjectIDMap()->Count(), 0u);
    EXPECT_EQ(handler.FindObject("a"), nullptr);
}

TEST(DataHandler, FindObjectTypeNameNamesObjectKindsOnly) {
    EXPECT_STREQ(DataHandler::FindObjectTypeName(MakeTag("STAT")), "Static");
    EXPECT_EQ(DataHandler::FindObjectTypeName(MakeTag("RACE")), nullptr);
}

TEST(DataHandler, LoadingKeepsTheDocumentStateAlone) {
    DataHandler handler;
    TestObject object;
    // The document's state is global, so it is reset before the check and again at the end, lest
    // an earlier or later test see a leftover.
    SetModified(false);
    handler.SetLoading(true);
    object.SetModified(true);
    EXPECT_FALSE(IsDocumentModified());
    handler.SetLoading(false);
    object.SetModified(true);
    EXPECT_TRUE(IsDocumentModified());
    SetModified(false);
}

// A record loaded takes the file it came from, but not while the source
// files are kept fixed: as the state query in force says, the store's own
// (the handler's flag) or one set over it.
TEST(DataHandler, ARecordLoadedTakesItsFileUnlessSourceFilesAreKept) {
    struct Loaded : VRK3Form {
        bool Load(VRK3File*) override { return true; }
    };
    enum class Query { Store, Keeps, DoesNotKeep };
    struct Case {
        bool handlerKeeps;
        Query query;
        bool taken;
    };
    // The first two rows follow the handler's flag. In the last two, the query set over it says
    // the opposite of the flag and wins.
    const Case cases[] = {
        {false, Query::Store, true},
        {true, Query::Store, false},
        {false, Query::Keeps, false},
        {true, Query::DoesNotKeep, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.handlerKeeps << " " << static_cast<int>(c.query));
        DataHandler handler;
        handler.SetKeepSourceFiles(c.handlerKeeps);
        DataHandlerStateQuery previous = nullptr;
        if (c.query == Query::Keeps)
            previous = SetDataHandlerStateQuery([] { return DataHandlerState{false, true}; });
        if (c.query == Query::DoesNotKeep)
            previous = SetDataHandlerStateQuery([] { return DataHandlerState{false, false}; });
        VRK3File before("", "Before.qvp");
        VRK3File file("", "Loaded.qvp");
        Loaded record;
        // Starting from another file shows a kept source as unchanged, which a null start could
        // not tell from one that was cleared.
        record.SetSourceFile(&before, false);
        EXPECT_TRUE(DataHandler::LoadForm(&record, &file));
        EXPECT_EQ(record.GetSourceFile(), c.taken ? &file : &before);
        // Puts the earlier query back before the next round, whose own row may rely on the
        // store's.
        if (c.query != Query::Store) SetDataHandlerStateQuery(previous);
    }
}

TEST(DataHandler, SharesOneNamedCollisionWireframe) {
    DataHandler handler;
    ASSERT_NE(handler.GetCollisionWireframe(), nullptr);
    EXPECT_EQ(handler.GetCollisionWireframe()->GetName(), "Handler Collision WireframeProperty");
    EXPECT_TRUE(handler.GetCollisionWireframe()->GetWireframe());
}

} // namespace
