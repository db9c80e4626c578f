#include "records/PageMemory.h"

#include "platform/ThreadStart.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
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

void Populator::Start(void* p, std::size_t bytes, bool zero) {
    Wait();
    if (!p || !bytes) return;
    const auto fill = [p, bytes, zero] {
        if (zero) {
            std::memset(p, 0, bytes);
            return;
        }
        // One write in each page the piece reaches into: its first byte,
        // then the first of every page after.
        auto* const first = static_cast<volatile char*>(p);
        constexpr std::uintptr_t Page = 4096;
        const auto start = reinterpret_cast<std::uintptr_t>(p);
        first[0] = 0;
        for (std::uintptr_t at = (start + Page) & ~(Page - 1); at < start + bytes; at += Page)
            first[at - start] = 0;
    };
    done_.store(false, std::memory_order_relaxed);
    if (platform::TryStartThread(thread_, [this, fill] {
            fill();
            done_.store(true, std::memory_order_release);
        }))
        return;
    // Without a thread the pages come on first use; zeros, which the owner
    // needs, are written here.
    if (zero) fill();
    done_.store(true, std::memory_order_release);
}

void Populator::Wait() {
    if (thread_.joinable()) thread_.join();
}

} // namespace PageMemory
