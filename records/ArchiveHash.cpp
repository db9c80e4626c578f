/*
 * Builds the two key words separately, one from each half of the path.
 */
#include "records/ArchiveHash.h"

#include <bit>
#include <cstring>

namespace {

// Each byte counts as a signed char widened to 32 bits, ASCII upper case folded.
std::uint32_t HashByte(char byte) {
    if (byte >= 'A' && byte <= 'Z')
        byte = static_cast<char>(byte + 32);
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(byte)));
}

} // namespace

ArchiveHash ComputeArchiveHash(const char* path) {
    ArchiveHash hash;
    if (!path)
        return hash;
    const std::size_t length = std::strlen(path);
    // An odd length gives the second half the extra byte: 5 splits into 2 and 3.
    const std::size_t half = length / 2;
    for (std::size_t i = 0; i < half; ++i)
        hash.first ^= HashByte(path[i]) << ((8 * i) % 32);
    for (std::size_t j = 0; j < length - half; ++j) {
        const std::uint32_t t = HashByte(path[half + j]) << ((8 * j) % 32);
        // Shifts of 8 or more clear the low five bits of t, so only every fourth byte can rotate:
        // 'a' at j = 0 gives 97 and a turn by 1.
        hash.second = std::rotr(hash.second ^ t, static_cast<int>(t % 32));
    }
    return hash;
}
