#include "records/ArchiveWriter.h"

#include "records/ArchiveHash.h"
#include "records/ArchiveLayout.h"

#include <gtest/gtest.h>

#include <string>

using namespace ArchiveLayout;

namespace {

TEST(ArchiveWriter, WritesTheHeaderAndAHashTableInAscendingOrder) {
    ArchiveWriter writer;
    for (const char* name : {"meshes\\b.nif", "textures\\a.dds", "icons\\c.dds", "meshes\\d.nif"})
        writer.Add(name, {1, 2, 3});
    const std::vector<unsigned char> image = writer.Build(true);
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(ReadU32(&image[kVersionField]), kArchiveVersion);
    EXPECT_EQ(ReadU32(&image[kCountField]), 4u);
    const std::uint32_t hashOffset = ReadU32(&image[kHashOffsetField]);
    EXPECT_EQ(hashOffset, 4 * 12 + 13 + 15 + 12 + 13); // records, name offsets, names with their zero bytes
    ArchiveHash previous{};
    for (std::uint64_t i = 0; i < 4; ++i) {
        const unsigned char* hash = &image[kHeaderSize + hashOffset + i * kHashSize];
        const ArchiveHash current{ReadU32(hash), ReadU32(hash + 4)};
        if (i > 0) {
            EXPECT_LT(previous, current);
        }
        previous = current;
    }
    EXPECT_EQ(image.size(), kHeaderSize + hashOffset + 4 * kHashSize + 4 * 3);
}

TEST(ArchiveWriter, NamelessArchiveHasNoNameBlock) {
    ArchiveWriter writer;
    writer.Add("meshes\\b.nif", {9});
    const std::vector<unsigned char> image = writer.Build(false);
    EXPECT_EQ(ReadU32(&image[kHashOffsetField]), 8u);
    EXPECT_EQ(image.size(), kHeaderSize + 8 + 8 + 1);
}

TEST(ArchiveWriter, RefusesTwoEntriesWithTheSameHash) {
    ArchiveWriter writer;
    writer.Add("abcde\\x.nif", {1});
    writer.Add("ebcda\\x.nif", {2});
    std::string error;
    EXPECT_TRUE(writer.Build(true, &error).empty());
    EXPECT_NE(error.find("same hash"), std::string::npos);
}

} // namespace
