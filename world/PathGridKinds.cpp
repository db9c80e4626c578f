#include "world/PathGridKinds.h"

#include "records/CellServices.h"
#include "records/DataHandler.h"
#include "records/LandServices.h"
#include "records/ParallelRecordReader.h"
#include "records/RecordKinds.h"
#include "records/StatusHooks.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "world/PathGridReadAhead.h"
#include "world/StatusLine.h"
#include "world/VRK3Cell.h"
#include "world/VRK3PathGrid.h"
#include "world/WorldServices.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr std::uint32_t TagPGRD = MakeTag("PGRD");

VRK3Cell* AsCell(VRK3Form* form) {
    return static_cast<VRK3Cell*>(form);
}

// The cell a grid belongs to: the cell just read when it matches, then the
// interior of the name, then the exterior at the grid.
VRK3Cell* FindGridCell(DataHandler* handler, VRK3File* file, std::int32_t x, std::int32_t y, const char* name,
                       bool useCurrent) {
    const CellServices& services = GetCellServices();
    if (useCurrent && services.currentCell)
        if (VRK3Cell* cell = AsCell(services.currentCell(file))) {
            const bool exteriorThere = !cell->IsInterior() && cell->GetGridX() == x && cell->GetGridY() == y;
            const bool named = x == 0 && y == 0 && std::strcmp(name, cell->GetID()) == 0;
            if (exteriorThere || named) return cell;
        }
    if (VRK3Cell* cell = AsCell(handler->FindCell(name)); cell && cell->IsInterior()) return cell;
    return AsCell(handler->FindExteriorCell(x, y));
}

// What ConstructPathGrid does once it has the grid's place (`name` not
// empty). `ahead`, when given, is the record read ahead, taken (`prepared`)
// with no report from a file whose Load takes no points: its grid holds what
// a Load here would give, and nothing below reads the file's cursor then (a
// record taken in a run has none on it, ConstructReadyPathGrid). The record
// read ahead is ended here.
bool StorePathGrid(DataHandler* handler, VRK3File* file, std::int32_t x, std::int32_t y, const char* name,
                   std::unique_ptr<PathGridReadAheadRecord> ahead, PreparedRecord* prepared) {
    StatusLine<600> text;
    text << "GRID '" << name << "' (" << x << ", " << y << ")";
    ShowStatusText(2, text.Text());
    VRK3Cell* cell = FindGridCell(handler, file, x, y, name, true);
    if (!cell) {
        ReportWarning("Could not locate cell '%s' ( %i, %i ) for PathGrid load.", name, x, y);
        return false;
    }
    VRK3PathGrid* ready = ahead ? ahead->grid.release() : nullptr;
    auto* grid = ready ? ready : new VRK3PathGrid();
    grid->SetCell(cell);
    // The record read ahead was new, as a grid made here is: its from-master
    // flag before the Load (`prepared`) is a new grid's.
    DataHandler::LoadOrFinish(grid, file, ready ? prepared : nullptr);
    cell->SetPathGrid(grid);
    return true;
}

bool ConstructPathGrid(DataHandler* handler, VRK3File* file, bool) {
    const GridPlace place = ScanGridPlace(file);
    if (place.name.empty()) {
        ReportWarning("Invalid PathGrid data.");
        return false;
    }
    // A grid read ahead holds what its Load gives here, unless this Load
    // would take its points or its reading reported anything. Taking it
    // reads and reports nothing, so it may come before the cell is looked for.
    PreparedRecord prepared;
    std::unique_ptr<PathGridReadAheadRecord> ahead;
    if (handler->TakePreparedRecord(file, RecordRoute::Construct, prepared)) {
        // The path grid kind's makeAhead made it.
        std::unique_ptr<PathGridReadAheadRecord> made(static_cast<PathGridReadAheadRecord*>(prepared.form));
        if (prepared.warningCount == 0 && made->grid && !VRK3PathGrid::TakesPoints(file))
            ahead = std::move(made);
    }
    return StorePathGrid(handler, file, place.x, place.y, place.name.c_str(), std::move(ahead), &prepared);
}

// The path grid kind's constructReady: a PGRD record read ahead, its place
// noted, from a file whose Load takes no points, handled as ConstructPathGrid
// handles it (the place noted is the one ConstructPathGrid scans, from the
// same bytes, and it is not empty); any other is declined.
ReadyStep ConstructReadyPathGrid(DataHandler* handler, VRK3File* file, bool, PreparedRecord& prepared) {
    auto* record = static_cast<PathGridReadAheadRecord*>(prepared.form);
    if (!handler || !file || !record || !record->grid || !record->placed || VRK3PathGrid::TakesPoints(file))
        return ReadyStep::Declined;
    std::unique_ptr<PathGridReadAheadRecord> ahead(record);
    const std::int32_t x = ahead->x, y = ahead->y;
    const char* name = ahead->name;
    const bool stored = StorePathGrid(handler, file, x, y, name, std::move(ahead), &prepared);
    return stored ? ReadyStep::Done : ReadyStep::Failed;
}

bool NotePathGridRecord(DataHandler* handler, VRK3File* file) {
    const std::uint32_t offset = file->GetFormOffset();
    const GridPlace place = ScanGridPlace(file);
    if (place.name.empty()) return false;
    VRK3Cell* cell = FindGridCell(handler, file, place.x, place.y, place.name.c_str(), false);
    auto* grid = cell ? static_cast<VRK3PathGrid*>(cell->GetPathGrid()) : nullptr;
    if (!grid) return false;
    grid->SetRecordPosition(offset, file->GetDirectoryEntry().lastWriteTime);
    return true;
}

// A cell's grid names the cell by its ID when written, so a renamed cell
// needs nothing more than the grid's modified flag.
void ReattachPathGrid(VRK3Form* grid) {
    if (grid) grid->SetModified(true);
}

} // namespace

void RegisterPathGridKinds() {
    RecordKind kind;
    kind.tag = TagPGRD;
    kind.make = [] { return static_cast<VRK3Form*>(new VRK3PathGrid()); };
    kind.construct = &ConstructPathGrid;
    // Read ahead, a PGRD record gets its grid loaded and its place noted (a
    // PathGridReadAheadRecord); one whose place was noted is taken in a run
    // (ConstructReadyPathGrid), so that grids do not break the cells' runs.
    kind.loadsInParallel = true;
    kind.makeAhead = [] { return static_cast<VRK3Form*>(new PathGridReadAheadRecord()); };
    kind.constructReady = &ConstructReadyPathGrid;
    // A grid reads its cell's place and writes its grid alone.
    kind.letsWorkBesideGoOn = true;
    RegisterRecordKind(kind);

    LandServices land = GetLandServices();
    land.notePathGridRecord = &NotePathGridRecord;
    land.loadPathGrid = [](VRK3Form* grid) { return static_cast<VRK3PathGrid*>(grid)->LoadPoints(); };
    SetLandServices(land);

    CellServices cells = GetCellServices();
    cells.getPathGrid = [](VRK3Form* cell) { return cell ? AsCell(cell)->GetPathGrid() : nullptr; };
    SetCellServices(cells);

    WorldServices world = GetWorldServices();
    world.reattachPathGrid = &ReattachPathGrid;
    SetWorldServices(world);
}
