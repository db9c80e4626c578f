#pragma once
// The last phase of loading for the world's references: every cell of the
// store, in list order, resolves its moved references and then its
// references (VRK3Cell::ResolveReferences). With more than one thread the
// references that only change themselves are resolved side by side and the
// rest in order, with the outcome of the walk cell after cell.
class DataHandler;

void ResolveAllCellReferences(DataHandler* handler, unsigned threads);
