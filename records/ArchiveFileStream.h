#pragma once
// Reads one archive entry. All entry streams of an archive share its open file
// (and its buffer); the shared file is sought only when its position differs
// from where this entry wants to read. Reads stop at the entry's end.
#include "records/DataStream.h"

#include <cstdint>
#include <memory>

class ArchiveFileStream : public DataStream {
public:
    ArchiveFileStream(std::shared_ptr<DataStream> archive, std::uint64_t offset, std::uint32_t size);
    ~ArchiveFileStream() override;

    bool IsOpen() const override { return archive_ != nullptr && archive_->IsOpen(); }
    size_t Read(void* buffer, size_t count) override;
    // Entries are read-only: Write transfers nothing (the default).
    bool Seek(int64_t offset, int origin) override;
    int64_t Tell() const override { return IsOpen() ? position_ : -1; }
    int64_t Size() const override { return IsOpen() ? static_cast<int64_t>(size_) : -1; }

private:
    std::shared_ptr<DataStream> archive_;
    std::uint64_t offset_;
    std::uint32_t size_;
    int64_t position_ = 0;
};
