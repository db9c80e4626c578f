/*
 * Serves reads and writes at one logical position through a single block of memory, and passes
 * explicit offsets to the system, so the descriptor's own file position plays no part. Seek merely
 * moves position_; the next Read or Write decides whether the block still fits and flushes or
 * refills it. Pending bytes leave through FlushBuffer, and Settle also waits for the writer's
 * thread, so whatever reads from the file, syncs, truncates or writes past the block goes through
 * Settle first. Read, Write, Seek and Truncate open the file on first use.
 */
#include "records/LooseFileStream.h"

#include "records/BlockWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// pread restarted after signals and partial transfers.
size_t ReadAt(int fd, void* buffer, size_t count, int64_t at, int& error) {
    size_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::pread(fd, static_cast<char*>(buffer) + done, count - done, at + static_cast<int64_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        // At least one byte is asked for here, so 0 means the end of the file; a short count
        // without an error is the file ending.
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}


} // namespace

// Any mode but WriteMode reads, and a buffer size of 0 becomes the default, since Read and Write
// need room for at least one byte to get on.
LooseFileStream::LooseFileStream(std::string path, int mode, size_t bufferSize)
    : path_(std::move(path)), mode_(mode == WriteMode ? WriteMode : ReadMode),
      bufferSize_(bufferSize ? bufferSize : DefaultBufferSize) {}

LooseFileStream::~LooseFileStream() {
    if (fd_ >= 0) {
        // The writer works on the same descriptor, so it has to finish and go before the close.
        // The outcome is dropped here: a caller that must know whether its last bytes were written
        // calls Flush or Sync first.
        Settle();
        writer_.reset();
        ::close(fd_);
    }
}

bool LooseFileStream::Open() {
    if (fd_ >= 0) return true;
    const int flags = mode_ == WriteMode ? (O_RDWR | O_CREAT) : O_RDONLY;
    do {
        fd_ = ::open(path_.c_str(), flags | O_CLOEXEC, 0644);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    struct stat info {};
    // Opening a directory read-only succeeds, so it is turned away here. info starts zeroed, which
    // keeps a failed fstat from looking like a directory, and errno is read before the close can
    // change it.
    if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode)) {
        error_ = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    error_ = 0;
    fileSize_ = info.st_size;
    position_ = 0;
    bufferStart_ = 0;
    bufferFill_ = 0;
    dirty_ = false;
    buffer_.assign(bufferSize_, 0);
    return true;
}

bool LooseFileStream::FlushBuffer() {
    if (!dirty_) return true;
    dirty_ = false;
    const size_t fill = std::exchange(bufferFill_, 0);
    if (writeBehind_) {
        // The buffer goes to the writer's thread and an empty one comes back.
        if (!writer_) writer_ = std::make_unique<BlockWriter>(fd_, true);
        const bool handed = writer_->Hand(buffer_, fill, bufferStart_);
        // Read and Write copy into the block by offset up to bufferSize_, so it has to have that
        // size again.
        buffer_.resize(bufferSize_);
        if (handed) return true;
        error_ = writer_->Wait();
        return false;
    }
    return WriteAt(fd_, buffer_.data(), fill, bufferStart_, error_) == fill;
}

bool LooseFileStream::Settle() {
    const bool flushed = FlushBuffer();
    // Without a writer FlushBuffer wrote the bytes itself; with one, a block's failure may show
    // only in Wait.
    if (!writer_) return flushed;
    if (const int error = writer_->Wait()) {
        error_ = error;
        return false;
    }
    return flushed;
}

bool LooseFileStream::FillBuffer(int64_t at) {
    // Reads see every byte written before them.
    if (!Settle()) return false;
    bufferStart_ = at;
    bufferFill_ = ReadAt(fd_, buffer_.data(), bufferSize_, at, error_);
    return bufferFill_ > 0;
}

size_t LooseFileStream::Read(void* buffer, size_t count) {
    if (!Open() || count == 0) return 0;
    auto* out = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < count) {
        // Pending bytes are not served from memory: while dirty_ is set the block goes to the file
        // first and is read back.
        if (!dirty_ && position_ >= bufferStart_ &&
            position_ < bufferStart_ + static_cast<int64_t>(bufferFill_)) {
            const size_t offset = static_cast<size_t>(position_ - bufferStart_);
            // With a block of 10240 bytes from offset 0, a read of 500 at 10000 takes 240 here;
            // the next round refills from 10240 and takes the other 260.
            const size_t n = std::min(count - done, bufferFill_ - offset);
            std::memcpy(out + done, buffer_.data() + offset, n);
            done += n;
            position_ += static_cast<int64_t>(n);
            continue;
        }
        if (!Settle()) break;
        const size_t left = count - done;
        if (left >= bufferSize_) {
            // Large reads go straight to the caller's memory.
            const size_t n = ReadAt(fd_, out + done, left, position_, error_);
            done += n;
            position_ += static_cast<int64_t>(n);
            break;
        }
        if (!FillBuffer(position_)) break;
    }
    return done;
}

size_t LooseFileStream::Write(const void* data, size_t count) {
    // The common case of a writer: a few bytes right after those waiting.
    if (dirty_ && position_ == bufferStart_ + static_cast<int64_t>(bufferFill_) &&
        count <= bufferSize_ - bufferFill_) {
        // dirty_ is set only in the loop below, after the checks of mode and open file, so this
        // path can do without them.
        std::memcpy(buffer_.data() + bufferFill_, data, count);
        bufferFill_ += count;
        position_ += static_cast<int64_t>(count);
        fileSize_ = std::max(fileSize_, position_);
        return count;
    }
    if (mode_ != WriteMode || !Open() || count == 0) return 0;
    const auto* in = static_cast<const unsigned char*>(data);
    size_t done = 0;
    while (done < count) {
        // Writes inside or right after the pending bytes join them: a record header
        // patched after its sub-records usually still lies in the buffer.
        const bool joins = dirty_ && position_ >= bufferStart_ &&
                           position_ <= bufferStart_ + static_cast<int64_t>(bufferFill_) &&
                           position_ < bufferStart_ + static_cast<int64_t>(bufferSize_);
        // A position beyond the pending bytes starts a new block, because the gap would otherwise
        // be written with whatever the block held before.
        if (!joins) {
            if (!FlushBuffer()) break;
            // Read bytes in the buffer may be overwritten now; forget them.
            bufferFill_ = 0;
            bufferStart_ = position_;
            if (count - done >= bufferSize_) {
                // Straight to the file, after what is on its way there.
                if (!Settle()) break;
                const size_t n = WriteAt(fd_, in + done, count - done, position_, error_);
                done += n;
                position_ += static_cast<int64_t>(n);
                fileSize_ = std::max(fileSize_, position_);
                break;
            }
            dirty_ = true;
        }
        const size_t offset = static_cast<size_t>(position_ - bufferStart_);
        // With 10000 of 10240 bytes pending from offset 0, a write of 300 puts 240 here; the next
        // round no longer joins, flushes, and starts a block at 10240 with the last 60.
        const size_t n = std::min(count - done, bufferSize_ - offset);
        std::memcpy(buffer_.data() + offset, in + done, n);
        // A patch must not shorten the block: 4 bytes written at offset 4 of 500 pending ones
        // leave the fill at max(500, 8) = 500.
        bufferFill_ = std::max(bufferFill_, offset + n);
        done += n;
        position_ += static_cast<int64_t>(n);
        fileSize_ = std::max(fileSize_, position_);
    }
    return done;
}

size_t LooseFileStream::WriteTaking(std::vector<unsigned char>& bytes) {
    const size_t count = bytes.size();
    // A vector smaller than the block, or a stream that does not write behind, takes the copying
    // path. The caller's vector comes back empty on every path, failed or not.
    if (!writeBehind_ || count < bufferSize_ || mode_ != WriteMode || !Open()) {
        const size_t written = Write(bytes.data(), count);
        bytes.clear();
        return written;
    }
    // After the buffer's bytes, on the writer's thread, without a copy.
    bool handed = FlushBuffer();
    if (handed) {
        if (!writer_) writer_ = std::make_unique<BlockWriter>(fd_, true);
        handed = writer_->Hand(bytes, count, position_);
        if (!handed) error_ = writer_->Wait();
    }
    bytes.clear();
    if (!handed) return 0;
    // Read bytes in the buffer may lie under the new ones; forget them.
    bufferFill_ = 0;
    // With 1000 bytes pending from offset 0, a vector of 50000 goes out at offset 1000 and the
    // next write starts at 51000.
    position_ += static_cast<int64_t>(count);
    bufferStart_ = position_;
    fileSize_ = std::max(fileSize_, position_);
    return count;
}

bool LooseFileStream::Seek(int64_t offset, int origin) {
    if (!Open()) return false;
    int64_t target;
    switch (origin) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = position_ + offset;
        break;
    case SEEK_END:
        // Size already counts bytes still waiting in the block, so no flush is needed to find the
        // end.
        target = Size() + offset;
        break;
    default:
        return false;
    }
    if (target < 0) {
        error_ = EINVAL;
        return false;
    }
    // The block is left alone, so going back to patch a header costs no flush. A target past the
    // end is accepted.
    position_ = target;
    return true;
}

int64_t LooseFileStream::Tell() const {
    return fd_ >= 0 ? position_ : -1;
}

int64_t LooseFileStream::Size() const {
    return fd_ >= 0 ? fileSize_ : -1;
}

bool LooseFileStream::Flush() {
    // A stream that is not open has nothing to hand over and succeeds here, while Sync fails on
    // one.
    return fd_ < 0 || Settle();
}

bool LooseFileStream::Sync() {
    if (fd_ < 0 || !Settle()) return false;
    if (::fsync(fd_) != 0) {
        error_ = errno;
        return false;
    }
    return true;
}

bool LooseFileStream::Truncate(int64_t size) {
    // Bytes still pending or with the writer would lengthen the file again after the cut, so they
    // go out first.
    if (mode_ != WriteMode || !Open() || size < 0 || !Settle()) return false;
    // Read bytes in the block may lie past the new end. position_ stays where it was, so a caller
    // that wants to begin at the front also has to Seek.
    bufferFill_ = 0;
    if (::ftruncate(fd_, size) != 0) {
        error_ = errno;
        return false;
    }
    fileSize_ = size;
    return true;
}
