#include "world/PathGridKinds.h"

#include "records/CellServices.h"
#include "records/DataHandler.h"
#include "records/LandServices.h"
#include "records/ParallelRecordReader.h"
#include "records/RecordKinds.h"
#include "records/StatusHooks.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "world/StatusLine.h"
#include "world/VRK3Cell.h"
#include "world/VRK3PathGrid.h"
#include "world/WorldServices.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t TagPGRD = MakeTag("PGRD");
constexpr std::uint32_t TagDATA = MakeTag("DATA");
constexpr std::uint32_t TagNAME = MakeTag("NAME");
constexpr std::size_t MaxCellName = 511;

struct GridPlace {
    std::int32_t x = 0, y = 0;
    std::string name;
};

// DATA and NAME of the file's current PGRD record; the record is read again
// from its first sub-record afterwards.
GridPlace ScanGridPlace(VRK3File* file) {
    GridPlace place;
    if (file->GetFormSize() >= DataFileLayout::SubrecordHeaderSize) {
        do {
            const std::uint32_t tag = file->GetChunkTag();
            if ((tag != TagDATA && tag != TagNAME) || !file->CheckChunkFits()) continue;
            std::vector<char> bytes(file->GetChunkSize());
            if (!bytes.empty() && !file->GetChunkData(bytes.data(), 0)) continue;
            if (tag == TagNAME) {
                place.name.assign(bytes.data(), strnlen(bytes.data(), bytes.size()));
                if (place.name.size() > MaxCellName) place.name.resize(MaxCellName);
                continue;
            }
            if (bytes.size() >= 8) {
                std::memcpy(&place.x, bytes.data(), 4);
                std::memcpy(&place.y, bytes.data() + 4, 4);
            }
            if (bytes.size() == VRK3PathGrid::OldDataSize && place.name.empty())
                place.name.assign(bytes.data() + 8, strnlen(bytes.data() + 8, 32));
        } while (file->NextChunk());
    }
    file->RestartForm();
    return place;
}

VRK3Cell* AsCell(VRK3Form* form) {
    return static_cast<VRK3Cell*>(form);
}

// The cell a grid belongs to: the cell just read when it matches, then the
// interior of the name, then the exterior at the grid.
VRK3Cell* FindGridCell(DataHandler* handler, VRK3File* file, const GridPlace& place, bool useCurrent) {
    const CellServices& services = GetCellServices();
    if (useCurrent && services.currentCell)
        if (VRK3Cell* cell = AsCell(services.currentCell(file))) {
            const bool exteriorThere =
                !cell->IsInterior() && cell->GetGridX() == place.x && cell->GetGridY() == place.y;
            const bool named = place.x == 0 && place.y == 0 && place.name == cell->GetID();
            if (exteriorThere || named) return cell;
        }
    if (VRK3Cell* cell = AsCell(handler->FindCell(place.name.c_str())); cell && cell->IsInterior())
        return cell;
    return AsCell(handler->FindExteriorCell(place.x, place.y));
}

bool ConstructPathGrid(DataHandler* handler, VRK3File* file, bool) {
    const GridPlace place = ScanGridPlace(file);
    if (place.name.empty()) {
        ReportWarning("Invalid PathGrid data.");
        return false;
    }
    StatusLine<600> text;
    text << "GRID '" << place.name << "' (" << place.x << ", " << place.y << ")";
    ShowStatusText(2, text.Text());
    VRK3Cell* cell = FindGridCell(handler, file, place, true);
    if (!cell) {
        ReportWarning("Could not locate cell '%s' ( %i, %i ) for PathGrid load.", place.name.c_str(), place.x,
                      place.y);
        return false;
    }
    // A grid read ahead holds what its Load gives here, unless this Load
    // would take its points or its reading reported anything.
    PreparedRecord prepared;
    VRK3PathGrid* ready = nullptr;
    if (handler->TakePreparedRecord(file, RecordRoute::Construct, prepared)) {
        std::unique_ptr<VRK3Form> made(prepared.form);
        if (prepared.warningCount == 0 && !VRK3PathGrid::TakesPoints(file))
            ready = static_cast<VRK3PathGrid*>(made.release());
    }
    auto* grid = ready ? ready : new VRK3PathGrid();
    grid->SetCell(cell);
    DataHandler::LoadOrFinish(grid, file, ready ? &prepared : nullptr);
    cell->SetPathGrid(grid);
    return true;
}

bool NotePathGridRecord(DataHandler* handler, VRK3File* file) {
    const std::uint32_t offset = file->GetFormOffset();
    const GridPlace place = ScanGridPlace(file);
    if (place.name.empty()) return false;
    VRK3Cell* cell = FindGridCell(handler, file, place, false);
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
    kind.loadsInParallel = true;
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
