/*
 * Converts a script header to and from its 52-byte block one number at a time, so neither the
 * host's byte order nor struct padding reaches the bytes. ToBytes and FromBytes must agree on the
 * offsets: the name fills bytes 0 to 31 and five numbers follow from 32 in steps of 4.
 */
#include "scripting/ScriptHeader.h"

#include <algorithm>
#include <cstring>

namespace {
void PutU32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
std::uint32_t GetU32(const std::uint8_t* in) {
    return std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16 |
           std::uint32_t(in[3]) << 24;
}
} // namespace

void ScriptHeader::SetName(const char* text) {
    std::memset(name, 0, sizeof name);
    // strncpy writes no terminator when the text fills its limit, so the zero already in byte 31
    // ends a long name.
    if (text) std::strncpy(name, text, NameSize - 1);
}

std::array<std::uint8_t, ScriptHeader::Size> ScriptHeader::ToBytes() const {
    std::array<std::uint8_t, Size> bytes{};
    std::memcpy(bytes.data(), name, NameSize);
    PutU32(&bytes[32], shortCount);
    PutU32(&bytes[36], longCount);
    PutU32(&bytes[40], floatCount);
    PutU32(&bytes[44], dataSize);
    PutU32(&bytes[48], varNamesSize);
    return bytes;
}

ScriptHeader ScriptHeader::FromBytes(const std::uint8_t* bytes, std::uint32_t count) {
    std::array<std::uint8_t, Size> full{};
    // Copying into a zeroed block lets the reads below use fixed offsets whatever the count; a
    // 40-byte input gives floatCount 0.
    if (bytes) std::memcpy(full.data(), bytes, std::min(count, Size));
    ScriptHeader header;
    std::memcpy(header.name, full.data(), NameSize);
    header.name[NameSize - 1] = 0;
    header.shortCount = GetU32(&full[32]);
    header.longCount = GetU32(&full[36]);
    header.floatCount = GetU32(&full[40]);
    header.dataSize = GetU32(&full[44]);
    header.varNamesSize = GetU32(&full[48]);
    return header;
}
