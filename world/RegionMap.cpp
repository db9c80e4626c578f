/*
 * Lays the store's exterior cells out in a row-major grid and converts between grid places and
 * window pixels. Build takes the grid's origin and size from the extreme cell coordinates and has
 * to run before Layout, which works out the square size and the centring offsets from them.
 * SquareOf and Locate share those values and both turn y over, since rows grow upward and window y
 * downward. The grid borrows its cell pointers, so it must be rebuilt after the store deletes its
 * cells.
 */
#include "world/RegionMap.h"

#include "records/DataHandler.h"
#include "records/PtrList.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Region.h"

#include <algorithm>
#include <climits>
#include <cstdio>

void RegionMap::Build(DataHandler& handler) {
    cells_.clear();
    columns_ = rows_ = 0;
    // Seeded at the opposite extremes, so the first exterior cell replaces all four.
    std::int32_t maxX = INT32_MIN, maxY = INT32_MIN;
    minX_ = minY_ = INT32_MAX;
    std::vector<VRK3Cell*> exteriors;
    for (PtrListNode* node = handler.GetCells()->Head(); node; node = node->next) {
        auto* cell = node->As<VRK3Cell>();
        if (!cell || cell->IsInterior()) continue;
        exteriors.push_back(cell);
        minX_ = std::min(minX_, cell->GetGridX());
        minY_ = std::min(minY_, cell->GetGridY());
        maxX = std::max(maxX, cell->GetGridX());
        maxY = std::max(maxY, cell->GetGridY());
    }
    if (exteriors.empty()) {
        minX_ = minY_ = 0;
        return;
    }
    // In 64 bits, because the span between two 32-bit coordinates can overflow an int. Cells from
    // x -3 to 4 give 8 columns.
    const std::int64_t columns = std::int64_t(maxX) - minX_ + 1, rows = std::int64_t(maxY) - minY_ + 1;
    // A world spread too thin to lay out whole is drawn only as far as it fits.
    constexpr std::int64_t Limit = 4096;
    columns_ = static_cast<int>(std::min(columns, Limit));
    rows_ = static_cast<int>(std::min(rows, Limit));
    cells_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), nullptr);
    for (VRK3Cell* cell : exteriors) {
        const std::int64_t column = std::int64_t(cell->GetGridX()) - minX_,
                           row = std::int64_t(cell->GetGridY()) - minY_;
        // Leaves out cells beyond the limit; of two cells with the same coordinates the later in
        // the list stays.
        if (column < columns_ && row < rows_)
            cells_[static_cast<std::size_t>(row * columns_ + column)] = cell;
    }
}

VRK3Cell* RegionMap::CellAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return nullptr;
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                  static_cast<std::size_t>(column)];
}

void RegionMap::Layout(int width, int height) {
    width_ = width;
    height_ = height;
    // A 600 x 400 window with 50 x 30 cells gives 400 / 50 = 8 pixels a cell and offsets of 100
    // and 80.
    cellSize_ = columns_ > 0 && rows_ > 0 ? std::min(width, height) / std::max(columns_, rows_) : 0;
    offsetX_ = (width - cellSize_ * columns_) / 2;
    offsetY_ = (height - cellSize_ * rows_) / 2;
}

RegionMapSquare RegionMap::SquareOf(int column, int row) const {
    RegionMapSquare square;
    square.size = cellSize_;
    square.left = column * cellSize_ + offsetX_;
    // With height 400, offset 80 and size 8, row 0 starts at 320 - 8 = 312, the lowest square.
    square.top = (height_ - offsetY_) - (row + 1) * cellSize_;
    return square;
}

bool RegionMap::Locate(int x, int y, int& column, int& row) const {
    if (cellSize_ < 1) return false;
    const int px = x - offsetX_, py = y - offsetY_;
    if (!(px > 0 && px < columns_ * cellSize_ && py > 0 && py < rows_ * cellSize_)) return false;
    column = px / cellSize_;
    row = (rows_ * cellSize_ - py) / cellSize_;
    // The top edge's pixel row belongs to the top row.
    row = std::min(row, rows_ - 1);
    return true;
}

std::string RegionMap::Describe(int column, int row) const {
    char text[200];
    if (VRK3Cell* cell = CellAt(column, row))
        std::snprintf(text, sizeof text, "%s ( %i, %i )", cell->GetID(), cell->GetGridX(), cell->GetGridY());
    else
        std::snprintf(text, sizeof text, "-NO CELL- ( %i, %i )", minX_ + column, minY_ + row);
    return text;
}

std::uint32_t RegionMap::ColorOf(VRK3Cell* cell) {
    auto* region = cell ? static_cast<VRK3Region*>(cell->GetRegion()) : nullptr;
    return region ? region->GetMapColor() : White;
}
