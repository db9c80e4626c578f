#include "records/ArchiveWriter.h"

#include "records/ArchiveHash.h"
#include "records/ArchiveLayout.h"

#include <algorithm>
#include <fstream>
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
    std::vector<ArchiveHash> hashes(count);
    for (std::size_t i = 0; i < count; ++i)
        hashes[i] = ComputeArchiveHash(entries_[i].name.c_str());
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return hashes[a] < hashes[b]; });
    for (std::size_t i = 1; i < count; ++i)
        if (hashes[order[i]] == hashes[order[i - 1]])
            return fail("\"" + entries_[order[i - 1]].name + "\" and \"" + entries_[order[i]].name +
                        "\" have the same hash");

    std::uint64_t nameBytes = 0;
    if (withNames)
        for (const Source& source : entries_)
            nameBytes += source.name.size() + 1;
    const std::uint64_t hashOffset = count * (kRecordSize + (withNames ? kNameOffsetSize : 0)) + nameBytes;
    const std::uint64_t dataStart = kHeaderSize + hashOffset + count * kHashSize;
    std::uint64_t dataBytes = 0;
    for (const Source& source : entries_)
        dataBytes += source.data.size();
    constexpr std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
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

bool ArchiveWriter::WriteFile(const std::string& hostPath, bool withNames, std::string* error) const {
    std::string buildError;
    const std::vector<unsigned char> image = Build(withNames, &buildError);
    if (image.empty()) {
        if (error)
            *error = buildError;
        return false;
    }
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    out.close();
    if (!out) {
        if (error)
            *error = "cannot write " + hostPath;
        return false;
    }
    return true;
}
