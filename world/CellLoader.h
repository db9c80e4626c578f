#pragma once
// The loader's CELL branch: finds the cell a CELL record describes (or makes
// it), gives it the record's name, flags and grid position and lets it read
// the rest, its references with it. The LAND and PGRD records that follow a
// CELL are matched against the file's current cell first.
#include "records/RecordKinds.h"

#include <cstddef>
#include <cstdint>

class DataHandler;
class VRK3Cell;
class VRK3File;

// What the loader reads of a CELL before the cell reads the rest: its name,
// whether it is deleted, and the flags and grid of its first DATA.
struct CellHeading {
    // The longest NAME read.
    static constexpr std::size_t NameBytes = 64;
    uint32_t flags = 0;
    int32_t x = 0;
    int32_t y = 0;
    bool deleted = false;
    // The NAME as read, up to its first zero, kept in the heading rather than
    // on the heap: a heading read on a loader thread then leaves the store
    // no memory of that thread's to wait for beyond the heading itself.
    char name[NameBytes + 1] = {};
};
// Reads the heading of the file's current CELL record from its first
// sub-record on. It reads nothing but the record's bytes and reports only
// what they give.
CellHeading ReadCellHeading(VRK3File* file);

bool ConstructCell(DataHandler* handler, VRK3File* file, bool firstFile);
// The cell kind's constructReady (records/RecordKinds.h): a CELL record made
// ahead and read whole, its fields too, handled as ConstructCell handles it,
// without the file's cursor on it; any other is declined.
ReadyStep ConstructReadyCell(DataHandler* handler, VRK3File* file, bool firstFile, PreparedRecord& prepared);

// The cell of the last CELL record read from the file; null before the
// file's first one.
VRK3Cell* GetCurrentCell(const VRK3File* file);

// The store is cleared: no cell is current.
void ForgetCurrentCell();

// Player references whose object is missing sit in no cell; they are kept
// until the store is cleared.
void ForgetOrphanPlayerReferences();
