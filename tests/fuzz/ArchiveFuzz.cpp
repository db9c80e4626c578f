// fuzz: kostrel_records seeds=tests/data/fuzz/archive
// Opens the input as an archive and reads every entry it offers, by index and
// by name, through the shared stream.
#include "records/Archive.h"
#include "records/ArchiveFileStream.h"
#include "records/ArchiveHash.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class MemoryStream : public DataStream {
public:
    MemoryStream(const uint8_t* data, size_t size) : bytes_(data, data + size) {}
    bool IsOpen() const override { return true; }
    size_t Read(void* buffer, size_t count) override {
        if (position_ >= bytes_.size())
            return 0;
        const size_t n = std::min(count, bytes_.size() - static_cast<size_t>(position_));
        std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return n;
    }
    bool Seek(int64_t offset, int origin) override {
        const int64_t base = origin == SEEK_CUR ? static_cast<int64_t>(position_)
                             : origin == SEEK_END ? static_cast<int64_t>(bytes_.size())
                                                  : 0;
        if (offset < -base || offset > (int64_t{1} << 40))
            return false;
        position_ = static_cast<uint64_t>(base + offset);
        return true;
    }
    int64_t Tell() const override { return static_cast<int64_t>(position_); }
    int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }

private:
    std::vector<uint8_t> bytes_;
    uint64_t position_ = 0;
};

// Warnings go to a log in the working directory: keep it out of the build tree.
// A crash leaves the folder (and libFuzzer's crash file in it) behind.
std::filesystem::path& ScratchDirectory() {
    static std::filesystem::path dir;
    return dir;
}

void EnterScratchDirectory() {
    if (!ScratchDirectory().empty())
        return;
    std::error_code error;
    ScratchDirectory() = std::filesystem::temp_directory_path(error) / ("archive-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(ScratchDirectory(), error);
    std::filesystem::current_path(ScratchDirectory(), error);
    std::fprintf(stderr, "archive fuzz: working in %s\n", ScratchDirectory().c_str());
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::current_path(ScratchDirectory().parent_path(), ignored);
        std::filesystem::remove_all(ScratchDirectory(), ignored);
    });
    WarningsQuiet = true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnterScratchDirectory();
    Archive archive("fuzz.zva", std::make_unique<MemoryStream>(data, size));
    const int32_t count = std::min<int32_t>(archive.GetCount(), 4096);
    unsigned char buffer[97];
    for (int32_t i = 0; i < count; ++i) {
        if (const char* name = archive.GetEntryName(i)) {
            int32_t index = -1;
            if (archive.FindEntry(ComputeArchiveHash(name), nullptr, &index) && archive.IsDropped(index))
                std::abort(); // a dropped entry must never be found
        }
        std::unique_ptr<ArchiveFileStream> entry = archive.OpenEntry(i);
        if (!entry)
            continue;
        size_t total = 0;
        for (size_t n; (n = entry->Read(buffer, sizeof buffer)) > 0;)
            total += n;
        if (total != archive.GetEntrySize(i))
            std::abort(); // an entry reads exactly its own bytes
        entry->Seek(-1, SEEK_END);
        entry->Read(buffer, sizeof buffer);
    }
    return 0;
}
