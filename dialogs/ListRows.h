#pragma once
// The row work the record lists of the edit dialogs share: rows whose texts
// are asked of the dialog (LVN_GETDISPINFO) and whose item data is a record
// or an entry, found, selected, redrawn and sorted by that data.
#include "platform/ui/ListView.h"
#include "platform/ui/Windows.h"

#include <string>

namespace ListRows {

// A column after the last one (format LVCFMT_*).
void AddColumn(win::HWND list, const char* title, int width, int format);
int Count(win::HWND list);
// The row's item data, 0 for a row that does not exist.
win::LPARAM DataOf(win::HWND list, int row);
// The row of the item data, -1 for none.
int Find(win::HWND list, win::LPARAM data);
// Appends a row whose texts are asked for; its index.
int Append(win::HWND list, win::LPARAM data);
// The row alone selected and focused, and scrolled into view.
void SelectOnly(win::HWND list, int row);
void Redraw(win::HWND list, int row);
// The first selected row after `row` (-1: from the top), -1 when none is left.
int NextSelected(win::HWND list, int row);
void Sort(win::HWND list, win::PFNLVCOMPARE compare, int code);
// The next sort code after a click on a column: the column's code (column +
// 1), negated when the list already sorts by that column.
int ClickedSortCode(int current, int column);
// Copies a cell's text into the request of LVN_GETDISPINFO, cut to its buffer.
void AnswerText(win::NMLVDISPINFOA* request, const std::string& text);

} // namespace ListRows
