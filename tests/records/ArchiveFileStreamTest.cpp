/*
 * Checks that a stream opened on one archive entry behaves like a file of its own. The fixture
 * writes a three-entry archive into a fresh folder and opens it; Open turns a name into an index
 * and then a stream, and Read pulls bytes from it. The tests cover the entry's bounds, independent
 * positions, seeking, and streams that outlive their archive.
 */
#include "records/ArchiveFileStream.h"

#include "ArchiveTestFiles.h"
#include "records/Archive.h"
#include "records/ArchiveHash.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace archivetest;

namespace {

std::unique_ptr<ArchiveFileStream> Open(Archive& archive, const char* path) {
    std::int32_t index = -1;
    if (!archive.FindEntry(ComputeArchiveHash(path), path, &index))
        return nullptr;
    return archive.OpenEntry(index);
}

// Shrinks the string to the count the stream reports, so a short read shows as a shorter string
// and a read at the end as an empty one.
std::string Read(DataStream& stream, size_t count) {
    std::string bytes(count, '\0');
    bytes.resize(stream.Read(bytes.data(), count));
    return bytes;
}

class ArchiveFileStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Written back to back in the data section, so a read that ran on would
        // reach the neighbour's bytes.
        WriteArchive("Data Files/Test.zva", {{"a.txt", "first entry"}, {"b.txt", "SECOND"}, {"c.txt", "third"}});
        archive_ = std::make_unique<Archive>("Data Files\\Test.zva");
    }
    WorkFolder folder_;
    std::unique_ptr<Archive> archive_;
};

TEST_F(ArchiveFileStreamTest, ReadsNoFurtherThanItsEntrysSize) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        auto stream = Open(*archive_, name);
        ASSERT_NE(stream, nullptr);
        const std::string all = Read(*stream, 100);
        EXPECT_EQ(static_cast<int64_t>(all.size()), stream->Size()) << name;
        EXPECT_EQ(Read(*stream, 10), "") << name;
    }
    auto b = Open(*archive_, "b.txt");
    EXPECT_EQ(Read(*b, 100), "SECOND");
}

TEST_F(ArchiveFileStreamTest, InterleavedStreamsOfOneArchiveEachReadTheirOwnBytes) {
    auto a = Open(*archive_, "a.txt");
    auto b = Open(*archive_, "b.txt");
    EXPECT_EQ(Read(*a, 5), "first");
    EXPECT_EQ(Read(*b, 3), "SEC");
    EXPECT_EQ(Read(*a, 6), " entry");
    EXPECT_EQ(Read(*b, 3), "OND");
}

TEST_F(ArchiveFileStreamTest, SeeksWithinTheEntryFromStartCurrentAndEnd) {
    auto a = Open(*archive_, "a.txt");
    EXPECT_TRUE(a->Seek(6, SEEK_SET));
    EXPECT_EQ(Read(*a, 3), "ent");
    EXPECT_TRUE(a->Seek(-4, SEEK_CUR));
    // The read of "ent" from offset 6 ended at 9, and four back from there is 5.
    EXPECT_EQ(a->Tell(), 5);
    EXPECT_TRUE(a->Seek(-2, SEEK_END));
    EXPECT_EQ(Read(*a, 10), "ry");
    EXPECT_FALSE(a->Seek(-1, SEEK_SET));
    // A seek past the 11-byte entry succeeds and the next read yields nothing, whereas a seek
    // before the start is refused.
    EXPECT_TRUE(a->Seek(50, SEEK_SET));
    EXPECT_EQ(Read(*a, 10), "");
    EXPECT_EQ(a->Write("x", 1), 0u);
}

TEST_F(ArchiveFileStreamTest, KeepsReadingAfterItsArchiveIsClosed) {
    auto c = Open(*archive_, "c.txt");
    archive_.reset();
    ASSERT_TRUE(c->IsOpen());
    EXPECT_EQ(Read(*c, 100), "third");
}

} // namespace
