/*
 * Keeps the document-modified flag and three replaceable function pointers through which lower
 * code reaches the layers above. The pointers start at the local defaults, and the setters put a
 * default back when given null, so calls through them need no null check. Each setter returns the
 * pointer it replaced, which lets a caller restore it later.
 */
#include "records/EditorHooks.h"

namespace {

bool documentModified = false;

void KeepModifiedState(bool modified) {
    documentModified = modified;
}
void NoRenderWindow() {}
DataHandlerState NoDataHandler() {
    return {};
}

ModifiedHandler modifiedHandler = &KeepModifiedState;
RedrawHandler redrawHandler = &NoRenderWindow;
DataHandlerStateQuery stateQuery = &NoDataHandler;

} // namespace

void SetModified(bool modified) {
    // Stored before the handler runs, so a handler that calls IsDocumentModified already sees the
    // new state.
    documentModified = modified;
    modifiedHandler(modified);
}

bool IsDocumentModified() {
    return documentModified;
}

ModifiedHandler SetModifiedHandler(ModifiedHandler handler) {
    const ModifiedHandler previous = modifiedHandler;
    modifiedHandler = handler ? handler : &KeepModifiedState;
    return previous;
}

void RedrawRenderWindow() {
    redrawHandler();
}

RedrawHandler SetRedrawHandler(RedrawHandler handler) {
    const RedrawHandler previous = redrawHandler;
    redrawHandler = handler ? handler : &NoRenderWindow;
    return previous;
}

DataHandlerStateQuery SetDataHandlerStateQuery(DataHandlerStateQuery query) {
    const DataHandlerStateQuery previous = stateQuery;
    stateQuery = query ? query : &NoDataHandler;
    return previous;
}

DataHandlerState GetDataHandlerState() {
    return stateQuery();
}

DataHandlerStateQuery GetDataHandlerStateQuery() {
    return stateQuery;
}
