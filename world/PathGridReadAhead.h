#pragma once
// A PGRD record read on a loader thread ahead of the store (the path grid
// kind's makeAhead): the grid its Load makes there (read ahead, a grid reads
// no points) and the place ConstructPathGrid scans for, through the same
// function (ScanGridPlace). With the place noted, the store takes such a
// record in a run, without the file's cursor on it (ConstructReadyPathGrid):
// it finds the grid's cell from the place and gives it the grid, as it does
// for a grid it scans itself. A record whose reading reported anything is
// read in turn.
#include "records/VRK3Form.h"
#include "world/CellLoader.h"
#include "world/VRK3PathGrid.h"

#include <cstdint>
#include <memory>
#include <string>

class VRK3File;

// Where a grid belongs: the DATA's grid position and the cell's name.
struct GridPlace {
    std::int32_t x = 0, y = 0;
    std::string name;
};

// DATA and NAME of the file's current PGRD record; the record is read again
// from its first sub-record afterwards.
GridPlace ScanGridPlace(VRK3File* file);

class PathGridReadAheadRecord : public VRK3Form {
public:
    PathGridReadAheadRecord();
    // On a loader thread's cursor: scans the place, then loads the grid; gives
    // what the grid's Load gives.
    bool Load(VRK3File* file) override;

    std::unique_ptr<VRK3PathGrid> grid;
    // ScanGridPlace's place, where its name is not empty and fits here (kept
    // in the record, so that ending it on the store's thread frees one block
    // made on the loader's).
    bool placed = false;
    std::int32_t x = 0, y = 0;
    static constexpr std::size_t NameBytes = CellHeading::NameBytes;
    char name[NameBytes + 1] = {};
};
