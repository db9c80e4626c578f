/*
 * Copies an archive's tables into memory and answers look-ups by hash from them. Load checks the
 * tables and sorts them if needed; it has to finish before any search, because FindEntry bisects
 * the hashes. Entries, hashes and name offsets are parallel arrays under one index, so a
 * reordering must move them together. A single entry is withdrawn by zeroing its offset, not by
 * erasing it, which keeps the other indices valid. The constructor that opens a path goes on to
 * withdraw entries replaced by newer loose files.
 */
#include "records/Archive.h"

#include "platform/FilePath.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "records/ArchiveFileStream.h"
#include "records/ArchiveLayout.h"
#include "records/LooseFileStream.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <system_error>

using namespace ArchiveLayout;

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
constexpr std::int64_t kNanosecondsPerFileTimeTick = 100;

// Rounds down, where plain division rounds toward zero, so that times before the epoch fall into
// the right unit: -1 over 1000000000 has quotient 0 and a remainder, and gives -1. Testing the
// sign of value alone is enough for a positive divisor.
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    if (value % divisor != 0 && value < 0)
        --quotient;
    return quotient;
}

// Folds A-Z by hand, independent of the locale and in line with the folding in ComputeArchiveHash.
// Both strings must be non-null; where one is a prefix of the other, its terminator is the byte
// that differs.
bool EqualsIgnoringAsciiCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a);
        unsigned char y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return false;
        if (x == 0)
            return true;
    }
}

} // namespace

Archive::Archive(const char* path) : path_(path ? path : "") {
    auto stream = std::make_unique<LooseFileStream>(platform::HostPath(path_), LooseFileStream::ReadMode,
                                                    LooseFileStream::DefaultBufferSize);
    if (!stream->Open())
        return; // a missing or unreadable archive is skipped quietly
    // Kept only once open: with a null stream_ the count stays 0 and no index is valid.
    stream_ = std::move(stream);
    Load();
    DropStaleEntries();
}

// A null or closed stream leaves the archive empty. The path serves only for messages and GetPath
// here.
Archive::Archive(const char* path, std::unique_ptr<DataStream> stream) : path_(path ? path : "") {
    if (stream && stream->IsOpen())
        stream_ = std::move(stream);
    Load();
}

Archive::~Archive() = default;

// A count of zero succeeds without a read, which lets a nameless archive pass its empty name
// tables; a short read is a failure.
bool Archive::ReadExactly(void* buffer, std::uint64_t count) {
    return count == 0 || stream_->Read(buffer, static_cast<std::size_t>(count)) == count;
}

// Reads front to back without seeking, so the stream must stand at its start and the tables must
// be read in file order.
void Archive::Load() {
    if (!stream_)
        return;
    // Returns the object to its empty state and lets go of the file. A null reason means no
    // message.
    auto unusable = [this](const char* why) {
        if (why)
            ReportWarning("The archive \"%s\" is damaged (%s); it is not used.", path_.c_str(), why);
        stream_.reset();
        entries_.clear();
        hashes_.clear();
        nameOffsets_.clear();
        names_.clear();
        count_ = 0;
    };

    const std::int64_t fileSize = stream_->Size();
    unsigned char header[kHeaderSize];
    const std::size_t got = fileSize < 0 ? 0 : stream_->Read(header, sizeof header);
    // Four bytes are enough to judge the version, so a truncated header is reported only for a
    // file that has the right one.
    if (got < 4 || ReadU32(header + kVersionField) != kArchiveVersion)
        return unusable(nullptr); // not an archive of this version: skipped without a message
    if (got < kHeaderSize)
        return unusable("its header is cut short");
    const std::uint64_t hashOffset = ReadU32(header + kHashOffsetField);
    const std::uint32_t rawCount = ReadU32(header + kCountField);
    // Entry indices are signed 32-bit numbers, so a count with the top bit set could not be
    // addressed.
    if (static_cast<std::int32_t>(rawCount) < 0)
        return unusable("its entry count is negative");
    const std::uint64_t count = rawCount;
    if (count == 0)
        return unusable(nullptr);

    // Everything up to the data section must lie inside the file.
    const std::uint64_t size = static_cast<std::uint64_t>(fileSize);
    // The 64-bit sum of these 32-bit fields cannot wrap. With 3 entries and 20 bytes of names,
    // hashOffset is 24 + 12 + 20 = 56 and the data starts at 12 + 56 + 24 = 92. Checking this
    // before the vectors are made also keeps their sizes within the file's size.
    const std::uint64_t dataStart = kHeaderSize + hashOffset + count * kHashSize;
    if (dataStart > size)
        return unusable("its entry tables run past the end of the file");
    if (hashOffset < count * kRecordSize)
        return unusable("its hash table overlaps its entry records");
    // A gap between records and hash table means names. It must hold at least the name offsets, or
    // nameBytes below would wrap: for 3 entries, 24 is nameless, 25 to 35 is refused, and 36 or
    // more is named.
    const bool named = hashOffset != count * kRecordSize;
    if (named && hashOffset < count * (kRecordSize + kNameOffsetSize))
        return unusable("its name offsets overlap its hash table");

    std::vector<unsigned char> records(count * kRecordSize);
    std::vector<unsigned char> nameOffsets(named ? count * kNameOffsetSize : 0);
    const std::uint64_t nameBytes = named ? hashOffset - count * (kRecordSize + kNameOffsetSize) : 0;
    std::vector<char> names(nameBytes);
    std::vector<unsigned char> hashes(count * kHashSize);
    if (!ReadExactly(records.data(), records.size()) || !ReadExactly(nameOffsets.data(), nameOffsets.size()) ||
        !ReadExactly(names.data(), names.size()) || !ReadExactly(hashes.data(), hashes.size()))
        return unusable("its tables cannot be read");

    count_ = static_cast<std::int32_t>(count);
    entries_.resize(count);
    hashes_.resize(count);
    if (named)
        nameOffsets_.resize(count);
    names_ = std::move(names);
    std::int32_t pastEnd = 0;
    std::int32_t badNames = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        const unsigned char* record = &records[i * kRecordSize];
        Entry& entry = entries_[i];
        entry.size = ReadU32(record + kRecordSizeField);
        // The absolute position includes the header, so a usable entry never has offset 0 and that
        // value is free to mean dropped.
        entry.offset = dataStart + ReadU32(record + kRecordOffsetField);
        // An entry that ends exactly at the end of the file is accepted. Only the offset is
        // cleared, so GetEntrySize still gives the stored size.
        if (entry.offset + entry.size > size) {
            entry.offset = 0;
            ++pastEnd;
        }
        hashes_[i] = {ReadU32(&hashes[i * kHashSize]), ReadU32(&hashes[i * kHashSize + 4])};
        if (named) {
            // GetEntryName hands out a bare pointer into names_, so the terminator must lie inside
            // the block too. The block is always shorter than UINT32_MAX bytes, which makes that
            // value fail the range test there.
            const std::uint32_t at = ReadU32(&nameOffsets[i * kNameOffsetSize]);
            const bool terminated = at < names_.size() && std::memchr(&names_[at], 0, names_.size() - at) != nullptr;
            nameOffsets_[i] = terminated ? at : UINT32_MAX;
            if (!terminated) {
                // An entry already dropped for its bytes is not counted a second time.
                if (entry.offset != 0)
                    ++badNames;
                entry.offset = 0;
            }
        }
    }
    if (pastEnd > 0)
        ReportWarning("The archive \"%s\" is damaged: %d of its entries run past the end of the file; "
                      "they are not used.",
                      path_.c_str(), pastEnd);
    if (badNames > 0)
        ReportWarning("The archive \"%s\" is damaged: %d of its entries have a name outside its name block; "
                      "they are not used.",
                      path_.c_str(), badNames);

    // Look-ups bisect the hash table; a table out of order would hide entries.
    if (!std::is_sorted(hashes_.begin(), hashes_.end())) {
        ReportWarning("The archive \"%s\" has its hash table out of order; it is sorted on loading.", path_.c_str());
        // Sorts positions instead of hashes, so that one order can rearrange all the arrays:
        // hashes 9, 2, 5 give the order 1, 2, 0. Equal hashes keep their file order, and a look-up
        // finds the first of them.
        std::vector<std::size_t> order(count);
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [this](std::size_t a, std::size_t b) { return hashes_[a] < hashes_[b]; });
        std::vector<Entry> sortedEntries(count);
        std::vector<ArchiveHash> sortedHashes(count);
        // Stays empty for a nameless archive, so HasNames still gives false after the move.
        std::vector<std::uint32_t> sortedNames(nameOffsets_.size());
        for (std::size_t i = 0; i < count; ++i) {
            sortedEntries[i] = entries_[order[i]];
            sortedHashes[i] = hashes_[order[i]];
            if (named)
                sortedNames[i] = nameOffsets_[order[i]];
        }
        entries_ = std::move(sortedEntries);
        hashes_ = std::move(sortedHashes);
        nameOffsets_ = std::move(sortedNames);
    }
}

bool Archive::FindEntry(const ArchiveHash& hash, const char* path, std::int32_t* index) {
    std::int32_t found = -1;
    // Finding the same entry again, as DropEntry does after a search, skips the bisection.
    if (IsValidIndex(lastFound_) && hashes_[lastFound_] == hash) {
        found = lastFound_;
    } else {
        const auto it = std::lower_bound(hashes_.begin(), hashes_.end(), hash);
        if (it != hashes_.end() && *it == hash)
            found = static_cast<std::int32_t>(it - hashes_.begin());
    }
    // A dropped entry is a miss, so a search over several archives goes on to the next one.
    if (found < 0 || entries_[found].offset == 0)
        return false;
    // Set before the name is checked; a later call compares the hash and name again, so a
    // remembered collision does not become a hit.
    lastFound_ = found;
    if (path && HasNames()) {
        const char* name = GetEntryName(found);
        if (!name || !EqualsIgnoringAsciiCase(name, path)) {
            std::string text = "Collision between ";
            text += name ? name : "";
            text += " and ";
            text += path;
            win::MessageBoxA(nullptr, text.c_str(), "Hash map collision between two files", win::MB_OK);
            return false;
        }
    }
    if (index)
        *index = found;
    return true;
}

// The entry stream gets its own copy of offset and size and a share of the open file, so it stays
// usable after the entry is dropped or the archive destroyed.
std::unique_ptr<ArchiveFileStream> Archive::OpenEntry(std::int32_t index) const {
    if (!IsValidIndex(index) || entries_[index].offset == 0 || !stream_)
        return nullptr;
    return std::make_unique<ArchiveFileStream>(stream_, entries_[index].offset, entries_[index].size);
}

// With a null path the hash alone decides. Dropping an entry twice gives false the second time,
// since FindEntry no longer finds it.
bool Archive::DropEntry(const ArchiveHash& hash, const char* path) {
    std::int32_t index = -1;
    if (!FindEntry(hash, path, &index))
        return false;
    entries_[index].offset = 0;
    return true;
}

// The pointer lies in names_ and is valid as long as the archive lives.
const char* Archive::GetEntryName(std::int32_t index) const {
    if (!IsValidIndex(index) || nameOffsets_.empty() || nameOffsets_[index] >= names_.size())
        return nullptr;
    return &names_[nameOffsets_[index]];
}

bool Archive::IsDropped(std::int32_t index) const {
    return !IsValidIndex(index) || entries_[index].offset == 0;
}

std::uint32_t Archive::GetEntrySize(std::int32_t index) const {
    return IsValidIndex(index) ? entries_[index].size : 0;
}

void Archive::DropStaleEntries() {
    if (count_ == 0)
        return;
    const platform::FileInfo archive = platform::GetFileInfo(path_);
    if (!archive.exists)
        return;
    if (HasNames()) {
        // Whole seconds, as the file system's modification time is compared.
        const std::int64_t archiveSeconds = FloorDivide(archive.lastWriteTime, kNanosecondsPerSecond);
        for (std::int32_t i = count_ - 1; i >= 0; --i) {
            const char* name = GetEntryName(i);
            if (IsDropped(i) || !name)
                continue;
            const platform::FileInfo loose = platform::GetFileInfo(std::string("Data Files\\") + name);
            // The loose file must be newer by whole seconds: against an archive from 10.2 s, one
            // from 10.9 s changes nothing and one from 11.0 s drops the entry.
            if (loose.exists && FloorDivide(loose.lastWriteTime, kNanosecondsPerSecond) > archiveSeconds)
                entries_[i].offset = 0;
        }
        return;
    }
    // Without names the archive cannot tell which loose files it holds: look
    // at the folders that carry art, unless archives are to be tried first.
    if (win::GetPrivateProfileIntA("General", "TryArchiveFirst", 0, ".\\Quenlith.ini") != 0)
        return;
    // Ticks of 100 ns are finer than the seconds used for named archives, so here a file newer by
    // half a second can already replace an entry.
    const std::int64_t archiveTicks = FloorDivide(archive.lastWriteTime, kNanosecondsPerFileTimeTick);
    ScanLooseFolder("Meshes", archiveTicks);
    ScanLooseFolder("Textures", archiveTicks);
}

// Works from the loose files to the entries by hashing each newer file's path. A failure to step
// through the folders ends the walk without an exception; entries dropped by then stay dropped.
void Archive::ScanLooseFolder(const std::string& folder, std::int64_t archiveTicks) {
    namespace fs = std::filesystem;
    const fs::path root = platform::HostPath("Data Files\\" + folder);
    std::error_code error;
    if (!fs::is_directory(root, error))
        return;
    for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const std::string leaf = it->path().filename().string();
        if (it->is_directory(error)) {
            // Must come before the loop's increment, which would otherwise descend into the dot
            // folder.
            if (!leaf.empty() && leaf[0] == '.')
                it.disable_recursion_pending();
            continue;
        }
        const platform::FileInfo loose = platform::GetFileInfo(it->path().string());
        if (!loose.exists || FloorDivide(loose.lastWriteTime, kNanosecondsPerFileTimeTick) <= archiveTicks)
            continue;
        std::string relative = folder;
        // The hash takes separators as they are, so the path is rebuilt with backslashes whatever
        // the host uses: a\b.dds below Textures becomes Textures\a\b.dds.
        for (const fs::path& part : fs::relative(it->path(), root, error)) {
            relative += '\\';
            relative += part.string();
        }
        DropEntry(ComputeArchiveHash(relative.c_str()), nullptr);
    }
}
