#include "actors/ActorKinds.h"
#include "actors/VRK3ObjectCREA.h"
#include "actors/VRK3ObjectNPC.h"
#include "objects/VRK3Class.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3Race.h"
#include "records/HintGuide.h"
#include "tests/actors/ActorTestSupport.h"

#include <string>
#include <vector>

namespace {

using namespace actor_test;

// A line of quoted fields, each followed by a TAB, ending in CR LF.
std::string Line(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields)
        line += "\"" + field + "\"\t";
    return line + "\r\n";
}

class ActorText : public GameDataStore {
protected:
    ActorText() { RegisterActorKinds(); }
    template <class Kind> Kind* Add(const char* id) {
        auto* record = new Kind();
        record->SetID(id);
        EXPECT_TRUE(Store().AddNewObject(record));
        record->SetModified(false);
        return record;
    }
    std::string Import(void (*import)(const char*), const std::string& text) {
        WriteFileBytes("in.txt", text);
        import("in.txt");
        return {};
    }
};

TEST_F(ActorText, ExportingOnlyModifiedRecordsOfAnUnchangedStoreWritesNothing) {
    Add<VRK3ObjectCREA>("rat");
    Add<VRK3ObjectNPC>("guard");
    ExportCreatureData("creatures.txt", true);
    ExportNPCData("npcs.txt", true);
    EXPECT_EQ(ReadFileBytes("creatures.txt"), "");
    EXPECT_EQ(ReadFileBytes("npcs.txt"), "");
    ExportCreatureData("creatures.txt", false);
    EXPECT_EQ(
        ReadFileBytes("creatures.txt"),
        std::string("\"CREA\"\t\"rat\"\t\t") +
            Line({"0", "Creature", "1", "50", "50", "50", "50", "0",  "50", "50", "50", "90", "20", "0", "0",
                  "1", "5",        "1", "5",  "1",  "5",  "50", "50", "50", "50", "50", "50", "50", "50"}));
}

TEST_F(ActorText, ACreatureLineSetsWhatItHolds) {
    QuietReports reports;
    VRK3ObjectCREA* rat = Add<VRK3ObjectCREA>("rat");
    VRK3ObjectCREA* bat = Add<VRK3ObjectCREA>("bat");
    // Twenty fields: through the hello of the AI data, not the attacks and attributes.
    std::vector<std::string> twenty = {"CREA", "rat", "Big Rat", "0",  "Undead", "7",  "30",
                                       "31",   "32",  "33",      "44", "60",     "61", "62",
                                       "10",   "11",  "12",      "13", "14",     "15"};
    const std::string text = Line(twenty) + Line({"CREA", "bat", "", "9", "Bogus"}) +
                             Line({"CREA", "nobody"}) + Line({"NPC_", "bat"});
    Import(&ImportCreatureData, text);
    EXPECT_STREQ(rat->GetName(), "Big Rat");
    const CreatureData& data = rat->GetData();
    EXPECT_EQ(data.type, 2); // the name wins over the number
    EXPECT_EQ(data.level, 7);
    EXPECT_EQ(data.soul, 33);
    EXPECT_EQ(data.gold, 44);
    EXPECT_EQ(data.stealth, 62);
    EXPECT_EQ(rat->GetAIData()->fight, 10);
    EXPECT_EQ(rat->GetAIData()->hello, 13);
    EXPECT_EQ(data.attacks[0].min, 14);
    EXPECT_EQ(data.attacks[0].max, 15);
    EXPECT_EQ(data.attacks[1].min, 1);
    EXPECT_EQ(data.attributes[0], 50);
    EXPECT_TRUE(rat->IsModified());
    EXPECT_EQ(bat->GetData().type, 0);
    // A bad type number, a bad type name, an unknown ID and a line of another type.
    EXPECT_EQ(reports.Count(), 4);
}

TEST_F(ActorText, AnNPCLineKeepsItsFactionRankAndHoldsNumbersInRange) {
    QuietReports reports;
    auto* guild = new VRK3Faction();
    guild->SetID("Guild");
    Store().GetRecordList(DataHandler::Factions)->Append(guild);
    auto* smith = new VRK3Class();
    smith->SetID("Smith");
    Store().GetRecordList(DataHandler::Classes)->Append(smith);
    auto* orvan = new VRK3Race();
    orvan->SetID("Orvan");
    Store().GetRecordList(DataHandler::Races)->Append(orvan);
    VRK3ObjectNPC* guard = Add<VRK3ObjectNPC>("guard");
    guard->SetModel("m\\guard.nif");
    guard->GetData().rank = 3;
    guard->SetFactionId("guild");
    guard->GetData().rank = 3;
    ExportNPCData("npcs.txt", false);
    const std::string exported = ReadFileBytes("npcs.txt");
    EXPECT_NE(exported.find("\"Guild\"\t\"3\"\t\t\t\"0\"\t"), std::string::npos); // no class, no race
    Import(&ImportNPCData, exported);
    EXPECT_EQ(guard->GetData().rank, 3); // survives the reset of the faction
    EXPECT_EQ(guard->GetFaction(), guild);
    EXPECT_EQ(reports.Count(), 2); // the empty class and race are looked up and reported

    const std::string name40(40, 'n');
    std::vector<std::string> line = {"NPC_", "guard", name40,  "70000", "5",   "6",  "7",
                                     "8",    "300",   "-4",    "1",     "2",   "3",  "4",
                                     "",     "2",     "smith", "ORVAN", "yes", "999"};
    Import(&ImportNPCData, Line(line));
    EXPECT_EQ(std::string(guard->GetName()), name40.substr(0, 31));
    const NPCData& data = guard->GetData();
    EXPECT_EQ(data.level, 65535);
    EXPECT_EQ(data.disposition, 100);
    EXPECT_EQ(data.reputation, 0);
    EXPECT_EQ(data.rank, 2);
    EXPECT_EQ(data.attributes[0], 255);
    EXPECT_EQ(guard->GetFaction(), guild); // an empty faction keeps it
    EXPECT_EQ(guard->GetClass(), smith);
    EXPECT_EQ(guard->GetRace(), orvan);
    EXPECT_STREQ(guard->GetRaceID(), "Orvan");
    EXPECT_STREQ(guard->GetOwnModel(), ""); // a race's body shows
    EXPECT_TRUE(guard->IsAutoCalc());
    EXPECT_EQ(guard->GetAIData()->hello, 4);
    // The name and the two numbers that did not fit are reported.
    EXPECT_GE(reports.Count(), 3);
}

TEST_F(ActorText, ALineOfNothingButCRLFHasAnInvalidType) {
    QuietReports reports;
    Import(&ImportNPCData, "\r\n");
    EXPECT_EQ(reports.Count(), 1);
}

} // namespace

namespace {

using namespace actor_test;

TEST_F(ActorText, TheHintGuideReadsAnNPCsServicesAndSkills) {
    // The guide lists a trainer only where it is placed; the actors give it what it asks.
    VRK3ObjectNPC* trainer = Add<VRK3ObjectNPC>("trainer");
    trainer->GetAIData()->services = 0x4000;
    trainer->GetData().skills[4] = 90;
    const HintGuideServices& hints = GetHintGuideServices();
    ASSERT_TRUE(hints.aiServices && hints.skillValues);
    uint32_t mask = 0;
    EXPECT_TRUE(hints.aiServices(trainer, &mask));
    EXPECT_EQ(mask, 0x4000u);
    uint8_t values[27] = {};
    EXPECT_TRUE(hints.skillValues(trainer, values));
    EXPECT_EQ(values[4], 90);
    VRK3ObjectCREA* rat = Add<VRK3ObjectCREA>("rat");
    EXPECT_FALSE(hints.aiServices(rat, &mask)); // only NPCs train
}

} // namespace
