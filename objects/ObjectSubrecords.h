#pragma once
// The sub-record walk and the fixed data blocks that every object kind
// shares, so a kind's Load reads as the table of its own sub-records:
//
//   if (!ObjectSubrecords::Begin(this, file, {TagMISC}, true)) return false;
//   ObjectSubrecords::ForEach(file, [&](uint32_t tag) {
//       if (tag == TagMCDT) ObjectSubrecords::ReadBlock(file, data_);
//       else fields_.Read(this, file, tag);
//   });
//
// Data blocks are held in memory exactly as in the file (little-endian).
#include <bit>
#include <cstdint>
#include <initializer_list>

class VRK3File;
class VRK3Form;

static_assert(std::endian::native == std::endian::little, "data blocks are kept in their file layout");

namespace ObjectSubrecords {

// Starts reading the file's current record into record: false when its tag
// is none of tags. The record takes the header's flags; a record that holds
// IDs of other records until it resolves them clears flag 0x8.
bool Begin(VRK3Form* record, VRK3File* file, std::initializer_list<uint32_t> tags, bool holdsIDs);

// Reads the current sub-record into a block of size bytes: a shorter
// sub-record leaves the rest of the block zero, a longer one is cut to the
// block and reported.
void ReadBlock(VRK3File* file, void* block, uint32_t size);
template <class Block> void ReadBlock(VRK3File* file, Block& block) {
    ReadBlock(file, &block, sizeof block);
}

void WriteBlock(VRK3File* file, uint32_t tag, const void* block, uint32_t size);
template <class Block> void WriteBlock(VRK3File* file, uint32_t tag, const Block& block) {
    WriteBlock(file, tag, &block, sizeof block);
}

// The current sub-record's size, and the data file's name for reports.
uint32_t ChunkSize(VRK3File* file);
const char* FileName(VRK3File* file);

bool NextChunk(VRK3File* file);
uint32_t ChunkTag(VRK3File* file);

// Calls read(tag) for every sub-record of the current record, in file order.
template <class Reader> void ForEach(VRK3File* file, Reader&& read) {
    if (!file) return;
    do {
        read(ChunkTag(file));
    } while (NextChunk(file));
}

} // namespace ObjectSubrecords
