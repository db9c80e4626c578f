#include "records/PageMemory.h"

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

} // namespace PageMemory
