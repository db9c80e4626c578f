#pragma once
// The Use Report ("Use Report:", template 220): for the record given at
// creation, the records that refer to it above and the cells that hold it
// below; a double-click on a cell shows the first reference there in the
// render window. Each call opens a new window.
#include "platform/ui/Windows.h"

constexpr int kUseReportTemplate = 220;

win::INT_PTR UseReportDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// Sort order of the lists: code 2 x column, the low bit reversing. Public
// for the tests of the orders.
int CompareUseReportUsers(win::LPARAM a, win::LPARAM b, win::LPARAM code);
int CompareUseReportCells(win::LPARAM a, win::LPARAM b, win::LPARAM code);

// Gives the Object Window's and the pickers' Use Report its procedure.
void RegisterUseReport();
