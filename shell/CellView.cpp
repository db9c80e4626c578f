// The Cell View: building and releasing it, its two lists, the selection of
// cells and references, the jumps of the render view, renaming and deleting
// cells, and the messages other windows send it.
#include "shell/CellView.h"

#include "platform/AsciiCase.h"
#include "platform/MessageBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/ObjectCollection.h"
#include "records/VRK3File.h"
#include "shell/CellViewText.h"
#include "shell/EditorSettings.h"
#include "shell/MainCommands.h"
#include "shell/ShellHooks.h"
#include "shell/ShellState.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

#include <cmath>
#include <string>
#include <vector>

using namespace win;

namespace {

// The key under which Place loads the stored rectangle and Release saves it, so both have to use
// this same text.
constexpr const char* kPlacementKey = "Cell View";
constexpr int kTypeImages = 178;
constexpr UINT kOfferPathGridSave = 1041;
constexpr UINT kShowPathGridCell = 1044;

// What the functions below share. The cells and references handles also tell whether the window
// holds data: Release sets them to null, and the fill, sort and selection functions then return
// without doing anything. The record pointers are borrowed, from the data handler's lists, and
// Release drops them.
struct CellViewState {
    HWND cells = nullptr;
    HWND references = nullptr;
    HIMAGELIST images = nullptr;
    VRK3Cell* current = nullptr;
    // Both keys hold the clicked column's index plus one, negative for the reverse order. The
    // offset is needed because a column 0 could not carry a sign.
    std::int32_t cellKey = 1;
    std::int32_t referenceKey = 1;
    // Set while the program itself selects a cell: the render selection stays.
    bool programmatic = false;
    int width = 0, height = 0; // the client size at the last layout
};

CellViewState state;

// The data handler is asked of the main window by message at each use, not kept. Callers have to
// expect null, as there may be no main window yet.
DataHandler* Handler() {
    return MainWindow
               ? reinterpret_cast<DataHandler*>(SendMessageA(MainWindow, EditorMessage::GetDataHandler, 0, 0))
               : nullptr;
}

// Null when the hook is not set or the world has no current interior. Callers take null to mean
// that the world shows the exterior.
VRK3Cell* CurrentInterior() {
    const WorldHooks& world = GetWorldHooks();
    return world.currentInterior ? dynamic_cast<VRK3Cell*>(world.currentInterior(TheWorld)) : nullptr;
}

void RedrawRenderWindow() {
    if (RenderWindowOpen) SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 1);
}

void ClearRenderSelection() {
    if (objectCollection) objectCollection->Clear(true);
}

void JumpRenderViewTo(const float position[3], VRK3Object* reference) {
    if (GetRenderViewHooks().jumpTo) GetRenderViewHooks().jumpTo(position, reference);
}

// Gives back the pointer that InsertItem stored in the row. The cast is unchecked, so Record must
// be the type the row was filled with: VRK3Cell for the cell list, VRK3Reference for the reference
// list. Null comes back for a negative index or a row that can't be read.
template <class Record> Record* RecordOfItem(HWND list, int item) {
    if (!list || item < 0) return nullptr;
    LVITEMA query;
    query.mask = LVIF_PARAM;
    query.iItem = item;
    if (!SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query))) return nullptr;
    return reinterpret_cast<Record*>(query.lParam);
}

int ItemCount(HWND list) {
    return list ? static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

// Stores the record itself in the row and leaves the text to a callback. The list then asks
// OnNotify for each text when it draws, so a changed record shows after a redraw without touching
// the row. A negative image leaves the image flag out, as the cell list does.
void InsertItem(HWND list, int at, void* record, int image) {
    LVITEMA item;
    item.mask = LVIF_TEXT | LVIF_PARAM | (image >= 0 ? LVIF_IMAGE : 0u);
    item.iItem = at;
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.iImage = image;
    item.lParam = reinterpret_cast<LPARAM>(record);
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

std::uint32_t CellCount(DataHandler* handler) {
    return handler ? handler->GetCellCount() : 0;
}

// Rows come in the order of the data handler's list, so callers sort afterwards. Emptying the list
// also loses the selection, while state.current stays; RefillCells uses it to select the cell
// again.
void FillCells() {
    if (!state.cells) return;
    SendMessageA(state.cells, LVM_DELETEALLITEMS, 0, 0);
    DataHandler* handler = Handler();
    if (!handler) return;
    // Walked node by node: looking each cell up by its index walks the list
    // from its head every time.
    int at = 0;
    for (PtrListNode* node = handler->GetCells()->Head(); node; node = node->next, ++at)
        if (auto* cell = dynamic_cast<VRK3Cell*>(node->As<VRK3Form>())) InsertItem(state.cells, at, cell, -1);
}

// Empties the list first, so a null cell leaves it empty. A row needs a reference tagged REFR that
// is not deleted and whose base object exists and is not deleted either. The index moves on only
// for inserted rows, which keeps the two source lists one after the other without gaps.
void FillReferences(VRK3Cell* cell) {
    if (!state.references) return;
    SendMessageA(state.references, LVM_DELETEALLITEMS, 0, 0);
    if (!cell) return;
    int at = 0;
    for (ObjectList* list : {&cell->GetOtherReferences(), &cell->GetMobileReferences()})
        for (VRK3Object* object = list->First(); object; object = object->GetNext()) {
            auto* reference = dynamic_cast<VRK3Reference*>(object);
            VRK3Object* base = reference ? reference->GetBaseObject() : nullptr;
            if (!reference || reference->GetTag() != MakeTag("REFR") || reference->IsDeleted() || !base ||
                base->IsDeleted())
                continue;
            InsertItem(state.references, at++, reference, CellViewReferenceImage(reference));
        }
}

// LVM_SORTITEMS passes the comparison the stored pointers of two rows, not their indexes, with the
// sort key as third argument. That is why the comparison can work on the records directly.
void SortCells() {
    if (state.cells)
        SendMessageA(state.cells, LVM_SORTITEMS, static_cast<WPARAM>(state.cellKey),
                     reinterpret_cast<LPARAM>(&CompareCellViewCellParams));
}

void SortReferences() {
    if (state.references)
        SendMessageA(state.references, LVM_SORTITEMS, static_cast<WPARAM>(state.referenceKey),
                     reinterpret_cast<LPARAM>(&CompareCellViewReferenceParams));
}

void RedrawCells() {
    const int count = ItemCount(state.cells);
    // An empty list is left out because its last index would be -1.
    if (count > 0) SendMessageA(state.cells, LVM_REDRAWITEMS, 0, count - 1);
}

void SetLabel(HWND window, const std::string& text) {
    SetDlgItemTextA(window, CellViewControl::Label, text.c_str());
}

// Selects the cell's item as a click of the user would, but keeps the render
// selection. A cell that is not listed selects nothing.
void SelectProgrammatically(VRK3Cell* cell) {
    if (!state.cells || !cell) return;
    LVFINDINFOA find;
    // Searches by the stored record pointer, not by text, because the row texts come from
    // callbacks. Starting at -1 includes the first row.
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(cell);
    const int item = static_cast<int>(
        SendMessageA(state.cells, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
    if (item < 0) return;
    // The list sends its change notifications while the state messages below are still running, so
    // OnCellSelected sees this flag set. It has to be cleared right after them, or the next click
    // of the user would leave the render selection in place.
    state.programmatic = true;
    SendMessageA(state.cells, LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), FALSE);
    LVITEMA selected;
    selected.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    selected.state = 0;
    // Item -1 addresses all rows, so earlier selections go before the new one is made. It also
    // means that a row already selected changes state again below, and its notification refills
    // the label and the references.
    SendMessageA(state.cells, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&selected));
    selected.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(state.cells, LVM_SETITEMSTATE, static_cast<WPARAM>(item),
                 reinterpret_cast<LPARAM>(&selected));
    state.programmatic = false;
}

void AddColumns(HWND list, const char* const* headers, int count, int (*width)(int, int)) {
    // Deletes the first column until the message fails, which leaves none of an earlier set before
    // the new ones go in.
    while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0)) {
    }
    RECT client{};
    GetClientRect(list, &client);
    for (int i = 0; i < count; ++i) {
        LVCOLUMNA column;
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        // Widths are worked out from the client width at this moment, so the list must already
        // have its final size. Initialize therefore calls this after Place.
        column.cx = width(i, client.right - client.left);
        column.pszText = const_cast<char*>(headers[i]);
        column.iSubItem = i;
        SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
}

// The stored rectangle, else the lower right quarter of the main window's
// area between its toolbar and status bar.
void Place(HWND window) {
    int x = 0, y = 0, width = 0, height = 0;
    if (LoadWindowPlacement(kPlacementKey, &x, &y, &width, &height)) {
        MoveWindow(window, x, y, width, height, TRUE);
        return;
    }
    if (!MainWindow) return;
    // The bar rectangles start at zero, so a missing toolbar or status bar simply takes no height.
    // Example: a client area of 1000 by 700, a toolbar of 30, a status bar of 20 and borders of 1
    // give left 1, top 31 and an area of 998 by 648. The window then goes to client point (500,
    // 355) with a size of 499 by 324, and the point is turned into screen coordinates before the
    // move.
    RECT client, bar{}, status{};
    GetClientRect(MainWindow, &client);
    if (MainToolbar) GetWindowRect(MainToolbar, &bar);
    if (MainStatusBar) GetWindowRect(MainStatusBar, &status);
    const int border = GetSystemMetrics(SM_CXBORDER), borderHeight = GetSystemMetrics(SM_CYBORDER);
    const int left = client.left + border, top = client.top + (bar.bottom - bar.top) + borderHeight;
    const int areaWidth = client.right - border - left;
    const int areaHeight = client.bottom - (status.bottom - status.top) - borderHeight - top;
    POINT topLeft{left + areaWidth / 2, top + areaHeight / 2};
    ClientToScreen(MainWindow, &topLeft);
    MoveWindow(window, topLeft.x, topLeft.y, areaWidth / 2, areaHeight / 2, TRUE);
}

void NoteClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    state.width = client.right - client.left;
    state.height = client.bottom - client.top;
}

// The order matters. The list handles come first because Place resizes the window, and the WM_SIZE
// this sends reaches Layout, which needs them. The columns follow, measured on the resized lists,
// and the rows go in before the sorting.
BOOL Initialize(HWND window) {
    CellViewOpen = true;
    CellViewWindow = window;
    state.cells = GetDlgItem(window, CellViewControl::Cells);
    state.references = GetDlgItem(window, CellViewControl::References);
    for (HWND list : {state.cells, state.references})
        SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // The lists follow the placing from the template's size.
    NoteClientSize(window);
    Place(window);
    // Frees an image list still held from before, so that the handle is not lost when the new one
    // is stored.
    if (state.images) ImageList_Destroy(state.images);
    // The bitmap is cut into images 16 pixels wide, and the given teal becomes transparent.
    // CellViewReferenceImage picks the image by object type index, so the order of the images has
    // to match the type table.
    state.images =
        ImageList_LoadBitmapA(ProgramInstance, MAKEINTRESOURCEA(kTypeImages), 16, 0, RGB(0, 128, 128));
    SendMessageA(state.references, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(state.images));
    AddColumns(state.cells, CellViewCellHeaders, CellViewColumn::CellColumnCount, &CellViewCellColumnWidth);
    AddColumns(state.references, CellViewReferenceHeaders, CellViewColumn::ReferenceColumnCount,
               &CellViewReferenceColumnWidth);
    FillCells();
    // Each opening starts with both lists sorted by their first column in forward order.
    state.cellKey = state.referenceKey = 1;
    SortCells();
    SortReferences();
    return TRUE;
}

// Every item goes and the lists are forgotten; the window stays (message
// 1048, and on its way to closing).
void Release(HWND window) {
    // The handles guard against a second release: when the loaded data was forgotten earlier, the
    // call from Closed finds them null, saves no placement and has no rows to remove.
    if (state.cells || state.references) SaveWindowPlacement(window, kPlacementKey);
    // The list lets go of the images before they are destroyed, so it can't draw with a dead
    // handle.
    if (state.references) SendMessageA(state.references, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    if (state.images) ImageList_Destroy(state.images);
    state.images = nullptr;
    for (HWND list : {state.cells, state.references})
        if (list) SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    state.cells = state.references = nullptr;
    state.current = nullptr;
}

// Runs on WM_DESTROY and ignores a window that is not the registered one. CellViewOpen goes false
// first, so UpdateCellViewForPosition returns at once from then on.
void Closed(HWND window) {
    if (CellViewWindow != window) return;
    CellViewOpen = false;
    Release(window);
    CellViewWindow = nullptr;
    if (MainMenu) CheckMenuItem(MainMenu, kCmdViewCellView, MF_BYCOMMAND | MF_UNCHECKED);
}

// Selecting comes last because it needs the new rows. Its notification runs OnCellSelected, which
// also renews the label and the reference list. With no current cell nothing is selected.
void RefillCells(HWND window) {
    FillCells();
    SortCells();
    RedrawCells();
    InvalidateRect(window, nullptr, TRUE);
    SelectProgrammatically(state.current);
}

// Without a current cell the reference rows stay as they are. The cell rows are redrawn as well,
// since their count and their modified mark can change along with the references.
void RefillReferences(HWND window) {
    if (state.current) {
        FillReferences(state.current);
        SortReferences();
    }
    RedrawCells();
    InvalidateRect(window, nullptr, TRUE);
}

// Reached through the list's notification, for a click as well as for SelectProgrammatically. Only
// a click clears the render selection: when the view itself moves to another cell, the objects
// selected there have to stay selected.
void OnCellSelected(HWND window, VRK3Cell* cell) {
    if (!state.programmatic) {
        ClearRenderSelection();
        RedrawRenderWindow();
    }
    state.current = cell;
    SetLabel(window, CellViewLabel(cell));
    FillReferences(cell);
}

// Copies the row's selection into the collection of objects selected in the render window. The
// list reports each row by itself, so selecting several rows adds them one after another, with a
// redraw for each.
void OnReferenceSelection(const NMLISTVIEW* change) {
    auto* reference = reinterpret_cast<VRK3Reference*>(change->lParam);
    if (!reference || !objectCollection) return;
    if (change->uNewState & LVIS_SELECTED)
        objectCollection->Add(reference, true);
    else
        objectCollection->Remove(reference, true);
    RedrawRenderWindow();
}

// The world is switched to the current cell before the view jumps, so the jump lands in the cell
// that holds the reference. A row without a REFR record only clears the selection.
void OnReferenceDoubleClick(VRK3Reference* reference) {
    ClearRenderSelection();
    if (!reference || reference->GetTag() != MakeTag("REFR")) return;
    const Point3 at = reference->GetPosition();
    const float position[3] = {at.x, at.y, at.z};
    ShowCellInWorld(state.current, position);
    JumpRenderViewTo(position, reference);
}

void OnCellDoubleClick(HWND window, VRK3Cell* cell) {
    ClearRenderSelection();
    if (!cell) return;
    state.current = cell;
    float position[3];
    CellViewCellCentre(cell, position);
    // The path grid window gets its chance to save while the world still shows the old cell. After
    // the switch it is told which cell the world shows now, which is asked of the world and not
    // assumed to be the clicked one.
    if (PathGridWindowOpen) SendMessageA(PathGridWindow, kOfferPathGridSave, 0, 0);
    ShowCellInWorld(cell, position);
    JumpRenderViewTo(position, nullptr);
    if (PathGridWindowOpen) {
        const WorldHooks& world = GetWorldHooks();
        VRK3Form* shown = world.currentCell ? world.currentCell(TheWorld) : nullptr;
        SendMessageA(PathGridWindow, kShowPathGridCell, 0, reinterpret_cast<LPARAM>(shown));
    }
    // Goes through the window's own message to RefillCells, which selects state.current again;
    // that was set above, so the double-clicked cell stays selected.
    SendMessageA(window, EditorMessage::RefillCellList, 0, 0);
}

// Looks for the cell among the data handler's forms by address, to tell whether a pointer gathered
// earlier still belongs to the loaded data.
bool IsListed(DataHandler* handler, VRK3Cell* cell) {
    if (!handler) return false;
    for (PtrListNode* node = handler->GetCells()->Head(); node; node = node->next)
        if (node->As<VRK3Form>() == cell) return true;
    return false;
}

// Works as a switch for each selected cell: a deleted one is restored without a question, another
// is marked deleted after a Yes. Only flags change, so the row stays and the refill at the end
// shows the new mark.
void DeleteSelectedCells(HWND window) {
    DataHandler* handler = Handler();
    std::vector<VRK3Cell*> selected;
    // Each search starts after the row found last, beginning with -1 for the row before the first.
    // All records are gathered before a message box opens, so the walk does not depend on what
    // happens to the list while one is up.
    for (int item = -1;;) {
        item = static_cast<int>(
            SendMessageA(state.cells, LVM_GETNEXTITEM, static_cast<WPARAM>(item), LVNI_SELECTED));
        if (item < 0) break;
        selected.push_back(RecordOfItem<VRK3Cell>(state.cells, item));
    }
    for (VRK3Cell* cell : selected) {
        // A message box lets other messages run, so a cell gathered earlier is looked up again
        // before it is used.
        if (!cell || !IsListed(handler, cell)) continue;
        // The interior the world shows is refused before its deleted flag is looked at, so Delete
        // neither marks nor restores it.
        if (cell == CurrentInterior()) {
            MessageBoxA(nullptr, "Can not delete the current cell.", "Delete Error", MB_OK);
        } else if (cell->IsDeleted()) {
            cell->SetDeleted(false);
            cell->SetModified(true);
        } else {
            const std::string question =
                std::string("Are you sure you want to delete cell '") + cell->GetID() + "'?";
            if (MessageBoxA(nullptr, question.c_str(), "Delete Confirm", MB_YESNO) == IDYES) {
                cell->SetDeleted(true);
                cell->SetModified(true);
            }
        }
    }
    SendMessageA(window, EditorMessage::RefillCellList, 0, 0);
}

// Only interiors count, and case is ignored. Exterior cells are passed over, so this check does
// not stop two of them from having the same name.
bool HasInteriorNamed(DataHandler* handler, const char* name) {
    if (!handler) return false;
    for (PtrListNode* node = handler->GetCells()->Head(); node; node = node->next) {
        auto* cell = dynamic_cast<VRK3Cell*>(node->As<VRK3Form>());
        if (cell && cell->IsInterior() && platform::EqualsNoCase(cell->GetID(), name)) return true;
    }
    return false;
}

// The end of a label edit: true accepts the new text.
bool RenameCell(VRK3Cell* cell, const char* text) {
    DataHandler* handler = Handler();
    if (!cell || !text || !*text || !handler) return false;
    // Cuts the text at MaxNameLength, so the checks below see the very name that will be stored.
    const std::string name(text, strnlen(text, VRK3Cell::MaxNameLength));
    // Type 0 means that no record uses the ID. An ID used by a cell, a region or a dialogue record
    // is no obstacle here; one used by another type ends the rename, and the old text stays.
    const std::uint32_t type = handler->GetTypeOfID(name.c_str());
    if (type != 0 && type != MakeTag("CELL") && type != MakeTag("REGN") && type != MakeTag("DIAL"))
        return false;
    if (cell->IsInterior()) {
        // The list shows the new name from the cell itself.
        if (name != cell->GetID()) cell->RenameInterior(name.c_str());
        return false;
    }
    // An exterior cell may not take the name of an interior.
    if (HasInteriorNamed(handler, name.c_str())) return false;
    // The cell's path grid is marked along with the cell, so that both count as changed after the
    // rename.
    if (VRK3Form* grid = cell->GetPathGrid()) grid->SetModified(true);
    cell->SetName(name.c_str());
    cell->SetModified(true);
    // The cell's corner in world units. Grid (3, -2) gives (24576, -16384), which
    // UpdateCellViewForPosition shifts back to (3, -2), so it finds this same cell unless the
    // world shows an interior.
    const float position[3] = {static_cast<float>(cell->GetGridX()) * 8192.0f,
                               static_cast<float>(cell->GetGridY()) * 8192.0f, 0.0f};
    UpdateCellViewForPosition(position, false);
    return true;
}

// F2 edits the one focused row, while Delete acts on all selected rows; the two need not be the
// same.
void OnCellKey(HWND window, WORD key) {
    if (key == VK_F2) {
        const int focused = static_cast<int>(
            SendMessageA(state.cells, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
        if (focused >= 0) SendMessageA(state.cells, LVM_EDITLABELA, static_cast<WPARAM>(focused), 0);
    } else if (key == VK_DELETE) {
        DeleteSelectedCells(window);
    }
}

void OnColumnClick(HWND list, int column) {
    std::int32_t& key = list == state.cells ? state.cellKey : state.referenceKey;
    // A click on the current column turns the order round, and a click on another starts it
    // forwards. Column 2 gives key 3, a second click -3, and a third 3 again.
    key = key == column + 1 ? -key : column + 1;
    if (list == state.cells)
        SortCells();
    else
        SortReferences();
}

LRESULT OnNotify(HWND window, NMHDR* header) {
    // The handles are tested for null too, so after a release a notification without a sender
    // can't be taken for one of the lists.
    const bool cells = header->hwndFrom == state.cells && state.cells;
    const bool references = header->hwndFrom == state.references && state.references;
    if (!cells && !references) return 0;
    switch (header->code) {
    case LVN_GETDISPINFOA: {
        LVITEMA& item = reinterpret_cast<NMLVDISPINFOA*>(header)->item;
        // A buffer size of zero or less has to stop here, since the subtraction below would
        // otherwise turn into a huge unsigned length.
        if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return 0;
        const std::string text =
            cells ? CellViewCellText(reinterpret_cast<VRK3Cell*>(item.lParam), item.iSubItem)
                  : CellViewReferenceText(reinterpret_cast<VRK3Reference*>(item.lParam), item.iSubItem);
        // One place is kept for the closing zero: a buffer of 260 takes at most 259 characters,
        // and a longer text is cut.
        const size_t length = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
        text.copy(item.pszText, length);
        item.pszText[length] = '\0';
        return 0;
    }
    case LVN_COLUMNCLICK:
        OnColumnClick(header->hwndFrom, reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        return 0;
    case LVN_ITEMCHANGED: {
        const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        // Lets through only a row whose selected bit really changed. The exclusive or drops, for
        // example, a move of the focus that leaves the selection alone, which would otherwise fill
        // the references again.
        if (change->iItem < 0 || !(change->uChanged & LVIF_STATE) ||
            !((change->uNewState ^ change->uOldState) & LVIS_SELECTED))
            return 0;
        // A cell losing its selection is ignored, so the label and the references stay on the last
        // cell until another is selected. For references both directions matter, because each is
        // copied to the render selection.
        if (cells && (change->uNewState & LVIS_SELECTED))
            OnCellSelected(window, reinterpret_cast<VRK3Cell*>(change->lParam));
        else if (references)
            OnReferenceSelection(change);
        return 0;
    }
    case NM_DBLCLK: {
        const int item = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
        // A double click on the empty part of a list carries no row.
        if (item < 0) return 0;
        if (cells)
            OnCellDoubleClick(window, RecordOfItem<VRK3Cell>(state.cells, item));
        else
            OnReferenceDoubleClick(RecordOfItem<VRK3Reference>(state.references, item));
        return 0;
    }
    case LVN_KEYDOWN:
        if (cells) OnCellKey(window, reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey);
        return 0;
    case LVN_ENDLABELEDITA: {
        const LVITEMA& item = reinterpret_cast<NMLVDISPINFOA*>(header)->item;
        // The text is null when the user cancelled the edit. Reference rows can't be renamed.
        if (!cells || !item.pszText) return FALSE;
        return RenameCell(reinterpret_cast<VRK3Cell*>(item.lParam), item.pszText) ? TRUE : FALSE;
    }
    default:
        return 0;
    }
}

// Each list takes half of a change in width: the cell list grows, the
// reference list and the label move right and the reference list grows too;
// both lists take the whole change in height.
void Layout(HWND window, int width, int height) {
    // Without the lists or an earlier size there is no difference to work with, so the size is
    // only noted for the next call.
    if (!state.cells || !state.references || state.width == 0) {
        state.width = width;
        state.height = height;
        return;
    }
    // Example: from 800 by 400 to 900 by 450, dw and dh are both 50. The cell list gets 50 wider,
    // the reference list moves right by 50 and gets 50 wider, so its right edge follows the
    // window's by the full 100.
    const int dw = (width - state.width) / 2, dh = height - state.height;
    // GetWindowRect answers in screen coordinates, but MoveWindow takes those of the parent for a
    // child, so the corner is converted and the size is kept.
    auto rectOf = [window](HWND control) {
        RECT r{};
        GetWindowRect(control, &r);
        POINT corner{r.left, r.top};
        ScreenToClient(window, &corner);
        return RECT{corner.x, corner.y, corner.x + (r.right - r.left), corner.y + (r.bottom - r.top)};
    };
    const RECT cells = rectOf(state.cells), references = rectOf(state.references);
    MoveWindow(state.cells, cells.left, cells.top, cells.right - cells.left + dw,
               cells.bottom - cells.top + dh, TRUE);
    MoveWindow(state.references, references.left + dw, references.top,
               references.right - references.left + dw, references.bottom - references.top + dh, TRUE);
    if (HWND label = GetDlgItem(window, CellViewControl::Label)) {
        const RECT r = rectOf(label);
        MoveWindow(label, r.left + dw, r.top, r.right - r.left, r.bottom - r.top, TRUE);
        char text[160] = {};
        GetWindowTextA(label, text, sizeof text);
        // Setting the same text again makes the label repaint at its new place.
        SetWindowTextA(label, text);
    }
    state.width = width;
    state.height = height;
}

} // namespace

void ShowCellInWorld(VRK3Cell* cell, const float position[3]) {
    if (!cell) return;
    const WorldHooks& world = GetWorldHooks();
    // An interior is set as current even when it already is. An exterior needs a step only while
    // the world shows an interior; otherwise nothing happens here and the caller's jump does the
    // moving.
    if (cell->IsInterior()) {
        if (world.setInteriorCell) world.setInteriorCell(TheWorld, cell, position);
    } else if (CurrentInterior() && world.setExteriorPosition) {
        world.setExteriorPosition(TheWorld, position);
    }
}

VRK3Cell* CellViewCurrentCell() {
    return state.current;
}

void UpdateCellViewForPosition(const float position[3], bool refresh) {
    if (!CellViewOpen || !state.cells || !position) return;
    DataHandler* handler = Handler();
    // Differing counts are taken as the sign that cells were added or removed, which saves
    // refilling the list on each call. A change that leaves the count the same needs the
    // RefillCellList message.
    if (ItemCount(state.cells) != static_cast<int>(CellCount(handler))) {
        FillCells();
        SortCells();
        RedrawCells();
    }
    // A current interior wins over the position. Otherwise each coordinate is rounded and shifted
    // by 13, a division by 8192 that rounds down: 20000 gives grid 2, and -1 gives -1, where a
    // plain division would give 0.
    VRK3Cell* cell = CurrentInterior();
    if (!cell && handler)
        cell = dynamic_cast<VRK3Cell*>(
            handler->FindExteriorCell(static_cast<std::int32_t>(std::lround(position[0])) >> 13,
                                      static_cast<std::int32_t>(std::lround(position[1])) >> 13));
    if (!cell) {
        state.current = nullptr;
        SetLabel(CellViewWindow, CellViewLabel(nullptr));
        return;
    }
    // A new cell goes through the list's selection, whose notification sets state.current, the
    // label and the references. The cell already shown costs nothing unless refresh asks for its
    // references again.
    if (cell != state.current)
        SelectProgrammatically(cell);
    else if (refresh)
        SendMessageA(CellViewWindow, EditorMessage::RefillReferenceList, 0, 0);
}

INT_PTR CellViewDlgProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        return Initialize(window);
    case WM_SIZE:
        // The menu's check mark follows the window: set when restored, cleared when minimised.
        // Maximising leaves it alone.
        if (MainMenu && (wParam == SIZE_RESTORED || wParam == SIZE_MINIMIZED))
            CheckMenuItem(MainMenu, kCmdViewCellView,
                          MF_BYCOMMAND | (wParam == SIZE_RESTORED ? MF_CHECKED : MF_UNCHECKED));
        // A minimised window reports no useful size, and laying out by it would shrink the lists.
        if (wParam != SIZE_MINIMIZED) Layout(window, LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_CLOSE:
        // The window really goes, so that opening it again makes no second one.
        DestroyWindow(window);
        return TRUE;
    case WM_DESTROY:
        // Cleaning up here covers both ways of closing, as WM_CLOSE and IDCANCEL each destroy the
        // window.
        Closed(window);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            DestroyWindow(window);
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY:
        // A dialog procedure can't return a notification's result directly: it has to store it
        // here and return TRUE. The answer to a label edit reaches the list this way.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, OnNotify(window, reinterpret_cast<NMHDR*>(lParam)));
        return TRUE;
    case EditorMessage::RefillCellList:
        RefillCells(window);
        return TRUE;
    case EditorMessage::RefillReferenceList:
        RefillReferences(window);
        return TRUE;
    // The rows hold bare record pointers, so they must not outlive the loaded data. The window
    // stays open, but its handles are null, so later refills do nothing until Initialize runs
    // again.
    case EditorMessage::ForgetLoadedData:
        Release(window);
        return TRUE;
    default:
        return FALSE;
    }
}

void InstallCellView() {
    // Changes one entry in a copy of the present hooks and writes the whole set back, so the
    // others stay as they were.
    CellViewHooks hooks = GetCellViewHooks();
    hooks.updateForPosition = &UpdateCellViewForPosition;
    SetCellViewHooks(hooks);
}
