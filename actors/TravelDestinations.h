#pragma once
// The travel destinations of an actor that offers travel: each a cell and an
// arrival point in it. The arrival point is a placed reference of the built-in
// "TravelMarker" object (a travel marker), so it shows in the render window
// and moves like any reference; the marker names the actor as its owner, so
// moving it marks the actor modified. In the actor's record a destination is
// a DODT (position and rotation) with a DNAM naming the cell when it is an
// interior; a cell never writes travel markers among its own references.
//
// References and cells are classes of the world library above this one; it
// installs TravelMarkerServices at start-up. Without them no marker, and so
// no destination, can be made.
#include "engine/Point3.h"

#include <cstdint>
#include <string>

class DataHandler;
class LinkList;
class VRK3File;
class VRK3Form;
class VRK3Object;

struct TravelDestination {
    // The destination cell; null until resolved, or when none was found.
    VRK3Form* cell = nullptr;
    // The cell's ID as read from DNAM, between loading and resolution.
    std::string cellName;
    bool hasCellName = false;
    // The travel marker reference, whose placement is the arrival point.
    VRK3Object* marker = nullptr;
};

// DODT: position x, y, z, then rotation x, y, z (radians), six floats.
namespace TravelLayout {
constexpr std::uint32_t DODTSize = 24;
}

struct TravelMarkerServices {
    // The "TravelMarker" object, or null when the world has none noted yet
    // (then it is looked up by ID and handed to setMarkerObject).
    VRK3Object* (*markerObject)() = nullptr;
    void (*setMarkerObject)(VRK3Object* object) = nullptr;
    // A new placed reference of the marker object at the placement, in the
    // cell's list when a cell is given, modified, of no file yet.
    VRK3Object* (*createMarker)(DataHandler* handler, VRK3Object* markerObject, VRK3Form* cell,
                                const Point3& position, const Point3& rotation) = nullptr;
    // A marker as an NPC's loader makes it: its object and placement only.
    VRK3Object* (*loadMarker)(VRK3Object* markerObject, const Point3& position,
                              const Point3& rotation) = nullptr;
    // Builds the marker's scene node; false when it has no model.
    bool (*buildSceneNode)(VRK3Object* marker) = nullptr;
    void (*setOwner)(VRK3Object* marker, VRK3Object* owner) = nullptr;
    bool (*getPlacement)(VRK3Object* marker, Point3* position, Point3* rotation) = nullptr;
    // Moves the marker and its scene node into the cell.
    void (*moveToCell)(VRK3Form* cell, VRK3Object* marker) = nullptr;
    // An NPC's rule, that of a teleport door's destination: the cell by name,
    // else the exterior cell under the marker; the marker goes into it.
    bool (*resolveAsDoor)(DataHandler* handler, TravelDestination* destination) = nullptr;
    // Takes the marker out of the cell's list (when a cell is given) and deletes it.
    void (*deleteMarker)(VRK3Object* marker, VRK3Form* cell) = nullptr;
    // Hiding marks the marker deleted and takes its node out of the scene;
    // showing clears the mark and hangs the node under the cell's again.
    void (*hideMarker)(VRK3Object* marker) = nullptr;
    void (*showMarker)(VRK3Object* marker, VRK3Form* cell) = nullptr;
    // Empties the render window's selection (it may hold markers).
    void (*clearSelection)() = nullptr;
};
// Returns the services replaced.
TravelMarkerServices SetTravelMarkerServices(const TravelMarkerServices& services);
const TravelMarkerServices& GetTravelMarkerServices();

// The "TravelMarker" object, looked up by ID when the world has none noted.
VRK3Object* FindTravelMarkerObject();

// A new destination with a new marker at the placement (in the cell's list
// when given); null without a "TravelMarker" object. Outside loading the
// marker's scene node is built ("Teleport marker has no 3D model." when none).
TravelDestination* CreateTravelDestination(VRK3Form* cell, const Point3& position, const Point3& rotation);

// Frees every destination and empties the list; with deleteMarkers the
// markers are taken out of their cells and deleted too.
void FreeTravelDestinations(LinkList* list, bool deleteMarkers);
// FreeTravelDestinations with the markers deleted, then the list.
void DeleteTravelDestinationList(LinkList* list);
// A copy for the owner with new markers; null when either is null. Every
// destination is copied, one without a cell too (with its cell name).
LinkList* CopyTravelDestinationList(VRK3Object* owner, LinkList* list);
// Hides (true) or shows (false) the markers of the list.
void ShowTravelMarkers(LinkList* list, bool hide);

// Reading an actor record: a destination of the DODT just read, its marker
// made as the creature loader (npc false) or the NPC loader does and owned by
// the actor, appended to the list (created when null). Null, and nothing
// appended, when no marker could be made.
TravelDestination* ReadTravelDestination(VRK3File* file, VRK3Object* owner, LinkList*& list, bool npc);
// The two halves of ReadTravelDestination, for a record read ahead of the
// store: the DODT's placement (from the record alone), then the marker, made
// as ReadTravelDestination makes it and owned by the actor (on the store's
// thread: it looks up the "TravelMarker" object). False, and the destination
// left without a marker, when no marker could be made.
void ReadTravelPlacement(VRK3File* file, Point3* position, Point3* rotation);
bool PlaceReadTravelMarker(TravelDestination* destination, VRK3Object* owner, const Point3& position,
                           const Point3& rotation, bool npc);
// DODT (and DNAM for an interior cell) for each destination with a marker.
void SaveTravelDestinations(LinkList* list, VRK3File* file);

// The creature's rule after loading: the cell by name, else the exterior cell
// under the marker (each coordinate rounded to the nearest whole number);
// a found cell takes the marker. Destinations without a cell stay.
void ResolveCreatureDestinations(LinkList* list, DataHandler* handler);
// The NPC's rule (a teleport door's). A destination whose cell cannot be
// found is reported ("Travel destination of '%s' has no cell; it is
// removed."), and removed with its marker.
void ResolveNPCDestinations(LinkList* list, DataHandler* handler, const char* ownerID);

// The grid column of a coordinate by the creature's and the packages' rule:
// rounded to the nearest whole number, then shifted right by 13.
std::int32_t RoundedCellGrid(float coordinate);
