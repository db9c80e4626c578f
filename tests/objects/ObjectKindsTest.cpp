#include "objects/ObjectKinds.h"

#include "objects/VRK3Class.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3ObjectLIGH.h"
#include "objects/VRK3Race.h"
#include "records/DataHandler.h"
#include "records/ImportTextFile.h"
#include "records/LinkList.h"
#include "records/PtrList.h"
#include "tests/records/DataHandlerFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using store_test::Rec;
using store_test::WriteDataFile;

std::string Z(const char* text) {
    return std::string(text, std::strlen(text) + 1);
}

template <class Data> std::string Bytes(const Data& data) {
    return std::string(reinterpret_cast<const char*>(&data), sizeof data);
}

Rec RaceRecord(const char* id, const char* name, const RaceData& data = RaceData(),
               const char* special = nullptr) {
    Rec race{"RACE", {{"NAME", Z(id)}, {"FNAM", Z(name)}, {"RADT", Bytes(data)}}};
    if (special) {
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

TEST_F(ObjectKindsLoad, DefinitionsMergeByTheirIDAndResolveAfterTheLastFile) {
    ClassData twice; // a class whose skills repeat loads, with a report
    twice.skills[4].major = twice.skills[4].minor;
    BodyPartData tail{BodyPart::Tail, 0, 0, BodyPart::TypeSkin};
    LightData glow;
    glow.radius = 300;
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
    WriteDataFile(
        "Sample.qvp", false, {"Quenlith.qvm"},
        {Rec{"SPEL", {{"NAME", Z("ward")}}}, RaceRecord("ORVAN", "Orvan People", RaceData(), "WARD")}, 100);
    ASSERT_TRUE(Load("Sample.qvp", false));

    ASSERT_EQ(handler_.GetRecordList(DataHandler::Races)->Count(), 1u);
    auto* race = static_cast<VRK3Race*>(handler_.FindRace("orvan"));
    ASSERT_NE(race, nullptr);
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
    ASSERT_EQ(guild->GetReactions().size(), 1u);
    EXPECT_EQ(guild->GetReactions()[0].faction, handler_.FindFaction("Thieves"));
    EXPECT_EQ(guild->GetReactions()[0].value, -10);

    ASSERT_EQ(handler_.GetLights()->Count(), 1u);
    EXPECT_EQ(handler_.GetLights()->Head()->As<VRK3ObjectLIGH>(), handler_.FindObject("glow"));
    EXPECT_EQ(reports_.Count(), 2); // the repeated class skill, the reaction to no faction
}

TEST_F(ObjectKindsLoad, RegisteringTwiceRunsEachStepOnce) {
    RegisterObjectKinds();
    WriteDataFile("Quenlith.qvm", true, {},
                  {Rec{"FACT", {{"NAME", Z("Guild")}, {"ANAM", "Nobody"}, {"INTV", std::string(4, '\0')}}}},
                  300);
    ASSERT_TRUE(Load("Quenlith.qvm", false));
    EXPECT_EQ(reports_.Count(), 1) << "the reaction is reported once";
}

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

} // namespace
