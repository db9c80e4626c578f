/*
 * Builds list windows that report problems in the loaded cells and objects. A Report holds what
 * differs between the windows: how to collect rows, give their text, compare them and open one.
 * The shared dialog procedure does the rest: it creates a State per window, fills and sorts the
 * list, and answers its notifications through the Report. Rows travel as untyped pointers, from
 * the collecting function through the list items' lParam back to the text, compare and open
 * functions, so the functions of one Report must agree on the pointer type.
 */
#include "shell/WorldTestReports.h"

#include "platform/AsciiCase.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListView.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/ObjectCollection.h"
#include "records/ObjectList.h"
#include "records/ObjectTypes.h"
#include "records/PtrList.h"
#include "records/VRK3File.h"
#include "shell/CellView.h"
#include "shell/EditorSettings.h"
#include "shell/MainCommands.h"
#include "shell/ShellHooks.h"
#include "shell/ShellState.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace win;

namespace {

constexpr int ListId = 1018;
constexpr float kCellSize = 8192.0f;

// Describes one kind of window. The descriptions are constants that outlive their windows, so a
// State can keep a plain pointer to one.
struct Report {
    int templateId;
    const char* title; // null keeps the template's
    const char* placementKey;
    std::vector<const char*> columns;
    // Collects the rows once, when the window opens. The pointers are borrowed from the loaded
    // data, and the window never deletes them.
    std::vector<void*> (*rows)(DataHandler* handler);
    std::string (*text)(void* row, int column);
    // Compares two rows by the column code / 2 as an ascending order.
    int (*compare)(void* a, void* b, int column);
    void (*open)(void* row); // null: a double-click does nothing
};

// Data of one open window, allocated in Initialize and deleted on WM_DESTROY. sortCode holds
// column * 2, plus 1 for reversed order, so 3 means column 1 reversed.
struct State {
    const Report* report = nullptr;
    HWND list = nullptr;
    int sortCode = 0;
    std::vector<void*> rows;
};

VRK3Cell* CellOf(void* row) {
    // Undoes the conversion to void* by way of VRK3Form*, the type the cell rows were stored as. A
    // void* must be cast back to the exact type it came from, because a base pointer may differ in
    // address from the derived one.
    return static_cast<VRK3Cell*>(static_cast<VRK3Form*>(row));
}

template <class Visit> void ForEachCell(DataHandler* handler, Visit visit) {
    // Without a handler or a cell list nothing is visited. List entries that are no cells are
    // skipped.
    PtrList* cells = handler ? handler->GetCells() : nullptr;
    for (PtrListNode* node = cells ? cells->Head() : nullptr; node; node = node->next)
        if (auto* cell = dynamic_cast<VRK3Cell*>(static_cast<VRK3Form*>(node->item))) visit(cell);
}

template <class Test> bool AnyReference(VRK3Cell* cell, Test test) {
    // Stops at the first match, so a cell with no references gives false.
    for (VRK3Object* object = cell->GetOtherReferences().First(); object; object = object->GetNext())
        if (auto* reference = dynamic_cast<VRK3Reference*>(object); reference && test(reference)) return true;
    return false;
}

bool IsDoor(VRK3Reference* reference) {
    // A reference without a base object is no door.
    return reference->GetBase() && reference->GetBase()->GetTag() == MakeTag("DOOR");
}

int CompareText(const char* a, const char* b) {
    // Null counts as an empty string and so sorts before any text.
    return platform::CompareNoCase(a ? a : "", b ? b : "");
}

int CompareNumbers(long long a, long long b) {
    // Compares instead of subtracting, because a difference of large values could overflow and
    // turn the order round.
    return a < b ? -1 : a > b ? 1 : 0;
}

const char* BaseID(VRK3Reference* reference) {
    return reference->GetBase() ? reference->GetBase()->GetID() : "";
}

const char* CellName(VRK3Cell* cell) {
    return cell ? cell->GetID() : "";
}

// The world shows the point; the render view follows.
void ShowExteriorAt(const float position[3], VRK3Object* reference) {
    const WorldHooks& world = GetWorldHooks();
    if (world.setExteriorPosition && TheWorld) world.setExteriorPosition(TheWorld, position);
    if (const auto jump = GetRenderViewHooks().jumpTo) jump(position, reference);
}

// Exterior doors that lead nowhere.
std::vector<void*> ExteriorDoorRows(DataHandler* handler) {
    std::vector<void*> rows;
    ForEachCell(handler, [&](VRK3Cell* cell) {
        // Interiors are left out here. The loop below then adds one row per door, so a cell with
        // several such doors appears several times.
        if (cell->IsInterior()) return;
        for (VRK3Object* object = cell->GetOtherReferences().First(); object; object = object->GetNext())
            if (auto* reference = dynamic_cast<VRK3Reference*>(object);
                reference && IsDoor(reference) && !reference->GetDoorDestination())
                rows.push_back(reference);
    });
    return rows;
}

std::string ExteriorDoorText(void* row, int column) {
    auto* reference = static_cast<VRK3Reference*>(row);
    return column == 0 ? BaseID(reference) : CellName(reference->GetCell());
}

int CompareExteriorDoors(void* a, void* b, int column) {
    auto* first = static_cast<VRK3Reference*>(a);
    auto* second = static_cast<VRK3Reference*>(b);
    return column == 0 ? CompareText(BaseID(first), BaseID(second))
                       : CompareText(CellName(first->GetCell()), CellName(second->GetCell()));
}

void OpenExteriorDoor(void* row) {
    auto* reference = static_cast<VRK3Reference*>(row);
    const Point3 at = reference->GetPosition();
    const float position[3] = {at.x, at.y, at.z};
    ShowExteriorAt(position, reference);
}

// Interiors: without a door that leads anywhere, without a north marker.
std::vector<void*> InteriorWithoutDoorRows(DataHandler* handler) {
    std::vector<void*> rows;
    ForEachCell(handler, [&](VRK3Cell* cell) {
        // One door with a destination is enough to keep a cell off the list. A cell with no doors,
        // or only with doors that lead nowhere, is listed.
        if (cell->IsInterior() &&
            !AnyReference(cell, [](VRK3Reference* r) { return IsDoor(r) && r->GetDoorDestination(); }))
            rows.push_back(static_cast<VRK3Form*>(cell));
    });
    return rows;
}

std::vector<void*> InteriorWithoutNorthRows(DataHandler* handler) {
    std::vector<void*> rows;
    // Looked up once, before the walk over the cells. If the object does not exist, no reference
    // can match and every interior is listed.
    VRK3Object* north = handler ? handler->FindObject("NorthMarker") : nullptr;
    ForEachCell(handler, [&](VRK3Cell* cell) {
        if (cell->IsInterior() && !AnyReference(cell, [&](VRK3Reference* r) {
                return north && static_cast<VRK3Object*>(r->GetBase()) == north;
            }))
            rows.push_back(static_cast<VRK3Form*>(cell));
    });
    return rows;
}

std::string InteriorText(void* row, int) {
    return CellName(CellOf(row));
}

int CompareInteriors(void* a, void* b, int) {
    return CompareText(CellName(CellOf(a)), CellName(CellOf(b)));
}

void OpenInterior(void* row) {
    VRK3Cell* cell = CellOf(row);
    VRK3Reference* first = cell->GetFirstReference();
    // The view needs a place to go to and takes that of the first reference; a cell without
    // references cannot be opened from the list.
    if (!first) return;
    const Point3 at = first->GetPosition();
    const float position[3] = {at.x, at.y, at.z};
    const WorldHooks& world = GetWorldHooks();
    // The interior is entered before the view jumps, since the position is meant within that cell.
    if (world.setInteriorCell && TheWorld) world.setInteriorCell(TheWorld, cell, position);
    if (const auto jump = GetRenderViewHooks().jumpTo) jump(position, first);
}

// Objects whose ID is the name of a dialogue topic.
std::vector<void*> DialogueConflictRows(DataHandler* handler) {
    std::vector<void*> rows;
    // A null handler leaves the list null, so the loop that uses the handler does not run.
    LinkList* topics = handler ? handler->GetRecordList(DataHandler::Dialogues) : nullptr;
    for (LinkListNode* node = topics ? topics->Head() : nullptr; node; node = node->next)
        if (auto* topic = static_cast<VRK3Form*>(node->item))
            if (VRK3Object* object = handler->FindObject(topic->GetID())) rows.push_back(object);
    return rows;
}

std::string DialogueConflictText(void* row, int column) {
    auto* object = static_cast<VRK3Object*>(row);
    if (column == 0) return object->GetID();
    const char* type = GetObjectTypeName(object->GetTag());
    // A missing or empty type name is replaced, so the column is not left blank.
    return type && *type ? type : "UNKNOWN";
}

int CompareDialogueConflicts(void* a, void* b, int column) {
    auto* first = static_cast<VRK3Object*>(a);
    auto* second = static_cast<VRK3Object*>(b);
    if (column == 0) return CompareText(first->GetID(), second->GetID());
    // The larger tag first.
    return -CompareNumbers(first->GetTag(), second->GetTag());
}

// Exterior cells whose land does not meet its neighbours.
std::vector<void*> BadLandRows(DataHandler* handler) {
    std::vector<void*> rows;
    if (!handler) return rows;
    for (VRK3Form* cell : handler->FindCellsWithBadLand())
        rows.push_back(cell);
    return rows;
}

std::string BadLandText(void* row, int column) {
    VRK3Cell* cell = CellOf(row);
    if (column == 0) return CellName(cell);
    char text[48];
    std::snprintf(text, sizeof text, "( %i, %i )", cell->GetGridX(), cell->GetGridY());
    return text;
}

int CompareBadLand(void* a, void* b, int column) {
    VRK3Cell* first = CellOf(a);
    VRK3Cell* second = CellOf(b);
    if (column == 0) return CompareText(CellName(first), CellName(second));
    // Numeric order by x, then by y: (2, 5) comes before (10, 1), although as text "10" would come
    // first.
    const int byX = CompareNumbers(first->GetGridX(), second->GetGridX());
    return byX ? byX : CompareNumbers(first->GetGridY(), second->GetGridY());
}

void OpenBadLand(void* row) {
    VRK3Cell* cell = CellOf(row);
    if (objectCollection) objectCollection->Clear(true);
    // The centre of the cell's square: grid (2, -1) gives 2 * 8192 + 4096 = 20480 and -8192 + 4096
    // = -4096.
    const float position[3] = {static_cast<float>(cell->GetGridX()) * kCellSize + kCellSize / 2,
                               static_cast<float>(cell->GetGridY()) * kCellSize + kCellSize / 2, 0.0f};
    ShowExteriorAt(position, nullptr);
    // The Cell View is brought to the same point, after the world and the render view.
    UpdateCellViewForPosition(position, false);
}

const Report kExteriorDoors{224,       nullptr,           "Exterior Doors",      {"Door", "Cell"},
                            &ExteriorDoorRows, &ExteriorDoorText, &CompareExteriorDoors, &OpenExteriorDoor};
const Report kInteriorDoors{229,       nullptr,         "Interior Doors",      {"Cell"},
                            &InteriorWithoutDoorRows, &InteriorText, &CompareInteriors, &OpenInterior};
const Report kInteriorNorth{231,       nullptr,          "Interior Doors",     {"Cell"},
                            &InteriorWithoutNorthRows, &InteriorText, &CompareInteriors, &OpenInterior};
const Report kDialogueConflicts{227,      nullptr,        "Dialogue Conflicts", {"ID", "Type"},
                                &DialogueConflictRows, &DialogueConflictText, &CompareDialogueConflicts, nullptr};
// Uses the same dialog template as the exterior door report, so it needs a title of its own.
const Report kLandTest{224,        "Cells with Bad Land", "Land Test", {"Cell Name", "Cell Coord"},
                       &BadLandRows, &BadLandText, &CompareBadLand, &OpenBadLand};

State* StateOf(HWND dialog) {
    // Null until Initialize has stored the state and again after WM_DESTROY. Messages arrive in
    // both periods, so callers test the result.
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

// Even codes ascending, odd reversed; equal keys give 1, or -1 reversed.
int CompareRows(LPARAM a, LPARAM b, LPARAM sort) {
    auto* state = reinterpret_cast<State*>(sort);
    const bool reversed = state->sortCode & 1;
    // Halving drops the direction bit: codes 2 and 3 both compare column 1.
    const int result =
        state->report->compare(reinterpret_cast<void*>(a), reinterpret_cast<void*>(b), state->sortCode / 2);
    if (result == 0) return reversed ? -1 : 1;
    return reversed ? -result : result;
}

void Sort(State* state) {
    // LVM_SORTITEMS hands its WPARAM to the comparison as the third argument, and the lParam of
    // two items as the first two, which here are the row pointers.
    SendMessageA(state->list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(state),
                 reinterpret_cast<LPARAM>(&CompareRows));
}

void Initialize(HWND dialog, const Report& report) {
    auto* state = new State;
    state->report = &report;
    state->list = GetDlgItem(dialog, ListId);
    // Stored before the window is shown or moved, because both send WM_SIZE and that handler needs
    // the state to fit the list to the dialog.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    if (report.title) SetWindowTextA(dialog, report.title);
    // Shown before it is placed, so that the stored outer size takes its frame into account.
    ShowWindow(dialog, SW_SHOW);
    int x = 0, y = 0, width = 0, height = 0;
    if (LoadWindowPlacement(report.placementKey, &x, &y, &width, &height)) MoveWindow(dialog, x, y, width, height, TRUE);
    SendMessageA(state->list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    RECT client{};
    // Measured after placement, when the list has its final width. The columns share what is left
    // after 40 pixels: a width of 640 with two columns gives 300 each.
    GetClientRect(state->list, &client);
    const int columnWidth = (client.right - 40) / static_cast<int>(report.columns.size());
    for (std::size_t i = 0; i < report.columns.size(); ++i) {
        LVCOLUMNA column;
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<char*>(report.columns[i]);
        column.cx = columnWidth;
        SendMessageA(state->list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
    state->rows = report.rows(DataHandler::Current());
    int index = 0;
    for (void* row : state->rows) {
        LVITEMA item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = index++;
        // The list stores no text and asks for it through LVN_GETDISPINFO when it draws. The
        // records behind the rows must therefore stay alive while the window is open.
        item.pszText = LPSTR_TEXTCALLBACKA;
        item.lParam = reinterpret_cast<LPARAM>(row);
        SendMessageA(state->list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    Sort(state);
}

void OnNotify(State* state, NMHDR* header) {
    if (!state || !header || header->idFrom != static_cast<UINT_PTR>(ListId)) return;
    switch (header->code) {
    case LVN_GETDISPINFOA: {
        auto* info = reinterpret_cast<NMLVDISPINFOA*>(header);
        if (!(info->item.mask & LVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return;
        const std::string text = state->report->text(reinterpret_cast<void*>(info->item.lParam), info->item.iSubItem);
        // The buffer belongs to the list; longer text is cut to its size and still ends with a
        // null.
        std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "%s", text.c_str());
        return;
    }
    case LVN_COLUMNCLICK: {
        const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
        // A click on the sorted column flips the direction bit, a click on another column starts
        // ascending. From the initial 0, clicking column 0 gives 1, then column 1 gives 2, and
        // column 1 again gives 3.
        state->sortCode = state->sortCode / 2 == column ? state->sortCode ^ 1 : column * 2;
        Sort(state);
        return;
    }
    case NM_DBLCLK: {
        const int row = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
        // A double-click below the last row reports item -1.
        if (!state->report->open || row < 0) return;
        LVITEMA item;
        item.mask = LVIF_PARAM;
        item.iItem = row;
        // Sorting moves the items, so the row pointer is read from the clicked item and not looked
        // up by index.
        if (SendMessageA(state->list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)))
            state->report->open(reinterpret_cast<void*>(item.lParam));
        return;
    }
    default:
        return;
    }
}

INT_PTR ReportProc(const Report& report, HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    State* state = StateOf(dialog);
    switch (msg) {
    case WM_INITDIALOG:
        Initialize(dialog, report);
        return TRUE;
    case WM_SIZE:
        // Keeps the list filling the dialog, less a small margin. Sizes that arrive before the
        // state exists are ignored.
        if (state) MoveWindow(state->list, 0, 0, LOWORD(lParam) - 6, HIWORD(lParam) - 12, TRUE);
        return TRUE;
    case WM_NOTIFY:
        OnNotify(state, reinterpret_cast<NMHDR*>(lParam));
        return TRUE;
    case WM_COMMAND:
        // The dialog is modeless, so it is closed with DestroyWindow; EndDialog is for modal ones.
        if (LOWORD(wParam) == IDCANCEL) DestroyWindow(dialog);
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        // The placement is saved while the window still exists. The stored pointer is then
        // cleared, so that later messages do not reach the deleted state.
        if (state) SaveWindowPlacement(dialog, report.placementKey);
        delete state;
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// The dialog procedure and template number are template arguments, so each report gets a plain
// function that fits the command table.
template <INT_PTR (*Procedure)(HWND, UINT, WPARAM, LPARAM), int TemplateId>
bool OpenReport(HWND frame, WPARAM, LPARAM) {
    // CreateDialogParamA returns at once and the window stays open beside the main one. Running
    // the command again opens another window with its own state and freshly collected rows.
    CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(TemplateId), frame, Procedure, 0);
    return false;
}

} // namespace

INT_PTR ExDoorWithoutTeleportDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A dialog procedure has no room for a Report argument, so each report has a small procedure
    // of its own that adds it.
    return ReportProc(kExteriorDoors, dialog, msg, wParam, lParam);
}
INT_PTR IntWithoutTeleportDoorDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ReportProc(kInteriorDoors, dialog, msg, wParam, lParam);
}
INT_PTR IntWithoutNorthMarkerDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ReportProc(kInteriorNorth, dialog, msg, wParam, lParam);
}
INT_PTR DialogueNameConflictsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ReportProc(kDialogueConflicts, dialog, msg, wParam, lParam);
}
INT_PTR LandTestDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    return ReportProc(kLandTest, dialog, msg, wParam, lParam);
}

void RegisterWorldTestCommands() {
    // The template number must belong to a dialog that has the list control the shared code looks
    // up by ListId.
    RegisterMainCommand(40230, &OpenReport<&ExDoorWithoutTeleportDlgProc, 224>);
    RegisterMainCommand(40238, &OpenReport<&IntWithoutTeleportDoorDlgProc, 229>);
    RegisterMainCommand(40250, &OpenReport<&IntWithoutNorthMarkerDlgProc, 231>);
    RegisterMainCommand(40234, &OpenReport<&DialogueNameConflictsDlgProc, 227>);
    RegisterMainCommand(40233, &OpenReport<&LandTestDlgProc, 224>);
}
