#include "records/UnreadRecord.h"

#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cstring>

using DataFileLayout::RecordHeaderSize;
using DataFileLayout::SubrecordHeaderSize;

namespace {
constexpr std::uint32_t TagNAME = MakeTag("NAME");
}

UnreadRecord::~UnreadRecord() = default;

bool UnreadRecord::Load(VRK3File* file) {
    subrecordCount_ = 0;
    bytes_.clear();
    id_.clear();
    if (!file) return false;
    file->RestartForm();
    SetTag(file->GetFormTag());
    readFlags_ = file->GetFormFlags();
    SetFlags(readFlags_);
    const std::uint32_t formSize = file->GetFormSize();
    // One buffer for the whole record, no larger than what the file holds of it.
    const std::uint64_t inFile = file->GetFileSize() > std::uint64_t(file->GetFormOffset()) + RecordHeaderSize
                                     ? file->GetFileSize() - std::uint64_t(file->GetFormOffset()) - RecordHeaderSize
                                     : 0;
    bytes_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(formSize, inFile)));
    std::uint64_t taken = 0;
    bool complete = true;
    if (formSize >= SubrecordHeaderSize) {
        do {
            const std::uint32_t tag = file->GetChunkTag();
            const std::uint32_t size = file->GetChunkSize();
            // The size is checked against the record and the file before a
            // buffer is sized by it.
            if (std::uint64_t(size) + SubrecordHeaderSize > formSize - taken || !file->CheckChunkFits()) {
                complete = false;
                break;
            }
            const std::size_t start = bytes_.size();
            bytes_.resize(start + SubrecordHeaderSize + size);
            std::memcpy(bytes_.data() + start, &tag, 4);
            std::memcpy(bytes_.data() + start + 4, &size, 4);
            if (!file->GetChunkData(bytes_.data() + start + SubrecordHeaderSize, 0)) {
                bytes_.resize(start);
                complete = false;
                break;
            }
            ++subrecordCount_;
            taken += std::uint64_t(size) + SubrecordHeaderSize;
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
    std::uint32_t firstTag = 0, firstSize = 0;
    if (subrecordCount_) {
        std::memcpy(&firstTag, bytes_.data(), 4);
        std::memcpy(&firstSize, bytes_.data() + 4, 4);
    }
    if (firstTag == TagNAME && firstSize != 0) {
        const char* text = reinterpret_cast<const char*>(bytes_.data() + SubrecordHeaderSize);
        id_.assign(text, strnlen(text, firstSize));
    }
    return complete;
}

bool UnreadRecord::Save(VRK3File* file) {
    if (!file) return false;
    file->BeginForm(GetTag(), readFlags_);
    for (std::size_t at = 0; at + SubrecordHeaderSize <= bytes_.size();) {
        std::uint32_t tag, size;
        std::memcpy(&tag, bytes_.data() + at, 4);
        std::memcpy(&size, bytes_.data() + at + 4, 4);
        file->WriteChunk(tag, bytes_.data() + at + SubrecordHeaderSize, size);
        at += SubrecordHeaderSize + size;
    }
    return file->CloseForm() == VRK3File::StatusOk;
}

const char* UnreadRecord::GetID() {
    return id_.c_str();
}

std::uint32_t UnreadRecord::GetDataSize() const {
    return static_cast<std::uint32_t>(bytes_.size());
}
