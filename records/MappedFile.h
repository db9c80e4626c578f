#pragma once
// A file's bytes mapped read-only, for a load that reads them in place
// rather than copying them into buffers of its own.
//
// Another program may cut the file short while it is mapped (a game or a
// second editor writing it). Reading a mapped page past the file's new end
// would then end the program with SIGBUS; instead such a page reads as zeros
// from then on, and the mapping tells that it was cut (WasCut). Zeros end a
// walk of the file's records as its end does, so a load stops there.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class MappedFile {
public:
    // The first `size` bytes of the file at the host path; null where the
    // file cannot be opened or mapped (the caller reads it as before), or for
    // a size of 0.
    static std::unique_ptr<MappedFile> Open(const std::string& hostPath, std::uint64_t size);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    // Whether a page was read as zeros because the file had been cut short.
    bool WasCut() const { return cut_.load(std::memory_order_acquire); }

    // Gives back the pages wholly inside [begin, end): the memory the process
    // holds stays that of the bytes still to be read. Read again, a page is
    // brought back from the file (or reads as zeros, once cut).
    void Drop(std::uint64_t begin, std::uint64_t end) const;

private:
    MappedFile(std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t* data_;
    std::size_t size_;
    std::atomic<bool> cut_{false};
    int guardSlot_ = -1;
};
