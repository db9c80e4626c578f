#pragma once
// The last phase of loading for the world's references: every cell of the
// store, in list order, resolves its moved references and then its
// references (VRK3Cell::ResolveReferences). With more than one thread the
// references that only change themselves are resolved side by side and the
// rest in order, with the outcome of the walk cell after cell.
#include <memory>
#include <vector>

class DataHandler;
class VRK3Cell;
class RangesBeside;
class VRK3Reference;

void ResolveAllCellReferences(DataHandler* handler, unsigned threads);

// The same, begun on the pool while the caller goes on with work that
// changes neither the cell list, the cells' moved references and lists of
// references, those references' flags nor any object's deleted flag, and
// reads no reference's flags; Finish, where the caller would have resolved
// the references, waits for what was begun and resolves the rest there.
class CellReferencesResolving {
public:
    CellReferencesResolving(DataHandler* handler, unsigned threads);
    ~CellReferencesResolving();
    CellReferencesResolving(const CellReferencesResolving&) = delete;
    CellReferencesResolving& operator=(const CellReferencesResolving&) = delete;

    void Finish();

private:
    DataHandler* handler_;
    bool finished_ = false;
    // The cells in list order, none where one has moved references.
    std::vector<VRK3Cell*> cells_;
    bool movedRefs_ = false;
    // Per range, the references left for Finish, in the walk's order.
    std::vector<std::vector<VRK3Reference*>> inTurn_;
    std::unique_ptr<RangesBeside> alone_;
};
