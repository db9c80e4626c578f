/*
 * Fills the sample's cells from tables of Placed rows and later alters them for the plug-in.
 * AddSampleWorld builds the hall before the exterior block, because the crossing's door is tied to
 * the hall by name. Place turns a row into a reference, and FindReference fetches one back by id
 * when it needs more than a position. ChangeSampleWorld works on cells that are already loaded.
 * The objects named in the tables must be in the store first; a missing one ends the work with
 * false.
 */
#include "SampleWorld.h"

#include "records/DataHandler.h"
#include "records/WorldGrid.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"
#include "world/WorldPlacement.h"

#include <cstdio>

namespace {

constexpr const char* HallName = "Sample Hall";
constexpr const char* CrossingName = "Sample Crossing";

// The turn is in radians: the hall's sign, at 1.5707964, stands a quarter turn round.
struct Placed {
    const char* id;
    float x, y, z; // inside the cell: from its south-west corner for an exterior
    float turn;    // about z
};

// Every exterior cell of the block holds these.
constexpr Placed FieldReferences[] = {
    {"sample_house", 4096, 4096, 0, 0.5f},
    {"sample_crate", 1000, 1000, 0, 0},
    {"sample_crate", 1200, 1000, 0, 0.25f},
    {"sample_lever", 2000, 3000, 0, 1.5f},
};
// The crossing at the origin holds these as well.
constexpr Placed CrossingReferences[] = {
    {"sample_sign", 3000, 4200, 0, 3.1f},
    {"sample_potion_heal", 4200, 4300, 60, 0},
    {"sample_star", 5000, 5000, 0, 0},
};
constexpr Placed HallReferences[] = {
    {"sample_crate", -100, 200, 0, 0},        {"sample_lever", 0, 0, 0, 0},
    {"sample_sign", 300, 0, 120, 1.5707964f}, {"sample_potion_heal", 50, 60, 90, 0},
    {"sample_nameless", -300, -300, 0, 0},
};
// One reference of every item kind stands in the hall, along its north wall.
constexpr Placed HallItems[] = {
    {"sample_chest", -400, 600, 0, 0},   {"sample_retort", -300, 600, 40, 0},
    {"sample_root", -250, 600, 40, 0},   {"sample_pick", -200, 600, 40, 0},
    {"sample_probe", -150, 600, 40, 0},  {"sample_tongs", -100, 600, 40, 0},
    {"sample_key", -50, 600, 40, 0},     {"sample_helm", 0, 600, 40, 0},
    {"sample_robe", 50, 600, 40, 0},     {"sample_book", 100, 600, 40, 0},
    {"sample_sword", 200, 600, 40, 0},   {"sample_arrow", 250, 600, 40, 0},
    {"sample_pack", 400, 400, 0, 3.14f}, {"sample_lantern", 350, 600, 40, 0},
    {"sample_glow", 0, 300, 200, 0},
};

// Only x and y get the cell's origin added; z is used as it stands. A crate at (1000, 1000) in
// cell (-1, 1) lands at (1000 - CellSize, 1000 + CellSize). A null result has already been
// reported on stderr.
VRK3Reference* Place(DataHandler& handler, VRK3Cell* cell, const Placed& placed, float originX,
                     float originY) {
    VRK3Object* object = handler.FindObject(placed.id);
    if (!object) {
        std::fprintf(stderr, "make-sample-data: no object '%s' to place\n", placed.id);
        return nullptr;
    }
    VRK3Reference* reference = PlaceReference(
        cell, object, Point3(originX + placed.x, originY + placed.y, placed.z), Point3(0, 0, placed.turn));
    if (!reference) std::fprintf(stderr, "make-sample-data: '%s' cannot be placed\n", placed.id);
    return reference;
}

// Returns the first match, looking through the other references before the mobile ones. Ids can
// repeat within a cell, as "sample_crate" does in the field cells, so this singles out a reference
// only where its id occurs once. A null cell gives null.
VRK3Reference* FindReference(VRK3Cell* cell, const char* id) {
    if (!cell) return nullptr;
    for (ObjectList* list : {&cell->GetOtherReferences(), &cell->GetMobileReferences()})
        for (VRK3Object* object = list->First(); object; object = object->GetNext())
            if (std::string(object->GetID()) == id) return static_cast<VRK3Reference*>(object);
    return nullptr;
}

} // namespace

bool AddSampleWorld(DataHandler& handler) {
    // A load makes them; the door's marker is one.
    handler.CreateBuiltInObjects();
    auto* hall = static_cast<VRK3Cell*>(handler.CreateInteriorCell(HallName));
    if (!hall) return false;
    hall->SetAmbientColor(0x00302820);
    hall->SetSunlightColor(0x00A0B0C0);
    hall->SetFogColor(0x00101010);
    hall->SetFogDensity(0.75f);
    hall->SetWaterHeight(-512.0f);
    for (const Placed& placed : HallReferences)
        if (!Place(handler, hall, placed, 0, 0)) return false;
    // The hall's crate is larger, its lever blocked, its potion a stack.
    VRK3Reference* crate = FindReference(hall, "sample_crate");
    VRK3Reference* lever = FindReference(hall, "sample_lever");
    VRK3Reference* potion = FindReference(hall, "sample_potion_heal");
    if (!crate || !lever || !potion) return false;
    crate->SetScale(1.25f, true);
    lever->SetBlocked(true);
    // The stack count lives in the item data, which is created when the reference has none yet.
    potion->GetOrCreateItemData()->count = 3;
    for (const Placed& placed : HallItems)
        if (!Place(handler, hall, placed, 0, 0)) return false;
    // The chest is locked; the hall's key opens it.
    VRK3Reference* chest = FindReference(hall, "sample_chest");
    if (!chest) return false;
    VRK3LockData* lock = chest->GetOrCreateLockData();
    lock->level = 25;
    // The lock refers to the key object in the store, not to the reference of it that lies in the
    // hall.
    lock->key = handler.FindObject("sample_key");
    lock->SetLocked(true);

    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y) {
            // Only the cell at the origin gets a name; the other eight get an empty one and are
            // told apart by their coordinates.
            auto* cell = static_cast<VRK3Cell*>(
                handler.CreateExteriorCell(x == 0 && y == 0 ? CrossingName : "", x, y));
            if (!cell) return false;
            cell->SetModified(true);
            const float originX = static_cast<float>(x) * CellSize;
            const float originY = static_cast<float>(y) * CellSize;
            // Four references in each of nine cells make 36; the crossing's three extra ones and
            // its door bring the block to 40.
            for (const Placed& placed : FieldReferences)
                if (!Place(handler, cell, placed, originX, originY)) return false;
            if (x == 0 && y == 0) {
                cell->SetCellFlag(VRK3Cell::MapColorSet, true);
                cell->SetMapColor(0x00406080);
                for (const Placed& placed : CrossingReferences)
                    if (!Place(handler, cell, placed, originX, originY)) return false;
                // The crossing's door leads into the hall.
                VRK3Reference* door =
                    Place(handler, cell, {"sample_door", 3500, 3500, 0, 0}, originX, originY);
                // The arrival point is in the hall's own coordinates, 200 south of its origin.
                const Point3 arrival(0, -200, 0), facing(0, 0, 0);
                VRK3DoorDestination* inside = door ? door->LoadDoorDestination(arrival, facing) : nullptr;
                if (!inside || !inside->marker) return false;
                // The name has to be in place before ResolveCell, which ties the destination to
                // the hall made above.
                inside->cellName = HallName;
                inside->hasCellName = true;
                if (!inside->ResolveCell(&handler)) return false;
            }
        }
    return true;
}

bool ChangeSampleWorld(DataHandler& handler) {
    auto* crossing = static_cast<VRK3Cell*>(handler.FindExteriorCell(0, 0));
    auto* east = static_cast<VRK3Cell*>(handler.FindExteriorCell(1, 0));
    auto* southWest = static_cast<VRK3Cell*>(handler.FindExteriorCell(-1, -1));
    auto* northEast = static_cast<VRK3Cell*>(handler.FindExteriorCell(1, 1));
    // The four cells are checked before anything changes, so a missing one leaves the world as it
    // was loaded.
    if (!crossing || !east || !southWest || !northEast) return false;
    // The crossing's lever moves east, into the next cell.
    VRK3Reference* lever = FindReference(crossing, "sample_lever");
    if (!lever) return false;
    // The move changes the cell that holds the lever; its position is set separately, and the two
    // must agree. The east cell begins at x = CellSize and y = 0, so the lever ends up 500 and 700
    // in from its south-west corner.
    MoveReferenceToCell(east, lever);
    lever->GetPlacement()->position = Point3(CellSize + 500, 700, 0);
    lever->ApplyPosition();
    lever->MarkModified();
    // A crate in the south-west goes.
    VRK3Reference* crate = FindReference(southWest, "sample_crate");
    if (!crate) return false;
    // The crate is flagged, not taken out of the cell, so the deletion itself can be saved.
    crate->SetDeleted(true);
    crate->MarkModified();
    // A shed of the plug-in's own stands in the north-east.
    VRK3Object* shed = handler.FindObject("sample_shed");
    // WritePlugin adds the shed before it calls this. The reference stands 6000 and 2000 in from
    // the corner of cell (1, 1).
    return shed &&
           PlaceReference(northEast, shed, Point3(CellSize + 6000, CellSize + 2000, 0), Point3(0, 0, 0.75f));
}
