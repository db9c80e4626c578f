/*
 * Checks that the engine's file opening goes through the archives between InitArchives and
 * ShutdownArchives and falls back to plain files afterwards. The tests open files through the
 * engine's own entry point, so they also cover the swap of its open function.
 */
#include "records/DataStreamFile.h"

#include "ArchiveTestFiles.h"
#include "engine/FileOpen.h"
#include "records/Archives.h"

#include <gtest/gtest.h>

#include <string>

using namespace archivetest;

namespace {

class DataStreamFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteArchive("Data Files/Quenlith.zva", {{"meshes\\x.nif", "archived model"}});
        InitArchives();
    }
    void TearDown() override { ShutdownArchives(); }
    WorkFolder folder_;
};

// "archived model" has 14 bytes. Seeking to 9 from the start leaves 5 to read, although 32 are
// asked for. Seeking -5 from the end gives 9 again, and -4 from there gives 5.
TEST_F(DataStreamFileTest, EngineOpensArchivedFilesWhileTheArchivesAreUp) {
    EXPECT_EQ(NiGetFileOpenFunction(), &OpenEngineFile);
    std::unique_ptr<NiFile> file = NiOpenFile("Meshes\\X.nif", 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetFileSize(), 14);
    char bytes[32] = {};
    EXPECT_TRUE(file->Seek(9, 0));
    EXPECT_EQ(file->Read(bytes, sizeof bytes), 5u);
    EXPECT_STREQ(bytes, "model");
    EXPECT_EQ(file->GetPosition(), 14);
    EXPECT_TRUE(file->Seek(-5, 2));
    EXPECT_TRUE(file->Seek(-4, 1));
    EXPECT_EQ(file->GetPosition(), 5);
    EXPECT_EQ(NiOpenFile("meshes\\none.nif", 0), nullptr);
}

// Mode 1 opens for writing. The file is released before the check, so it is closed by then, and it
// appears in the working folder and not below "Data Files".
TEST_F(DataStreamFileTest, EngineWritesThePathAsGiven) {
    std::unique_ptr<NiFile> file = NiOpenFile("written.nif", 1);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Write("abc", 3), 3u);
    file.reset();
    EXPECT_TRUE(fs::exists("written.nif"));
}

TEST_F(DataStreamFileTest, EngineOpensFilesDirectlyAfterShutdown) {
    ShutdownArchives();
    EXPECT_EQ(NiGetFileOpenFunction(), &NiDefaultFileOpen);
    EXPECT_EQ(NiOpenFile("meshes\\x.nif", 0), nullptr);
}

} // namespace
