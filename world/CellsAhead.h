#pragma once
// A walk over all the cells of a store that does not wait for each cell in
// turn: a cell lies wherever it was made, and the walk from node to node and
// the cells would otherwise keep it waiting for memory at every step.
#include "records/DataHandler.h"
#include "records/PtrList.h"
#include "world/VRK3Cell.h"

#include <array>
#include <cstddef>

// Calls visit(cell) for each cell of the store in list order until it gives
// false. A scout walks the list this many cells ahead and calls ask(cell) for
// each cell it passes, which asks the processor for what visit reads of it
// (VRK3Cell::PrefetchLand, PrefetchMovedRefCount): fewer cells ahead leave
// the walk waiting, more gain nothing. Nothing here changes the list.
template <class Ask, class Visit>
void ForEachCellAhead(DataHandler* handler, const Ask& ask, const Visit& visit) {
    constexpr std::size_t CellsAhead = 32;
    std::array<VRK3Cell*, CellsAhead> ahead{};
    PtrListNode* scout = handler->GetCells()->Head();
    std::size_t passed = 0, taken = 0;
    const auto walkAhead = [&] {
        for (; scout && passed - taken < CellsAhead; scout = scout->next) {
            auto* cell = static_cast<VRK3Cell*>(scout->As<VRK3Form>());
            ask(*cell);
            ahead[passed++ % CellsAhead] = cell;
        }
    };
    for (walkAhead(); taken < passed; walkAhead())
        if (!visit(ahead[taken++ % CellsAhead])) return;
}
