#include "records/BlockWriter.h"

#include "platform/ThreadStart.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// A file of its own in a fresh folder, open for writing.
class ScratchFile {
public:
    ScratchFile() { fd = ::open(folder_.Path("blocks.bin").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644); }
    ~ScratchFile() {
        if (fd >= 0) ::close(fd);
    }
    std::string Bytes() const { return folder_.Read("blocks.bin"); }
    int fd = -1;

private:
    test::TempDir folder_;
};

BlockWriter::Block BlockOf(const std::string& bytes) {
    return BlockWriter::Block(bytes.begin(), bytes.end());
}

// Blocks are written in the order handed over: where they overlap, the one
// handed last is what the file holds, though the writer's thread has several
// waiting at once (the filling side hands them faster than they are written).
void WritesOverlappingBlocksInOrder() {
    ScratchFile file;
    ASSERT_GE(file.fd, 0);
    std::string expected;
    {
        BlockWriter writer(file.fd, false);
        for (int round = 0; round < 400; ++round) {
            // Every block starts at 0 and reaches a little further than the one before.
            const std::string bytes(static_cast<size_t>(4096 + round), static_cast<char>('a' + round % 26));
            BlockWriter::Block block = BlockOf(bytes);
            ASSERT_TRUE(writer.Hand(block, bytes.size(), 0)) << round;
            expected = bytes;
        }
        EXPECT_EQ(writer.Wait(), 0);
        EXPECT_EQ(file.Bytes(), expected);
    }
    EXPECT_EQ(file.Bytes(), expected);
}

// The first refused write is kept and told: the hand-overs after it fail,
// and the blocks after the refused one never reach the file.
void KeepsTheFirstFailure() {
    ScratchFile file;
    ASSERT_GE(file.fd, 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limit = previous;
    limit.rlim_cur = 100000;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int error = 0;
    bool refusedHandOver = false;
    {
        BlockWriter writer(file.fd, false);
        for (int index = 0; index < 100 && !refusedHandOver; ++index) {
            BlockWriter::Block block = BlockOf(std::string(10000, static_cast<char>('0' + index % 10)));
            refusedHandOver = !writer.Hand(block, 10000, static_cast<std::int64_t>(index) * 10000);
        }
        error = writer.Wait();
        // A block over the limit, then a small one at the start that would fit.
        BlockWriter::Block small = BlockOf("late");
        EXPECT_FALSE(writer.Hand(small, 4, 0));
    }
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(error, EFBIG);
    EXPECT_TRUE(refusedHandOver);
    const std::string bytes = file.Bytes();
    EXPECT_LE(bytes.size(), 100000u);
    EXPECT_EQ(bytes.substr(0, 4), "0000");
}

// Runs a case with the writer on a thread of its own, then with the system
// refusing it one: the writer then writes each block as it is handed over,
// with the same result.
void WithAndWithoutItsThread(void (*body)()) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "written on the caller's thread" : "written on the writer's thread");
        platform::RefuseThreadStartsForTest(0, refused ? 1 : 0);
        body();
        EXPECT_EQ(platform::ThreadStartsRefusedForTest(), refused ? 1u : 0u);
        platform::RefuseThreadStartsForTest(0, 0);
    }
}

} // namespace

TEST(BlockWriter, WritesOverlappingBlocksInTheOrderHandedOver) {
    WithAndWithoutItsThread(&WritesOverlappingBlocksInOrder);
}

TEST(BlockWriter, KeepsTheFirstFailureAndDropsTheBlocksAfterIt) {
    WithAndWithoutItsThread(&KeepsTheFirstFailure);
}
