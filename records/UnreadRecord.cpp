/*
 * Keeps a record as raw bytes: Load copies the sub-records of the file's current form one behind
 * the other, and Save walks the same layout to write them out again. Each stands as a tag, a size
 * at offset 4 and its data after the header. bytes_ points at the file's record memory or at own_,
 * and id_ into those bytes, into idCopy_ or at an empty literal, so both hold until the next Load.
 * Make notes where it put a record, and UnreadRecordDelete relies on that note.
 */
#include "records/UnreadRecord.h"

#include "records/RecordArena.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cstring>
#include <new>

using DataFileLayout::RecordHeaderSize;
using DataFileLayout::SubrecordHeaderSize;

namespace {
constexpr std::uint32_t TagNAME = MakeTag("NAME");
}

UnreadRecord::~UnreadRecord() = default;

UnreadRecord* UnreadRecord::Make(RecordArena::Slab* memory) {
    if (!memory) return new UnreadRecord();
    auto* record = new (memory->Allocate(sizeof(UnreadRecord))) UnreadRecord();
    // Marks memory that must not be passed to delete, since it is part of a slab.
    record->inRecordMemory_ = true;
    return record;
}

void UnreadRecordDelete::operator()(UnreadRecord* record) const {
    if (!record) return;
    // The destructor still has to run here, because own_ and idCopy_ may hold heap memory of their
    // own.
    if (record->IsInRecordMemory())
        record->~UnreadRecord(); // its memory goes with the store's record memory
    else
        delete record;
}

bool UnreadRecord::Load(VRK3File* file) {
    // Everything from an earlier Load is reset before the file is looked at, so a null file leaves
    // an empty record and no stale pointers.
    subrecordCount_ = 0;
    bytes_ = nullptr;
    size_ = 0;
    own_.clear();
    id_ = "";
    idCopy_.clear();
    if (!file) return false;
    file->RestartForm();
    SetTag(file->GetFormTag());
    readFlags_ = file->GetFormFlags();
    SetFlags(readFlags_);
    const std::uint32_t formSize = file->GetFormSize();
    // One buffer for the whole record, no larger than what the file holds of it.
    const std::uint64_t inFile =
        file->GetFileSize() > std::uint64_t(file->GetFormOffset()) + RecordHeaderSize
            ? file->GetFileSize() - std::uint64_t(file->GetFormOffset()) - RecordHeaderSize
            : 0;
    // A form that claims 500 bytes with 120 left in the file gets a buffer of 120, so a wrong size
    // cannot ask for a huge allocation. inFile subtracts after a comparison, so it gives 0 instead
    // of wrapping.
    const std::size_t capacity = static_cast<std::size_t>(std::min<std::uint64_t>(formSize, inFile));
    std::uint8_t* buffer;
    if (RecordArena::Slab* memory = file->GetRecordMemory()) {
        buffer = memory->Allocate(capacity);
    } else {
        own_.resize(capacity);
        buffer = own_.data();
    }
    std::uint64_t taken = 0;
    bool complete = true;
    // A form too short for even one header skips the loop; its bytes, if it has some, are reported
    // as left over below.
    if (formSize >= SubrecordHeaderSize) {
        do {
            const std::uint32_t tag = file->GetChunkTag();
            // The test below adds in 64 bits, so a size near the 32-bit limit cannot wrap to a
            // small sum. formSize - taken cannot wrap either, as taken grows by amounts that
            // passed the test.
            const std::uint32_t size = file->GetChunkSize();
            // The size is checked against the record and the file before
            // anything is copied, so the whole sub-record fits the buffer.
            if (std::uint64_t(size) + SubrecordHeaderSize > formSize - taken || !file->CheckChunkFits() ||
                taken + SubrecordHeaderSize + size > capacity) {
                complete = false;
                break;
            }
            std::uint8_t* at = buffer + taken;
            std::memcpy(at, &tag, 4);
            std::memcpy(at + 4, &size, 4);
            // When this fails the header is already in the buffer, but taken has not moved, so the
            // partial sub-record is not part of the kept bytes.
            if (!file->GetChunkData(at + SubrecordHeaderSize, 0)) {
                complete = false;
                break;
            }
            ++subrecordCount_;
            taken += std::uint64_t(size) + SubrecordHeaderSize;
        } while (file->NextChunk());
    }
    bytes_ = buffer;
    size_ = static_cast<std::uint32_t>(taken);
    // Catches a loop that stopped early as well as a tail too short for a sub-record: of 30 bytes
    // with 24 in whole sub-records, 6 are reported.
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
        std::memcpy(&firstTag, bytes_, 4);
        std::memcpy(&firstSize, bytes_ + 4, 4);
    }
    if (firstTag == TagNAME && firstSize != 0) {
        const char* text = reinterpret_cast<const char*>(bytes_ + SubrecordHeaderSize);
        const std::size_t length = strnlen(text, firstSize);
        // A zero inside the data lets id_ point straight at it. Data of 3 bytes "abc" without a
        // zero gives length 3, not below 3, and needs the copy to get its end.
        if (length < firstSize) {
            id_ = text;
        } else {
            idCopy_.assign(text, length);
            id_ = idCopy_.c_str();
        }
    }
    return complete;
}

bool UnreadRecord::Save(VRK3File* file) {
    if (!file) return false;
    file->BeginForm(GetTag(), readFlags_);
    // The sizes need no further check: Load wrote these headers itself and counted whole
    // sub-records alone in size_. An empty record writes a form without sub-records.
    for (std::size_t at = 0; at + SubrecordHeaderSize <= size_;) {
        std::uint32_t tag, size;
        std::memcpy(&tag, bytes_ + at, 4);
        std::memcpy(&size, bytes_ + at + 4, 4);
        file->WriteChunk(tag, bytes_ + at + SubrecordHeaderSize, size);
        at += SubrecordHeaderSize + size;
    }
    return file->CloseForm() == VRK3File::StatusOk;
}

const char* UnreadRecord::GetID() {
    return id_;
}

std::uint32_t UnreadRecord::GetDataSize() const {
    return size_;
}
