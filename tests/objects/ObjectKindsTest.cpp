/*
 * Loads small plugins written by the tests and checks what the store then holds: races, classes,
 * factions, body parts and lights. The path is the same throughout: a test writes a data file,
 * Load selects it and runs the store's load, and the result is read back through lookups, lists, a
 * text export or a dump. Kinds must be registered before loading, which SetUp does. Reports are
 * counted along the way, since a faulty definition is expected to load and be reported, not to
 * stop the load.
 */
#include "objects/ObjectKinds.h"

#include "objects/VRK3Class.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3ObjectLIGH.h"
#include "objects/VRK3Race.h"
#include "records/DataHandler.h"
#include "records/ImportTextFile.h"
#include "records/LinkList.h"
#include "records/ObjectList.h"
#include "records/ParallelRecordReader.h"
#include "records/PtrList.h"
#include "tests/records/DataHandlerFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using store_test::Rec;
using store_test::WriteDataFile;

// Includes the terminating zero. Fields given as plain strings, such as ANAM, have none, so both
// forms of text are read in these tests.
std::string Z(const char* text) {
    return std::string(text, std::strlen(text) + 1);
}

template <class Data> std::string Bytes(const Data& data) {
    return std::string(reinterpret_cast<const char*>(&data), sizeof data);
}

// The special is optional: with a null pointer the race has no NPCS field at all, which differs
// from having an empty one.
Rec RaceRecord(const char* id, const char* name, const RaceData& data = RaceData(),
               const char* special = nullptr) {
    Rec race{"RACE", {{"NAME", Z(id)}, {"FNAM", Z(name)}, {"RADT", Bytes(data)}}};
    if (special) {
        // A fixed field of 32 bytes, filled up with zeros after the id; a longer id would not fit.
        std::string field(32, '\0');
        std::memcpy(field.data(), special, std::strlen(special));
        race.subs.push_back({"NPCS", field});
    }
    return race;
}

class ObjectKindsLoad : public ::testing::Test {
protected:
    void SetUp() override { RegisterObjectKinds(); }
    void TearDown() override { handler_.ClearData(); }
    // Builds the file list first, so the data files must be written before this call. Only the
    // plugin named is selected here; a master it depends on is loaded along with it, as the
    // Sample.qvp test shows. Returns false when the plugin is not in the list.
    bool Load(const char* plugin, bool active) {
        handler_.buildFileList("Data Files\\");
        VRK3File* file = handler_.FindFile(plugin);
        if (!file) return false;
        file->SetSelected(true);
        file->SetActive(active);
        return handler_.LoadSelectedFiles();
    }

    datafile_test::GameFolder game_;
    store_test::QuietReports reports_;
    DataHandler handler_;
};

// A master and a plugin define the same race with ids that differ in case, and several records
// name things defined later. The checks show which values win, and that links are made once
// everything has been read.
TEST_F(ObjectKindsLoad, DefinitionsMergeByTheirIDAndResolveAfterTheLastFile) {
    ClassData twice; // a class whose skills repeat loads, with a report
    twice.skills[4].major = twice.skills[4].minor;
    BodyPartData tail{BodyPart::Tail, 0, 0, BodyPart::TypeSkin};
    LightData glow;
    glow.radius = 300;
    // Guild names Thieves before that faction has been read, and Nobody is defined nowhere. The
    // bytes f6 ff ff ff are the little-endian form of -10. The tail gives its race as orvan in
    // lower case, so it must be matched without regard to case.
    WriteDataFile(
        "Quenlith.qvm", true, {},
        {RaceRecord("Orvan", "Orvan Folk"),
         Rec{"CLAS", {{"NAME", Z("Smith")}, {"FNAM", Z("Smith")}, {"CLDT", Bytes(twice)}}},
         Rec{"FACT",
             {{"NAME", Z("Guild")},
              {"FNAM", Z("Mages Guild")},
              {"FADT", Bytes(FactionData())},
              {"ANAM", "Thieves"},
              {"INTV", std::string("\xf6\xff\xff\xff", 4)},
              {"ANAM", "Nobody"},
              {"INTV", std::string(4, '\0')}}},
         Rec{"FACT", {{"NAME", Z("Thieves")}, {"FNAM", Z("Thieves Guild")}, {"FADT", Bytes(FactionData())}}},
         Rec{"BODY",
             {{"NAME", Z("b_tail")},
              {"MODL", Z("b\\tail.nif")},
              {"FNAM", Z("orvan")},
              {"BYDT", Bytes(tail)}}},
         Rec{"LIGH", {{"NAME", Z("glow")}, {"MODL", Z("")}, {"LHDT", Bytes(glow)}}}},
        300);
    // The spell is defined as ward but named WARD by the race, again to be matched without regard
    // to case.
    WriteDataFile(
        "Sample.qvp", false, {"Quenlith.qvm"},
        {Rec{"SPEL", {{"NAME", Z("ward")}}}, RaceRecord("ORVAN", "Orvan People", RaceData(), "WARD")}, 100);
    ASSERT_TRUE(Load("Sample.qvp", false));

    // Orvan and ORVAN are one race, so the second record changes the first instead of adding
    // another.
    ASSERT_EQ(handler_.GetRecordList(DataHandler::Races)->Count(), 1u);
    auto* race = static_cast<VRK3Race*>(handler_.FindRace("orvan"));
    ASSERT_NE(race, nullptr);
    // For a race GetID gives the display name, here the later one, while GetRecordID keeps the id
    // from the first file.
    EXPECT_STREQ(race->GetID(), "Orvan People");
    EXPECT_STREQ(race->GetRecordID(), "Orvan");
    EXPECT_FALSE(race->IsModified())
        << "a redefinition from a file that is not active, its specials resolved";
    ASSERT_EQ(race->GetSpecials().Count(), 1u);
    EXPECT_EQ(race->GetSpecials().Head()->As<VRK3Object>(), handler_.FindObject("ward"));
    EXPECT_EQ(handler_.FindObject("ward")->GetUseCount(), 1);
    EXPECT_EQ(race->GetBodyPart(1, 1, BodyPart::Tail), handler_.FindObject("b_tail"));
    EXPECT_EQ(handler_.GetTypeOfID("SMITH"), MakeTag("CLAS"));

    auto* guild = static_cast<VRK3Faction*>(handler_.FindFaction("guild"));
    ASSERT_NE(guild, nullptr);
    EXPECT_TRUE(guild->IsResolved());
    // Two reactions were written; the one to Nobody is dropped because it could not be resolved.
    ASSERT_EQ(guild->GetReactions().size(), 1u);
    EXPECT_EQ(guild->GetReactions()[0].faction, handler_.FindFaction("Thieves"));
    EXPECT_EQ(guild->GetReactions()[0].value, -10);

    // A light is listed twice over: among the objects, and in a separate list whose node leads to
    // the same object.
    ASSERT_EQ(handler_.GetLights()->Count(), 1u);
    EXPECT_EQ(handler_.GetLights()->Head()->As<VRK3ObjectLIGH>(), handler_.FindObject("glow"));
    EXPECT_EQ(reports_.Count(), 2); // the repeated class skill, the reaction to no faction
}

TEST_F(ObjectKindsLoad, RegisteringTwiceRunsEachStepOnce) {
    // SetUp has registered the kinds already. Were the steps added again, the unresolved reaction
    // would be reported twice.
    RegisterObjectKinds();
    WriteDataFile("Quenlith.qvm", true, {},
                  {Rec{"FACT", {{"NAME", Z("Guild")}, {"ANAM", "Nobody"}, {"INTV", std::string(4, '\0')}}}},
                  300);
    ASSERT_TRUE(Load("Quenlith.qvm", false));
    EXPECT_EQ(reports_.Count(), 1) << "the reaction is reported once";
}

// Covers the text file in both directions: the export writes a line break as [CRLF] to keep a
// record on one row, and the import finds records by id whatever its case.
TEST_F(ObjectKindsLoad, RacesAndClassesShareTheirTextFile) {
    WriteDataFile("Quenlith.qvm", true, {},
                  {RaceRecord("Orvan", "Orvan Folk"), Rec{"CLAS",
                                                          {{"NAME", Z("Smith")},
                                                           {"FNAM", Z("Smith")},
                                                           {"CLDT", Bytes(ClassData())},
                                                           {"DESC", "Works\r\nmetal."}}}},
                  300);
    ASSERT_TRUE(Load("Quenlith.qvm", false));
    ExportRaceClassText("race-class.txt", false);
    EXPECT_EQ(datafile_test::ReadFileBytes("race-class.txt"),
              "\"RACE\"\t\"Orvan\"\t\"Orvan Folk\"\t\t\r\n"
              "\"CLAS\"\t\"Smith\"\t\"Smith\"\t\"Works[CRLF]metal.\"\t\r\n");
    // The class row ends after the name. A column that is absent leaves its field alone, so the
    // class keeps the description it was loaded with, while the race gets a new one.
    datafile_test::WriteFileBytes("in.txt", "\"RACE\"\t\"orvan\"\t\"Orvan Kin\"\t\"Of the hills.\"\t\r\n"
                                            "\"CLAS\"\t\"smith\"\t\"Smithy\"\r\n");
    ImportTextFile("in.txt");
    auto* race = static_cast<VRK3Race*>(handler_.FindRace("Orvan"));
    auto* smith = static_cast<VRK3Class*>(handler_.FindClass("Smith"));
    EXPECT_STREQ(race->GetID(), "Orvan Kin");
    EXPECT_STREQ(race->GetDescription(), "Of the hills.");
    EXPECT_STREQ(smith->GetID(), "Smithy");
    EXPECT_STREQ(smith->GetDescription(), "Works\r\nmetal.");
    EXPECT_TRUE(smith->IsModified());
}

// What the store holds of the definitions and body parts: IDs, data blocks, ranks, reactions.
std::vector<std::string> SavedDefinitions(DataHandler& handler) {
    // Entries are added in list order, so comparing two dumps also compares the order in which the
    // records ended up.
    std::vector<std::string> saved;
    for (LinkListNode* node = handler.GetRecordList(DataHandler::Races)->Head(); node; node = node->next) {
        auto* race = node->As<VRK3Race>();
        saved.push_back(std::string(race->GetRecordID()) + Bytes(race->GetData()));
    }
    for (LinkListNode* node = handler.GetRecordList(DataHandler::Classes)->Head(); node; node = node->next) {
        auto* kind = node->As<VRK3Class>();
        saved.push_back(std::string(kind->GetRecordID()) + Bytes(kind->GetData()));
    }
    for (LinkListNode* node = handler.GetRecordList(DataHandler::Factions)->Head(); node; node = node->next) {
        auto* faction = node->As<VRK3Faction>();
        std::string dump =
            std::string(faction->GetRecordID()) + faction->GetRankName(0) + Bytes(faction->GetData());
        // Writes the id of the other faction, not its address, because addresses differ from one
        // load to the next.
        for (const FactionReaction& reaction : faction->GetReactions())
            dump += std::string(VRK3Faction::ReactionID(reaction)) + std::to_string(reaction.value);
        saved.push_back(dump);
    }
    // The object list mixes kinds, and the cast below is valid for body parts alone, so the tag is
    // tested first.
    for (VRK3Object* object = handler.GetObjects()->First(); object; object = object->GetNext())
        if (object->GetTag() == MakeTag("BODY"))
            saved.push_back(std::string(object->GetID()) + object->GetRaceID() +
                            Bytes(static_cast<VRK3ObjectBODY*>(object)->GetPartData()));
    return saved;
}

// Loads one file with one thread and then with four, and expects the same records in the same
// order with the same number of reports.
TEST_F(ObjectKindsLoad, DefinitionsAndBodyPartsLoadOnSeveralThreadsAsOnOne) {
    std::vector<Rec> records;
    for (int i = 0; i < 400; ++i) {
        const std::string id = "kind_" + std::to_string(i);
        RaceData race;
        // Values that follow i make most records differ, so one stored in the wrong place shows in
        // the dump.
        race.bonuses[0] = {i % 27, i};
        records.push_back(RaceRecord((id + "_race").c_str(), "Race", race));
        ClassData odd; // every tenth class repeats a skill: its report must come in its place
        if (i % 10 == 0) odd.skills[0].major = odd.skills[0].minor;
        records.push_back(Rec{"CLAS", {{"NAME", Z((id + "_class").c_str())}, {"CLDT", Bytes(odd)}}});
        // Each faction reacts to itself, so the reaction can be resolved and adds no report.
        records.push_back(Rec{"FACT",
                              {{"NAME", Z((id + "_faction").c_str())},
                               {"RNAM", std::string(32, 'r')},
                               {"ANAM", id + "_faction"},
                               {"INTV", std::string(4, '\1')}}});
        // Every seventh part gets a data block of three bytes, which is the wrong size. From 0 to
        // 399 that is 58 parts: 0, 7, and so on up to 399.
        BodyPartData part{static_cast<int8_t>(i % 15), 0, 0, 0};
        records.push_back(Rec{"BODY",
                              {{"NAME", Z((id + "_part").c_str())},
                               {"FNAM", Z((id + "_race").c_str())},
                               {"BYDT", i % 7 == 0 ? std::string(3, '\0') : Bytes(part)}}});
    }
    WriteDataFile("Quenlith.qvm", true, {}, records, 300);
    // Small blocks split this file into many pieces, so that several threads have work to share.
    // The setting outlives the test and is set back to 0 after the loads.
    ParallelRecordReader::SetBlockSize(4096);
    std::vector<std::vector<std::string>> loads;
    std::vector<long> reports;
    for (std::uint32_t threads : {1u, 4u}) {
        // The count runs on over both loads, so the reports of one load are the difference.
        const long before = reports_.Count();
        handler_.SetLoadThreads(threads);
        ASSERT_TRUE(Load("Quenlith.qvm", false));
        reports.push_back(reports_.Count() - before);
        loads.push_back(SavedDefinitions(handler_));
        // The second load must start from an empty store; otherwise its records would merge into
        // those of the first.
        handler_.ClearData();
    }
    ParallelRecordReader::SetBlockSize(0);
    // 400 rounds of four records. Those with a repeated skill or a bad data block are still kept.
    ASSERT_EQ(loads[0].size(), 1600u);
    EXPECT_EQ(loads[0], loads[1]);
    EXPECT_EQ(reports[0], 40 + 58) << "the repeated skills and the data blocks of the wrong size";
    EXPECT_EQ(reports[0], reports[1]);
}

} // namespace
