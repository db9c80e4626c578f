#pragma once
// The 52-byte header of a compiled script (the SCHD sub-record): its name,
// the numbers of its local variables by type and the sizes of its bytecode
// and of its block of variable names. Little-endian in files.
#include <array>
#include <cstdint>

struct ScriptHeader {
    static constexpr std::uint32_t Size = 52;
    static constexpr std::uint32_t NameSize = 32;

    char name[NameSize] = {}; // zero-terminated, at most 31 characters
    std::uint32_t shortCount = 0;
    std::uint32_t longCount = 0;
    std::uint32_t floatCount = 0;
    std::uint32_t dataSize = 0;     // bytecode bytes
    std::uint32_t varNamesSize = 0; // variable-name block bytes

    // Sets the name, cut to 31 characters; the rest of the field is zero.
    void SetName(const char* text);
    void Clear() { *this = ScriptHeader(); }

    std::array<std::uint8_t, Size> ToBytes() const;
    // Reads up to Size bytes (a shorter block leaves the rest zero); the
    // name always ends in a zero.
    static ScriptHeader FromBytes(const std::uint8_t* bytes, std::uint32_t count);
};
