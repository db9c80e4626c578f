/*
 * Carries the shared steps of loading and saving an object's sub-records. Begin must accept the
 * record before the walk in ForEach hands out its sub-records, and the block functions move
 * fixed-size data.
 */
#include "objects/ObjectSubrecords.h"

#include "objects/RecordData.h"
#include "records/VRK3File.h"
#include "records/VRK3Form.h"
#include "records/Warnings.h"

#include <algorithm>

namespace ObjectSubrecords {

bool Begin(VRK3Form* record, VRK3File* file, std::initializer_list<uint32_t> tags, bool holdsIDs) {
    if (!record || !file) return false;
    const uint32_t tag = file->GetFormTag();
    if (std::find(tags.begin(), tags.end(), tag) == tags.end()) return false;
    record->SetFlags(file->GetFormFlags());
    // Must follow SetFlags, which would otherwise put back the file's own bit 0x8.
    if (holdsIDs) record->SetFlag8(false);
    return true;
}

void ReadBlock(VRK3File* file, void* block, uint32_t size) {
    if (!file || !block || size == 0) return;
    const uint32_t chunkSize = file->GetChunkSize();
    // For a 12-byte block, a 16-byte sub-record warns and an 8-byte one does not; a failed read
    // ends here without this warning.
    if (!RecordData::ReadBlock(file, block, size) || chunkSize <= size) return;
    ReportWarning("Chunk size %u too big in chunk %s_ID in form %s_ID.\r\nMax size is %u, data truncated.\r\n",
                  chunkSize, TagText(file->GetChunkTag()).data(), TagText(file->GetFormTag()).data(), size);
}

void WriteBlock(VRK3File* file, uint32_t tag, const void* block, uint32_t size) {
    if (file) file->WriteChunk(tag, block, size);
}

uint32_t ChunkSize(VRK3File* file) {
    return file ? file->GetChunkSize() : 0;
}

const char* FileName(VRK3File* file) {
    return file ? file->GetName() : EmptyRecordText;
}

// This and ChunkTag expect a file that is not null; ForEach tests it once before its loop.
bool NextChunk(VRK3File* file) {
    return file->NextChunk();
}

uint32_t ChunkTag(VRK3File* file) {
    return file->GetChunkTag();
}

} // namespace ObjectSubrecords
