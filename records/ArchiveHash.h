#pragma once
// The 64-bit key under which an archive files each entry. It only fills the
// lookup table: where an archive stores names, the name settles a hit.
#include <compare>
#include <cstdint>

struct ArchiveHash {
    std::uint32_t first = 0;
    std::uint32_t second = 0;

    // The table is sorted by first half, then by second half, both unsigned.
    friend constexpr auto operator<=>(const ArchiveHash&, const ArchiveHash&) = default;
};

// Letters A-Z fold to lower case; every other byte (including "\" and "/")
// is taken as it is, sign-extended. A null or empty path gives {0, 0}.
ArchiveHash ComputeArchiveHash(const char* path);
