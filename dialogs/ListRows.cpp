/*
 * Wraps list view messages so that each row carries a caller's value as its item data and asks its
 * owner for text when it needs some. Append stores the value, Find and DataOf translate between
 * value and row, and Sort hands the values, not row numbers, to the compare function. AnswerText
 * then fills one text request. No state is kept here; the control holds all of it.
 */
#include "dialogs/ListRows.h"

#include "platform/ui/WinUser.h"

#include <cstdio>
#include <cstdlib>

using namespace win;

namespace ListRows {

// The column count is found by asking for columns 0, 1, 2 and so on until one fails: with two
// columns present, index 2 fails and becomes the new column's index.
void AddColumn(HWND list, const char* title, int width, int format) {
    int count = 0;
    LVCOLUMNA probe;
    probe.mask = LVCF_WIDTH;
    while (SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&probe)))
        ++count;
    std::string text = title;
    LVCOLUMNA column;
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = format;
    column.cx = width;
    column.pszText = text.data();
    column.iSubItem = count;
    SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&column));
}

int Count(HWND list) {
    return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
}

// Item data may itself be 0, so a result of 0 alone does not prove that the row is missing.
LPARAM DataOf(HWND list, int row) {
    LVITEMA item;
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (row < 0 || !SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return 0;
    return item.lParam;
}

int Find(HWND list, LPARAM data) {
    LVFINDINFOA find;
    find.flags = LVFI_PARAM;
    find.lParam = data;
    return static_cast<int>(
        SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

int Append(HWND list, LPARAM data) {
    LVITEMA item;
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = Count(list);
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.lParam = data;
    return static_cast<int>(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

void SelectOnly(HWND list, int row) {
    LVITEMA none;
    none.stateMask = LVIS_SELECTED;
    none.state = 0;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    if (row < 0) return;
    LVITEMA item;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void Redraw(HWND list, int row) {
    if (row >= 0) SendMessageA(list, LVM_REDRAWITEMS, static_cast<WPARAM>(row), row);
}

int NextSelected(HWND list, int row) {
    return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED));
}

void Sort(HWND list, PFNLVCOMPARE compare, int code) {
    // The code is widened as a signed number first, so a negative one such as -2 reaches the
    // compare function unchanged.
    SendMessageA(list, LVM_SORTITEMS, static_cast<WPARAM>(static_cast<LPARAM>(code)),
                 reinterpret_cast<LPARAM>(compare));
}

int ClickedSortCode(int current, int column) {
    // Codes start at 1 because 0 has no negative: clicking column 1 again and again gives 2, -2,
    // 2.
    const int code = column + 1;
    return std::abs(current) == code ? -current : code;
}

void AnswerText(NMLVDISPINFOA* request, const std::string& text) {
    if (!request || !(request->item.mask & LVIF_TEXT) || !request->item.pszText ||
        request->item.cchTextMax <= 0)
        return;
    std::snprintf(request->item.pszText, static_cast<std::size_t>(request->item.cchTextMax), "%s",
                  text.c_str());
}

} // namespace ListRows
