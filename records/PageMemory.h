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

// A piece of `Count()` Ts that an owner is about to need, allocated ahead
// and its pages put in place by a Populator while the owner goes on with the
// memory it has. The owner takes it up (Take) once it is Ready, or once it
// needs it, waiting then for what is left of the work; until then the piece
// is the populator's alone.
template <class T> class ReadyPiece {
public:
    // Drops any piece held, then allocates this one; with `zero` it is
    // written with zeros, for an owner that needs it empty.
    void Start(std::size_t count, bool zero = false) {
        Drop();
        piece_ = AllocateArray<T>(count);
        count_ = count;
        populator_.Start(piece_.get(), count * sizeof(T), zero);
    }
    bool Held() const { return piece_ != nullptr; }
    std::size_t Count() const { return count_; }
    // Whether Take would not wait.
    bool Ready() const { return populator_.Done(); }
    // The piece, once the populator is done with it; none is held after.
    Ptr<T> Take() {
        populator_.Wait();
        count_ = 0;
        offered_ = false;
        return std::move(piece_);
    }
    void Drop() { Take(); }
    // Hands the piece to the next allocation of at most Count() Ts that an
    // OfferedAllocator of this piece makes (waiting for the populator now).
    void Offer() {
        populator_.Wait();
        offered_ = Held();
    }
    bool Offered() const { return offered_; }

private:
    Ptr<T> piece_;
    std::size_t count_ = 0;
    bool offered_ = false;
    // Last, so that its thread, which writes into the piece, is done before the piece goes.
    Populator populator_;
};

// An allocator for containers that grow large, such as the store's lists of
// a load: what takes LargePage bytes or more comes on large pages, so that
// filling it takes one fault for each large page rather than one for each
// small one. Where its owner offers a piece made ready ahead
// (ReadyPiece::Offer), the allocation that fits comes from there.
template <class T> struct OfferedAllocator {
    using value_type = T;
    OfferedAllocator() = default;
    explicit OfferedAllocator(ReadyPiece<T>* piece) noexcept : offer(piece) {}
    // A container that allocates other things than its Ts takes them from the heap.
    template <class U> OfferedAllocator(const OfferedAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) {
        if (offer && offer->Offered() && count <= offer->Count()) return offer->Take().release();
        return static_cast<T*>(Allocate(count * sizeof(T)));
    }
    void deallocate(T* p, std::size_t) noexcept { Free()(p); }
    // Any one frees what another allocated.
    template <class U> bool operator==(const OfferedAllocator<U>&) const noexcept { return true; }

    ReadyPiece<T>* offer = nullptr;
};

} // namespace PageMemory
