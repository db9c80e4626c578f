/*
 * Keeps an actor's list of travel destinations and the marker behind each one, from reading and
 * resolving to copying, hiding, saving and freeing. Work on markers goes through the shared
 * services table, which must be installed before a destination can be made. A destination read
 * from a record has no cell at first; one of the two Resolve functions supplies it after loading,
 * by name or by the marker's position. Saving takes the placement back from the marker, so a
 * marker that was moved is saved where it now stands.
 */
#include "actors/TravelDestinations.h"

#include "objects/RecordData.h"
#include "records/CellServices.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::uint32_t TagDODT = MakeTag("DODT");
constexpr std::uint32_t TagDNAM = MakeTag("DNAM");

// Hooks are tested before use, so a partly filled table skips the steps it lacks.
TravelMarkerServices services;

bool IsInterior(VRK3Form* cell) {
    const CellServices& cells = GetCellServices();
    return cell && cells.isInterior && cells.isInterior(cell);
}

void ClearSelection() {
    if (services.clearSelection) services.clearSelection();
}

bool Placement(VRK3Object* marker, Point3* position, Point3* rotation) {
    *position = Point3();
    *rotation = Point3();
    // The copying, saving and resolving code ignores this result and goes on with the outputs,
    // which is why they are reset first.
    return marker && services.getPlacement && services.getPlacement(marker, position, rotation);
}

void DeleteMarker(TravelDestination* destination) {
    // The cell is passed along so that the marker can leave that cell's list before it is deleted.
    if (destination->marker && services.deleteMarker)
        services.deleteMarker(destination->marker, destination->cell);
    destination->marker = nullptr;
}

bool IsLoading() {
    DataHandler* handler = DataHandler::Current();
    return handler && handler->IsLoading();
}

} // namespace

TravelMarkerServices SetTravelMarkerServices(const TravelMarkerServices& replacement) {
    const TravelMarkerServices previous = services;
    services = replacement;
    // Handing back the old table lets a caller put it back later.
    return previous;
}

const TravelMarkerServices& GetTravelMarkerServices() {
    return services;
}

VRK3Object* FindTravelMarkerObject() {
    VRK3Object* object = services.markerObject ? services.markerObject() : nullptr;
    if (object) return object;
    DataHandler* handler = DataHandler::Current();
    object = handler ? handler->FindObject("TravelMarker") : nullptr;
    // Noting the object spares the next call the search by ID.
    if (object && services.setMarkerObject) services.setMarkerObject(object);
    return object;
}

namespace {

// A new marker at the placement, in the cell's list when a cell is given;
// outside loading its scene node is built.
VRK3Object* CreateMarker(VRK3Form* cell, const Point3& position, const Point3& rotation) {
    VRK3Object* markerObject = FindTravelMarkerObject();
    if (!markerObject || !services.createMarker) return nullptr;
    VRK3Object* marker =
        services.createMarker(DataHandler::Current(), markerObject, cell, position, rotation);
    if (!marker) return nullptr;
    // While loading, no scene node is attempted and no warning is given. Otherwise a missing hook
    // warns just as a failed build does, and the marker is still returned.
    if (!IsLoading() && !(services.buildSceneNode && services.buildSceneNode(marker)))
        ReportWarning("Teleport marker has no 3D model.");
    return marker;
}

// A marker as an NPC's loader makes it: its object and placement only.
VRK3Object* LoadMarker(const Point3& position, const Point3& rotation) {
    VRK3Object* markerObject = FindTravelMarkerObject();
    if (!markerObject || !services.loadMarker) return nullptr;
    return services.loadMarker(markerObject, position, rotation);
}

} // namespace

TravelDestination* CreateTravelDestination(VRK3Form* cell, const Point3& position, const Point3& rotation) {
    // The marker is made first, so on failure there is no destination to free. The caller owns the
    // result.
    VRK3Object* marker = CreateMarker(cell, position, rotation);
    if (!marker) return nullptr;
    auto* destination = new TravelDestination();
    destination->cell = cell;
    destination->marker = marker;
    return destination;
}

void FreeTravelDestinations(LinkList* list, bool deleteMarkers) {
    if (!list) return;
    // The selection may hold markers that are about to be deleted, so it is emptied first.
    ClearSelection();
    // The head is fetched again on each pass, so every node must be removed, even one that holds
    // no destination, or the loop would not end.
    while (LinkListNode* node = list->Head()) {
        if (auto* destination = node->As<TravelDestination>()) {
            // A marker in no cell belongs to nobody else: it goes with its destination.
            if (deleteMarkers || !destination->cell) DeleteMarker(destination);
            delete destination;
        }
        list->RemoveNode(node);
    }
}

void DeleteTravelDestinationList(LinkList* list) {
    FreeTravelDestinations(list, true);
    delete list;
}

// An empty source gives an empty list, not null. A destination whose new marker cannot be made is
// left out of the copy.
LinkList* CopyTravelDestinationList(VRK3Object* owner, LinkList* list) {
    if (!owner || !list) return nullptr;
    auto* copy = new LinkList();
    for (LinkListNode* node = list->Head(); node; node = node->next) {
        const auto* from = node->As<TravelDestination>();
        if (!from) continue;
        Point3 position, rotation;
        Placement(from->marker, &position, &rotation);
        TravelDestination* destination = CreateTravelDestination(from->cell, position, rotation);
        if (!destination) continue;
        // The unresolved name goes along, so a copy made before resolution can still find its
        // cell.
        destination->cellName = from->cellName;
        destination->hasCellName = from->hasCellName;
        if (services.setOwner) services.setOwner(destination->marker, owner);
        copy->Append(destination);
    }
    return copy;
}

void ShowTravelMarkers(LinkList* list, bool hide) {
    if (!list) return;
    ClearSelection();
    for (LinkListNode* node = list->Head(); node; node = node->next) {
        auto* destination = node->As<TravelDestination>();
        if (!destination || !destination->marker) continue;
        if (hide && services.hideMarker)
            services.hideMarker(destination->marker);
        else if (!hide && services.showMarker)
            services.showMarker(destination->marker, destination->cell);
    }
}

void ReadTravelPlacement(VRK3File* file, Point3* position, Point3* rotation) {
    // Zeroed so that whatever the read leaves unfilled counts as 0. The six floats of 4 bytes
    // match the 24 bytes of DODTSize.
    float values[6] = {};
    RecordData::ReadBlock(file, values, TravelLayout::DODTSize);
    *position = Point3(values[0], values[1], values[2]);
    *rotation = Point3(values[3], values[4], values[5]);
}

bool PlaceReadTravelMarker(TravelDestination* destination, VRK3Object* owner, const Point3& position,
                           const Point3& rotation, bool npc) {
    // The creature path passes no cell, because the cell is unknown until
    // ResolveCreatureDestinations runs.
    VRK3Object* marker = npc ? LoadMarker(position, rotation) : CreateMarker(nullptr, position, rotation);
    if (!marker) return false;
    destination->marker = marker;
    if (services.setOwner) services.setOwner(marker, owner);
    return true;
}

TravelDestination* ReadTravelDestination(VRK3File* file, VRK3Object* owner, LinkList*& list, bool npc) {
    Point3 position, rotation;
    ReadTravelPlacement(file, &position, &rotation);
    auto* destination = new TravelDestination();
    if (!PlaceReadTravelMarker(destination, owner, position, rotation, npc)) {
        delete destination;
        return nullptr;
    }
    // The list is created only once a marker exists, so a failed read leaves a null list null. The
    // list keeps the destination; the returned pointer is for filling in more, such as the cell
    // name.
    if (!list) list = new LinkList();
    list->Append(destination);
    return destination;
}

void SaveTravelDestinations(LinkList* list, VRK3File* file) {
    if (!list || !file) return;
    for (LinkListNode* node = list->Head(); node; node = node->next) {
        const auto* destination = node->As<TravelDestination>();
        if (!destination || !destination->marker) continue;
        Point3 position, rotation;
        Placement(destination->marker, &position, &rotation);
        const float values[6] = {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z};
        file->WriteChunk(TagDODT, values, TravelLayout::DODTSize);
        // DNAM follows the DODT it belongs to. An exterior cell needs no name, as its grid can be
        // worked out from the position.
        if (IsInterior(destination->cell)) RecordData::WriteText(file, TagDNAM, destination->cell->GetID());
    }
}

std::int32_t RoundedCellGrid(float coordinate) {
    constexpr double limit = 2147483647.0;
    // NaN would pass through the clamp, and converting it to an integer is undefined.
    if (std::isnan(coordinate)) return 0;
    // The clamp keeps the conversion in range for huge or infinite coordinates; the work is in
    // double because float cannot hold 2147483647 exactly.
    const double held = std::clamp(static_cast<double>(coordinate), -limit - 1.0, limit);
    // The shift divides by 8192 and rounds down: 8191.6 rounds to 8192 and gives 1, 8191.4 gives
    // 0, and -1 gives -1.
    return static_cast<std::int32_t>(std::nearbyint(held)) >> 13;
}

void ResolveCreatureDestinations(LinkList* list, DataHandler* handler) {
    if (!list || !handler) return;
    for (LinkListNode* node = list->Head(); node; node = node->next) {
        auto* destination = node->As<TravelDestination>();
        if (!destination) continue;
        if (destination->hasCellName) {
            destination->cell = handler->FindCell(destination->cellName.c_str());
            // The name is used up by one lookup, found or not; a later call goes by position
            // alone.
            destination->cellName.clear();
            destination->hasCellName = false;
        }
        // This also catches a name that matched no cell, so such a destination may end up in the
        // exterior cell under its marker.
        if (!destination->cell && destination->marker) {
            Point3 position, rotation;
            Placement(destination->marker, &position, &rotation);
            destination->cell =
                handler->FindExteriorCell(RoundedCellGrid(position.x), RoundedCellGrid(position.y));
        }
        if (destination->cell && destination->marker && services.moveToCell)
            services.moveToCell(destination->cell, destination->marker);
    }
}

void ResolveNPCDestinations(LinkList* list, DataHandler* handler, const char* ownerID) {
    if (!list || !handler) return;
    for (LinkListNode* node = list->Head(); node;) {
        // Taken now because the node may be removed below.
        LinkListNode* next = node->next;
        auto* destination = node->As<TravelDestination>();
        // A missing hook counts as failure, so without it each destination in the list is reported
        // and removed.
        if (destination && !(services.resolveAsDoor && services.resolveAsDoor(handler, destination))) {
            // The file still names it; saying so keeps the loss from being silent.
            ReportWarning("Travel destination of '%s' has no cell; it is removed.", ownerID ? ownerID : "");
            // Cleared so that DeleteMarker treats the marker as being in no cell's list.
            destination->cell = nullptr;
            DeleteMarker(destination);
            delete destination;
            list->RemoveNode(node);
        }
        node = next;
    }
}
