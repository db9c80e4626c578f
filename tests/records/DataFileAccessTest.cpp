/*
 * Checks which copy of a data file a stream opens when both an archive and loose files hold it.
 * Reads take the newer of the two and give null when neither has the name; writes go to the path
 * exactly as given. The fixture lays out the files and their ages first and then starts the
 * archives.
 */
#include "records/DataFileAccess.h"

#include "ArchiveTestFiles.h"
#include "records/Archives.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

using namespace archivetest;

namespace {

std::string ReadAll(DataStream& stream) {
    // Reads at most 1024 bytes, then shrinks the string to the number actually read.
    std::string bytes(1024, '\0');
    bytes.resize(stream.Read(bytes.data(), bytes.size()));
    return bytes;
}

std::string Slurp(const char* hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DataFileAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteText("Data Files/Meshes/Old.nif", "older loose copy");
        WriteText("Data Files/Meshes/New.nif", "newer loose copy");
        WriteArchive("Data Files/Quenlith.zva", {{"meshes\\old.nif", "archived old"},
                                                 {"meshes\\new.nif", "archived new"},
                                                 {"textures\\sky.dds", "sky dds"},
                                                 {"notes.txt", "archived notes"}});
        // Old.nif is made older than the archive while New.nif keeps its fresh time, so the
        // archive wins for one and loses for the other.
        SetAge("Data Files/Quenlith.zva", -100);
        SetAge("Data Files/Meshes/Old.nif", -200);
        InitArchives();
    }
    // Runs before the members are destroyed, so the archives shut down while their folder still
    // exists.
    void TearDown() override { ShutdownArchives(); }
    WorkFolder folder_;
};

TEST_F(DataFileAccessTest, ReadsAFileFromTheArchive) {
    auto stream = OpenDataStream("meshes\\old.nif", false);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Size(), 12);
    EXPECT_EQ(ReadAll(*stream), "archived old");
    // Asked for as .tga in other letter case, and answered with the archive's .dds entry.
    auto texture = OpenDataStream("Textures\\Sky.tga", false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(ReadAll(*texture), "sky dds");
}

TEST_F(DataFileAccessTest, ReadsTheNewerLooseCopyInsteadOfTheArchives) {
    auto stream = OpenDataStream("meshes\\new.nif", false);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadAll(*stream), "newer loose copy");
}

TEST_F(DataFileAccessTest, GivesNullForAFileFoundNowhere) {
    EXPECT_EQ(OpenDataStream("meshes\\none.nif", false), nullptr);
    EXPECT_EQ(OpenDataStream("", false), nullptr);
}

TEST_F(DataFileAccessTest, WritesThePathAsGivenWithoutTruncatingIt) {
    WriteText("Data Files/Meshes/Out.nif", "0123456789");
    {
        auto stream = OpenDataStream("Data Files\\Meshes\\Out.nif", true);
        ASSERT_NE(stream, nullptr);
        ASSERT_TRUE(stream->IsOpen());
        EXPECT_EQ(stream->Write("abc", 3), 3u);
    }
    EXPECT_EQ(Slurp("Data Files/Meshes/Out.nif"), "abc3456789");
    // A write is never sent below "Data Files\" on its own.
    auto fresh = OpenDataStream("notes.txt", true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->Write("w", 1), 1u);
    // Destroys the stream first, so that the byte is in the file before it is read back.
    fresh.reset();
    EXPECT_EQ(Slurp("notes.txt"), "w");
    EXPECT_FALSE(std::filesystem::exists("Data Files/notes.txt"));
}

} // namespace
