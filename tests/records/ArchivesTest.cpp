/*
 * Checks the start and end of the global archive set. Each test writes its ini and list files
 * first, then calls InitArchives, which reads them, and looks at the result through
 * GetArchiveList. The fixture supplies the archives, and its TearDown shuts the set down after
 * each test, so nothing stays open for the next one. Several archives hold meshes\shared.nif with
 * different content, which shows which archive answered.
 */
#include "records/Archives.h"

#include "ArchiveTestFiles.h"
#include "platform/FilePath.h"
#include "records/ArchiveFileStream.h"
#include "records/ArchiveLayout.h"
#include "records/ArchiveList.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

using namespace archivetest;

namespace {

// Also copes with there being no list at all, which is the state after a shutdown.
std::string ReadArchived(const char* path) {
    ArchiveList* list = GetArchiveList();
    auto stream = list ? list->OpenFile(path) : nullptr;
    if (!stream)
        return "<missing>";
    std::string bytes(static_cast<size_t>(stream->Size()), '\0');
    bytes.resize(stream->Read(bytes.data(), bytes.size()));
    return bytes;
}

std::string ReadWarnings() {
    std::ifstream in(platform::HostPath("Warnings.txt"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ArchivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteArchive("Data Files/Quenlith.zva", {{"meshes\\shared.nif", "master"}, {"meshes\\a.nif", "A"}});
        WriteArchive("Data Files/Extra.zva", {{"meshes\\shared.nif", "extra"}});
        WriteArchive("Data Files/More.zva", {{"meshes\\shared.nif", "more"}, {"meshes\\b.nif", "B"}});
        WriteArchive("Data Files/Gap.zva", {{"meshes\\gap.nif", "gap"}});
        SetAge("Data Files/Quenlith.zva", -100);
    }
    // Runs before the members are destroyed, so the archives are closed before their folder goes
    // away.
    void TearDown() override { ShutdownArchives(); }

    WorkFolder folder_;
    WarningCounter warnings_;
};

TEST_F(ArchivesTest, OpensTheMasterAndTheListedArchivesLastListedFirst) {
    WriteText("Quenlith.ini", "[Archives]\r\nArchive 0=Extra.zva\r\nArchive 1=More.zva\r\nArchive 3=Gap.zva\r\n");
    InitArchives();
    ArchiveList* list = GetArchiveList();
    ASSERT_NE(list, nullptr);
    // The master counts although the ini does not list it, and the numbering must have no holes:
    // Archive 2 is absent, so reading stops there and Archive 3 is not opened.
    ASSERT_EQ(list->GetArchiveCount(), 3u);
    EXPECT_STREQ(list->GetArchive(0)->GetPath(), "Data Files\\More.zva");
    EXPECT_STREQ(list->GetArchive(2)->GetPath(), "Data Files\\Quenlith.zva");
    EXPECT_EQ(ReadArchived("meshes\\shared.nif"), "more");
    EXPECT_EQ(ReadArchived("meshes\\gap.nif"), "<missing>");
    EXPECT_EQ(warnings_.Count(), 0);
}

TEST_F(ArchivesTest, SkipsAnUnusableListedArchiveAndKeepsTheOthers) {
    std::vector<unsigned char> image = BuildImage({{"meshes\\shared.nif", "v257"}});
    ArchiveLayout::WriteU32(image.data(), 257);
    WriteBytes("Data Files/V257.zva", image);
    WriteText("Quenlith.ini", "[Archives]\r\nArchive 0=V257.zva\r\nArchive 1=Missing.zva\r\nArchive 2=Extra.zva\r\n");
    InitArchives();
    // The two are Extra and the master. An entry that names a bad or absent file is skipped and
    // does not end the list, unlike a missing number.
    EXPECT_EQ(GetArchiveList()->GetArchiveCount(), 2u);
    EXPECT_EQ(ReadArchived("meshes\\shared.nif"), "extra");
    EXPECT_EQ(ReadArchived("meshes\\a.nif"), "A");
}

TEST_F(ArchivesTest, InvalidationListDropsItsPathsAndWarnsForUnknownOnes) {
    // Mixes letter cases, a blank line and both kinds of line ending. The blank line must not be
    // taken for a path, or the warning count below would be 2.
    WriteText("ArchiveInvalidationList.txt", "Meshes\\A.nif\r\n\r\nmeshes\\unknown.nif\n");
    InitArchives();
    EXPECT_EQ(ReadArchived("meshes\\a.nif"), "<missing>");
    EXPECT_EQ(ReadArchived("meshes\\shared.nif"), "master");
    EXPECT_EQ(warnings_.Count(), 1);
    EXPECT_NE(ReadWarnings().find("Invalidater file not in archive, remove from list or fix name.: meshes\\unknown.nif"),
              std::string::npos);
}

TEST_F(ArchivesTest, EmptyOrMissingInvalidationListChangesNothing) {
    InitArchives();
    EXPECT_EQ(ReadArchived("meshes\\a.nif"), "A");
    // Closes the first set, so the second InitArchives starts afresh and reads the empty list
    // file.
    ShutdownArchives();
    WriteText("ArchiveInvalidationList.txt", "");
    InitArchives();
    EXPECT_EQ(ReadArchived("meshes\\a.nif"), "A");
    EXPECT_EQ(warnings_.Count(), 0);
}

TEST_F(ArchivesTest, TryArchiveFirstMinusOneOpensNoArchive) {
    WriteText("Quenlith.ini", "[General]\r\nTryArchiveFirst=-1\r\n[Archives]\r\nArchive 0=Extra.zva\r\n");
    WriteText("ArchiveInvalidationList.txt", "meshes\\a.nif\r\nmeshes\\shared.nif\r\n");
    InitArchives();
    ASSERT_NE(GetArchiveList(), nullptr);
    EXPECT_EQ(GetArchiveList()->GetArchiveCount(), 0u);
    // The list exists but holds nothing, not even the master, so both paths in the invalidation
    // file are unknown and each gives a warning.
    EXPECT_EQ(warnings_.Count(), 2);
}

TEST_F(ArchivesTest, ShutdownClosesTheArchiveSet) {
    InitArchives();
    auto stream = GetArchiveList()->OpenFile("meshes\\a.nif");
    ShutdownArchives();
    EXPECT_EQ(GetArchiveList(), nullptr);
    char byte = 0;
    EXPECT_EQ(stream->Read(&byte, 1), 1u); // an open entry stream stays usable
    EXPECT_EQ(byte, 'A');
}

} // namespace
