#pragma once
// The Interior Cell dialog ("Interior Cell", template 126) edits the lighting,
// fog, water and flags of interior cells and makes new ones; the Exterior Cell
// dialog ("Exterior Cell", template 182) edits the region, sleep flag and map
// colour of exterior cells. Both are modeless, owned by the main window, and
// any number of each may be open.
#include "platform/ui/Windows.h"

constexpr int kInteriorCellTemplate = 126;
constexpr int kExteriorCellTemplate = 182;

namespace CellDialogControl {
constexpr int CellList = 1221;
constexpr int New = 1223;
constexpr int Apply = 1224;
constexpr int Region = 1020;
constexpr int CellLabel = 1966;
constexpr int RegionLabel = 1967;
constexpr int HasWater = 1006; // the Exterior Cell dialog's "Map Color"
constexpr int MapColor = 1006;
constexpr int WaterHeight = 1000;
constexpr int Density = 1115;
constexpr int NoSleeping = 1582;
constexpr int LikeExterior = 1583;
} // namespace CellDialogControl

// The dialogs' own messages.
namespace CellDialogMessage {
constexpr win::UINT ShowCell = 1032;     // lParam the cell
constexpr win::UINT UpdateScene = 1033;  // Interior Cell: the shown cell's light and fog reach the scene
constexpr win::UINT FillSwatch = 1036;   // wParam the swatch, lParam the colour
constexpr win::UINT ReadControls = 1041; // Interior Cell: into the edited values; Exterior Cell: commits
} // namespace CellDialogMessage

win::INT_PTR InteriorCellDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::INT_PTR ExteriorCellDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// The Interior Cell controls for a cell that behaves like an exterior (on:
// only the list, New, Apply, OK, the region and the two flag boxes stay), or
// back to every control but the region.
void SetBehaveLikeExteriorControls(win::HWND dialog, bool on);
// The Exterior Cell map colour fields, spinners and button; off also zeroes the fields.
void EnableMapColorControls(win::HWND dialog, bool on);
