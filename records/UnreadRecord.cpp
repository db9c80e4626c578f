#include "records/UnreadRecord.h"

#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cstring>

using DataFileLayout::SubrecordHeaderSize;

namespace {
constexpr std::uint32_t TagNAME = MakeTag("NAME");
}

UnreadRecord::~UnreadRecord() = default;

bool UnreadRecord::Load(VRK3File* file) {
    chunks_.clear();
    bytes_.clear();
    id_.clear();
    if (!file) return false;
    file->RestartForm();
    SetTag(file->GetFormTag());
    readFlags_ = file->GetFormFlags();
    SetFlags(readFlags_);
    const std::uint32_t formSize = file->GetFormSize();
    std::uint64_t taken = 0;
    bool complete = true;
    if (formSize >= SubrecordHeaderSize) {
        do {
            Chunk chunk;
            chunk.tag = file->GetChunkTag();
            chunk.size = file->GetChunkSize();
            chunk.offset = static_cast<std::uint32_t>(bytes_.size());
            // The size is checked against the record and the file before a
            // buffer is sized by it.
            if (std::uint64_t(chunk.size) + SubrecordHeaderSize > formSize - taken || !file->CheckChunkFits()) {
                complete = false;
                break;
            }
            bytes_.resize(bytes_.size() + chunk.size);
            if (!file->GetChunkData(bytes_.data() + chunk.offset, 0)) {
                bytes_.resize(chunk.offset);
                complete = false;
                break;
            }
            chunks_.push_back(chunk);
            taken += std::uint64_t(chunk.size) + SubrecordHeaderSize;
        } while (file->NextChunk());
    }
    if (taken != formSize) {
        const auto tag = TagText(GetTag());
        ReportWarning("Form %s_ID at offset %u in file '%s' holds %u bytes that are not whole sub-records; "
                      "they are left out.",
                      tag.data(), file->GetFormOffset(), file->GetName(),
                      static_cast<unsigned>(formSize - std::min<std::uint64_t>(taken, formSize)));
        complete = false;
    }
    if (!chunks_.empty() && chunks_.front().tag == TagNAME && chunks_.front().size != 0) {
        const char* text = reinterpret_cast<const char*>(bytes_.data() + chunks_.front().offset);
        id_.assign(text, strnlen(text, chunks_.front().size));
    }
    return complete;
}

bool UnreadRecord::Save(VRK3File* file) {
    if (!file) return false;
    file->BeginForm(GetTag(), readFlags_);
    for (const Chunk& chunk : chunks_)
        file->WriteChunk(chunk.tag, bytes_.data() + chunk.offset, chunk.size);
    return file->CloseForm() == VRK3File::StatusOk;
}

const char* UnreadRecord::GetID() {
    return id_.c_str();
}

std::uint32_t UnreadRecord::GetDataSize() const {
    return static_cast<std::uint32_t>(bytes_.size() + chunks_.size() * SubrecordHeaderSize);
}
