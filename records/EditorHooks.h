#pragma once
// The few services of higher layers (the main window, the render window, the
// data handler) that the record classes call. Those layers live above the
// records library, so each service is a small registration point that the
// owning layer fills at start-up; until then the no-window behaviour holds.

// The main window's document-modified state. The shell installs a handler that
// also marks the title with " *"; without one only the state is kept.
void SetModified(bool modified);
bool IsDocumentModified();
using ModifiedHandler = void (*)(bool modified);
// Returns the previous handler; null restores the default.
ModifiedHandler SetModifiedHandler(ModifiedHandler handler);

// Asks the render window to redraw (its message 1033); nothing while there is
// no render window.
void RedrawRenderWindow();
using RedrawHandler = void (*)();
RedrawHandler SetRedrawHandler(RedrawHandler handler);

// What the records need to know of the data handler's state: whether it is
// loading or saving (records then leave the document state alone), and whether
// it keeps records' source files fixed (during an autosave). False without a query.
struct DataHandlerState {
    bool busy = false;
    bool keepSourceFiles = false;
};
using DataHandlerStateQuery = DataHandlerState (*)();
DataHandlerStateQuery SetDataHandlerStateQuery(DataHandlerStateQuery query);
DataHandlerState GetDataHandlerState();
// The query GetDataHandlerState asks now (the default one without a query set).
DataHandlerStateQuery GetDataHandlerStateQuery();
