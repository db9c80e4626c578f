/*
 * Fills and serves a window with two lists for one record, the records that use it and the cells
 * where it occurs. The record arrives as the creation parameter; WM_INITDIALOG builds a State
 * around it, Fill takes the rows from FindUseReportRows, and Sort orders both lists. Rows carry
 * pointers instead of text, and AnswerText produces the text when a list asks for it. The State
 * lives in the window's user data until WM_DESTROY and must outlast the cell rows, which point
 * into it.
 */
#include "shell/UseReportDialog.h"

#include "platform/AsciiCase.h"
#include "platform/ui/ListView.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/EditDialogHooks.h"
#include "records/ObjectTypes.h"
#include "records/VRK3File.h"
#include "records/VRK3Form.h"
#include "shell/CellView.h"
#include "shell/DialogRegistry.h"
#include "shell/ShellHooks.h"
#include "shell/UseReportRows.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

#include <cstdio>
#include <memory>
#include <string>

using namespace win;

namespace {

constexpr int UsersList = 1637;
constexpr int CellsList = 1638;

struct State {
    VRK3Form* record = nullptr;
    UseReportRows rows; // the cell rows' item data point into rows.cells
    // Column times 2 plus a reversing bit, one code for each list. The starting 0 sorts by the
    // first column with the greater text on top.
    int usersSort = 0;
    int cellsSort = 0;
};

State* StateOf(HWND dialog) {
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

// Takes the lowest byte as the first character, so 0x44434241 gives ABCD. A zero byte ends the
// text early.
std::string TagText(std::uint32_t tag) {
    const char text[5] = {static_cast<char>(tag & 0xFF), static_cast<char>((tag >> 8) & 0xFF),
                          static_cast<char>((tag >> 16) & 0xFF), static_cast<char>(tag >> 24), 0};
    return text;
}

std::string GridText(VRK3Cell* cell) {
    if (cell->IsInterior()) return "Interior";
    // Two 32-bit numbers of up to 11 characters, the separator and the terminator need 25 bytes,
    // so nothing is cut.
    char text[32];
    std::snprintf(text, sizeof text, "%d, %d", cell->GetGridX(), cell->GetGridY());
    return text;
}

// Column 0 shows the four tag characters, whereas CompareUseReportUsers orders that column by the
// type's name, so the visible text alone does not explain the order.
std::string UserText(VRK3Form* user, int column) {
    if (column == 0) return TagText(user->GetTag());
    if (column == 1) return user->GetID();
    return std::to_string(user->GetUseCount());
}

std::string CellText(const UseReportCell& row, int column) {
    if (column == 0) return row.cell->GetID();
    if (column == 1) return GridText(row.cell);
    return std::to_string(row.count);
}

// A tag without a name becomes an empty text, so the comparison in CompareUseReportUsers gets no
// null pointer.
const char* TypeName(std::uint32_t tag) {
    const char* name = GetObjectTypeName(tag);
    return name ? name : "";
}

// An even code puts the greater text first and the smaller count first; an
// odd code reverses; equal keys give 1, or -1 reversed.
int Ordered(int comparison, LPARAM code) {
    const bool reversed = code & 1;
    if (comparison == 0) return reversed ? -1 : 1;
    return reversed ? -comparison : comparison;
}

void SetColumns(HWND list, const char* const titles[3], const int widths[3]) {
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // Removing column 0 moves the others down, so the loop repeats until the message fails on an
    // empty list. Columns therefore do not pile up if the list is set up again.
    while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0)) {
    }
    for (int i = 0; i < 3; ++i) {
        LVCOLUMNA column;
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<char*>(titles[i]);
        column.cx = widths[i];
        SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
}

void AddRow(HWND list, int row, LPARAM data) {
    LVITEMA item;
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row;
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.lParam = data;
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// Sorts both lists, each by its own code, even when only one code has changed; the other list is
// sorted again by the code it already had.
void Sort(HWND dialog, State* state) {
    SendDlgItemMessageA(dialog, UsersList, LVM_SORTITEMS, static_cast<WPARAM>(state->usersSort),
                        reinterpret_cast<LPARAM>(&CompareUseReportUsers));
    SendDlgItemMessageA(dialog, CellsList, LVM_SORTITEMS, static_cast<WPARAM>(state->cellsSort),
                        reinterpret_cast<LPARAM>(&CompareUseReportCells));
}

void Fill(HWND dialog, State* state) {
    static const char* const userTitles[3] = {"Type", "Object ID", "Ref Count"};
    static const int userWidths[3] = {50, 200, 50};
    static const char* const cellTitles[3] = {"Cell Name", "Grid", "Ref Count"};
    static const int cellWidths[3] = {200, 60, 40};
    HWND users = GetDlgItem(dialog, UsersList), cells = GetDlgItem(dialog, CellsList);
    // Old rows have to go before state->rows is replaced below, because the cell rows point into
    // the vector that the assignment discards.
    SendMessageA(users, LVM_DELETEALLITEMS, 0, 0);
    SendMessageA(cells, LVM_DELETEALLITEMS, 0, 0);
    SetColumns(users, userTitles, userWidths);
    SetColumns(cells, cellTitles, cellWidths);
    state->rows = FindUseReportRows(DataHandler::Current(), state->record);
    int row = 0;
    for (VRK3Form* user : state->rows.users)
        AddRow(users, row++, reinterpret_cast<LPARAM>(user));
    row = 0;
    // Taken by reference, since the row needs the address of the element inside state->rows; the
    // address of a loop copy would be dead after each pass.
    for (UseReportCell& cell : state->rows.cells)
        AddRow(cells, row++, reinterpret_cast<LPARAM>(&cell));
}

void AnswerText(NMLVDISPINFOA* info) {
    if (!(info->item.mask & LVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return;
    std::string text;
    // The two lists carry different types in lParam, so the sender's ID must be checked before the
    // cast.
    if (info->hdr.idFrom == static_cast<UINT_PTR>(UsersList))
        text = UserText(reinterpret_cast<VRK3Form*>(info->item.lParam), info->item.iSubItem);
    else
        text = CellText(*reinterpret_cast<UseReportCell*>(info->item.lParam), info->item.iSubItem);
    std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "%s", text.c_str());
}

void OnColumnClick(HWND dialog, State* state, const NMLISTVIEW* click) {
    // A reference, so the next line changes the clicked list's own code. With cellsSort 0, a click
    // on column 2 gives 4, smaller counts first; a second click gives 5, larger counts first.
    int& code = click->hdr.idFrom == static_cast<UINT_PTR>(UsersList) ? state->usersSort : state->cellsSort;
    code = code / 2 == click->iSubItem ? code ^ 1 : click->iSubItem * 2;
    Sort(dialog, state);
}

// The cell's first reference to the record, shown in the render window.
void OnCellDoubleClick(HWND dialog, State* state, const NMITEMACTIVATE* activate) {
    // An item index below 0 means the double-click hit no row.
    if (!UseReportCellsArePlaces(state->record) || activate->iItem < 0) return;
    LVITEMA item;
    item.mask = LVIF_PARAM;
    item.iItem = activate->iItem;
    if (!SendDlgItemMessageA(dialog, CellsList, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return;
    auto* row = reinterpret_cast<UseReportCell*>(item.lParam);
    // A record that is not a VRK3Object yields no reference, and the function then returns without
    // moving the view.
    auto* object = dynamic_cast<VRK3Object*>(state->record);
    VRK3Reference* reference = row && object ? row->cell->FindReferenceToObject(object, true) : nullptr;
    if (!reference) return;
    const Point3 at = reference->GetPosition();
    const float position[3] = {at.x, at.y, at.z};
    ShowCellInWorld(row->cell, position);
    // The hook may be unset; the cell is then still shown, only without the jump to the reference.
    if (const auto jump = GetRenderViewHooks().jumpTo) jump(position, reference);
}

INT_PTR OnNotify(HWND dialog, State* state, NMHDR* header) {
    // There is no state before WM_INITDIALOG has stored one or after WM_DESTROY, so notifications
    // from those times are dropped.
    if (!state || !header) return FALSE;
    switch (header->code) {
    case LVN_GETDISPINFOA:
        AnswerText(reinterpret_cast<NMLVDISPINFOA*>(header));
        return TRUE;
    case LVN_COLUMNCLICK:
        OnColumnClick(dialog, state, reinterpret_cast<NMLISTVIEW*>(header));
        return TRUE;
    case NM_DBLCLK:
        if (header->idFrom == static_cast<UINT_PTR>(CellsList))
            OnCellDoubleClick(dialog, state, reinterpret_cast<NMITEMACTIVATE*>(header));
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

int CompareUseReportUsers(LPARAM a, LPARAM b, LPARAM code) {
    auto* first = reinterpret_cast<VRK3Form*>(a);
    auto* second = reinterpret_cast<VRK3Form*>(b);
    switch (code / 2) {
    case 0:
        // The minus sign is what puts greater text first for even codes: for the names Armor and
        // Weapon the comparison is negative, becomes positive here, and with code 0 Armor lands
        // below Weapon. Code 1 turns that round.
        return Ordered(-platform::CompareNoCase(TypeName(first->GetTag()), TypeName(second->GetTag())), code);
    case 1:
        return Ordered(-platform::CompareNoCase(first->GetID(), second->GetID()), code);
    default:
        return 1; // the use counts do not order
    }
}

int CompareUseReportCells(LPARAM a, LPARAM b, LPARAM code) {
    const auto& first = *reinterpret_cast<const UseReportCell*>(a);
    const auto& second = *reinterpret_cast<const UseReportCell*>(b);
    switch (code / 2) {
    case 0:
        return Ordered(-platform::CompareNoCase(first.cell->GetID(), second.cell->GetID()), code);
    case 1:
        // Compares the text shown in the column, so interior cells share one key, the word
        // Interior.
        return Ordered(-platform::CompareNoCase(GridText(first.cell).c_str(), GridText(second.cell).c_str()), code);
    default:
        // No minus sign here, unlike the text columns, so code 4 lists a count of 2 before a count
        // of 5.
        return Ordered(first.count < second.count ? -1 : first.count > second.count ? 1 : 0, code);
    }
}

INT_PTR UseReportDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        auto* record = reinterpret_cast<VRK3Form*>(lParam);
        if (!record) return FALSE;
        auto state = std::make_unique<State>();
        state->record = record;
        // Set before Fill, so that notifications raised while rows are added already find the
        // state. The unique_ptr still owns it until release hands it to the window for WM_DESTROY
        // to delete.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state.get()));
        ShowWindow(dialog, SW_SHOW);
        Fill(dialog, state.get());
        Sort(dialog, state.release());
        return TRUE;
    }
    case WM_NOTIFY:
        return OnNotify(dialog, StateOf(dialog), reinterpret_cast<NMHDR*>(lParam));
    case WM_COMMAND:
        // A high word of 0 is a button click or the Esc key; other notifications from these
        // controls do not close the window.
        if ((LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && HIWORD(wParam) == 0) DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        delete StateOf(dialog);
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// Code that creates a dialog from this template must pass the VRK3Form as the creation parameter,
// because UseReportDlgProc casts lParam to it.
void RegisterUseReport() {
    RegisterDialogProcedure(kUseReportTemplate, &UseReportDlgProc);
}
