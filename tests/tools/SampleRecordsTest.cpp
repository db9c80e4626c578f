/*
 * Generates the sample master and plug-in, and larger files, in temporary folders and checks them
 * from two sides. Some tests walk the raw bytes by their stored sizes to compare tags, IDs, counts
 * and positions; others load the files through DataHandler and follow the links between the loaded
 * objects. The loading tests write the files, enter their folder, silence warnings, register
 * kinds, load, check, clear the data and leave the folder. The folder comes before the load
 * because the data path is relative.
 */
#include "SampleRecords.h"

#include "actors/AIPackages.h"
#include "actors/ActorKinds.h"
#include "actors/TravelDestinations.h"
#include "actors/VRK3ObjectCONT.h"
#include "actors/VRK3ObjectCREA.h"
#include "actors/VRK3ObjectNPC.h"
#include "objects/ObjectKinds.h"
#include "objects/VRK3Class.h"
#include "objects/VRK3Faction.h"
#include "objects/VRK3ObjectACTI.h"
#include "objects/VRK3ObjectBODY.h"
#include "objects/VRK3ObjectLEVI.h"
#include "objects/VRK3Race.h"
#include "records/DataHandler.h"
#include "records/PtrList.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "scripting/Script.h"
#include "scripting/ScriptCompiler.h"
#include "scripting/ScriptKinds.h"
#include "tests/records/DataFileBytes.h"
#include "tests/support/TempDir.h"
#include "world/WorldKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using datafile_test::ReadFileBytes;
using datafile_test::U32At;

// The tags and IDs of a data file's records after its header record.
std::vector<std::string> RecordsOf(const std::string& bytes) {
    std::vector<std::string> out;
    // A record is a 16-byte header, with its tag at 0 and its data size at 4, followed by the
    // data. A header record with 300 data bytes puts the first listed record at 316. Input under 8
    // bytes has no size to read, so the walk starts at its end and the list stays empty.
    size_t at = bytes.size() >= 8 ? 16 + U32At(bytes, 4) : bytes.size();
    while (at + 16 <= bytes.size()) {
        const uint32_t size = U32At(bytes, at + 4);
        std::string id;
        // Only a leading NAME sub-record gives an ID: its tag is at 16, its size at 20 and its
        // text at 24. A record that starts with another sub-record is listed as its tag and a
        // colon.
        if (bytes.compare(at + 16, 4, "NAME") == 0) id = bytes.substr(at + 24, U32At(bytes, at + 20));
        // Object names end in a zero byte, game-setting names do not.
        if (!id.empty() && id.back() == 0) id.pop_back();
        out.push_back(bytes.substr(at, 4) + ":" + id);
        at += 16 + size;
    }
    return out;
}

// Turns WarningsQuiet on for a scope. The old value is kept and restored in the destructor, so a
// failed assert that returns early does not leave the flag set for later tests.
class QuietReports {
public:
    QuietReports() : quiet_(WarningsQuiet) { WarningsQuiet = true; }
    ~QuietReports() { WarningsQuiet = quiet_; }

private:
    bool quiet_;
};

// Needs the current directory to hold "Data Files". The file list is built before the plug-in is
// looked up, and a missing plug-in gives false. Only the plug-in is selected here, yet the tests
// also expect records that stand in the master alone, such as sample_chest. It is made active too,
// for the test that saves the active data.
bool LoadSample(DataHandler& handler) {
    handler.buildFileList("Data Files\\");
    VRK3File* plugin = handler.FindFile("Sample.qvp");
    if (!plugin) return false;
    plugin->SetSelected(true);
    plugin->SetActive(true);
    return handler.LoadSelectedFiles();
}

TEST(SampleRecords, AreTheSameBytesEveryRun) {
    test::TempDir one, two;
    ASSERT_TRUE(WriteSampleRecords(one.path()));
    ASSERT_TRUE(WriteSampleRecords(two.path()));
    ASSERT_TRUE(WriteSampleRecords(two.path())); // over an existing folder too
    for (const char* file : {"Quenlith.ini", "Data Files/Quenlith.qvm", "Data Files/Sample.qvp",
                             "Data Files/Sound/sample/bell.wav", "Data Files/Sound/sample/chime.wav"}) {
        EXPECT_FALSE(one.Read(file).empty()) << file;
        EXPECT_EQ(one.Read(file), two.Read(file)) << file;
    }
    EXPECT_FALSE(two.Exists("Data Files/pukcab.bak"));
}

TEST(SampleRecords, ThePluginDependsOnTheMasterAndHoldsItsChanges) {
    test::TempDir dir;
    ASSERT_TRUE(WriteSampleRecords(dir.path()));
    const std::string master = dir.Read("Data Files/Quenlith.qvm");
    const std::string plugin = dir.Read("Data Files/Sample.qvp");
    // The objects, one of every item kind, and the game data: every game
    // setting, skill and magic effect, three globals, two sounds, a sound
    // generator, three spells, an enchantment, a potion, a birthsign and three
    // scripts; two races with their body parts, two classes, a faction and two
    // lights.
    const std::vector<std::string> records = RecordsOf(master);
    const auto count = [&records](const char* tag) {
        return std::count_if(records.begin(), records.end(),
                             [tag](const std::string& record) { return record.compare(0, 4, tag) == 0; });
    };
    EXPECT_EQ(count("GMST"), 1521);
    EXPECT_EQ(count("SKIL"), 27);
    EXPECT_EQ(count("MGEF"), 143);
    EXPECT_EQ(count("GLOB"), 3);
    EXPECT_EQ(count("SOUN"), 12);
    EXPECT_EQ(count("SNDG"), 2);
    EXPECT_EQ(count("SPEL"), 3);
    EXPECT_EQ(count("ENCH"), 1);
    EXPECT_EQ(count("ALCH"), 1);
    EXPECT_EQ(count("BSGN"), 1);
    EXPECT_EQ(count("STAT") + count("ACTI"), 7);
    EXPECT_EQ(count("RACE"), 2);
    EXPECT_EQ(count("CLAS"), 2);
    EXPECT_EQ(count("FACT"), 1);
    EXPECT_EQ(count("BODY"), 7);
    EXPECT_EQ(count("LIGH"), 2);
    EXPECT_EQ(count("SCPT"), 3);
    for (const char* item :
         {"APPA", "ARMO", "BOOK", "CLOT", "CONT", "DOOR", "INGR", "LEVI", "LOCK", "MISC", "PROB", "REPA"})
        EXPECT_EQ(count(item), 1) << item;
    EXPECT_EQ(count("WEAP"), 2);
    EXPECT_EQ(count("LEVC"), 2);
    EXPECT_EQ(count("CREA"), 1);
    EXPECT_EQ(count("NPC_"), 3);
    EXPECT_EQ(count("CELL"), 10); // the hall and the 3 x 3 block around the origin
    EXPECT_EQ(count("LAND"), 9);  // each of the block's cells has its land
    EXPECT_EQ(count("LTEX"), 2);
    EXPECT_EQ(count("PGRD"), 2); // the hall's and the crossing's
    EXPECT_EQ(count("REGN"), 2);
    // Two topics of its own and the three fixed topics it gives responses.
    EXPECT_EQ(count("DIAL"), 5);
    EXPECT_EQ(count("INFO"), 11);
    // The counts above add up to 1799, so a record of an unlisted kind fails here even when each
    // count holds. Adding a sample record to the master means changing its kind's count and both
    // totals. The count stored in the header leaves out the header record, as RecordsOf does.
    EXPECT_EQ(records.size(), 1799u);
    EXPECT_EQ(U32At(master, DataFileLayout::RecordCountFileOffset), 1799u);
    // A plug-in of a master that defines every game setting carries only the
    // one it changed, and only the cells whose references it changed.
    EXPECT_EQ(RecordsOf(plugin),
              (std::vector<std::string>{"GMST:sWitchhunter", "STAT:sample_star", "ACTI:sample_sign",
                                        "PROB:sample_probe", "WEAP:sample_sword", "LEVI:sample_loot",
                                        "STAT:sample_well", "ACTI:sample_bell", "STAT:sample_shed",
                                        "BOOK:sample_scroll", "CELL:", "CELL:Sample Crossing", "CELL:",
                                        "CELL:"}));
    EXPECT_NE(plugin.find("Quenlith.qvm"), std::string::npos);
    EXPECT_NE(plugin.find("DELE"), std::string::npos);
}

TEST(SampleRecords, SavingTheLoadedPluginGivesItsBytesBack) {
    test::TempDir dir;
    ASSERT_TRUE(WriteSampleRecords(dir.path()));
    // Read before loading, because the save below writes to the same file and would replace the
    // bytes to compare with.
    const std::string before = dir.Read("Data Files/Sample.qvp");
    test::TempDir current(test::TempDir::MakeCurrent);
    // LoadSample looks for the data folder from here. The last line of the test goes back to the
    // folder of the other TempDir, so the sample folder is no longer the process's current
    // directory when its TempDir is destroyed.
    std::filesystem::current_path(dir.path());
    QuietReports quiet;
    RegisterObjectKinds();
    RegisterActorKinds();
    RegisterWorldKinds();
    DataHandler handler;
    ASSERT_TRUE(LoadSample(handler));
    ASSERT_NE(handler.FindObject("sample_bell"), nullptr);
    EXPECT_STREQ(handler.FindObject("sample_sign")->GetName(), "Sign of the Loud Inn");
    // Deleted objects are still found by ID after loading and carry a flag. They have to stay,
    // since saving must write their records again to give the same bytes.
    EXPECT_TRUE(handler.FindObject("sample_star")->IsDeleted());
    EXPECT_TRUE(handler.FindObject("sample_bell")->IsBlocked());
    EXPECT_TRUE(handler.FindObject("sample_probe")->IsDeleted());
    EXPECT_STREQ(handler.FindObject("sample_sword")->GetName(), "Rusty Short Sword");
    auto* chest = dynamic_cast<VRK3ObjectCONT*>(handler.FindObject("sample_chest"));
    ASSERT_NE(chest, nullptr);
    // The plug-in has no CONT record, so this inventory comes from the master, while the list
    // checked next belongs to a LEVI record that the plug-in carries too.
    EXPECT_EQ(chest->GetInventoryList().size(), 2u);
    auto* loot = dynamic_cast<VRK3ObjectLEVI*>(handler.FindObject("sample_loot"));
    ASSERT_NE(loot, nullptr);
    EXPECT_EQ(loot->GetList().GetEntries().size(), 3u);
    EXPECT_EQ(handler.GetLoadWarningCount(), 0u);
    ASSERT_TRUE(handler.saveActiveData("Sample.qvp", false));
    EXPECT_EQ(dir.Read("Data Files/Sample.qvp"), before);
    handler.ClearData();
    std::filesystem::current_path(current.path());
}

TEST(SampleRecords, TheMasterHoldsRacesWithTheirBodyPartsClassesAFactionAndLights) {
    test::TempDir dir;
    ASSERT_TRUE(WriteSampleRecords(dir.path()));
    const std::vector<std::string> records = RecordsOf(dir.Read("Data Files/Quenlith.qvm"));
    // Classes (with the globals), then factions, then races (with the sounds): the saver's order.
    std::vector<std::string> definitions;
    for (const std::string& record : records)
        for (const char* tag : {"CLAS", "FACT", "RACE"})
            if (record.compare(0, 4, tag) == 0) definitions.push_back(record);
    EXPECT_EQ(definitions,
              (std::vector<std::string>{"CLAS:Sample_Smith", "CLAS:Sample_Scout", "FACT:Sample_Guild",
                                        "RACE:Sample_Orvan", "RACE:Sample_Heskari"}));
    test::TempDir current(test::TempDir::MakeCurrent);
    std::filesystem::current_path(dir.path());
    QuietReports quiet;
    // The counter is global, so the test compares it with its value before loading instead of with
    // zero.
    const uint32_t warnings = WarningCount;
    RegisterObjectKinds();
    DataHandler handler;
    ASSERT_TRUE(LoadSample(handler));
    EXPECT_EQ(WarningCount, warnings) << "the sample loads without a warning";
    auto* orvan = static_cast<VRK3Race*>(handler.FindRace("Sample_Orvan"));
    auto* heskari = static_cast<VRK3Race*>(handler.FindRace("Sample_Heskari"));
    ASSERT_NE(orvan, nullptr);
    ASSERT_NE(heskari, nullptr);
    EXPECT_STREQ(orvan->GetBodyPart(1, 0, 3)->GetID(), "b_sample_orvan_chest_f");
    EXPECT_STREQ(orvan->GetBodyPart(0, 1, 5)->GetID(), "b_sample_orvan_hand");
    EXPECT_STREQ(heskari->GetBodyPart(1, 1, BodyPart::Tail)->GetID(), "b_sample_heskari_tail");
    // Must hold before Head() is followed on the next line. The entry is then compared by pointer,
    // so the race's list has to refer to the loaded object itself.
    ASSERT_EQ(heskari->GetSpecials().Count(), 1u);
    EXPECT_EQ(heskari->GetSpecials().Head()->As<VRK3Object>(), handler.FindObject("sample_strong"));
    EXPECT_FALSE(orvan->IsModified());
    for (const char* id : {"Sample_Smith", "Sample_Scout"}) {
        auto* kind = static_cast<VRK3Class*>(handler.FindClass(id));
        ASSERT_NE(kind, nullptr) << id;
        EXPECT_TRUE(kind->IsValid()) << id;
    }
    auto* guild = static_cast<VRK3Faction*>(handler.FindFaction("Sample_Guild"));
    ASSERT_NE(guild, nullptr);
    EXPECT_STREQ(guild->GetRankName(2), "Keeper");
    ASSERT_EQ(guild->GetReactions().size(), 1u);
    EXPECT_EQ(guild->GetReactions()[0].faction, guild);
    EXPECT_EQ(handler.GetLights()->Count(), 2u);
    handler.ClearData();
    std::filesystem::current_path(current.path());
}

TEST(SampleRecords, TheMasterHoldsCreaturesAndNPCsWithTheirInventoriesSpellsAndPackages) {
    test::TempDir dir;
    ASSERT_TRUE(WriteSampleRecords(dir.path()));
    const std::string master = dir.Read("Data Files/Quenlith.qvm");
    test::TempDir current(test::TempDir::MakeCurrent);
    std::filesystem::current_path(dir.path());
    QuietReports quiet;
    const uint32_t warnings = WarningCount;
    RegisterObjectKinds();
    RegisterActorKinds();
    RegisterWorldKinds();
    DataHandler handler;
    ASSERT_TRUE(LoadSample(handler));
    EXPECT_EQ(WarningCount, warnings) << "the sample loads without a warning";
    auto* rat = dynamic_cast<VRK3ObjectCREA*>(handler.FindObject("sample_rat"));
    ASSERT_NE(rat, nullptr);
    EXPECT_EQ(rat->GetInventoryList().size(), 2u);
    EXPECT_EQ(rat->GetSoundGenCreature(), rat);
    EXPECT_EQ(rat->GetSpellList()->Count(), 1u);
    auto* odrin = dynamic_cast<VRK3ObjectNPC*>(handler.FindObject("sample_odrin"));
    ASSERT_NE(odrin, nullptr);
    // Race, faction and carried object are compared by pointer: the NPC has to refer to the very
    // objects the handler finds by ID, not to copies.
    EXPECT_EQ(odrin->GetRace(), handler.FindRace("Sample_Orvan"));
    EXPECT_EQ(odrin->GetFaction(), handler.FindFaction("Sample_Guild"));
    EXPECT_EQ(odrin->GetInventoryList().front().object, handler.FindObject("sample_sword")); // weapons first
    EXPECT_EQ(odrin->GetAIPackList()->Count(), 2u);
    EXPECT_TRUE(AIPackListUsesObject(odrin->GetAIPackList(), handler.FindObject("sample_lever")));
    auto* ysra = dynamic_cast<VRK3ObjectNPC*>(handler.FindObject("sample_ysra"));
    ASSERT_NE(ysra, nullptr);
    EXPECT_TRUE(ysra->IsAutoCalc());
    EXPECT_GT(ysra->GetData().health, 0); // computed again from race, class and level
    EXPECT_EQ(ysra->GetAIData()->services, 0x4000u);
    // Each offers travel: the smith to the crossing, the scout to the hall.
    for (auto [npc, cell] : {std::pair{odrin, handler.FindExteriorCell(0, 0)},
                             std::pair{ysra, handler.FindCell("Sample Hall")}}) {
        LinkList* trips = npc->GetAIData()->destinations;
        ASSERT_NE(trips, nullptr);
        ASSERT_EQ(trips->Count(), 1u);
        EXPECT_EQ(trips->Head()->As<TravelDestination>()->cell, cell);
    }
    auto* player = dynamic_cast<VRK3ObjectNPC*>(handler.FindObject("Player"));
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsPlayer());
    handler.ClearData();
    std::filesystem::current_path(current.path());
}

TEST(SampleRecords, TheMasterCarriesCompiledScriptsOfItsActivators) {
    test::TempDir dir;
    ASSERT_TRUE(WriteSampleRecords(dir.path()));
    test::TempDir current(test::TempDir::MakeCurrent);
    std::filesystem::current_path(dir.path());
    QuietReports quiet;
    RegisterObjectKinds();
    RegisterScriptKinds();
    const std::uint32_t warnings = WarningCount;
    DataHandler handler;
    ASSERT_TRUE(LoadSample(handler));
    EXPECT_EQ(WarningCount, warnings);
    EXPECT_EQ(handler.GetRecordList(DataHandler::Scripts)->Count(), 3u);
    for (const char* id : {"sample_lever_script", "sample_sign_script", "sample_timer"}) {
        auto* script = static_cast<Script*>(handler.FindScript(id));
        ASSERT_NE(script, nullptr) << id;
        ASSERT_NE(script->GetText(), nullptr) << id;
        // The stored text compiles to the stored script.
        ScriptCompiler compiler;
        // Each script gets its own compiler object. A match in header, data and variable names
        // then means that the text and the compiled form stored in the master belong together.
        ASSERT_TRUE(compiler.Compile(script->GetText())) << id;
        EXPECT_FALSE(script->IsDifferent(compiler.GetHeader(), compiler.GetData(), compiler.GetVarNames()))
            << id;
        EXPECT_GT(script->GetDataSize(), 20u) << id;
    }
    EXPECT_EQ(handler.FindObject("sample_lever")->GetScript(), handler.FindScript("sample_lever_script"));
    EXPECT_EQ(handler.FindObject("sample_sign")->GetScript(), handler.FindScript("sample_sign_script"));
    handler.ClearData();
    std::filesystem::current_path(current.path());
}

TEST(SampleRecords, ALargeMasterHoldsTheRecordsAsked) {
    test::TempDir dir;
    ASSERT_TRUE(WriteLargeRecords(dir.path(), 1000, false));
    const std::string master = dir.Read("Data Files/Quenlith.qvm");
    // A master carries the game settings, skills and magic effects besides the records asked for.
    EXPECT_EQ(U32At(master, DataFileLayout::RecordCountFileOffset), 1000u + 1521u + 27u + 143u);
    for (const char* kind : {"SKIL", "MGEF", "SSCR", "SCPT", "LTEX", "CELL", "LAND", "PGRD", "DIAL", "INFO",
                             "NPC_", "CREA", "CONT", "LEVC", "LEVI", "BODY", "LIGH", "SNDG"})
        EXPECT_NE(master.find(std::string(kind, 4)), std::string::npos) << kind;
    EXPECT_GT(master.size(), 1000u * 60);
    // With the last argument true the result is read from Large.qvp, and its count is exactly the
    // 10 asked for, with no game settings, skills or magic effects on top.
    ASSERT_TRUE(WriteLargeRecords(dir.path(), 10, true));
    EXPECT_EQ(U32At(dir.Read("Data Files/Large.qvp"), DataFileLayout::RecordCountFileOffset), 10u);
}

TEST(SampleRecords, TheLargeMastersExteriorReferencesStandInTheirOwnCells) {
    test::TempDir dir;
    ASSERT_TRUE(WriteLargeRecords(dir.path(), 3000, false));
    const std::string master = dir.Read("Data Files/Quenlith.qvm");
    constexpr std::int32_t InteriorFlag = 0x1;
    std::size_t placed = 0, westOrSouth = 0;
    for (std::size_t at = 16 + U32At(master, 4); at + 16 <= master.size(); at += 16 + U32At(master, at + 4)) {
        if (master.compare(at, 4, "CELL") != 0) continue;
        const std::size_t end = at + 16 + U32At(master, at + 4);
        std::int32_t cell[3] = {}; // flags, grid X, grid Y
        bool inReference = false;
        // Sub-records have an 8-byte header, tag then size, so one with 12 data bytes is followed
        // by the next 20 bytes further on.
        for (std::size_t sub = at + 16; sub + 8 <= end; sub += 8 + U32At(master, sub + 4)) {
            const std::string name = master.substr(sub, 4);
            // DATA occurs with two meanings. Before the first FRMR it holds the cell's flags and
            // grid position; after it, a reference's placement. The flag therefore stays set for
            // the rest of the cell and starts false again with the next one.
            if (name == "FRMR") inReference = true;
            if (name != "DATA") continue;
            if (!inReference) {
                std::memcpy(cell, master.data() + sub + 8, sizeof cell);
                continue;
            }
            // Interior cells are left out, since the grid comparison below applies to exterior
            // cells.
            if (cell[0] & InteriorFlag) continue;
            float position[2] = {};
            std::memcpy(position, master.data() + sub + 8, sizeof position);
            // Cells are 8192 units wide, and floor is needed for negative positions: x = -100
            // gives about -0.012 and so cell -1, where a plain cast would give 0. A position of
            // exactly 8192 belongs to cell 1.
            EXPECT_EQ(static_cast<std::int32_t>(std::floor(position[0] / 8192.0f)), cell[1]) << position[0];
            EXPECT_EQ(static_cast<std::int32_t>(std::floor(position[1] / 8192.0f)), cell[2]) << position[1];
            ++placed;
            if (cell[1] < 0 || cell[2] < 0) ++westOrSouth;
        }
    }
    // Without these two checks the test would pass on a file with no exterior references, or with
    // none at negative grid positions, where floor and truncation differ.
    EXPECT_GT(placed, 0u);
    EXPECT_GT(westOrSouth, 0u) << "references west or south of the origin are among them";
}

} // namespace
