// Work split over threads covers every item once, and what it reports comes
// out in the order of the items, as if one thread had done it all.
#include "records/ParallelWork.h"

#include "records/Warnings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const std::size_t Counts[] = {0, 1, 255, 256, 257, 3001};
const unsigned Threads[] = {1, 2, 7};

TEST(ParallelWork, CoversEveryItemOnceInConsecutiveRanges) {
    for (const std::size_t count : Counts)
        for (const unsigned threads : Threads) {
            std::vector<int> visits(count, 0);
            ForEachRangeInParallel(count, threads, [&](std::size_t begin, std::size_t end) {
                EXPECT_LT(begin, end);
                EXPECT_LE(end, count);
                for (std::size_t i = begin; i < end; ++i)
                    ++visits[i];
            });
            EXPECT_EQ(visits, std::vector<int>(count, 1)) << count << " items on " << threads;
        }
}

TEST(ParallelWork, ReportsInTheOrderOfTheItems) {
    test::TempDir folder(test::TempDir::MakeCurrent);
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true;
    // Items report none, one or two lines each, the later ones of a range
    // the most, so that a range reported out of turn shows.
    auto work = [](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            for (std::size_t line = 0; line < (i * 7) % 3; ++line)
                ReportWarning("item %zu line %zu", i, line);
    };
    for (const std::size_t count : Counts) {
        std::string expected;
        for (std::size_t i = 0; i < count; ++i)
            for (std::size_t line = 0; line < (i * 7) % 3; ++line)
                expected += "item " + std::to_string(i) + " line " + std::to_string(line) + "\r\n";
        for (const unsigned threads : Threads) {
            std::remove("Warnings.txt");
            const std::uint32_t before = WarningCount;
            ForEachRangeReportingInOrder(count, threads, work);
            const auto lines = std::count(expected.begin(), expected.end(), '\n');
            EXPECT_EQ(WarningCount - before, static_cast<std::uint32_t>(lines));
            // The log may begin with its heading.
            const std::string log = folder.Read("Warnings.txt");
            ASSERT_GE(log.size(), expected.size());
            EXPECT_EQ(log.substr(log.size() - expected.size()), expected) << count << " items on " << threads;
        }
    }
    WarningsQuiet = quiet;
}

// Each numbered range is one of WorkRangeCount's, met once, and its number
// tells where it lies; what it reports still comes out in item order.
TEST(ParallelWork, NumbersEachRangeOnceInTheOrderOfItsItems) {
    test::TempDir folder(test::TempDir::MakeCurrent);
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true;
    for (const std::size_t count : Counts)
        for (const unsigned threads : Threads) {
            std::vector<std::pair<std::size_t, std::size_t>> seen(WorkRangeCount(count), {count, 0});
            std::vector<int> visits(count, 0);
            std::remove("Warnings.txt");
            ForEachNumberedRangeReportingInOrder(count, threads,
                                                 [&](std::size_t range, std::size_t begin, std::size_t end) {
                                                     ASSERT_LT(range, seen.size());
                                                     seen[range] = {begin, end};
                                                     for (std::size_t i = begin; i < end; ++i) {
                                                         ++visits[i];
                                                         if (i % 100 == 99) ReportWarning("item %zu", i);
                                                     }
                                                 });
            EXPECT_EQ(visits, std::vector<int>(count, 1)) << count << " items on " << threads;
            std::string expected;
            for (std::size_t i = 99; i < count; i += 100)
                expected += "item " + std::to_string(i) + "\r\n";
            const std::string log = count ? folder.Read("Warnings.txt") : std::string();
            ASSERT_GE(log.size(), expected.size());
            EXPECT_EQ(log.substr(log.size() - expected.size()), expected) << count << " items on " << threads;
            if (threads == 1 || count == 0) continue; // one range of everything, or none
            for (std::size_t range = 1; range < seen.size(); ++range)
                EXPECT_EQ(seen[range].first, seen[range - 1].second) << range;
            EXPECT_EQ(seen.front().first, 0u);
            EXPECT_EQ(seen.back().second, count);
        }
    WarningsQuiet = quiet;
}

} // namespace
