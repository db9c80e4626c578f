// The store's cells: finding and making them, the grid of exterior cells, the
// order of the cell list for saving, and the references of an object.
#include "records/CellServices.h"
#include "records/DataHandler.h"

#include "platform/AsciiCase.h"
#include "records/ObjectList.h"
#include "records/PtrList.h"
#include "records/ReadIndexes.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <algorithm>
#include <climits>
#include <map>
#include <utility>
#include <vector>

namespace {

CellServices services;

constexpr uint32_t TagLEVI = MakeTag("LEVI");
constexpr uint32_t TagSPEL = MakeTag("SPEL");
constexpr uint32_t TagENCH = MakeTag("ENCH");
constexpr uint32_t TagDOOR = MakeTag("DOOR");
constexpr const char* DoorMarkerID = "DoorMarker";
constexpr const char* TravelMarkerID = "TravelMarker";

bool IsInterior(VRK3Form* cell) {
    return !services.isInterior || services.isInterior(cell);
}

std::pair<int32_t, int32_t> GridOf(VRK3Form* cell) {
    int32_t x = 0, y = 0;
    if (services.getGrid) services.getGrid(cell, &x, &y);
    return {x, y};
}

// What the store's look-ups find a cell by.
ReadIndexes::CellPlace PlaceOf(VRK3Form* cell) {
    const auto [x, y] = GridOf(cell);
    return {cell->GetID(), !IsInterior(cell), x, y};
}

ObjectList* ReferencesOf(VRK3Form* cell, int list) {
    return services.references ? services.references(cell, list) : nullptr;
}

// Visits every reference of both lists of the cell.
template <class Visit>
void ForEachReference(VRK3Form* cell, Visit visit) {
    for (int list = 0; list < 2; ++list)
        if (ObjectList* references = ReferencesOf(cell, list))
            for (VRK3Object* reference = references->First(); reference; reference = reference->GetNext())
                visit(reference);
}

bool IsMarkerReference(VRK3Object* reference) {
    VRK3Object* base = reference->GetBaseObject();
    if (!base) return false;
    const char* id = base->GetID();
    return platform::EqualsNoCase(id, DoorMarkerID) || platform::EqualsNoCase(id, TravelMarkerID);
}

} // namespace

void SetCellServices(const CellServices& next) {
    services = next;
}

const CellServices& GetCellServices() {
    return services;
}

uint32_t DataHandler::GetCellCount() const {
    return cells_->Count();
}

VRK3Form* DataHandler::GetCell(uint32_t index) const {
    const uint32_t count = cells_->Count();
    if (index > count) {
        ReportWarning("DataHandler: internal error");
        return nullptr;
    }
    uint32_t at = 0;
    for (PtrListNode* node = cells_->Head(); node; node = node->next, ++at)
        if (at == index) return node->As<VRK3Form>();
    return nullptr;
}

PtrListNode* DataHandler::FindExteriorCellNode(int32_t x, int32_t y) const {
    for (PtrListNode* node = cells_->Head(); node; node = node->next) {
        VRK3Form* cell = node->As<VRK3Form>();
        if (!IsInterior(cell) && GridOf(cell) == std::make_pair(x, y)) return node;
    }
    return nullptr;
}

VRK3Form* DataHandler::FindExteriorCell(int32_t x, int32_t y) const {
    if (readIndexes_) return readIndexes_->FindExteriorCell(x, y);
    PtrListNode* node = FindExteriorCellNode(x, y);
    return node ? node->As<VRK3Form>() : nullptr;
}

void DataHandler::IndexCell(VRK3Form* cell) {
    if (!readIndexes_ || !cell) return;
    // Its place is read when a look-up next needs the filing, not now: every
    // change of what a cell goes by, whether it is an interior and its grid
    // is followed by another filing before the loader looks a cell up by
    // what changed (the loader's CELL branch files a cell after it names,
    // flags and places it and again after the Load that reads its region;
    // a region's name or the default cell name files every cell again), so
    // the place read is the one the cell had at its last filing, which is
    // all a look-up shows (a cell goes by its last filing, in the order of
    // its first).
    readIndexes_->FileCellAtItsPlace(cell, &PlaceOf);
}

void DataHandler::IndexAllCells() {
    if (!readIndexes_) return;
    // Filing a cell again keeps its place: walking the list in order files
    // each under what it goes by now.
    for (PtrListNode* node = cells_->Head(); node; node = node->next)
        IndexCell(node->As<VRK3Form>());
}

VRK3Form* DataHandler::CreateInteriorCell(const char* name) {
    if (!services.makeCell) return nullptr;
    VRK3Form* cell = services.makeCell(name, true, 0, 0);
    if (!cell) return nullptr;
    cell->SetModified(true);
    cells_->Append(cell);
    IndexCell(cell);
    return cell;
}

VRK3Form* DataHandler::CreateExteriorCell(const char* name, int32_t x, int32_t y) {
    if (!services.makeCell) return nullptr;
    VRK3Form* cell = services.makeCell(name, false, x, y);
    if (cell) cells_->Append(cell);
    IndexCell(cell);
    return cell;
}

std::vector<VRK3Form*> DataHandler::BuildExteriorCellGrid(int32_t* min, int32_t* max) const {
    std::vector<VRK3Form*> grid;
    if (!min || !max) return grid;
    // 64-bit bounds: a corrupt grid position cannot overflow the width.
    int64_t minX = INT32_MAX, minY = INT32_MAX, maxX = -INT32_MAX, maxY = -INT32_MAX;
    bool any = false;
    for (PtrListNode* node = cells_->Head(); node; node = node->next) {
        VRK3Form* cell = node->As<VRK3Form>();
        if (IsInterior(cell)) continue;
        const auto [x, y] = GridOf(cell);
        minX = std::min<int64_t>(minX, x);
        minY = std::min<int64_t>(minY, y);
        maxX = std::max<int64_t>(maxX, x);
        maxY = std::max<int64_t>(maxY, y);
        any = true;
    }
    if (!any) return grid;
    min[0] = static_cast<int32_t>(minX);
    min[1] = static_cast<int32_t>(minY);
    max[0] = static_cast<int32_t>(maxX);
    max[1] = static_cast<int32_t>(maxY);
    const int64_t width = maxX - minX + 1;
    const int64_t height = maxY - minY + 1;
    // A world spans a few hundred cells a side; a grid this large means corrupt positions.
    constexpr int64_t MaxEntries = int64_t(1) << 26;
    if (width > MaxEntries || height > MaxEntries || width * height > MaxEntries) {
        ReportWarning("Exterior cell grid of %lld x %lld cells is too large.", static_cast<long long>(width),
                      static_cast<long long>(height));
        return grid;
    }
    grid.assign(static_cast<size_t>(width * height), nullptr);
    for (PtrListNode* node = cells_->Head(); node; node = node->next) {
        VRK3Form* cell = node->As<VRK3Form>();
        if (IsInterior(cell)) continue;
        const auto [x, y] = GridOf(cell);
        VRK3Form*& entry = grid[static_cast<size_t>((y - minY) * width + (x - minX))];
        if (!entry) entry = cell;
    }
    return grid;
}

// Exterior cells by descending x, then descending y, then the interiors by
// ID. Every cell stays in the list: two cells at one grid position (a file can
// hold them) both keep their place, in their old order. The sort is stable so
// equal keys keep the order they had.
void DataHandler::SortCellList() {
    std::vector<VRK3Form*> exteriors;
    std::vector<VRK3Form*> interiors;
    for (PtrListNode* node = cells_->Head(); node; node = node->next) {
        VRK3Form* cell = node->As<VRK3Form>();
        (IsInterior(cell) ? interiors : exteriors).push_back(cell);
    }
    std::stable_sort(interiors.begin(), interiors.end(), [](VRK3Form* a, VRK3Form* b) {
        return platform::CompareNoCase(a->GetID(), b->GetID()) < 0;
    });
    std::stable_sort(exteriors.begin(), exteriors.end(), [](VRK3Form* a, VRK3Form* b) {
        const auto ga = GridOf(a), gb = GridOf(b);
        if (ga.first != gb.first) return ga.first > gb.first;
        return ga.second > gb.second;
    });
    cells_->Clear();
    for (VRK3Form* cell : exteriors) cells_->Append(cell);
    for (VRK3Form* cell : interiors) cells_->Append(cell);
}

VRK3Object* DataHandler::FindReferenceOf(VRK3Object* object, VRK3Form** cell) const {
    if (cell) *cell = nullptr;
    if (!object) return nullptr;
    VRK3Object* fallback = nullptr;
    VRK3Form* fallbackCell = nullptr;
    for (PtrListNode* node = cells_->Head(); node; node = node->next) {
        VRK3Object* found = nullptr;
        VRK3Object* deleted = nullptr;
        ForEachReference(node->As<VRK3Form>(), [&](VRK3Object* reference) {
            if (found || reference->GetBaseObject() != object) return;
            if (!reference->IsDeleted())
                found = reference;
            else if (!deleted)
                deleted = reference;
        });
        if (found) {
            if (cell) *cell = node->As<VRK3Form>();
            return found;
        }
        if (deleted && !fallback) {
            fallback = deleted;
            fallbackCell = node->As<VRK3Form>();
        }
    }
    if (cell) *cell = fallbackCell;
    return fallback;
}

void DataHandler::MarkReferencesModified(VRK3Object* object) {
    if (!object) return;
    const uint32_t tag = object->GetTag();
    if (tag == TagLEVI || tag == TagSPEL || tag == TagENCH) return;
    for (PtrListNode* node = cells_->Head(); node; node = node->next)
        ForEachReference(node->As<VRK3Form>(), [object](VRK3Object* reference) {
            if (reference->GetBaseObject() == object) reference->SetModified(true);
        });
}

// A door's destination marker goes and comes back with the door.
bool DataHandler::DeleteReferencesOf(VRK3Object* object) {
    const bool door = object && object->GetTag() == TagDOOR;
    for (PtrListNode* node = cells_->Head(); node; node = node->next)
        ForEachReference(node->As<VRK3Form>(), [object, door](VRK3Object* reference) {
            if (reference->GetBaseObject() != object) return;
            reference->SetDeleted(true);
            reference->SetSceneNode(nullptr);
            VRK3Object* marker = door && services.doorMarker ? services.doorMarker(reference) : nullptr;
            if (!marker) return;
            marker->SetDeleted(true);
            marker->SetSceneNode(nullptr);
            marker->SetModified(true);
        });
    return true;
}

bool DataHandler::UndeleteReferencesOf(VRK3Object* object) {
    const bool door = object && object->GetTag() == TagDOOR;
    for (PtrListNode* node = cells_->Head(); node; node = node->next)
        ForEachReference(node->As<VRK3Form>(), [object, door](VRK3Object* reference) {
            if (reference->GetBaseObject() != object) return;
            reference->SetDeleted(false);
            if (VRK3Object* marker = door && services.doorMarker ? services.doorMarker(reference) : nullptr)
                marker->SetDeleted(false);
        });
    return true;
}

bool DataHandler::CellHasChanges(VRK3Form* cell) const {
    if (!cell) return false;
    if (services.hasMovedReferences && services.hasMovedReferences(cell)) return true;
    bool changed = false;
    ForEachReference(cell, [&](VRK3Object* reference) {
        if (changed || IsMarkerReference(reference)) return;
        VRK3File* source = reference->GetSourceFile();
        if (reference->IsModified() || (exporting_ && (!source || !source->IsMaster()))) changed = true;
    });
    return changed;
}

uint32_t TransferCellReferences(VRK3Form* cell, VRK3File* file) {
    if (!cell || !file) return 0;
    uint32_t moved = 0;
    ForEachReference(cell, [&](VRK3Object* reference) {
        if (IsMarkerReference(reference)) return;
        VRK3File* source = reference->GetSourceFile();
        if (source && source->IsMaster()) return;
        reference->SetSourceFile(file);
        reference->SetModified(true);
        ++moved;
    });
    return moved;
}

VRK3Form* DataHandler::FindMovedReferenceCell(VRK3Object* reference) const {
    if (!reference || !reference->HasFlag(VRK3Form::Flag40) || !services.findMovedReference) return nullptr;
    for (PtrListNode* node = cells_->Head(); node; node = node->next)
        if (services.findMovedReference(node->As<VRK3Form>(), reference)) return node->As<VRK3Form>();
    return nullptr;
}

bool DataHandler::UnloadCell(VRK3Form* cell) {
    if (!cell || cell->IsDeleted()) return false;
    ForEachReference(cell, [](VRK3Object* reference) { reference->SetSceneNode(nullptr); });
    DataHandler* handler = Current();
    if (services.releaseCell) services.releaseCell(cell, handler ? handler->GetActiveFile() : nullptr);
    return true;
}

std::vector<VRK3Form*> DataHandler::FindCellsWithBadLand() {
    std::vector<VRK3Form*> bad;
    int32_t min[2], max[2];
    const std::vector<VRK3Form*> grid = BuildExteriorCellGrid(min, max);
    if (grid.empty() || !services.getLand || !services.repairEdgeVertices) return bad;
    const bool merging = merging_;
    merging_ = true; // lands load their full data, as for the active file
    const int64_t width = int64_t(max[0]) - min[0] + 1;
    const int64_t height = int64_t(max[1]) - min[1] + 1;
    std::vector<VRK3Form*> loaded;
    const auto ensureLoaded = [&loaded](VRK3Form* land) {
        if (!land || !services.isLandLoaded || services.isLandLoaded(land)) return;
        if (services.loadLandData) services.loadLandData(land);
        loaded.push_back(land);
    };
    const auto landAt = [&](int64_t x, int64_t y) -> VRK3Form* {
        if (x < min[0] || y < min[1] || x - min[0] >= width || y - min[1] >= height) return nullptr;
        VRK3Form* cell = grid[static_cast<size_t>((y - min[1]) * width + (x - min[0]))];
        return cell ? services.getLand(cell) : nullptr;
    };
    for (PtrListNode* node = cells_->Head(); node; node = node->next) {
        VRK3Form* cell = node->As<VRK3Form>();
        if (IsInterior(cell)) continue;
        VRK3Form* land = services.getLand(cell);
        ensureLoaded(land);
        const auto [x, y] = GridOf(cell);
        static constexpr int Offsets[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        VRK3Form* neighbours[8];
        for (int i = 0; i < 8; ++i) {
            neighbours[i] = landAt(int64_t(x) + Offsets[i][0], int64_t(y) + Offsets[i][1]);
            ensureLoaded(neighbours[i]);
        }
        if (!services.repairEdgeVertices(land, neighbours)) bad.push_back(cell);
    }
    if (services.unloadLandData)
        for (VRK3Form* land : loaded) services.unloadLandData(land);
    merging_ = merging;
    return bad;
}
