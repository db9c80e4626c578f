#include "records/ListNodePool.h"

#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KOSTREL_NODES_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOSTREL_NODES_FROM_HEAP 1
#endif
#endif

namespace ListNodePool {

#ifdef KOSTREL_NODES_FROM_HEAP

void* Allocate() {
    return ::operator new(kNodeSize);
}

void Free(void* node) {
    ::operator delete(node);
}

#else

namespace {

struct FreeNode {
    FreeNode* next;
};
static_assert(sizeof(FreeNode) <= kNodeSize);

constexpr std::size_t kNodesPerBlock = 4096; // 96 KB blocks on 64-bit

// The blocks, and the free nodes of threads that ended.
struct Shared {
    std::mutex lock;
    std::vector<void*> blocks;
    FreeNode* freed = nullptr;
};
Shared& TheShared() {
    static Shared* shared = new Shared(); // outlives every thread's pool
    return *shared;
}

// A thread's own nodes: plain data, so that it needs no guard on each use and
// is still there for a list freed while the thread ends.
struct ThreadPool {
    FreeNode* free;
    char* next; // the unused rest of the newest block
    char* end;
};
thread_local ThreadPool pool{};

// Hands the ending thread's free nodes to the others.
struct ReturnAtThreadEnd {
    bool armed = false;
    ~ReturnAtThreadEnd() {
        // The unused rest of its block goes with its free nodes.
        FreeNode* first = pool.free;
        for (char* rest = pool.next; rest != pool.end; rest += kNodeSize) {
            auto* node = reinterpret_cast<FreeNode*>(rest);
            node->next = first;
            first = node;
        }
        pool = {};
        if (!first) return;
        FreeNode* last = first;
        while (last->next)
            last = last->next;
        Shared& shared = TheShared();
        std::lock_guard lock(shared.lock);
        last->next = shared.freed;
        shared.freed = first;
    }
};
thread_local ReturnAtThreadEnd returnAtThreadEnd;

void* Refill() {
    returnAtThreadEnd.armed = true;
    Shared& shared = TheShared();
    std::lock_guard lock(shared.lock);
    if (FreeNode* node = shared.freed) {
        shared.freed = nullptr;
        pool.free = node->next;
        return node;
    }
    char* block = static_cast<char*>(::operator new(kNodesPerBlock* kNodeSize));
    shared.blocks.push_back(block);
    pool.next = block + kNodeSize;
    pool.end = block + kNodesPerBlock * kNodeSize;
    return block;
}

} // namespace

void* Allocate() {
    ThreadPool& mine = pool;
    if (FreeNode* node = mine.free) {
        mine.free = node->next;
        return node;
    }
    if (mine.next != mine.end) {
        void* node = mine.next;
        mine.next += kNodeSize;
        return node;
    }
    return Refill();
}

void Free(void* node) {
    if (!node) return;
    ThreadPool& mine = pool;
    auto* freed = static_cast<FreeNode*>(node);
    freed->next = mine.free;
    mine.free = freed;
}

#endif

} // namespace ListNodePool
