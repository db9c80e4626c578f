#pragma once
// The sub-record reading and writing that every object kind shares: texts of
// at most 31 characters, written with their zero byte.
#include <cstdint>

class VRK3File;

namespace ObjectRecordText {
constexpr uint32_t MaxLength = 31;
using Buffer = char[MaxLength + 2];

// The current sub-record as a text of at most 31 characters (cut with the
// data file's warning). The buffer has room for a 32-byte sub-record and its zero.
void Read(VRK3File* file, Buffer& buffer);
// The text and its zero byte (a lone zero for null or empty).
void Write(VRK3File* file, uint32_t tag, const char* text);

// A 32-byte text field of a definition record: at most 31 characters, zeros after them.
using Field = char[MaxLength + 1];
void ReadField(VRK3File* file, Field& field);
} // namespace ObjectRecordText
