#pragma once
// Memory for the records of a load whose bytes live as long as the load's
// store: taken in large blocks and handed out by bumping a pointer, and given
// back all at once when the store is cleared. Each thread that reads records
// hands out from a Slab of its own, so no lock is taken but for a new block.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class RecordArena {
public:
    // A slab's first block; each further one is twice as large, up to BlockSize.
    static constexpr std::size_t FirstBlockSize = 64u << 10;
    static constexpr std::size_t BlockSize = 1u << 20;

    RecordArena() = default;
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;

    // Gives every block back; nothing handed out may be used afterwards.
    void Release();
    std::size_t BytesHeld() const;

    // One thread's share: hands out bytes from blocks of the arena.
    class Slab {
    public:
        explicit Slab(RecordArena* arena) : arena_(arena) {}
        Slab(const Slab&) = delete;
        Slab& operator=(const Slab&) = delete;
        // `size` bytes, aligned to 8, valid until the arena is released.
        std::uint8_t* Allocate(std::size_t size);

    private:
        RecordArena* arena_;
        std::uint8_t* next_ = nullptr;
        std::size_t left_ = 0;
        std::size_t nextBlock_ = FirstBlockSize;
    };

private:
    std::uint8_t* TakeBlock(std::size_t size);

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    std::size_t held_ = 0;
};
