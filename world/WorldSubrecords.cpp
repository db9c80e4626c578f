#include "world/WorldSubrecords.h"

#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <cstring>
#include <vector>

namespace WorldSubrecords {

Cursor::Cursor(VRK3File* file) : file_(file) {
    tag_ = file_ ? file_->GetChunkTag() : 0;
    valid_ = tag_ != 0;
}

uint32_t Cursor::Size() const {
    return valid_ ? file_->GetChunkSize() : 0;
}

void Cursor::Next() {
    valid_ = valid_ && file_->NextChunk();
    tag_ = valid_ ? file_->GetChunkTag() : 0;
    valid_ = tag_ != 0;
}

uint32_t ReadBlock(VRK3File* file, void* block, uint32_t size, bool warnShort) {
    if (!file || !block || size == 0) return 0;
    std::memset(block, 0, size);
    const uint32_t chunkSize = file->GetChunkSize();
    const auto chunk = TagText(file->GetChunkTag());
    const auto form = TagText(file->GetFormTag());
    if (chunkSize <= size) {
        if (!file->GetChunkData(block, 0)) std::memset(block, 0, size);
        if (chunkSize < size && warnShort)
            ReportWarning(
                "Chunk %s_ID of %u bytes in form %s_ID in file '%s' is shorter than its %u bytes.\r\nThe "
                "missing bytes are read as 0.\r\n",
                chunk.data(), chunkSize, form.data(), file->GetName(), size);
        return chunkSize;
    }
    // The size is checked against the file before anything is sized by it.
    if (!file->CheckChunkFits()) return chunkSize;
    std::vector<char> bytes(chunkSize);
    if (!file->GetChunkData(bytes.data(), 0)) return chunkSize;
    std::memcpy(block, bytes.data(), size);
    ReportWarning(
        "Chunk size %u too big in chunk %s_ID in form %s_ID.\r\nMax size is %u, data truncated.\r\n",
        chunkSize, chunk.data(), form.data(), size);
    return chunkSize;
}

std::string ReadText(VRK3File* file, uint32_t maxBytes) {
    std::string text;
    if (file) file->GetChunkText(text, maxBytes);
    return text;
}

void WriteText(VRK3File* file, uint32_t tag, const char* text) {
    const char* value = text ? text : "";
    file->WriteChunk(tag, value, static_cast<uint32_t>(std::strlen(value) + 1));
}

void WriteBareText(VRK3File* file, uint32_t tag, const char* text) {
    const char* value = text ? text : "";
    file->WriteChunk(tag, value, static_cast<uint32_t>(std::strlen(value)));
}

} // namespace WorldSubrecords
