#pragma once
// The Region Painter's map: one square per exterior cell, in the colour of the
// cell's region (white without one), grid x growing to the right and grid y
// upward, centred in the map window. Interiors never appear.
#include <cstdint>
#include <string>
#include <vector>

class DataHandler;
class VRK3Cell;

struct RegionMapSquare {
    int left = 0, top = 0, size = 0;
};

class RegionMap {
public:
    static constexpr std::uint32_t White = 0x00FFFFFF;

    // Every exterior cell of the store; empty when there is none.
    void Build(DataHandler& handler);
    bool IsEmpty() const { return cells_.empty(); }
    int GetColumns() const { return columns_; }
    int GetRows() const { return rows_; }
    std::int32_t GetSmallestX() const { return minX_; }
    std::int32_t GetSmallestY() const { return minY_; }
    // The cell at a column and row (0, 0 the south-west), or null.
    VRK3Cell* CellAt(int column, int row) const;

    // Fits the map into a window of the size: whole pixels a cell (0 when the
    // window is too small), centred.
    void Layout(int width, int height);
    int GetCellSize() const { return cellSize_; }
    int GetOffsetX() const { return offsetX_; }
    int GetOffsetY() const { return offsetY_; }
    // Where the square of a column and row is drawn.
    RegionMapSquare SquareOf(int column, int row) const;
    // The column and row under a window point; false off the map.
    bool Locate(int x, int y, int& column, int& row) const;
    // "ID ( x, y )", or "-NO CELL- ( x, y )" where the grid has no cell.
    std::string Describe(int column, int row) const;
    // The colour of the cell's square: its region's map colour or white.
    static std::uint32_t ColorOf(VRK3Cell* cell);

private:
    std::vector<VRK3Cell*> cells_;
    std::int32_t minX_ = 0, minY_ = 0;
    int columns_ = 0, rows_ = 0;
    int width_ = 0, height_ = 0;
    int cellSize_ = 0, offsetX_ = 0, offsetY_ = 0;
};
