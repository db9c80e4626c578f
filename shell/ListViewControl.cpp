/*
 * Drives a report-style list by messages alone. The object keeps just the window handle and a
 * count of the columns added through it, which serves as the next column's index and tells
 * clearing how many to remove.
 */
#include "shell/ListViewControl.h"

#include "platform/ui/ListView.h"

using namespace win;

ListViewControl::ListViewControl(HWND list) : list_(list) {}

void ListViewControl::AddColumn(const char* title, int width, int format, UINT mask) {
    LVCOLUMNA column;
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM | mask;
    column.fmt = format;
    column.cx = width;
    column.pszText = const_cast<char*>(title);
    column.iSubItem = columns_;
    // A failed insert returns -1 and leaves the count alone, so the next column reuses that index.
    if (SendMessageA(list_, LVM_INSERTCOLUMNA, static_cast<WPARAM>(columns_),
                     reinterpret_cast<LPARAM>(&column)) >= 0)
        ++columns_;
}

void ListViewControl::AddItem(int index, LPARAM parameter) {
    LVITEMA item;
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = index;
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.iImage = I_IMAGECALLBACK;
    item.lParam = parameter;
    SendMessageA(list_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void ListViewControl::Clear() {
    SendMessageA(list_, LVM_DELETEALLITEMS, 0, 0);
    // Deletes from the last column down, 2, 1, 0 for three columns, so no remaining index shifts.
    while (columns_ > 0)
        SendMessageA(list_, LVM_DELETECOLUMN, static_cast<WPARAM>(--columns_), 0);
}

int ListViewControl::GetItemCount() const {
    return static_cast<int>(SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0));
}

void ListViewControl::RedrawItems(int first, int last) {
    SendMessageA(list_, LVM_REDRAWITEMS, static_cast<WPARAM>(first), static_cast<LPARAM>(last));
}
