#pragma once
// Reading the binary sub-records of the world's records: a whole sub-record
// into a byte buffer (its size checked against the record and the file first,
// so a damaged size allocates nothing), or one fixed-size value.
#include <cstdint>
#include <cstring>
#include <vector>

class VRK3File;

// The current sub-record's data, whole. False (reported by the file) when it
// does not fit its record or the file, or cannot be read.
bool ReadChunkBytes(VRK3File* file, std::vector<std::uint8_t>& bytes);

// The first sizeof(T) bytes of the current sub-record. False when it is shorter
// (the value is left alone) or cannot be read; longer data is ignored.
template <class T> bool ReadChunkValue(VRK3File* file, T& value) {
    std::vector<std::uint8_t> bytes;
    if (!ReadChunkBytes(file, bytes) || bytes.size() < sizeof(T)) return false;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return true;
}
