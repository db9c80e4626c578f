#include "records/BlockWriter.h"

#include "platform/ThreadStart.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

// Blocks on their way besides the one being filled: enough that a writer
// the system keeps waiting for some milliseconds (a busy machine) does not
// hold up the filling thread, and still little memory.
constexpr std::size_t QueuedBlocks = 6;

} // namespace

std::size_t WriteAt(int fd, const void* data, std::size_t count, std::int64_t at, int& error) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(fd, static_cast<const char*>(data) + done, count - done,
                                   at + static_cast<std::int64_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        if (n == 0) {
            error = EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

BlockWriter::BlockWriter(int fd, bool startWriteOut) : fd_(fd), startWriteOut_(startWriteOut) {
    // Without a thread of its own (the system refused one) each block is
    // written as it is handed over.
    threaded_ = platform::TryStartThread(thread_, [this] { Run(); });
}

BlockWriter::~BlockWriter() {
    Wait();
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

int BlockWriter::WriteOut(const Block& bytes, std::size_t size, std::int64_t at) const {
    int error = 0;
    WriteAt(fd_, bytes.data(), size, at, error);
    if (!error && startWriteOut_) ::sync_file_range(fd_, at, static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
    return error;
}

bool BlockWriter::Hand(Block& block, std::size_t size, std::int64_t at) {
    std::unique_lock<std::mutex> guard(lock_);
    if (error_) return false;
    if (!threaded_) {
        // Written here, the block comes straight back to be filled again.
        error_ = WriteOut(block, size, at);
        return error_ == 0;
    }
    queue_.push_back(Job{std::move(block), size, at});
    block = Block();
    changed_.notify_all();
    if (free_.empty() && blocks_ < QueuedBlocks) {
        ++blocks_;
        return true;
    }
    changed_.wait(guard, [this] { return !free_.empty() || error_; });
    if (free_.empty()) return false; // failed meanwhile
    block = std::move(free_.back());
    free_.pop_back();
    return error_ == 0;
}

int BlockWriter::Wait() {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this] { return (queue_.empty() && !writing_) || error_; });
    return error_;
}

void BlockWriter::Run() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        changed_.wait(guard, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        guard.unlock();
        const int error = WriteOut(job.bytes, job.size, job.at);
        guard.lock();
        writing_ = false;
        if (error && !error_) {
            error_ = error;
            // Nothing after a failed block may reach the file: it would stand after a hole.
            for (Job& dropped : queue_)
                free_.push_back(std::move(dropped.bytes));
            queue_.clear();
        }
        free_.push_back(std::move(job.bytes));
        changed_.notify_all();
    }
}
