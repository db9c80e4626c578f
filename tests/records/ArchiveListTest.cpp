/*
 * Checks the order in which a set of archives is asked for a path. The archive added last stands
 * first, but the archive of the last hit is tried before it. Look-ups therefore change later
 * results, and the order of calls inside each test matters. Other tests cover dropping entries,
 * hash collisions, removing archives and refusing unusable ones.
 */
#include "records/ArchiveList.h"

#include "ArchiveTestFiles.h"
#include "records/ArchiveFileStream.h"
#include "records/ArchiveLayout.h"
#include "platform/MessageBox.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <string>

using namespace archivetest;

namespace {

// Opening goes through the list, so a read here also moves the last hit; it is not a neutral
// check.
std::string ReadFrom(ArchiveList& list, const char* path) {
    auto stream = list.OpenFile(path);
    if (!stream)
        return "<missing>";
    std::string bytes(static_cast<size_t>(stream->Size()), '\0');
    bytes.resize(stream->Read(bytes.data(), bytes.size()));
    return bytes;
}

// Master holds shared.nif and master.nif; Extra, added after it, holds shared.nif and extra.nif.
class ArchiveListTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteArchive("Data Files/Master.zva", {{"meshes\\shared.nif", "from master"}, {"meshes\\master.nif", "M"}});
        WriteArchive("Data Files/Extra.zva", {{"meshes\\shared.nif", "from extra"}, {"meshes\\extra.nif", "E"}});
        ASSERT_TRUE(list_.AddArchive("Data Files\\Master.zva"));
        ASSERT_TRUE(list_.AddArchive("Data Files\\Extra.zva"));
    }
    WorkFolder folder_;
    ArchiveList list_;
};

TEST_F(ArchiveListTest, ArchiveAddedLastServesAPathBeforeAnyLookUpHasHit) {
    EXPECT_EQ(list_.GetLastHit(), nullptr);
    EXPECT_EQ(ReadFrom(list_, "meshes\\shared.nif"), "from extra");
}

TEST_F(ArchiveListTest, ArchiveOfTheLastHitServesAPathBothHold) {
    EXPECT_EQ(ReadFrom(list_, "meshes\\master.nif"), "M");
    EXPECT_STREQ(list_.GetLastHit()->GetPath(), "Data Files\\Master.zva");
    // Both archives hold this path. Master answers because master.nif was just found there;
    // reading extra.nif then moves the last hit to Extra, and the same path gives the other
    // content.
    EXPECT_EQ(ReadFrom(list_, "meshes\\shared.nif"), "from master");
    EXPECT_EQ(ReadFrom(list_, "meshes\\extra.nif"), "E");
    EXPECT_EQ(ReadFrom(list_, "meshes\\shared.nif"), "from extra");
}

TEST_F(ArchiveListTest, MissMakesTheFirstArchiveTheLastHit) {
    EXPECT_EQ(ReadFrom(list_, "meshes\\master.nif"), "M");
    EXPECT_FALSE(list_.Contains("meshes\\nowhere.nif"));
    // Without the miss Master would still be the last hit, and shared.nif would come from there.
    EXPECT_STREQ(list_.GetLastHit()->GetPath(), "Data Files\\Extra.zva");
    EXPECT_EQ(ReadFrom(list_, "meshes\\shared.nif"), "from extra");
}

TEST_F(ArchiveListTest, DropEntryHidesThePathInTheFirstArchiveThatHoldsIt) {
    EXPECT_TRUE(list_.DropEntry("meshes\\extra.nif"));
    EXPECT_FALSE(list_.Contains("meshes\\extra.nif"));
    EXPECT_EQ(ReadFrom(list_, "meshes\\extra.nif"), "<missing>");
    EXPECT_FALSE(list_.DropEntry("meshes\\extra.nif"));

    // The first drop hides the copy in Extra, which uncovers the one in Master. A second drop
    // passes over the hidden entry and hides Master's, after which the path is gone from the whole
    // list.
    EXPECT_TRUE(list_.DropEntry("Meshes\\Shared.nif"));
    EXPECT_EQ(ReadFrom(list_, "meshes\\shared.nif"), "from master");
    EXPECT_TRUE(list_.DropEntry("meshes\\shared.nif"));
    EXPECT_FALSE(list_.Contains("meshes\\shared.nif"));
}

TEST_F(ArchiveListTest, CollisionInOneArchiveGoesOnToTheNext) {
    WriteArchive("Data Files/Colliding.zva", {{"abcde\\y.nif", "wrong file"}});
    WriteArchive("Data Files/Right.zva", {{"ebcda\\y.nif", "right file"}});
    ArchiveList list;
    ASSERT_TRUE(list.AddArchive("Data Files\\Right.zva"));
    // Added last, so it is asked first: its abcde\y.nif has the same hash as the path wanted, the
    // names differ, one box is shown, and the search moves on to Right.zva.
    ASSERT_TRUE(list.AddArchive("Data Files\\Colliding.zva"));
    test::ModalAnswers answers;
    answers.Answer(win::IDOK);
    EXPECT_EQ(ReadFrom(list, "ebcda\\y.nif"), "right file");
    EXPECT_EQ(answers.asked().size(), 1u);
}

TEST_F(ArchiveListTest, RemovesAnArchiveByItsPathIgnoringCase) {
    EXPECT_EQ(ReadFrom(list_, "meshes\\extra.nif"), "E");
    EXPECT_TRUE(list_.RemoveArchive("data files\\EXTRA.zva"));
    EXPECT_EQ(list_.GetArchiveCount(), 1u);
    // Extra was the last hit, so removing it must also clear that pointer, or the next look-up
    // would start from an archive that has left the list.
    EXPECT_EQ(list_.GetLastHit(), nullptr);
    EXPECT_EQ(ReadFrom(list_, "meshes\\shared.nif"), "from master");
    EXPECT_FALSE(list_.RemoveArchive("Data Files\\Extra.zva"));
}

TEST_F(ArchiveListTest, DoesNotAddAMissingEmptyOrUnusableArchive) {
    WriteArchive("Data Files/Empty.zva", {});
    std::vector<unsigned char> image = BuildImage({{"meshes\\x.nif", "x"}});
    ArchiveLayout::WriteU32(image.data(), 257);
    WriteBytes("Data Files/Newer.zva", image);
    EXPECT_FALSE(list_.AddArchive("Data Files\\Empty.zva"));
    EXPECT_FALSE(list_.AddArchive("Data Files\\Newer.zva"));
    EXPECT_FALSE(list_.AddArchive("Data Files\\Missing.zva"));
    EXPECT_EQ(list_.GetArchiveCount(), 2u);
    EXPECT_EQ(ReadFrom(list_, "meshes\\master.nif"), "M");
}

} // namespace
