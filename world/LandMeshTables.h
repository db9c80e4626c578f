#pragma once
// The tables every land's mesh shares: the triangle lists and texture
// coordinates of a 17 x 17 block and of a 5 x 5 texture square, the default
// vertex values, the maps between block and square vertices, and the built-in
// default land texture. They exist while any land exists: the first land made
// builds them, the last one destroyed frees them.
#include "engine/NiColor.h"
#include "engine/PackedColor.h"
#include "engine/Point3.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

class LandTexture;

namespace LandGrid {
constexpr int BlockSide = 17;                        // vertices along a block
constexpr int BlockVertices = BlockSide * BlockSide; // 289
constexpr int BlockCount = 16;                       // 4 x 4 blocks per land
constexpr int SquareSide = 5;                        // vertices along a texture square
constexpr int SquareVertices = SquareSide * SquareSide;
constexpr int SquaresPerBlock = 16;                          // 4 x 4 squares per block
constexpr int TextureEntries = BlockCount * SquaresPerBlock; // 256
constexpr int GridSide = 65;                                 // vertices along a land
constexpr int GridVertices = GridSide * GridSide;            // 4225
constexpr float CellSize = 8192.0f;
constexpr float BlockSize = 2048.0f;
constexpr float SquareSize = 512.0f;
constexpr float VertexSpacing = 128.0f;
constexpr float DefaultHeight = -2048.0f;
constexpr std::uint16_t NoTexture = 0xFFFF;

// The grid vertex (row * 65 + column) of a block's vertex.
constexpr int GridIndex(int block, int vertex) {
    return ((block / 4) * 16 + vertex / BlockSide) * GridSide + (block % 4) * 16 + vertex % BlockSide;
}
// The block and block vertex that a file writes for grid vertex (row, column):
// the shared copy of a block border is the one in the block north or east of it.
constexpr std::pair<int, int> BlockVertexOfGrid(int row, int column) {
    const int blockRow = std::min(row / 16, 3), blockColumn = std::min(column / 16, 3);
    return {blockRow * 4 + blockColumn, (row - blockRow * 16) * BlockSide + column - blockColumn * 16};
}
} // namespace LandGrid

struct LandMeshTables {
    static constexpr int BlockTriangles = 512;
    static constexpr int SquareTriangles = 32;

    std::array<std::uint16_t, BlockTriangles * 3> blockTriangles{};
    std::array<std::uint16_t, SquareTriangles * 3> squareTriangles{};
    std::array<NiPoint2, LandGrid::BlockVertices> blockUV{};
    std::array<NiPoint2, LandGrid::SquareVertices> squareUV{};
    std::array<Point3, LandGrid::BlockVertices> defaultPositions{};
    std::array<Point3, LandGrid::BlockVertices> defaultNormals{};
    std::array<PackedColor, LandGrid::BlockVertices> defaultColors{};
    std::array<std::uint8_t, LandGrid::BlockVertices> defaultMarks{};
    std::array<NiColorA, LandGrid::SquareVertices> defaultSquareColors{};
    // For square s, the block vertex of each of its 25 vertices.
    std::array<std::array<std::uint16_t, LandGrid::SquareVertices>, LandGrid::SquaresPerBlock>
        squareVertexMap{};
    // For each block vertex, the lowest-numbered square that holds it and its index there.
    struct SquareVertex {
        std::uint8_t square = 0;
        std::uint8_t index = 0;
    };
    std::array<SquareVertex, LandGrid::BlockVertices> reverseMap{};
    std::unique_ptr<LandTexture> defaultTexture;

    LandMeshTables();
    ~LandMeshTables();
};

// The triangles of a grid of rowLength x rowLength vertices, quads row by row:
// a quad whose row and column differ in parity is cut along v+1 -- v+L, the
// others along v -- v+L+1. `out` holds 6 * (rowLength - 1)^2 indices.
void BuildGridTriangles(int rowLength, std::uint16_t* out);

// The tables, or null while no land exists.
const LandMeshTables* GetLandMeshTables();
// Counts a live land; the first builds the tables. True when this call built them.
bool AcquireLandMeshTables();
// Counts a land gone; the last frees the tables. True when this call freed them.
bool ReleaseLandMeshTables();
