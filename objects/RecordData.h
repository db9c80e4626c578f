#pragma once
// Sub-record reading and writing that the definition kinds share: fixed data
// blocks read whatever the sub-record's length, whole texts of any length,
// and texts written with or without their zero byte.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class VRK3File;
class VRK3Form;

namespace RecordData {

// Reads the current sub-record into a block of `size` bytes: a shorter
// sub-record leaves the rest of the block zero, a longer one gives its first
// `size` bytes. Nothing is read (false) when its data run past its record.
bool ReadBlock(VRK3File* file, void* block, std::uint32_t size);
// Reads the current sub-record over the block's contents: a shorter
// sub-record leaves the rest of the block as it was, a longer one gives its
// first `size` bytes, reported as the data file reports a cut sub-record
// unless reportLonger is false (a kind's known longer form).
bool ReadBlockOver(VRK3File* file, void* block, std::uint32_t size, bool reportLonger = true);
// The whole sub-record as a text, up to its first zero byte; false (empty)
// when its data run past its record.
bool ReadWholeText(VRK3File* file, std::string& text);
// The same text read straight into memory of its own (new[]), for a record
// that keeps it: null for an empty text, `length` its characters.
bool ReadWholeText(VRK3File* file, std::unique_ptr<char[]>& text, std::size_t& length);

// The text and its zero byte (a lone zero for null or empty).
void WriteText(VRK3File* file, std::uint32_t tag, const char* text);
// The text's characters only (nothing but the header for an empty text).
void WriteTextWithoutZero(VRK3File* file, std::uint32_t tag, const char* text);
// A text in a field of `size` bytes, zero-padded (cut to size - 1 characters).
void WritePaddedText(VRK3File* file, std::uint32_t tag, const char* text, std::uint32_t size);

// A text into a fixed field of `size` bytes: at most size - 1 characters and
// a zero (the rest of the field is zero too).
void CopyField(char* field, std::uint32_t size, const char* text);
template <std::uint32_t Size> void CopyField(char (&field)[Size], const char* text) {
    CopyField(field, Size, text);
}

// A copy from another record marks the record modified, except while the
// store reads files (the loader decides then).
void MarkModifiedUnlessLoading(VRK3Form* record);

} // namespace RecordData
