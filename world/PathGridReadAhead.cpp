/*
 * Finds where a path grid record belongs and loads its grid ahead of time. The scan and the load
 * share one file cursor, so the scan puts it back at the record's start before the grid reads.
 */
#include "world/PathGridReadAhead.h"

#include "records/VRK3File.h"

#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t TagPGRD = MakeTag("PGRD");
constexpr std::uint32_t TagDATA = MakeTag("DATA");
constexpr std::uint32_t TagNAME = MakeTag("NAME");
constexpr std::size_t MaxCellName = 511;

} // namespace

GridPlace ScanGridPlace(VRK3File* file) {
    GridPlace place;
    if (file->GetFormSize() >= DataFileLayout::SubrecordHeaderSize) {
        do {
            const std::uint32_t tag = file->GetChunkTag();
            // In this loop, continue goes on to NextChunk, so an unfit or unreadable sub-record is
            // passed over and the scan goes on.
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
            // The old layout keeps the name inside DATA, after the two coordinates. A NAME
            // sub-record wins in either order.
            if (bytes.size() == VRK3PathGrid::OldDataSize && place.name.empty())
                place.name.assign(bytes.data() + 8, strnlen(bytes.data() + 8, 32));
        } while (file->NextChunk());
    }
    file->RestartForm();
    return place;
}

PathGridReadAheadRecord::PathGridReadAheadRecord() {
    SetTag(TagPGRD);
}

bool PathGridReadAheadRecord::Load(VRK3File* file) {
    if (grid || !file || file->GetFormTag() != TagPGRD) return false;
    file->RestartForm();
    const GridPlace place = ScanGridPlace(file);
    x = place.x;
    y = place.y;
    // A name of exactly NameBytes still fits, as the array has one more byte for the terminator.
    placed = !place.name.empty() && place.name.size() <= NameBytes;
    if (placed) std::memcpy(name, place.name.c_str(), place.name.size() + 1);
    grid = std::make_unique<VRK3PathGrid>();
    return grid->Load(file);
}
