#pragma once
// Reading and selecting the rows of a list view control as a test sees them.
#include "platform/ui/ListView.h"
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
