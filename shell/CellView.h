#pragma once
// The Cell View ("Cell View", template 175): every loaded cell in the left
// list, the references placed in the selected cell in the right one. From it
// the user moves the render view to a cell or a reference, selects references
// in the render window, renames cells and deletes or restores them. There is
// at most one; CellViewOpen and CellViewWindow of records/BrowserWindows.h
// are its own. Other windows keep it on the cell the view shows through
// UpdateCellViewForPosition and the messages 1039 and 1040.
#include "platform/ui/Windows.h"

class VRK3Cell;

constexpr int kCellViewTemplate = 175;

namespace CellViewControl {
constexpr int Cells = 1155;
constexpr int References = 1156;
constexpr int Label = 1163;
} // namespace CellViewControl

win::INT_PTR CellViewDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// Keeps the Cell View on the cell at the world position: the world's current
// interior, else the exterior cell under the point. With refresh, the cell
// already shown gets its reference list filled again. Nothing happens while
// the window is closed.
void UpdateCellViewForPosition(const float position[3], bool refresh);

// The world shows the cell at the point: an interior becomes current, an
// exterior brings the world back out of the interior it shows. The camera is
// left to the caller.
void ShowCellInWorld(VRK3Cell* cell, const float position[3]);

// The cell whose references the window shows (null for none).
VRK3Cell* CellViewCurrentCell();

// Gives the shell's hook for UpdateCellViewForPosition to the Cell View.
void InstallCellView();
