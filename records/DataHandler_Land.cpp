// The store's part in lands: finding every land record of a file again after
// the file changed on disk.
#include "records/CellServices.h"
#include "records/DataHandler.h"
#include "records/LandServices.h"

#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <cstring>
#include <vector>

namespace {

LandServices landServices;

constexpr std::uint32_t TagLAND = MakeTag("LAND");
constexpr std::uint32_t TagINTV = MakeTag("INTV");

// The grid position of the current LAND record; false without an INTV.
bool ReadLandGrid(VRK3File* file, std::int32_t& x, std::int32_t& y) {
    if (file->GetFormSize() < DataFileLayout::SubrecordHeaderSize) return false;
    do {
        if (file->GetChunkTag() != TagINTV || file->GetChunkSize() < 8 || !file->CheckChunkFits()) continue;
        std::vector<char> bytes(file->GetChunkSize());
        if (!file->GetChunkData(bytes.data(), 0)) return false;
        std::int32_t grid[2] = {};
        std::memcpy(grid, bytes.data(), sizeof grid);
        x = grid[0];
        y = grid[1];
        return true;
    } while (file->NextChunk());
    return false;
}

} // namespace

void SetLandServices(const LandServices& services) {
    landServices = services;
}

const LandServices& GetLandServices() {
    return landServices;
}

// Walks to the end of the file even past a land it cannot place, so that one
// stray record does not leave the lands after it pointing at old offsets.
bool DataHandler::IndexLandRecords(VRK3File* file) {
    if (!file || !file->IsOpen()) return false;
    const CellServices& cells = GetCellServices();
    bool placed = true;
    for (bool more = file->GetFormTag() != 0; more; more = file->NextForm(false)) {
        if (file->GetFormTag() != TagLAND) continue;
        const std::uint32_t offset = file->GetFormOffset();
        std::int32_t x = 0, y = 0;
        ReadLandGrid(file, x, y);
        VRK3Form* cell = FindExteriorCell(x, y);
        VRK3Form* land = cell && cells.getLand ? cells.getLand(cell) : nullptr;
        if (!land) {
            placed = false;
            continue;
        }
        if (landServices.noteRecord)
            landServices.noteRecord(land, offset, file->GetDirectoryEntry().lastWriteTime);
    }
    return placed;
}

bool DataHandler::IndexPathGridRecords(VRK3File* file) {
    if (!file || !file->IsOpen() || !landServices.notePathGridRecord) return false;
    bool placed = true;
    for (bool more = file->GetFormTag() != 0; more; more = file->NextForm(false))
        if (file->GetFormTag() == MakeTag("PGRD") && !landServices.notePathGridRecord(this, file)) placed = false;
    return placed;
}
