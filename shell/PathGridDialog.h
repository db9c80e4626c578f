#pragma once
// The Path Grid dialog (template 208): edits a working copy of one cell's
// path grid, which the render window shows and edits meanwhile; Save makes
// the copy the cell's grid, Cancel drops it. One at a time.
#include "platform/WinTypes.h"

class VRK3Cell;

constexpr int kPathGridTemplate = 208;
// Its controls.
constexpr int kPathGridGenerate = 1000;
constexpr int kPathGridGranularity = 1001;
constexpr int kPathGridSaveUserPoints = 1002;
constexpr int kPathGridSave = 1;
constexpr int kPathGridCancel = 2;

// Opens the dialog for the cell, or brings the open one to the front.
win::HWND OpenPathGridDialog(win::HWND owner, VRK3Cell* cell);
win::INT_PTR PathGridDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
// Edit Cell Path Grid (its menu and toolbar command): on and off.
bool TogglePathGridEditing(win::HWND frame);
