#pragma once
// A LAND record read on a loader thread ahead of the store (the land kind's
// makeAhead). Where the land keeps no vertex data on loading (its file is not
// the active one, nor is the store merging), its Load reads nothing of the
// record but the grid (INTV), the data flags (DATA) and the texture numbers
// (VTEX); the thread reads those, in the record's order, and the grid
// ConstructLand scans for, all through the same functions as the store's walk
// (ScanLandGrid, ReadLandStep). The store then replays the steps instead of
// walking the record, whose sub-record headers lie thousands of bytes apart in
// memory another core wrote. Turning texture numbers into the store's land
// textures needs the store's list, so the store still does that, step by
// step; with the record's flags and offset noted too, it takes such a record
// in a run, without the file's cursor on it (ConstructReadyLand). A record
// whose reading reported anything is read in turn.
#include "records/VRK3Form.h"

#include <cstdint>
#include <vector>

class VRK3File;

// What the land's walk read of one sub-record it acts on (see above).
struct LandRecordStep {
    std::uint32_t tag = 0;
    std::int32_t grid[2] = {};       // INTV
    std::uint32_t flags = 0;         // DATA, as read
    std::vector<std::uint8_t> bytes; // VTEX
};

// The grid of the file's current LAND record: its first INTV of at least 8
// bytes that fits. The record's sub-records are read again from the first.
bool ScanLandGrid(VRK3File* file, std::int32_t& x, std::int32_t& y);

// Reads the file's current sub-record into `step` when the land's walk acts
// on it without vertex data: INTV and DATA when their value reads, VTEX when
// `dataFlags` (the land's flags so far) name textures and it reads whole.
// False for any other sub-record or one that does not read.
bool ReadLandStep(VRK3File* file, std::uint32_t dataFlags, LandRecordStep& step);

class LandReadAheadRecord : public VRK3Form {
public:
    LandReadAheadRecord();
    // On a loader thread's cursor: what ConstructLand and a new land's Load
    // without vertex data read of the record.
    bool Load(VRK3File* file) override;
    // What the store reads first of it beyond its first bytes (RecordKind::touchedAhead).
    void TouchedAhead(const void* where[2]) const;

    // ScanLandGrid's result.
    bool hasGrid = false;
    std::int32_t x = 0, y = 0;
    // The walk's flags at its start: those of a new land.
    std::uint32_t startFlags = 0;
    // The record's flags and offset, of its header (VRK3Land::LoadReadAhead).
    std::uint32_t formFlags = 0;
    std::uint32_t formOffset = 0;
    std::vector<LandRecordStep> steps;
};
