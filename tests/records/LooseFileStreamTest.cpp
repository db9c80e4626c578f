/*
 * Checks a buffered file stream against the bytes that end up on disk. A stream in write mode
 * keeps existing content, can be read back and patched at earlier offsets, and may hand its writes
 * to a thread. Small buffer sizes force reads and writes across the buffer's edge. The file is
 * compared through a separate reader, so a writing stream is closed, flushed or synced before its
 * bytes are compared. OpenDataStream is tested for how it reports a file that is missing or cannot
 * be opened.
 */
#include "records/LooseFileStream.h"
#include "records/DataFileAccess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads through a stream of its own, so it sees what has reached the file and not what still waits
// in a LooseFileStream's buffer.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next line runs.
void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST(LooseFileStream, WriteStreamKeepsTheContentOfAnExistingFile) {
    test::TempDir dir;
    const std::string path = dir.Path("a.bin");
    Spit(path, "0123456789");
    {
        // The block closes the stream, which brings buffered bytes to the file before it is read.
        LooseFileStream stream(path, LooseFileStream::WriteMode);
        ASSERT_TRUE(stream.Open());
        EXPECT_EQ(stream.Size(), 10);
        ASSERT_TRUE(stream.Seek(2, SEEK_SET));
        EXPECT_EQ(stream.Write("ab", 2), 2u);
    }
    EXPECT_EQ(Slurp(path), "01ab456789");
}

TEST(LooseFileStream, TruncateEmptiesAReusedFile) {
    test::TempDir dir;
    const std::string path = dir.Path("a.bin");
    Spit(path, "stale bytes");
    {
        LooseFileStream stream(path, LooseFileStream::WriteMode);
        // Called without an Open before it: a stream just made has to be ready to truncate.
        ASSERT_TRUE(stream.Truncate(0));
        EXPECT_EQ(stream.Size(), 0);
        EXPECT_EQ(stream.Write("new", 3), 3u);
    }
    EXPECT_EQ(Slurp(path), "new");
}

TEST(LooseFileStream, ReadsAcrossBufferBoundariesAndAfterBackwardSeeks) {
    test::TempDir dir;
    const std::string path = dir.Path("big.bin");
    std::string bytes(50000, '\0');
    // Multiples of 7 alone would repeat every 256 bytes. The i / 251 term shifts the pattern along
    // the file, so a read from an offset wrong by 256 does not match.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    Spit(path, bytes);

    LooseFileStream stream(path, LooseFileStream::ReadMode, 100);
    ASSERT_TRUE(stream.Open());
    EXPECT_EQ(stream.Size(), 50000);
    // Mix of small reads inside the buffer, reads across its edge and large direct reads.
    const std::vector<std::pair<int64_t, size_t>> reads = {
        {0, 10}, {95, 10}, {40000, 5000}, {37, 1}, {49990, 100}};
    for (auto [at, count] : reads) {
        ASSERT_TRUE(stream.Seek(at, SEEK_SET));
        std::string got(count, '\0');
        // The last read asks for 100 bytes at 49990, where 10 are left, so a short count is
        // expected and Tell moves by those 10.
        const size_t expected = std::min(count, bytes.size() - static_cast<size_t>(at));
        ASSERT_EQ(stream.Read(got.data(), count), expected) << at;
        EXPECT_EQ(got.substr(0, expected), bytes.substr(static_cast<size_t>(at), expected)) << at;
        EXPECT_EQ(stream.Tell(), at + static_cast<int64_t>(expected));
    }
}

TEST(LooseFileStream, ReadsBackWhatItWroteBeforeFlushing) {
    test::TempDir dir;
    const std::string path = dir.Path("rw.bin");
    LooseFileStream stream(path, LooseFileStream::WriteMode, 16);
    ASSERT_TRUE(stream.Open());
    EXPECT_EQ(stream.Write("HEADER__", 8), 8u);
    // With 8 bytes already in a buffer of 16, these 19 cannot all stay there. The size of 27 has
    // to count what is on disk and what is still buffered.
    EXPECT_EQ(stream.Write("0123456789abcdefXYZ", 19), 19u);
    EXPECT_EQ(stream.Size(), 27);
    ASSERT_TRUE(stream.Seek(0, SEEK_SET));
    EXPECT_EQ(stream.Write("header", 6), 6u);
    // Three before the end of 27 is offset 24, where XYZ begins. The patch at the start must not
    // have changed where the end is.
    ASSERT_TRUE(stream.Seek(-3, SEEK_END));
    char tail[4] = {};
    EXPECT_EQ(stream.Read(tail, 3), 3u);
    EXPECT_STREQ(tail, "XYZ");
    ASSERT_TRUE(stream.Sync());
    EXPECT_EQ(Slurp(path), "header__0123456789abcdefXYZ");
}

TEST(LooseFileStream, RefusesSeeksBeforeTheStartAndWritesOnReadStreams) {
    test::TempDir dir;
    const std::string path = dir.Path("r.bin");
    Spit(path, "abc");
    LooseFileStream stream(path, LooseFileStream::ReadMode);
    ASSERT_TRUE(stream.Open());
    EXPECT_FALSE(stream.Seek(-1, SEEK_SET));
    // Four back from the end of a 3-byte file would be offset -1. A refused seek leaves the
    // position where it was, still 0.
    EXPECT_FALSE(stream.Seek(-4, SEEK_END));
    EXPECT_EQ(stream.Tell(), 0);
    EXPECT_EQ(stream.Write("x", 1), 0u);
    EXPECT_FALSE(stream.Truncate(0));
    EXPECT_EQ(Slurp(path), "abc");
}

TEST(LooseFileStream, MissingFileDoesNotOpenForReadingAndTransfersNothing) {
    test::TempDir dir;
    LooseFileStream stream(dir.Path("none.bin"), LooseFileStream::ReadMode);
    EXPECT_FALSE(stream.Open());
    EXPECT_EQ(stream.Error(), ENOENT);
    char c;
    EXPECT_EQ(stream.Read(&c, 1), 0u);
    EXPECT_EQ(stream.Tell(), -1);
    EXPECT_EQ(stream.Size(), -1);
}

TEST(OpenDataStream, GivesNullForAMissingFileAndCreatesOneForWriting) {
    test::TempDir dir;
    const std::string path = dir.Path("made.bin");
    // For reading, a missing file gives no stream at all. For writing, a failed open still gives a
    // stream, whose IsOpen and Error tell what happened.
    EXPECT_EQ(OpenDataStream(path.c_str(), false), nullptr);
    {
        auto stream = OpenDataStream(path.c_str(), true);
        ASSERT_NE(stream, nullptr);
        ASSERT_TRUE(stream->IsOpen());
        EXPECT_EQ(stream->Write("xy", 2), 2u);
    }
    auto reader = OpenDataStream(path.c_str(), false);
    ASSERT_NE(reader, nullptr);
    char got[3] = {};
    EXPECT_EQ(reader->Read(got, 2), 2u);
    EXPECT_STREQ(got, "xy");
}

TEST(OpenDataStream, ReportsAFileThatCannotBeOpenedThroughItsError) {
    // A path that runs through a plain file cannot be opened by anyone, root included.
    test::TempDir dir;
    const std::string blocker = dir.Path("plain.bin");
    Spit(blocker, "x");
    auto stream = OpenDataStream((blocker + "/inner.bin").c_str(), true);
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(stream->IsOpen());
    EXPECT_EQ(stream->Error(), ENOTDIR);
}

TEST(LooseFileStream, PatchesEarlierBytesWhileAppending) {
    test::TempDir dir;
    const std::string path = dir.Path("patch.bin");
    LooseFileStream stream(path, LooseFileStream::WriteMode, 32);
    ASSERT_TRUE(stream.Open());
    std::string expected;
    for (int record = 0; record < 20; ++record) {
        // Needed in each round, since the header patch leaves the position just after the header
        // and the next record would overwrite the body.
        ASSERT_TRUE(stream.Seek(0, SEEK_END));
        const int64_t start = stream.Tell();
        EXPECT_EQ(stream.Write("----", 4), 4u);
        // Lengths run from 0 to 39, so some bodies are longer than the buffer of 32 and their
        // placeholder may already be on disk when the header is patched in.
        const std::string body(static_cast<size_t>(record * 3 % 40), static_cast<char>('a' + record));
        EXPECT_EQ(stream.Write(body.data(), body.size()), body.size());
        ASSERT_TRUE(stream.Seek(start, SEEK_SET));
        // One digit by the remainder, so the header is always 4 bytes and exactly covers the
        // placeholder.
        const std::string header = "H" + std::to_string(record % 10) + "--";
        EXPECT_EQ(stream.Write(header.data(), 4), 4u);
        expected += header + body;
    }
    EXPECT_EQ(stream.Size(), static_cast<int64_t>(expected.size()));
    ASSERT_TRUE(stream.Flush());
    EXPECT_EQ(Slurp(path), expected);
}

// A stream that writes behind hands its full buffers, and the pieces it is
// given whole, to a thread of its own: the file must come out as one written
// in place would, every piece at its offset whatever the order the thread
// meets them in, a patch of earlier bytes after them, and a read in between
// seeing every byte written before it.
TEST(LooseFileStream, WritingBehindGivesTheBytesOfAStreamThatWritesInPlace) {
    test::TempDir dir;
    const auto writeAll = [](LooseFileStream& stream, std::string& expected) {
        ASSERT_TRUE(stream.Open());
        for (int piece = 0; piece < 300; ++piece) {
            // Sizes run from 1 to 200 against a buffer of 64, so some pieces fit into it and
            // others do not.
            std::string bytes(static_cast<size_t>(piece * 7 % 200 + 1), '\0');
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<char>(piece * 31 + static_cast<int>(i));
            expected += bytes;
            // Every third piece goes in through WriteTaking, which takes over the bytes and leaves
            // the vector empty. Mixing it with Write puts buffered and whole pieces side by side,
            // and their order in the file must hold.
            if (piece % 3 == 0) {
                std::vector<unsigned char> taken(bytes.begin(), bytes.end());
                ASSERT_EQ(stream.WriteTaking(taken), bytes.size()) << piece;
                EXPECT_TRUE(taken.empty());
            } else {
                ASSERT_EQ(stream.Write(bytes.data(), bytes.size()), bytes.size()) << piece;
            }
            if (piece % 50 == 49) {
                // Patch the first bytes, then read some back from the middle.
                ASSERT_TRUE(stream.Seek(0, SEEK_SET));
                const std::string mark = "P" + std::to_string(piece);
                ASSERT_EQ(stream.Write(mark.data(), mark.size()), mark.size());
                expected.replace(0, mark.size(), mark);
                // After the first fifty pieces 4425 bytes are written, so the middle is at 2212
                // and a read of 100 stays well inside the file.
                const int64_t at = static_cast<int64_t>(expected.size() / 2);
                ASSERT_TRUE(stream.Seek(at, SEEK_SET));
                std::string got(100, '\0');
                ASSERT_EQ(stream.Read(got.data(), got.size()), got.size());
                EXPECT_EQ(got, expected.substr(static_cast<size_t>(at), 100)) << piece;
                // Without this the next piece would overwrite the middle of the file instead of
                // extending it.
                ASSERT_TRUE(stream.Seek(0, SEEK_END));
            }
        }
        EXPECT_EQ(stream.Size(), static_cast<int64_t>(expected.size()));
        EXPECT_TRUE(stream.Sync());
    };
    std::string inPlace, behind;
    {
        LooseFileStream stream(dir.Path("in-place.bin"), LooseFileStream::WriteMode, 64);
        writeAll(stream, inPlace);
    }
    {
        LooseFileStream stream(dir.Path("behind.bin"), LooseFileStream::WriteMode, 64);
        // Set before writeAll opens the stream, so the whole run writes behind. The first stream
        // gets the same pieces without it.
        stream.SetWriteBehind(true);
        writeAll(stream, behind);
    }
    EXPECT_EQ(Slurp(dir.Path("in-place.bin")), inPlace);
    EXPECT_EQ(Slurp(dir.Path("behind.bin")), behind);
    EXPECT_EQ(inPlace, behind);
}
