// Creatures, NPCs and containers are made and loaded on the loader's threads,
// leaving their travel markers (and a creature's scale) to the store's thread:
// a load on threads must give the store, the warnings and the markers of a
// load on one thread, for a master and a plug-in that redefines its actors.
#include "actors/AIPackages.h"
#include "actors/ActorKinds.h"
#include "actors/TravelDestinations.h"
#include "objects/ObjectKinds.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/ObjectList.h"
#include "records/ParallelRecordReader.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"
#include "scripting/ScriptKinds.h"
#include "tests/records/DataHandlerFixtures.h"
#include "tests/records/StoreDump.h"
#include "tests/support/TempDir.h"
#include "tests/tools/LoadFilesAndDump.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"
#include "world/WorldKinds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using datafile_test::Bytes;
using datafile_test::Ints;
using store_test::LoadFilesAndDump;
using store_test::Rec;
using store_test::StoreDump;


std::string Floats(std::initializer_list<float> values) {
    std::string bytes;
    for (float value : values)
        bytes += Bytes(&value, 4);
    return bytes;
}

const std::string z(1, '\0');

std::string Text(const std::string& text) {
    return text + z;
}

// An NPCO: a count and a 32-byte ID (longer when `extra` is given).
std::string Item(std::int32_t count, const std::string& id, std::size_t extra = 0) {
    std::string bytes = Ints({count}) + id;
    bytes.resize(36 + extra, '\0');
    return bytes;
}

std::string Spell(const std::string& id) {
    std::string bytes = id;
    bytes.resize(32, '\0');
    return bytes;
}

std::string Place(float x, float y, float height, float turn) {
    return Floats({x, y, height, 0.0f, 0.0f, turn});
}

// An escort package (48 bytes) whose target is `target`.
std::string Escort(const std::string& target) {
    std::string bytes = Floats({1.0f, 2.0f, 3.0f}) + std::string(2, '\x05');
    bytes += target;
    bytes.resize(48, '\0');
    return bytes;
}

// The master: two cells, then actors whose travel destinations stand among
// their inventories, spells, packages, damaged sub-records and warnings: a
// DODT before the ID, a DNAM after a sub-record of the NPC's own, a DNAM with
// no DODT before it, a CNDT too long, an NPDT of no known size, an NPCO too
// long, an ID too long, a creature's scale and its destinations by cell and
// by grid, a deleted NPC, and containers old and new.
std::vector<Rec> MasterActors() {
    const std::string longCell(600, 'c');
    return {
        {"CELL", {{"NAME", Text("Travel Hall")}, {"DATA", Ints({1, 0, 0})}}},
        {"CELL", {{"NAME", z}, {"DATA", Ints({0, 1, 2})}}},
        {"NPC_",
         {{"NAME", Text("traveller_guide")},
          {"FNAM", Text("Guide")},
          {"RNAM", Text("no_such_race")},
          {"CNAM", Text("no_such_class")},
          {"NPDT", std::string(12, '\x01')},
          {"FLAG", Ints({0x10})},
          {"NPCO", Item(2, "no_such_item")},
          {"NPCS", Spell("no_such_spell")},
          {"AIDT", std::string(12, '\x02')},
          {"DODT", Place(10.0f, 20.0f, 30.0f, 1.5f)},
          {"DNAM", Text("Travel Hall")},
          {"DODT", Place(9000.0f, 17000.0f, 5.0f, 0.25f)},
          {"NPCO", Item(1, "missing_between", 8)},
          {"DNAM", Text("travel hall")},
          {"NPDT", std::string(7, '\x03')},
          {"DODT", Place(-1.0f, -2.0f, -3.0f, 0.0f)},
          {"AI_W", std::string(14, '\x01')},
          {"AI_E", Escort("traveller_beast")},
          {"CNDT", longCell},
          {"DODT", Place(8200.0f, 16500.0f, 0.0f, 2.0f)},
          {"NPCS", Spell("second_spell")}}},
        {"NPC_",
         {{"DODT", Place(4.0f, 5.0f, 6.0f, 0.5f)},
          {"NAME", Text("traveller_with_a_name_too_long")},
          {"DNAM", Text("Travel Hall")},
          {"NPDT", std::string(52, '\x04')},
          {"NPCO", Item(-3, "no_such_item")},
          {"DODT", Place(7.0f, 8.0f, 9.0f, 0.0f)},
          {"NPDT", std::string(3, '\x05')}}},
        {"NPC_",
         {{"NAME", Text("traveller_lost")}, {"DNAM", Text("Travel Hall")}, {"DODT", Place(1, 1, 1, 1)}}},
        {"NPC_", {{"NAME", Text("traveller_gone")}, {"DODT", Place(2, 2, 2, 2)}, {"DELE", Ints({0})}}},
        {"CREA",
         {{"NAME", Text("traveller_beast")},
          {"CNAM", Text("no_such_creature")},
          {"NPDT", std::string(20, '\x06')},
          {"FLAG", Ints({0x1})},
          {"XSCL", Floats({2.5f})},
          {"DODT", Place(8300.0f, 16600.0f, 0.0f, 0.0f)},
          {"NPCO", Item(4, "no_such_item", 3)},
          {"DODT", Place(1.0f, 2.0f, 3.0f, 0.0f)},
          {"DNAM", Text("Travel Hall")},
          {"NPCS", Spell("beast_spell")},
          {"AI_T", std::string(16, '\x00')},
          {"XSCL", Floats({0.75f})},
          {"DODT", Place(-50000.0f, 0.0f, 0.0f, 0.0f)}}},
        // A scale and no destination: its Load leaves the scale alone.
        {"CREA", {{"NAME", Text("scaled_beast")}, {"XSCL", Floats({1.25f})}}},
        {"CREA",
         {{"NAME", Text("beast_with_a_name_much_too_long")},
          {"DODT", Place(3.0f, 3.0f, 3.0f, 3.0f)},
          {"XSCL", Floats({0.1f})}}},
        {"CONT",
         {{"NAME", Text("travel_chest")},
          {"CNDT", Floats({50.0f})},
          {"FLAG", Ints({0x8})},
          {"NPCO", Item(5, "no_such_item")},
          {"NPCO", Item(1, "cut_item", 4)}}},
        {"CONT", {{"NAME", Text("old_chest")}, {"CNDT", Floats({20.0f}) + Ints({0x2})}}},
        // Among the actors, records of other kinds read ahead, damaged ones
        // too: a spell the NPCs' lists find, an enchantment, a potion.
        {"SPEL",
         {{"NAME", Text("no_such_spell")},
          {"FNAM", Text("Found After All")},
          {"SPDT", Ints({0, 5, 0})},
          {"ENAM", std::string(24, '\x01')},
          {"ENAM", std::string(7, '\x01')}}},
        {"SPEL", {{"NAME", Text("second_spell")}, {"SPDT", std::string(5, '\x02')}}},
        {"ENCH", {{"NAME", Text("travel_enchantment")}, {"ENDT", std::string(3, '\x03')}}},
        {"ALCH",
         {{"NAME", Text("travel_potion")},
          {"ENAM", std::string(9, '\x04')},
          {"ALDT", std::string(5, '\x04')}}},
    };
}

// The plug-in redefines an NPC and a creature of the master with other
// destinations and adds an NPC of its own.
std::vector<Rec> PluginActors() {
    return {
        {"NPC_",
         {{"NAME", Text("traveller_lost")},
          {"NPDT", std::string(12, '\x07')},
          {"DODT", Place(11.0f, 21.0f, 31.0f, 0.0f)},
          {"NPCO", Item(1, "plugin_missing", 2)},
          {"DODT", Place(12.0f, 22.0f, 32.0f, 0.0f)},
          {"DNAM", Text("Travel Hall")}}},
        {"CREA",
         {{"NAME", Text("BEAST_WITH_A_NAME_MUCH_TOO_LONG")},
          {"XSCL", Floats({1.5f})},
          {"DODT", Place(8400.0f, 16700.0f, 0.0f, 0.0f)}}},
        {"NPC_",
         {{"NAME", Text("plugin_traveller")},
          {"NPDT", std::string(9, '\x01')},
          {"DODT", Place(13.0f, 23.0f, 33.0f, 0.0f)},
          {"DNAM", Text("no such cell")},
          {"DODT", Place(8100.0f, 16400.0f, 0.0f, 0.0f)}}},
    };
}

// Each actor's scale and destinations: the cell, the marker's placement and
// owner, and the cell that holds the marker.
std::string DescribeActors(DataHandler& handler) {
    std::string lines;
    char line[256];
    for (VRK3Object* object = handler.GetObjects()->First(); object; object = ObjectList::Next(object)) {
        AIData* ai = object->GetAIData();
        if (!ai) continue;
        std::snprintf(line, sizeof line, "%s %08x scale %g\n", object->GetID(), object->GetFlags(),
                      object->GetScale());
        lines += line;
        if (!ai->destinations) continue;
        for (LinkListNode* node = ai->destinations->Head(); node; node = node->next) {
            const auto* destination = node->As<TravelDestination>();
            if (!destination || !destination->marker) {
                lines += "  TO no marker\n";
                continue;
            }
            const auto* marker = static_cast<VRK3Reference*>(destination->marker);
            const Point3& at = marker->GetStoredPosition();
            const Point3& turn = marker->GetRotation();
            std::snprintf(line, sizeof line, "  TO %s '%s' (%g, %g, %g) (%g, %g, %g) owner %s\n",
                          destination->cell ? destination->cell->GetID() : "-", destination->cellName.c_str(),
                          at.x, at.y, at.z, turn.x, turn.y, turn.z,
                          marker->GetMarker() ? marker->GetMarker()->GetID() : "-");
            lines += line;
        }
    }
    for (PtrListNode* node = handler.GetCells()->Head(); node; node = node->next) {
        auto* cell = node->As<VRK3Cell>();
        for (ObjectList* list : {&cell->GetMobileReferences(), &cell->GetOtherReferences()})
            for (VRK3Object* object = list->First(); object; object = object->GetNext()) {
                auto* reference = static_cast<VRK3Reference*>(object);
                const Point3& at = reference->GetStoredPosition();
                std::snprintf(line, sizeof line, "CELL '%s' REF %s (%g, %g, %g) of %s uses %d\n",
                              cell->GetID(), reference->GetID(), at.x, at.y, at.z,
                              reference->GetMarker() ? reference->GetMarker()->GetID() : "-",
                              reference->GetBase() ? reference->GetBase()->GetUseCount() : -1);
                lines += line;
            }
    }
    return lines;
}

class ActorsReadAhead : public ::testing::Test {
protected:
    void SetUp() override {
        quiet_ = WarningsQuiet;
        WarningsQuiet = true;
        RegisterObjectKinds();
        RegisterActorKinds();
        RegisterWorldKinds();
        RegisterScriptKinds();
    }
    void TearDown() override {
        WarningsQuiet = quiet_;
        ParallelRecordReader::SetBlockSize(0);
    }

    StoreDump Load(std::uint32_t threads, std::string& actors) {
        return LoadFilesAndDump({"Actors.qvp", "Actors.qvm"}, threads,
                                [&](DataHandler& handler) { actors = DescribeActors(handler); });
    }

    test::TempDir folder_{test::TempDir::MakeCurrent};
    bool quiet_ = false;
};

TEST_F(ActorsReadAhead, ActorsReadAheadGiveTheStoreAndMarkersOfActorsReadInTurn) {
    // Enough actors for several blocks of the smallest size, each block
    // beginning at another place among the damaged ones.
    std::vector<Rec> master = MasterActors();
    const std::vector<Rec> again = MasterActors();
    for (int i = 0; i < 300; ++i) {
        const std::string id = "filler_npc_" + std::to_string(i);
        master.push_back({"NPC_",
                          {{"NAME", Text(id)},
                           {"NPDT", std::string(i % 3 ? 12 : 5, '\x01')},
                           {"DODT", Place(float(i), 0.0f, 0.0f, 0.0f)},
                           {"DNAM", Text(i % 2 ? "Travel Hall" : "nowhere")},
                           {"NPCO", Item(1, "no_such_item", i % 4 == 0 ? 1 : 0)},
                           {"DODT", Place(8200.0f + float(i), 16400.0f, 0.0f, 0.0f)}}});
        // The master's actors again (merged into the first definitions), without its cells.
        if (i % 50 == 0) master.insert(master.end(), again.begin() + 2, again.end());
    }
    std::filesystem::create_directories("Data Files");
    store_test::WriteDataFile("Actors.qvm", true, {}, master, 100);
    store_test::WriteDataFile("Actors.qvp", false, {"Actors.qvm"}, PluginActors(), 50);

    std::string sequentialActors;
    const StoreDump sequential = Load(1, sequentialActors);
    ASSERT_TRUE(sequential.loaded);
    // What the comparison is about is there: markers placed in the hall by
    // name (a DNAM after a sub-record of the NPC's own too) and in the
    // exterior under them, a destination read before the ID, a creature's
    // destination without a cell kept, the plug-in's destinations and
    // scale, the last scale read, and every marker owned by its actor.
    for (const char* text :
         {"  TO Travel Hall '' (10, 20, 30) (0, 0, 1.5) owner traveller_guide\n"
          "  TO Travel Hall '' (9000, 17000, 5) (0, 0, 0.25) owner traveller_guide\n"
          "  TO Wilderness '' (8200, 16500, 0) (0, 0, 2) owner traveller_guide\n",
          "  TO Travel Hall '' (4, 5, 6) (0, 0, 0.5) owner traveller_with_a_name_too_long\n",
          "traveller_lost 0000000b scale 1\n  TO Travel Hall '' (12, 22, 32) (0, 0, 0) owner traveller_lost\n"
          "traveller_gone",
          "traveller_beast 02ee0009 scale 0.75\n", "scaled_beast 04e20009 scale 1.25\n",
          "  TO - '' (-50000, 0, 0) (0, 0, 0) owner traveller_beast\n",
          "beast_with_a_name_much_too_long 05dc000b scale 1.5\n",
          "CELL 'Wilderness' REF TravelMarker (8400, 16700, 0) of beast_with_a_name_much_too_long",
          "CELL 'Travel Hall' REF TravelMarker (1, 2, 3) of traveller_beast"})
        EXPECT_NE(sequentialActors.find(text), std::string::npos) << text;
    for (const char* report :
         {"Unrecognized NPC data struct for NPC 'traveller_guide'",
          "The name for NPC 'traveller_with_a_name_too_long'",
          "The name for Creature 'beast_with_a_name_much_too_long'",
          "Travel destination of 'plugin_traveller' has no cell",
          "Unrecognized NPC data struct for NPC 'filler_npc_3'", "Chunk size 600 too big in chunk CNDT_ID",
          "Chunk size 44 too big in chunk NPCO_ID in form NPC__ID",
          "Chunk size 40 too big in chunk NPCO_ID in form CONT_ID",
          "Unrecognized data format ENAM_ID in spellmaking 'no_such_spell'.",
          "Unrecognized data format in spellmaking 'second_spell'.",
          "Unrecognized data format in enchanting 'travel_enchantment'.",
          "Unrecognized data format in alchemy 'travel_potion'."})
        EXPECT_NE(sequential.warnings.find(report), std::string::npos) << report;

    for (std::uint32_t threads : {0u, 2u, 3u}) {
        for (std::uint32_t block : {0u, 16u, 700u}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, blocks of " + std::to_string(block));
            ParallelRecordReader::SetBlockSize(block);
            std::string actors;
            const StoreDump parallel = Load(threads, actors);
            EXPECT_SAME_STORE(sequential, parallel);
            EXPECT_EQ(sequentialActors, actors);
        }
    }
}

} // namespace
