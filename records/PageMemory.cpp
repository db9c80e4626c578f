#include "records/PageMemory.h"

#include "platform/ThreadStart.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace PageMemory {

void Free::operator()(void* p) const {
    std::free(p);
}

void* Allocate(std::size_t bytes) {
    void* p = nullptr;
    if (bytes >= LargePage) {
        const std::size_t whole = (bytes + LargePage - 1) / LargePage * LargePage;
        p = std::aligned_alloc(LargePage, whole);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        if (p) ::madvise(p, whole, MADV_HUGEPAGE);
#endif
    } else {
        p = std::malloc(bytes ? bytes : 1);
    }
    if (!p) throw std::bad_alloc();
    return p;
}

void Populator::Start(void* p, std::size_t bytes) {
    Wait();
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (!p || !bytes) return;
    // madvise wants a page-aligned start: the pages wholly inside the piece.
    const std::size_t page = 4096;
    const auto start = (reinterpret_cast<std::uintptr_t>(p) + page - 1) & ~std::uintptr_t(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~std::uintptr_t(page - 1);
    if (end <= start) return;
    // Without a thread of its own the pages are simply met on first use.
    platform::TryStartThread(thread_, [start, end] {
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
    });
#else
    (void)p;
    (void)bytes;
#endif
}

void Populator::Wait() {
    if (thread_.joinable()) thread_.join();
}

} // namespace PageMemory
