#pragma once
// Large pieces of memory that are filled soon after they are taken (the ID
// map's buckets and entries, for instance). The first touch of each fresh page
// costs the system a fault, and with small pages that is several times the
// work of filling it; pieces of LargePage bytes and more are asked for on the
// system's large pages where it gives them (a hint only: without them the
// memory is ordinary). Smaller pieces come from the heap as they are.
#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>

namespace PageMemory {

constexpr std::size_t LargePage = std::size_t(2) << 20;

struct Free {
    void operator()(void* p) const;
};
template <class T> using Ptr = std::unique_ptr<T[], Free>;

// `bytes` bytes (not zeroed), aligned to 8 at least; throws std::bad_alloc as
// new does when the system has no memory left.
void* Allocate(std::size_t bytes);

template <class T> Ptr<T> AllocateArray(std::size_t count) {
    return Ptr<T>(static_cast<T*>(Allocate(count * sizeof(T))));
}

// A piece made ready ahead for a container's next large allocation: once
// `ready`, the allocation of at most `bytes` bytes that comes next is this
// piece (OfferedAllocator).
struct OfferedPiece {
    Ptr<std::byte> piece;
    std::size_t bytes = 0;
    bool ready = false;
};

// An allocator for containers that grow large, such as the store's lists of
// a load: what takes LargePage bytes or more comes on large pages, so that
// filling it takes one fault for each large page rather than one for each
// small one. Where its owner offers a piece made ready ahead (OfferedPiece),
// the allocation that fits comes from there.
template <class T> struct OfferedAllocator {
    using value_type = T;
    OfferedAllocator() = default;
    explicit OfferedAllocator(OfferedPiece* piece) noexcept : offer(piece) {}
    template <class U> OfferedAllocator(const OfferedAllocator<U>& other) noexcept : offer(other.offer) {}
    T* allocate(std::size_t count) {
        if (offer && offer->ready && offer->piece && count * sizeof(T) <= offer->bytes) {
            offer->ready = false;
            return reinterpret_cast<T*>(offer->piece.release());
        }
        return static_cast<T*>(Allocate(count * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept { Free()(p); }
    // Any one frees what another allocated.
    template <class U> bool operator==(const OfferedAllocator<U>&) const noexcept { return true; }

    OfferedPiece* offer = nullptr;
};

// Puts in place, on a thread of its own, the pages of a piece that its owner
// is about to fill: the system's zeroing of each fresh page then happens away
// from the thread that fills it. The thread touches each page by writing to
// it (what the piece held before is lost: it holds nothing yet), so the piece
// is the thread's until Wait returns; only then may the owner use it. Pages
// touched so are faulted in as any first use is, without the lock on the
// process's mappings that asking the system to put them in place holds the
// whole time: another thread mapping memory or starting a thread meanwhile
// would wait for all of it. Without a thread of its own the pages simply come
// on first use.
class Populator {
public:
    Populator() = default;
    ~Populator() { Wait(); }
    Populator(const Populator&) = delete;
    Populator& operator=(const Populator&) = delete;
    // Waits for the piece before, then starts on this one. With `zero` the
    // thread writes zeros over the whole piece, for an owner that needs it
    // empty; without a thread that is done here, before Start returns.
    void Start(void* p, std::size_t bytes, bool zero = false);
    void Wait();
    // Whether the thread is done with the piece, so that Wait would not wait.
    bool Done() const { return done_.load(std::memory_order_acquire); }

private:
    std::thread thread_;
    std::atomic<bool> done_{true};
};

} // namespace PageMemory
