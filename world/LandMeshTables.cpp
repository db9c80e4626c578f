/*
 * Builds the index, position, texture-coordinate and default-value tables that lands share, and
 * keeps one copy of them alive by counting its users. The first acquire builds the tables and
 * installs their default texture; the last release withdraws the texture and deletes them. Count
 * and pointer have no lock, so these calls must not overlap.
 */
#include "world/LandMeshTables.h"

#include "world/LandTexture.h"

using namespace LandGrid;

namespace {

LandMeshTables* tables = nullptr;
int liveLands = 0;

} // namespace

// Writes 6 * (rowLength - 1)^2 indices to out, which must have room for them: 96 for a row length
// of 5.
void BuildGridTriangles(int rowLength, std::uint16_t* out) {
    const int quads = rowLength - 1;
    for (int r = 0; r < quads; ++r) {
        for (int c = 0; c < quads; ++c) {
            const auto v = static_cast<std::uint16_t>(r * rowLength + c);
            const auto L = static_cast<std::uint16_t>(rowLength);
            // The diagonal alternates like a chessboard while the winding stays the same. With a
            // row length of 5, quad 0 gives 6, 5, 0 and 0, 1, 6; quad 1 gives 6, 1, 2 and 2, 7, 6.
            if ((r + c) % 2 != 0) {
                const std::uint16_t tri[6] = {std::uint16_t(v + L),     v,
                                              std::uint16_t(v + 1),     std::uint16_t(v + 1),
                                              std::uint16_t(v + L + 1), std::uint16_t(v + L)};
                for (std::uint16_t i : tri)
                    *out++ = i;
            } else {
                const std::uint16_t tri[6] = {std::uint16_t(v + L + 1), std::uint16_t(v + L),    v, v,
                                              std::uint16_t(v + 1),     std::uint16_t(v + L + 1)};
                for (std::uint16_t i : tri)
                    *out++ = i;
            }
        }
    }
}

LandMeshTables::LandMeshTables() {
    BuildGridTriangles(BlockSide, blockTriangles.data());
    BuildGridTriangles(SquareSide, squareTriangles.data());
    for (int i = 0; i < BlockVertices; ++i) {
        const int row = i / BlockSide, column = i % BlockSide;
        blockUV[i] = {column * 0.25f, row * 0.25f};
        defaultPositions[i] = {column * VertexSpacing - 1024.0f, row * VertexSpacing - 1024.0f,
                               DefaultHeight};
        defaultNormals[i] = {0.0f, 0.0f, 1.0f};
        defaultColors[i] = PackedColor(0x00FFFFFF);
        defaultMarks[i] = 1;
    }
    for (int i = 0; i < SquareVertices; ++i) {
        squareUV[i] = {(i % SquareSide) * 0.25f, (i / SquareSide) * 0.25f};
        defaultSquareColors[i] = {0.0f, 0.0f, 0.0f, 0.0f};
    }
    for (int s = 0; s < SquaresPerBlock; ++s)
        for (int i = 0; i < SquareVertices; ++i) {
            // Squares start four vertices apart, four to a row: square 5 begins at column 4, row 4
            // of the block.
            const int column = 4 * (s % 4) + i % SquareSide;
            const int row = 4 * (s / 4) + i / SquareSide;
            squareVertexMap[s][i] = static_cast<std::uint16_t>(row * BlockSide + column);
        }
    // From the last square down, so the lowest-numbered square holding a vertex wins.
    for (int s = SquaresPerBlock - 1; s >= 0; --s)
        for (int i = 0; i < SquareVertices; ++i)
            reverseMap[squareVertexMap[s][i]] = {static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(i)};
    defaultTexture = std::make_unique<LandTexture>();
    defaultTexture->SetFileName(LandTexture::DefaultFileName);
}

LandMeshTables::~LandMeshTables() = default;

// Null while no land holds the tables; a pointer kept past the last release dangles.
const LandMeshTables* GetLandMeshTables() {
    return tables;
}

bool AcquireLandMeshTables() {
    if (liveLands++ > 0) return false;
    tables = new LandMeshTables();
    LandTexture::SetDefault(tables->defaultTexture.get());
    return true;
}

bool ReleaseLandMeshTables() {
    // A release without a matching acquire stops at zero, so the count cannot go negative.
    if (liveLands == 0 || --liveLands > 0) return false;
    // The tables own this texture, so it is withdrawn before they are deleted.
    LandTexture::SetDefault(nullptr);
    delete tables;
    tables = nullptr;
    return true;
}
