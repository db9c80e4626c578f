/*
 * Checks the byte layout the archive writer produces and what it takes in. Entries are added by
 * name or gathered from folders, and Build or WriteFile turns them into an image sorted by hash.
 * The layout tests read the fields straight from the image, while the folder test opens the
 * written file with Archive, so writer and reader are checked against each other.
 */
#include "records/ArchiveWriter.h"

#include "records/ArchiveHash.h"
#include "records/ArchiveLayout.h"
#include "records/Archive.h"
#include "tests/support/TempDir.h"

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
    // The sum is 48 + 53 = 101, counted from the end of the header.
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
    // After the hash table come four contents of 3 bytes each, with no padding between them.
    EXPECT_EQ(image.size(), kHeaderSize + hashOffset + 4 * kHashSize + 4 * 3);
}

TEST(ArchiveWriter, NamelessArchiveHasNoNameBlock) {
    ArchiveWriter writer;
    writer.Add("meshes\\b.nif", {9});
    const std::vector<unsigned char> image = writer.Build(false);
    // The single 8-byte record is followed directly by the hash table; the name offsets are left
    // out along with the names.
    EXPECT_EQ(ReadU32(&image[kHashOffsetField]), 8u);
    EXPECT_EQ(image.size(), kHeaderSize + 8 + 8 + 1);
}

TEST(ArchiveWriter, RefusesTwoEntriesWithTheSameHash) {
    ArchiveWriter writer;
    writer.Add("abcde\\x.nif", {1});
    writer.Add("ebcda\\x.nif", {2});
    std::string error;
    // Look-ups go by hash, so two entries sharing one could not be told apart. The build gives an
    // empty image and puts the reason in the error string.
    EXPECT_TRUE(writer.Build(true, &error).empty());
    EXPECT_NE(error.find("same hash"), std::string::npos);
}

TEST(ArchiveWriter, PacksTheChosenSubfoldersNamedWithBackslashes) {
    test::TempDir dir;
    dir.Write("Meshes/rock.nif", "rock");
    dir.Write("Textures/Sub/Sky.dds", "sky");
    dir.Write("Other/notes.txt", "not packed");
    dir.Write("Textures/Pack.zva", "the archive itself");
    ArchiveWriter writer;
    // The last argument excludes the output file, which lies inside a packed folder and would
    // otherwise be packed into itself. A subfolder that does not exist is passed over without
    // failing the call.
    ASSERT_TRUE(writer.AddFolder(dir.path(), {"Meshes", "Textures", "Missing"}, dir.Path("Textures/Pack.zva")));
    EXPECT_EQ(writer.GetCount(), 2u);
    ASSERT_TRUE(writer.WriteFile(dir.Path("Textures/Pack.zva"), true));

    Archive archive(dir.Path("Textures/Pack.zva").c_str());
    ASSERT_EQ(archive.GetCount(), 2);
    std::int32_t index = -1;
    ASSERT_TRUE(archive.FindEntry(ComputeArchiveHash("textures\\sub\\sky.dds"), "textures\\sub\\sky.dds", &index));
    // The stored name keeps the letter case found on disk, while the look-up above succeeds in
    // lower case because the hash ignores case.
    EXPECT_STREQ(archive.GetEntryName(index), "Textures\\Sub\\Sky.dds");
    EXPECT_TRUE(archive.FindEntry(ComputeArchiveHash("meshes\\rock.nif"), "meshes\\rock.nif", nullptr));
}

} // namespace
