#pragma once
// Reading the sub-records of the world's records: a cursor that walks a
// record's sub-records, fixed binary blocks read whole (never by the text rule,
// which would drop a block's last byte) and texts that always end in a zero.
// Writing goes through the shared RecordData helpers.
#include <cstdint>
#include <string>

class VRK3File;

namespace WorldSubrecords {

// The sub-records of the file's current record from the one it stands on.
// A reader that consumes several sub-records moves the cursor itself.
class Cursor {
public:
    explicit Cursor(VRK3File* file);
    bool Valid() const { return valid_; }
    uint32_t Tag() const { return tag_; }
    uint32_t Size() const;
    void Next();
    // To the sub-record at `offset` in the record's data, as Next would reach
    // it from the one before it.
    void MoveTo(uint32_t offset);
    VRK3File* File() const { return file_; }

private:
    void Arrive(bool moved);
    VRK3File* file_;
    bool valid_ = false;
    uint32_t tag_ = 0;
};

// Reads the current sub-record into a block of `size` bytes, zero-filled
// first (RecordData::ReadBlock): a longer sub-record gives its first `size`
// bytes; a shorter one is reported when `warnShort` (the rest stays zero).
// Gives the sub-record's size.
uint32_t ReadBlock(VRK3File* file, void* block, uint32_t size, bool warnShort = false);
template <class Block> uint32_t Read(VRK3File* file, Block& block, bool warnShort = false) {
    return ReadBlock(file, &block, sizeof block, warnShort);
}
// A text of at most maxBytes bytes (a longer one is cut with the data file's
// warning); maxBytes 0 reads the whole sub-record. Always terminated.
std::string ReadText(VRK3File* file, uint32_t maxBytes);

} // namespace WorldSubrecords
