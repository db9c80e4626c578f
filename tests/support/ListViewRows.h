#pragma once
// Reading and selecting the rows of a list view control as a test sees them,
// and choosing the tab above one.
#include "platform/ui/ListView.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/WinUser.h"

#include <string>
#include <vector>

namespace test {

inline int ListRowCount(win::HWND list) {
    return static_cast<int>(win::SendMessageA(list, win::LVM_GETITEMCOUNT, 0, 0));
}

inline std::string ListCell(win::HWND list, int row, int column = 0) {
    char text[256] = {};
    win::LVITEMA item;
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    win::SendMessageA(list, win::LVM_GETITEMTEXTA, static_cast<win::WPARAM>(row),
                      reinterpret_cast<win::LPARAM>(&item));
    return text;
}

// The first column of every row.
inline std::vector<std::string> ListRows(win::HWND list) {
    std::vector<std::string> rows;
    for (int row = 0; row < ListRowCount(list); ++row)
        rows.push_back(ListCell(list, row));
    return rows;
}

// The titles of the columns, in order.
inline std::vector<std::string> ListColumnTitles(win::HWND list) {
    std::vector<std::string> titles;
    for (int column = 0;; ++column) {
        char text[64] = {};
        win::LVCOLUMNA query{};
        query.mask = win::LVCF_TEXT;
        query.pszText = text;
        query.cchTextMax = sizeof text;
        if (!win::SendMessageA(list, win::LVM_GETCOLUMNA, static_cast<win::WPARAM>(column),
                               reinterpret_cast<win::LPARAM>(&query)))
            return titles;
        titles.push_back(text);
    }
}

// Every cell of every row, a row's cells joined by "|".
inline std::vector<std::string> ListTable(win::HWND list) {
    const auto columns = static_cast<int>(ListColumnTitles(list).size());
    std::vector<std::string> rows;
    for (int row = 0; row < ListRowCount(list); ++row) {
        std::string line;
        for (int column = 0; column < columns; ++column)
            line += (column ? "|" : "") + ListCell(list, row, column);
        rows.push_back(line);
    }
    return rows;
}

// The row whose item data is `data`, or -1.
inline int ListRowOf(win::HWND list, win::LPARAM data) {
    for (int row = 0; row < ListRowCount(list); ++row) {
        win::LVITEMA item;
        item.mask = win::LVIF_PARAM;
        item.iItem = row;
        win::SendMessageA(list, win::LVM_GETITEMA, 0, reinterpret_cast<win::LPARAM>(&item));
        if (item.lParam == data) return row;
    }
    return -1;
}

// The tab chosen as the control reports it to its dialog.
inline void ShowTab(win::HWND dialog, int tabs, int tab) {
    win::HWND control = win::GetDlgItem(dialog, tabs);
    win::SendMessageA(control, win::TCM_SETCURSEL, static_cast<win::WPARAM>(tab), 0);
    win::NMHDR change{control, static_cast<win::UINT_PTR>(tabs), win::TCN_SELCHANGE};
    win::SendMessageA(dialog, win::WM_NOTIFY, static_cast<win::WPARAM>(tabs),
                      reinterpret_cast<win::LPARAM>(&change));
}

// The row alone selected and focused, as a click leaves it.
inline void SelectListRow(win::HWND list, int row) {
    win::LVITEMA item;
    item.stateMask = win::LVIS_SELECTED | win::LVIS_FOCUSED;
    item.state = 0;
    win::SendMessageA(list, win::LVM_SETITEMSTATE, static_cast<win::WPARAM>(-1),
                      reinterpret_cast<win::LPARAM>(&item));
    item.state = win::LVIS_SELECTED | win::LVIS_FOCUSED;
    win::SendMessageA(list, win::LVM_SETITEMSTATE, static_cast<win::WPARAM>(row),
                      reinterpret_cast<win::LPARAM>(&item));
}

} // namespace test
