/*
 * Reads a sub-record whole; an empty one succeeds with no bytes, and failure may leave bytes
 * resized.
 */
#include "world/RecordChunks.h"

#include "records/VRK3File.h"

bool ReadChunkBytes(VRK3File* file, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    if (!file || !file->CheckChunkFits()) return false;
    bytes.resize(file->GetChunkSize());
    if (bytes.empty()) return true;
    return file->GetChunkData(bytes.data(), 0);
}
