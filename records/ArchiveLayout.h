#pragma once
// Byte layout of a ".zva" archive. All integers are little-endian u32.
//
//   offset                      size              field
//   0                           4                 version (kArchiveVersion)
//   4                           4                 hashOffset: bytes from the end of the header
//                                                 to the hash table (records + name offsets + names)
//   8                           4                 count: number of entries
//   12                          8 * count         entry records { size, offset from data start }
//   12 + 8 * count              4 * count         name offsets, from the start of the name block
//   12 + 12 * count             hashOffset-12*count  name block: NUL-terminated names below "Data Files\"
//   12 + hashOffset             8 * count         hash table { first, second }, sorted ascending
//   12 + hashOffset + 8*count   rest              data section
//
// An archive whose hashOffset is exactly 8 * count stores no names.
#include <cstdint>

namespace ArchiveLayout {

constexpr std::uint32_t kArchiveVersion = 256;

constexpr std::uint64_t kVersionField = 0;
constexpr std::uint64_t kHashOffsetField = 4;
constexpr std::uint64_t kCountField = 8;
constexpr std::uint64_t kHeaderSize = 12;

constexpr std::uint64_t kRecordSize = 8;     // { size, offset }
constexpr std::uint64_t kRecordSizeField = 0;
constexpr std::uint64_t kRecordOffsetField = 4;
constexpr std::uint64_t kNameOffsetSize = 4;
constexpr std::uint64_t kHashSize = 8;       // { first, second }

inline std::uint32_t ReadU32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

inline void WriteU32(unsigned char* bytes, std::uint32_t value) {
    bytes[0] = static_cast<unsigned char>(value);
    bytes[1] = static_cast<unsigned char>(value >> 8);
    bytes[2] = static_cast<unsigned char>(value >> 16);
    bytes[3] = static_cast<unsigned char>(value >> 24);
}

} // namespace ArchiveLayout
