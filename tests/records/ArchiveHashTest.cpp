#include "records/ArchiveHash.h"

#include <gtest/gtest.h>

namespace {

struct HashCase {
    const char* path;
    std::uint32_t first;
    std::uint32_t second;
};

// Worked out by hand from the algorithm: the first half XORs the bytes of the
// path's first half shifted by 8 * i mod 32; the second rotates right after each XOR.
const HashCase kCases[] = {
    {"", 0x00000000u, 0x00000000u},
    {"a", 0x00000000u, 0x80000030u},
    {"ab", 0x00000061u, 0x80000018u},
    {"abc", 0x00000061u, 0x80006318u},
    {"meshes\\x.nif", 0x68731608u, 0xD4B7713Eu},
    {"MESHES\\X.NIF", 0x68731608u, 0xD4B7713Eu},
    {"meshes/x.nif", 0x68731608u, 0x34B75E3Cu},
    {"textures\\a.dds", 0x741D1701u, 0x429597C6u},
    {"textures\\tx_stone_01.dds", 0x5865635Du, 0x2D500D0Du},
    {"meshes\\base_anim.nif", 0x0A2F6569u, 0xE36DE0AEu},
    {"icons\\\xE9p\xE9"
     "e.tga",
     0x91863F1Au, 0xAEF62A1Eu}, // bytes above 0x7F count as negative
    {"meshes\\creatures\\heskari\\heskari_swimKnA.nif", 0x7F4E0838u, 0x819114A2u},
    {"0123456789abcdefghij", 0x04043D3Cu, 0xBDE3C83Eu},
};

TEST(ArchiveHash, MatchesBothHalvesOfKnownPaths) {
    for (const HashCase& c : kCases) {
        const ArchiveHash hash = ComputeArchiveHash(c.path);
        EXPECT_EQ(hash.first, c.first) << c.path;
        EXPECT_EQ(hash.second, c.second) << c.path;
    }
}

TEST(ArchiveHash, NullPathHashesToZero) {
    EXPECT_EQ(ComputeArchiveHash(nullptr), (ArchiveHash{0, 0}));
}

TEST(ArchiveHash, IgnoresLetterCaseButNotTheSlashDirection) {
    EXPECT_EQ(ComputeArchiveHash("Textures\\Sky.DDS"), ComputeArchiveHash("textures\\sky.dds"));
    EXPECT_NE(ComputeArchiveHash("textures/sky.dds"), ComputeArchiveHash("textures\\sky.dds"));
}

TEST(ArchiveHash, OrdersByFirstHalfThenSecondHalfUnsigned) {
    EXPECT_LT((ArchiveHash{1, 0xFFFFFFFFu}), (ArchiveHash{0x80000000u, 0}));
    EXPECT_LT((ArchiveHash{5, 1}), (ArchiveHash{5, 0x80000000u}));
}

} // namespace
