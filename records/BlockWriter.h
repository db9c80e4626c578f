#pragma once
// Writes blocks of an open file on a thread of its own, in the order they are
// handed over, so that the thread filling them goes on with the next block
// while the system copies the last one and starts sending it to the disk.
// The first failure is kept: the blocks after it are dropped, and the caller
// learns of it at its next hand-over or wait.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// pwrite restarted after signals and partial transfers: the bytes written,
// and on a failure the system error in `error` (EIO where nothing more went).
std::size_t WriteAt(int fd, const void* data, std::size_t count, std::int64_t at, int& error);

class BlockWriter {
public:
    using Block = std::vector<unsigned char>;

    // fd stays the caller's and must stay open until the writer is gone.
    // startWriteOut asks the system to start writing each block to disk as
    // soon as it holds it (for files synced when finished).
    BlockWriter(int fd, bool startWriteOut);
    ~BlockWriter(); // writes what was handed over first
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // Hands the first `size` bytes of `block` over to be written at file
    // offset `at`, and gives back a block to fill next: one written before
    // (its size and bytes as they were left) or an empty one. Waits only while
    // the blocks in the queue are as many as it keeps. False once a write failed.
    bool Hand(Block& block, std::size_t size, std::int64_t at);
    // Waits until every block handed over is written; the system error of
    // the first failed write (0 for none).
    int Wait();

private:
    struct Job {
        Block bytes;
        std::size_t size = 0;
        std::int64_t at = 0;
    };
    void Run();
    // Writes one block where it goes; the system error (0 for none).
    int WriteOut(const Block& bytes, std::size_t size, std::int64_t at) const;

    const int fd_;
    const bool startWriteOut_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Job> queue_;   // handed over, not yet written, oldest first
    std::vector<Block> free_; // written, ready to be filled again
    std::size_t blocks_ = 0;  // blocks made besides the caller's own
    bool writing_ = false;    // the thread holds a job outside the queue
    bool stop_ = false;
    bool threaded_ = false; // the blocks are written on thread_
    int error_ = 0;
    std::thread thread_;
};
