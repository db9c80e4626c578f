#pragma once
// The references of a master's new cells, taken on threads beside the store
// while the store goes on with the cells, lands and path grids after them.
//
// Where every group of a cell record read whole ahead was looked up ahead and
// names a bound object that is not the player (CellReadAhead::foundAll),
// taking the groups reports nothing, asks nothing and drops no reference: it
// gives the references their numbers, source file, flags and objects, fills
// the cell's two reference lists, counts the objects' uses and raises the
// file's highest reference number, and reads nothing else of the store. What
// the store does meanwhile touches none of that: the cells, lands and path
// grids it stores (RecordKind::letsWorkBesideGoOn) are new or touch their
// cell's land and grid alone, since no cell of a file's first load is looked
// up again, and before any other record and at the file's end it waits for
// the threads (DataHandler::SettleWorkBeside). So the store loads such a cell
// with its groups left (VRK3Cell::LoadReadAhead) and hands it over with its
// record; the threads take the groups of their cells each as the store would
// have, and when the store settles it takes the turns they have not begun.
// Cells share nothing of what that writes but the objects' use counts, raised
// as counts raised at the same time, whose sums do not depend on the order.
// Once all is taken the file gets the highest number taken: the lists, counts
// and numbers are what the store would have made.
#include <cstdint>
#include <memory>

struct CellReadAhead;
class CellReadAheadRecord;
class DataHandler;
class VRK3Cell;
class VRK3File;

namespace CellReferencesBeside {

// Whether the store may leave the groups of a record read whole ahead, and
// stored into a new cell of the first file a load reads, to the threads.
bool Takes(const CellReadAhead& ahead);
// On the store's thread: the cell, loaded with its groups left, and the
// record read ahead that holds them, which the threads end once done.
void Hand(DataHandler* handler, VRK3File* file, VRK3Cell* cell, std::unique_ptr<CellReadAheadRecord> record);
// How many cells were handed over since the program started.
std::uint64_t HandedCount();

} // namespace CellReferencesBeside
