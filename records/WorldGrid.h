#pragma once
// World coordinates and the grid of exterior cells. A cell is 8192 units
// square; cell (0, 0) spans 0 to 8192 on x and y. Every part of the editor that
// finds the cell of a point goes through CellGridOf, so they all agree.
#include <cmath>
#include <cstdint>

constexpr float CellSize = 8192.0f;
constexpr int CellShift = 13;

// The grid column (or row) of a world coordinate: its whole-number part,
// toward zero, shifted right by 13, so every coordinate below 0 (-1.0 too)
// lies in a cell below 0 and 8191.9 still in cell 0. Grid positions are
// 16-bit: coordinates beyond the outermost cells, and NaN, are held to them.
inline std::int32_t CellGridOf(float coordinate) {
    constexpr double limit = 32767.0 * 8192.0;
    if (std::isnan(coordinate)) return 0;
    const double clamped = coordinate > limit             ? limit
                           : coordinate < -limit - 8191.0 ? -limit - 8191.0
                                                          : coordinate;
    return static_cast<std::int32_t>(std::trunc(clamped)) >> CellShift;
}
