#include "records/MappedFile.h"

#include <array>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The mappings the SIGBUS handler answers for. Slots, not a list: the
// handler may run on any thread at any moment and only reads atomics.
struct GuardSlot {
    std::atomic<std::uintptr_t> begin{0}; // 0: free
    std::atomic<std::uintptr_t> end{0};
    std::atomic<std::atomic<bool>*> cut{nullptr};
};
constexpr std::size_t GuardSlotCount = 64;
std::array<GuardSlot, GuardSlotCount> guardSlots;
std::uintptr_t pageSize = 4096;
struct sigaction previousBusAction;

void OnBusError(int, siginfo_t* info, void*) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (GuardSlot& slot : guardSlots) {
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        if (!begin || at < begin || at >= slot.end.load(std::memory_order_acquire)) continue;
        // A page past the file's end: zeros in its place, and the read goes
        // on. The system call itself, not a wrapper another library may
        // have put around it, in a signal handler.
        const std::uintptr_t page = at & ~(pageSize - 1);
        if (::syscall(SYS_mmap, page, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
            -1)
            break;
        if (std::atomic<bool>* cut = slot.cut.load(std::memory_order_acquire))
            cut->store(true, std::memory_order_release);
        return;
    }
    // Not a mapped file's page: the fault comes again on return and is
    // handled as it would have been without this handler.
    ::sigaction(SIGBUS, &previousBusAction, nullptr);
}

bool InstallGuard() {
    static const bool installed = [] {
        const long size = ::sysconf(_SC_PAGESIZE);
        if (size > 0) pageSize = static_cast<std::uintptr_t>(size);
        struct sigaction action {};
        action.sa_sigaction = &OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &previousBusAction) == 0;
    }();
    return installed;
}

int Guard(std::uint8_t* data, std::size_t size, std::atomic<bool>* cut) {
    for (std::size_t i = 0; i < GuardSlotCount; ++i) {
        GuardSlot& slot = guardSlots[i];
        std::uintptr_t free = 0;
        // Claimed with a placeholder; a free slot's end is 0.
        if (!slot.begin.compare_exchange_strong(free, 1, std::memory_order_acq_rel)) continue;
        // The end last: until it is set, no address falls inside the slot.
        slot.cut.store(cut, std::memory_order_release);
        slot.begin.store(reinterpret_cast<std::uintptr_t>(data), std::memory_order_release);
        slot.end.store(reinterpret_cast<std::uintptr_t>(data) + size, std::memory_order_release);
        return static_cast<int>(i);
    }
    return -1;
}

} // namespace

std::unique_ptr<MappedFile> MappedFile::Open(const std::string& hostPath, std::uint64_t size) {
    if (size == 0 || size > SIZE_MAX || !InstallGuard()) return nullptr;
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    void* data = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (data == MAP_FAILED) return nullptr;
    std::unique_ptr<MappedFile> file(new MappedFile(static_cast<std::uint8_t*>(data), size));
    // Without a guard a cut file could end the program: read it as before.
    file->guardSlot_ = Guard(file->data_, file->size_, &file->cut_);
    if (file->guardSlot_ < 0) return nullptr;
    return file;
}

MappedFile::~MappedFile() {
    if (guardSlot_ < 0) {
        ::munmap(data_, size_);
        return;
    }
    GuardSlot& slot = guardSlots[static_cast<std::size_t>(guardSlot_)];
    // The end first: from then on no address falls inside the slot.
    slot.end.store(0, std::memory_order_release);
    slot.cut.store(nullptr, std::memory_order_release);
    ::munmap(data_, size_);
    slot.begin.store(0, std::memory_order_release);
}

void MappedFile::Drop(std::uint64_t begin, std::uint64_t end) const {
    if (end > size_) end = size_;
    const auto base = reinterpret_cast<std::uintptr_t>(data_);
    const std::uintptr_t first = (base + begin + pageSize - 1) & ~(pageSize - 1);
    const std::uintptr_t last = end == size_ ? base + end : (base + end) & ~(pageSize - 1);
    if (first < last) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}
