#include "records/RecordHeaderWalk.h"

#include "platform/ThreadStart.h"
#include "records/VRK3File.h"
#include "tests/records/DataFileBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using datafile_test::Record;
using DataFileLayout::IgnoredRecordFlag;

constexpr std::uint32_t TagINFO = MakeTag("INFO");

bool WantsInfo(std::uint32_t tag) {
    return tag == TagINFO;
}

// The walk from the start, record by record, over the file's bytes.
std::uint64_t WalkFromStart(const std::string& bytes) {
    std::uint64_t at = 0;
    while (at + 16 <= bytes.size()) {
        VRK3File::FormHeader header;
        std::memcpy(&header, bytes.data() + at, sizeof header);
        if (header.tag == 0 || header.size == 0 || at + 16 + header.size > bytes.size()) return 0;
        if (!((header.flags & IgnoredRecordFlag) && at != 0) && WantsInfo(header.tag)) return at;
        at += 16 + header.size;
    }
    return 0;
}

// A record of `size` bytes of data (at least 1) of filler.
std::string Filler(const char (&tag)[5], std::size_t size, std::uint32_t flags = 0) {
    return Record(tag, std::string(size, 'x'), flags);
}

// Many small records, of sizes that vary as a real file's do.
std::string SmallRecords(std::size_t bytes, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::string out;
    while (out.size() < bytes)
        out += Filler("MISC", 1 + random() % 700);
    return out;
}

// Data that walks as records for a while from most offsets: fake headers
// with sizes that stay inside it, one of them of the wanted kind. A part
// that begins inside it sees records where the walk from the start sees
// one record's data.
std::string LooksLikeRecords(std::size_t bytes) {
    std::string out;
    for (std::uint32_t i = 0; out.size() + 64 < bytes; ++i)
        out += i % 7 == 3 ? Filler("INFO", 24) : Filler("MISC", 8 + i % 40);
    out.resize(bytes, 'x');
    return out;
}

struct WalkCase {
    const char* name;
    std::string bytes;
};

std::vector<WalkCase> Cases() {
    const std::string header = datafile_test::HeaderRecord();
    const std::string info = Filler("INFO", 40);
    std::vector<WalkCase> cases;
    cases.push_back(
        {"wanted deep in the file", header + SmallRecords(9u << 20, 1) + info + SmallRecords(3u << 20, 2)});
    cases.push_back(
        {"wanted in the first part", header + SmallRecords(1000, 3) + info + SmallRecords(10u << 20, 4)});
    cases.push_back({"none wanted", header + SmallRecords(11u << 20, 5)});
    cases.push_back(
        {"a record over several parts before it",
         header + SmallRecords(1u << 20, 6) + Filler("CELL", 7u << 20) + SmallRecords(1u << 20, 7) + info});
    cases.push_back({"the walk ends first at a record without size",
                     header + SmallRecords(6u << 20, 8) + Record("MISC", "") + SmallRecords(1u << 20, 9) +
                         info + SmallRecords(2u << 20, 10)});
    cases.push_back({"the walk ends first at a record past the end",
                     header + SmallRecords(9u << 20, 11) + Filler("INFO", 40).substr(0, 30)});
    cases.push_back({"a wanted record passed over before it", header + SmallRecords(5u << 20, 12) +
                                                                  Filler("INFO", 40, IgnoredRecordFlag) +
                                                                  SmallRecords(3u << 20, 13) + info});
    // Every part after the first begins inside one record's data that looks
    // like records and holds the wanted kind.
    std::string fakes = header;
    for (int i = 0; i < 5; ++i)
        fakes += Record("CELL", LooksLikeRecords((2u << 20) + 4096 * i));
    cases.push_back(
        {"parts begin inside data that walks as records", fakes + info + SmallRecords(1u << 20, 14)});
    // Parts begin in a record's plain data, before a record whose tag does
    // not look like one and whose data walks as records from its start.
    std::string hidden = header;
    while (hidden.size() < (11u << 20))
        hidden += Record("cell", LooksLikeRecords(2048) + std::string(60000, 'x'));
    cases.push_back({"parts begin before a record whose data walks as records", hidden + info});
    return cases;
}

TEST(RecordHeaderWalk, FindsWhatTheWalkFromTheStartFinds) {
    test::TempDir folder;
    const std::atomic<bool> stop{false};
    for (const WalkCase& walk : Cases()) {
        const std::string path = folder.Write("walk.qvm", walk.bytes);
        const std::uint64_t expected = WalkFromStart(walk.bytes);
        for (unsigned threads : {1u, 2u, 3u, 8u, 16u}) {
            EXPECT_EQ(FindFirstRecordOf(path.c_str(), walk.bytes.size(), threads, WantsInfo, stop), expected)
                << walk.name << ", " << threads << " threads";
        }
        // With the system refusing threads, the caller walks on alone.
        platform::RefuseThreadStartsForTest(1, 100);
        EXPECT_EQ(FindFirstRecordOf(path.c_str(), walk.bytes.size(), 8, WantsInfo, stop), expected)
            << walk.name << ", threads refused";
        platform::RefuseThreadStartsForTest(0, 0);
    }
}

TEST(RecordHeaderWalk, CasesAreWhatTheyClaim) {
    // The walk from the start sees what each case is made for.
    const std::vector<WalkCase> cases = Cases();
    const auto expected = [&](std::size_t i) { return WalkFromStart(cases[i].bytes); };
    EXPECT_GT(expected(0), 9u << 20);
    EXPECT_GT(expected(1), 0u);
    EXPECT_EQ(expected(2), 0u);
    EXPECT_GT(expected(3), 8u << 20);
    EXPECT_EQ(expected(4), 0u);
    EXPECT_EQ(expected(5), 0u);
    EXPECT_GT(expected(6), 8u << 20);
    EXPECT_GT(expected(7), 10u << 20);
    EXPECT_GT(expected(8), 10u << 20);
}

TEST(RecordHeaderWalk, StopsWhereAskedAndWhereTheFileCannotBeRead) {
    test::TempDir folder;
    const std::string bytes = datafile_test::HeaderRecord() + SmallRecords(9u << 20, 15) + Filler("INFO", 40);
    const std::string path = folder.Write("walk.qvm", bytes);
    const std::atomic<bool> stopped{true};
    EXPECT_EQ(FindFirstRecordOf(path.c_str(), bytes.size(), 8, WantsInfo, stopped), 0u);
    const std::atomic<bool> going{false};
    EXPECT_EQ(FindFirstRecordOf(folder.Path("missing.qvm").c_str(), bytes.size(), 8, WantsInfo, going), 0u);
    // A file cut shorter than it was said to be: the walk ends where its bytes do.
    const std::string cut = folder.Write("cut.qvm", bytes.substr(0, bytes.size() / 2));
    EXPECT_EQ(FindFirstRecordOf(cut.c_str(), bytes.size(), 8, WantsInfo, going), 0u);
}

} // namespace
