/*
 * Presents a byte range of a shared file as a stream with its own position, counted from the
 * entry's start and turned into a file position only when reading.
 */
#include "records/ArchiveFileStream.h"

#include <algorithm>

ArchiveFileStream::ArchiveFileStream(std::shared_ptr<DataStream> archive, std::uint64_t offset, std::uint32_t size)
    : archive_(std::move(archive)), offset_(offset), size_(size) {}

ArchiveFileStream::~ArchiveFileStream() = default;

size_t ArchiveFileStream::Read(void* buffer, size_t count) {
    if (!IsOpen() || position_ >= static_cast<int64_t>(size_))
        return 0;
    // position_ is below size_ here, so the subtraction cannot wrap: at 90 of 100, a request for
    // 20 becomes 10.
    count = static_cast<size_t>(std::min<std::uint64_t>(count, size_ - static_cast<std::uint64_t>(position_)));
    const int64_t target = static_cast<int64_t>(offset_) + position_;
    // Another entry's stream may have moved the shared file since the last read.
    if (archive_->Tell() != target && !archive_->Seek(target, SEEK_SET))
        return 0;
    const size_t done = archive_->Read(buffer, count);
    position_ += static_cast<int64_t>(done);
    return done;
}

bool ArchiveFileStream::Seek(int64_t offset, int origin) {
    if (!IsOpen())
        return false;
    int64_t base;
    switch (origin) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = position_;
        break;
    case SEEK_END:
        base = static_cast<int64_t>(size_);
        break;
    default:
        return false;
    }
    int64_t target;
    // A refused target leaves the position unchanged; one past the end is accepted, and Read then
    // gives 0.
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        return false;
    position_ = target;
    return true;
}
