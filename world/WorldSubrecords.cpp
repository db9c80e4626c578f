/*
 * Walks a record's sub-records and reads them as blocks or texts. The position belongs to the
 * file, not to the Cursor, which keeps only the tag it arrived at; moving the file by other means
 * leaves that tag stale.
 */
#include "world/WorldSubrecords.h"

#include "objects/RecordData.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

namespace WorldSubrecords {

Cursor::Cursor(VRK3File* file) : file_(file) {
    tag_ = file_ ? file_->GetChunkTag() : 0;
    // Tag 0 stands for no sub-record and ends the walk.
    valid_ = tag_ != 0;
}

uint32_t Cursor::Size() const {
    return valid_ ? file_->GetChunkSize() : 0;
}

void Cursor::Next() {
    // Once invalid, the cursor no longer moves the file.
    Arrive(valid_ && file_->NextChunk());
}

void Cursor::MoveTo(uint32_t offset) {
    Arrive(valid_ && file_->MoveToChunk(offset));
}

void Cursor::Arrive(bool moved) {
    tag_ = moved ? file_->GetChunkTag() : 0;
    valid_ = tag_ != 0;
}

uint32_t ReadBlock(VRK3File* file, void* block, uint32_t size, bool warnShort) {
    if (!file || !block || size == 0) return 0;
    const uint32_t chunkSize = file->GetChunkSize();
    RecordData::ReadBlock(file, block, size);
    if (chunkSize < size && warnShort)
        ReportWarning(
            "Chunk %s_ID of %u bytes in form %s_ID in file '%s' is shorter than its %u bytes.\r\nThe "
            "missing bytes are read as 0.\r\n",
            TagText(file->GetChunkTag()).data(), chunkSize, TagText(file->GetFormTag()).data(),
            file->GetName(), size);
    // The sub-record's own size, not the bytes copied: 12 for a 12-byte one read into 8.
    return chunkSize;
}

std::string ReadText(VRK3File* file, uint32_t maxBytes) {
    std::string text;
    if (file) file->GetChunkText(text, maxBytes);
    return text;
}

} // namespace WorldSubrecords
