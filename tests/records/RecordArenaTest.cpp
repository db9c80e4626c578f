/*
 * Fills many pieces from one arena through a single slab, each with a byte taken from its own
 * index, and only then reads them back, so a later piece written over an earlier one would show as
 * a wrong byte. Releasing the arena comes last, since the pieces point into its memory.
 */
#include "records/RecordArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Pieces of every size, across the growing blocks and past them, are aligned,
// wholly writable and apart from each other.
TEST(RecordArena, HandsOutAlignedPiecesThatDoNotOverlap) {
    RecordArena arena;
    RecordArena::Slab slab(&arena);
    struct Piece {
        std::uint8_t* at;
        std::size_t size;
    };
    std::vector<Piece> pieces;
    const std::size_t sizes[] = {1, 7, 8, 13, 100, 4000, 70000, 200000, 300000, 3, 2u << 20};
    for (int round = 0; round < 40; ++round)
        for (std::size_t size : sizes) {
            std::uint8_t* at = slab.Allocate(size);
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % 8, 0u) << size;
            std::memset(at, static_cast<int>(pieces.size() & 0xFF), size);
            pieces.push_back({at, size});
        }
    // The index gives back the fill byte: piece 257 was filled with 1. The step of 997 always
    // includes byte 0, so even the one-byte pieces are checked.
    for (std::size_t i = 0; i < pieces.size(); ++i)
        for (std::size_t j = 0; j < pieces[i].size; j += 997)
            ASSERT_EQ(pieces[i].at[j], static_cast<std::uint8_t>(i & 0xFF)) << i;
    EXPECT_GT(arena.BytesHeld(), std::size_t(40) * (2u << 20));
    arena.Release();
    EXPECT_EQ(arena.BytesHeld(), 0u);
}

} // namespace
