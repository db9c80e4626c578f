#include "world/CellReferenceResolve.h"

#include "records/DataHandler.h"
#include "records/ObjectList.h"
#include "records/ParallelWork.h"
#include "records/PtrList.h"
#include "world/CellsAhead.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

#include <cstddef>
#include <vector>

namespace {

VRK3Cell* CellOf(PtrListNode* node) {
    return static_cast<VRK3Cell*>(node->As<VRK3Form>());
}

void ResolveCellAfterCell(DataHandler* handler) {
    std::vector<VRK3Reference*> snapshot; // one for all cells
    for (PtrListNode* node = handler->GetCells()->Head(); node; node = node->next)
        CellOf(node)->ResolveReferences(handler, snapshot);
}

} // namespace

// Walked cell after cell, each cell first resolves its moved references,
// then the references of its lists as they stand at that moment, each once.
// A reference resolved on its own (VRK3Reference::ResolvesAlone) reads its
// base object's deleted flag and writes its own flags, nothing else; and
// what the walk does besides changes neither the lists those references are
// in nor any object's deleted flag, as long as no cell has moved references:
//   - a door finds its destination by name or grid (reading cells only) and
//     puts its marker last among the other references of that cell, or
//     deletes the marker when there is no such cell. Markers are made
//     resolved and no load clears that (it clears it only on the references
//     it reads), so the walk reaching one, or missing it, changes nothing;
//   - a key is marked as a key (an object's trait, not its deleted flag).
// So without moved references every reference that resolves alone is
// resolved by the walk, wherever it stands in it, with the same outcome:
// those are resolved on the threads, each cell's by one range. The others,
// doors and locks with keys, are resolved afterwards in the walk's order, so
// the markers join their cells' lists in the same order. Moved references
// leave and join lists as the walk goes: with any of them the cells are
// walked as such.
void ResolveAllCellReferences(DataHandler* handler, unsigned threads) {
    CellReferencesResolving(handler, threads).Finish();
}

// Begun beside the caller, a look through the cell list finds whether any
// cell has moved references, reading the list and the cells' moved
// references only; without any, the threads resolve the references that
// resolve alone, cell range after cell range, as said above. They write only
// cells_, movedRefs_ and inTurn_ besides those references' flags, and
// nothing reads those before Finish has waited for them.
CellReferencesResolving::CellReferencesResolving(DataHandler* handler, unsigned threads) : handler_(handler) {
    if (threads <= 1) return;
    const auto look = [this] {
        cells_.reserve(handler_->GetCells()->Count());
        ForEachCellAhead(
            handler_, [](const VRK3Cell& cell) { cell.PrefetchMovedRefCount(); },
            [this](VRK3Cell* cell) {
                movedRefs_ = cell->GetMovedRefCount() != 0;
                if (!movedRefs_) cells_.push_back(cell);
                return !movedRefs_;
            });
        if (movedRefs_) {
            cells_.clear();
            return std::size_t{0};
        }
        inTurn_.resize(WorkRangeCount(cells_.size()));
        return cells_.size();
    };
    const auto resolveAlone = [this](std::size_t range, std::size_t begin, std::size_t end) {
        for (std::size_t at = begin; at < end; ++at)
            for (ObjectList* list : {&cells_[at]->GetOtherReferences(), &cells_[at]->GetMobileReferences()})
                for (VRK3Object* object = list->First(); object; object = object->GetNext()) {
                    auto* reference = static_cast<VRK3Reference*>(object);
                    if (reference->IsResolved()) continue;
                    if (reference->ResolvesAlone())
                        reference->Resolve(handler_);
                    else
                        inTurn_[range].push_back(reference);
                }
    };
    alone_ = std::make_unique<RangesBeside>(threads, look, resolveAlone);
}

CellReferencesResolving::~CellReferencesResolving() {
    Finish();
}

void CellReferencesResolving::Finish() {
    if (finished_) return;
    finished_ = true;
    if (alone_) alone_->Finish();
    if (!alone_ || movedRefs_) {
        ResolveCellAfterCell(handler_);
        return;
    }
    for (const std::vector<VRK3Reference*>& range : inTurn_)
        for (VRK3Reference* reference : range)
            reference->Resolve(handler_);
}
