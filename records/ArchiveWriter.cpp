/*
 * Collects named byte blocks and lays them out as one archive image: header, size and offset
 * records, optional name offsets and zero-ended names, hash table, then the data. Add and
 * AddFolder only gather entries in memory; Build computes the layout from totals before it
 * allocates, then fills the tables in one hash order, so index i means the same entry in each.
 * WriteFile runs Build and stores the result. Build changes no entry, so more can be added
 * afterwards and the image built again.
 */
#include "records/ArchiveWriter.h"

#include "records/ArchiveHash.h"
#include "records/ArchiveLayout.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <numeric>

using namespace ArchiveLayout;

void ArchiveWriter::Add(std::string name, std::vector<unsigned char> data) {
    entries_.push_back({std::move(name), std::move(data)});
}

std::vector<unsigned char> ArchiveWriter::Build(bool withNames, std::string* error) const {
    auto fail = [&](std::string message) {
        if (error)
            *error = std::move(message);
        return std::vector<unsigned char>();
    };
    const std::size_t count = entries_.size();
    // Hashes stay in the order of entries_; only the index list below is sorted, so neither names
    // nor data are moved.
    std::vector<ArchiveHash> hashes(count);
    for (std::size_t i = 0; i < count; ++i)
        hashes[i] = ComputeArchiveHash(entries_[i].name.c_str());
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return hashes[a] < hashes[b]; });
    // After sorting, equal hashes stand side by side, so comparing neighbours finds every clash.
    // Two entries with the same name end here too.
    for (std::size_t i = 1; i < count; ++i)
        if (hashes[order[i]] == hashes[order[i - 1]])
            return fail("\"" + entries_[order[i - 1]].name + "\" and \"" + entries_[order[i]].name +
                        "\" have the same hash");

    // Each name takes its length plus a zero byte: "a", "bc" and "def" need 2 + 3 + 4 = 9 bytes.
    std::uint64_t nameBytes = 0;
    if (withNames)
        for (const Source& source : entries_)
            nameBytes += source.name.size() + 1;
    // Counted from the end of the header, not from the start of the image, so kHeaderSize has to
    // be added to get a position.
    const std::uint64_t hashOffset = count * (kRecordSize + (withNames ? kNameOffsetSize : 0)) + nameBytes;
    const std::uint64_t dataStart = kHeaderSize + hashOffset + count * kHashSize;
    std::uint64_t dataBytes = 0;
    for (const Source& source : entries_)
        dataBytes += source.data.size();
    constexpr std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
    // Has to come before the narrowing casts below: a record's size and offset never exceed
    // dataBytes and a name offset stays below hashOffset, so these limits cover them all.
    if (count > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()) || hashOffset > limit ||
        dataBytes > limit)
        return fail("too much data for one archive");

    std::vector<unsigned char> image(dataStart + dataBytes);
    WriteU32(&image[kVersionField], kArchiveVersion);
    WriteU32(&image[kHashOffsetField], static_cast<std::uint32_t>(hashOffset));
    WriteU32(&image[kCountField], static_cast<std::uint32_t>(count));
    const std::uint64_t nameOffsets = kHeaderSize + count * kRecordSize;
    const std::uint64_t nameBlock = nameOffsets + count * kNameOffsetSize;
    const std::uint64_t hashTable = kHeaderSize + hashOffset;
    std::uint64_t nameAt = 0;
    std::uint64_t dataAt = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Source& source = entries_[order[i]];
        unsigned char* record = &image[kHeaderSize + i * kRecordSize];
        WriteU32(record + kRecordSizeField, static_cast<std::uint32_t>(source.data.size()));
        // Relative to dataStart: blocks of 10, 0 and 5 bytes get the offsets 0, 10 and 10.
        WriteU32(record + kRecordOffsetField, static_cast<std::uint32_t>(dataAt));
        std::copy(source.data.begin(), source.data.end(), image.begin() + static_cast<std::ptrdiff_t>(dataStart + dataAt));
        dataAt += source.data.size();
        if (withNames) {
            WriteU32(&image[nameOffsets + i * kNameOffsetSize], static_cast<std::uint32_t>(nameAt));
            std::copy(source.name.begin(), source.name.end(), image.begin() + static_cast<std::ptrdiff_t>(nameBlock + nameAt));
            nameAt += source.name.size() + 1; // the zero byte is already there
        }
        const ArchiveHash& hash = hashes[order[i]];
        WriteU32(&image[hashTable + i * kHashSize], hash.first);
        WriteU32(&image[hashTable + i * kHashSize + 4], hash.second);
    }
    return image;
}

bool ArchiveWriter::AddFolder(const std::string& folder, const std::vector<std::string>& subfolders,
                              const std::string& skip, std::string* error) {
    namespace fs = std::filesystem;
    std::vector<fs::path> roots;
    for (const std::string& sub : subfolders)
        roots.push_back(fs::path(folder) / sub);
    if (roots.empty())
        roots.emplace_back(folder);
    std::error_code ignored;
    // Resolving both sides lets a differently spelt path to the same file match; the skipped file
    // need not exist yet.
    const fs::path skipped = skip.empty() ? fs::path() : fs::weakly_canonical(skip, ignored);
    std::vector<fs::path> files;
    for (const fs::path& root : roots) {
        std::error_code code;
        if (!fs::is_directory(root, code))
            continue;
        for (auto it = fs::recursive_directory_iterator(root, code); !code && it != fs::recursive_directory_iterator();
             it.increment(code)) {
            if (it->is_regular_file(ignored) && (skipped.empty() || fs::weakly_canonical(it->path(), ignored) != skipped))
                files.push_back(it->path());
        }
        // A failed step turns the iterator into the end iterator, so only the code tells a broken
        // walk from a finished one. This call has added no entry yet.
        if (code) {
            if (error)
                *error = "cannot list " + root.string() + ": " + code.message();
            return false;
        }
    }
    std::sort(files.begin(), files.end()); // the same archive from the same folder
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A short read shows as a size mismatch, and so does a failing file_size, which returns
        // the largest value. Files before the failing one stay added.
        if (!in.is_open() || bytes.size() != fs::file_size(file, ignored)) {
            if (error)
                *error = "cannot read " + file.string();
            return false;
        }
        std::string name;
        // Joined part by part so that the separator is "\" whatever the host uses: meshes/x.nif
        // becomes meshes\x.nif.
        for (const fs::path& part : fs::relative(file, folder, ignored)) {
            if (!name.empty())
                name += '\\';
            name += part.string();
        }
        Add(std::move(name), std::move(bytes));
    }
    return true;
}

bool ArchiveWriter::WriteFile(const std::string& hostPath, bool withNames, std::string* error) const {
    std::string buildError;
    const std::vector<unsigned char> image = Build(withNames, &buildError);
    // A finished image holds at least the header, even with no entries, so an empty one means that
    // Build failed.
    if (image.empty()) {
        if (error)
            *error = buildError;
        return false;
    }
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // Closing flushes the buffer, so a late write error still reaches the test below; a failed
    // open shows there as well.
    out.close();
    if (!out) {
        if (error)
            *error = "cannot write " + hostPath;
        return false;
    }
    return true;
}
