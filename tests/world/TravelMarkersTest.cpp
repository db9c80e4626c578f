/*
 * Loads one plug-in that holds a few cells and pairs of creatures and NPCs, each with one travel
 * destination, then checks which cell every destination and its marker ended up in. The same table
 * row drives both kinds of actor, so a row shows where their rules for finding a column differ.
 * Saving the plug-in again then checks that the markers leave no trace among the written
 * references.
 */
#include "actors/TravelDestinations.h"
#include "actors/VRK3ObjectCREA.h"
#include "actors/VRK3ObjectNPC.h"
#include "tests/world/WorldTestSupport.h"
#include "world/BuiltInObjects.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace world_test;
using namespace datafile_test;

// Creatures and NPCs whose travel markers are placed references of the world.
class TravelMarkers : public WorldTest {
protected:
    // The second float, 100, keeps every destination in row 0, so only x decides the exterior
    // column. DNAM is added only when a cell is named.
    static std::string Travel(float x, const char* cell = nullptr) {
        std::string subrecords = Subrecord("DODT", Floats({x, 100, 0, 0, 0, 1.5f}));
        if (cell) subrecords += Subrecord("DNAM", Z(cell));
        return subrecords;
    }
    static std::string Actor(const char* tag, const std::string& id, const std::string& subrecords) {
        return std::string(tag) == "CREA" ? Record("CREA", Subrecord("NAME", Z(id)) + subrecords)
                                          : Record("NPC_", Subrecord("NAME", Z(id)) + subrecords);
    }
    // Gives null for a missing actor, a missing list or any count but one, so one null check in
    // the test covers them all.
    static TravelDestination* Only(VRK3Object* actor) {
        LinkList* list = actor ? actor->GetAIData()->destinations : nullptr;
        return list && list->Count() == 1 ? list->Head()->As<TravelDestination>() : nullptr;
    }
};

TEST_F(TravelMarkers, PlaceEachDestinationInItsCellByTheKindsRule) {
    QuietReports quiet;
    // Columns -1, 0 and 1 and a hall; x = 8191.6 is in column 1 for a creature
    // (rounded) and in column 0 for an NPC (a door's rule, which cuts).
    const std::string cells =
        ExteriorCell(-1, 0, "") + ExteriorCell(0, 0, "") + ExteriorCell(1, 0, "") + InteriorCell("Hall", "");
    struct Case {
        float x;
        const char* dnam;
        // No cell is loaded for x = 40000, so that row expects -99 for both kinds.
        int32_t creatureColumn, npcColumn; // 99: the hall, -99: none
    };
    const std::vector<Case> cases = {{-1.0f, nullptr, -1, -1},
                                     {-0.4f, nullptr, 0, 0},
                                     {8191.6f, nullptr, 1, 0},
                                     {10.0f, "hall", 99, 99},
                                     {40000, nullptr, -99, -99}};
    std::string actors;
    // The row number becomes part of the ID: the row with x = 40000 makes "CREA4" and "NPC_4", and
    // the warning checked below names the latter.
    for (size_t i = 0; i < cases.size(); ++i)
        for (const char* tag : {"CREA", "NPC_"})
            actors += Actor(tag, std::string(tag) + std::to_string(i), Travel(cases[i].x, cases[i].dnam));
    Write("Travel.qvp", Header(false) + cells + actors);
    ASSERT_TRUE(Load({}, "Travel.qvp"));
    // Without this check, a null marker object would equal a null base object further down.
    ASSERT_NE(GetTravelMarker(), nullptr);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        for (const char* tag : {"CREA", "NPC_"}) {
            const int32_t column = std::string(tag) == "CREA" ? cases[i].creatureColumn : cases[i].npcColumn;
            VRK3Object* actor = handler_.FindObject((std::string(tag) + std::to_string(i)).c_str());
            ASSERT_NE(actor, nullptr);
            TravelDestination* destination = Only(actor);
            // A creature in the same row goes on to the checks below: it keeps its destination and
            // marker, both with a null cell.
            if (column == -99 && std::string(tag) == "NPC_") {
                // An NPC's destination without a cell is reported and removed, with its marker.
                EXPECT_EQ(actor->GetAIData()->destinations->Count(), 0u);
                continue;
            }
            ASSERT_NE(destination, nullptr) << tag;
            VRK3Cell* expected = column == 99 ? Cell("Hall") : column == -99 ? nullptr : Exterior(column, 0);
            EXPECT_EQ(destination->cell, expected) << tag;
            auto* marker = static_cast<VRK3Reference*>(destination->marker);
            EXPECT_EQ(marker->GetBaseObject(), GetTravelMarker());
            EXPECT_EQ(marker->GetCell(), expected) << tag;
        }
    }
    EXPECT_NE(Warnings().find("Travel destination of 'NPC_4' has no cell; it is removed."),
              std::string::npos);
    // Saved back: DNAM only for the hall; markers never among the cells' references.
    const std::string saved = Save("Travel.qvp");
    EXPECT_EQ(saved.find(Subrecord("NAME", Z("TravelMarker"))), std::string::npos);
    // The actors were written with "hall"; the saved name has the spelling of the cell's own ID.
    EXPECT_NE(saved.find(Travel(10.0f, "Hall")), std::string::npos);
    // This looks at CREA0, whose destination is outdoors, so DODT must stand without DNAM.
    const std::vector<std::string> creature = SubrecordsOf(saved, "CREA");
    EXPECT_NE(std::find(creature.begin(), creature.end(), "DODT"), creature.end());
    EXPECT_EQ(std::find(creature.begin(), creature.end(), "DNAM"), creature.end());
}

} // namespace
