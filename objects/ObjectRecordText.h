#pragma once
// The sub-record reading and writing that every record kind shares: texts of
// at most 31 characters, written with their zero byte, and fixed data blocks.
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
using Field = char[MaxLength + 1];
// A text into a 32-byte field: at most 31 characters and zeros after them.
void ReadField(VRK3File* file, Field& field);
// The same for a text of the program (null clears the field).
void SetField(Field& field, const char* text);

// At most `size` bytes of the current sub-record into the block: a shorter
// sub-record leaves the rest of the block as it was, a longer one is cut (with
// the data file's warning unless it is a known longer form). Gives the number
// of bytes taken.
uint32_t ReadBlock(VRK3File* file, void* block, uint32_t size, bool reportLonger = true);
} // namespace ObjectRecordText
