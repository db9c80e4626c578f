#pragma once
// What the Cell View's two lists show and how they sort: the texts of a
// cell's and a reference's columns, the orders of the column headers, the
// label over the reference list and the point a double-clicked cell takes the
// view to. Plain functions over the world's records, without a window.
#include <cstdint>
#include <string>

class VRK3Cell;
class VRK3Reference;

namespace CellViewColumn {
// The cell list.
constexpr int CellName = 0, Grid = 1, RefCount = 2, Path = 3, CellColumnCount = 4;
// The reference list.
constexpr int ObjectID = 0, Type = 1, Ownership = 2, ReferenceColumnCount = 3;
} // namespace CellViewColumn

extern const char* const CellViewCellHeaders[CellViewColumn::CellColumnCount];
extern const char* const CellViewReferenceHeaders[CellViewColumn::ReferenceColumnCount];
// The width of a column in a list of the given client width.
int CellViewCellColumnWidth(int column, int listWidth);
int CellViewReferenceColumnWidth(int column, int listWidth);

std::string CellViewCellText(VRK3Cell* cell, int column);
std::string CellViewReferenceText(VRK3Reference* reference, int column);
// The object-type index of the reference's base object, 23 outside the table.
int CellViewReferenceImage(VRK3Reference* reference);

// Three-way orders (negative: a first) by sort key: the column number + 1,
// negated for the reverse order; key 0 keeps the order. Equal items compare
// 0, so a stable sort keeps them as they were.
int CompareCellViewCells(VRK3Cell* a, VRK3Cell* b, std::int32_t key);
int CompareCellViewReferences(VRK3Reference* a, VRK3Reference* b, std::int32_t key);
// The same orders with the items' parameters, for LVM_SORTITEMS.
int CompareCellViewCellParams(std::intptr_t a, std::intptr_t b, std::intptr_t key);
int CompareCellViewReferenceParams(std::intptr_t a, std::intptr_t b, std::intptr_t key);

// "%s Objects" for an interior, "%s (%d, %d) Objects" for an exterior.
std::string CellViewLabel(VRK3Cell* cell);
// The centre of the cell's grid square; interiors count as grid 0, 0.
void CellViewCellCentre(VRK3Cell* cell, float position[3]);
