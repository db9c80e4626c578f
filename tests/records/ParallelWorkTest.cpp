// Work split over threads covers every item once, and what it reports comes
// out in the order of the items, as if one thread had done it all.
#include "records/ParallelWork.h"

#include "platform/ThreadStart.h"

#include "records/Warnings.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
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

// Threads counted as they first run work: a thread's own storage is new
// with each thread, even where the system hands a joined thread's ID on.
std::atomic<int> threadsSeen{0};
struct CountsThread {
    CountsThread() { ++threadsSeen; }
};
thread_local CountsThread countsThread;

// Where the system refuses the pool threads, the work is done with the
// threads it has, down to the caller's alone, every item once. The pool
// must start its threads here: like every test, this one runs in a process
// of its own (ctest), where no earlier call has started them.
TEST(ParallelWork, DoesAllTheWorkWithTheThreadsTheSystemGives) {
    for (const unsigned allowed : {0u, 2u}) {
        SCOPED_TRACE(allowed);
        platform::RefuseThreadStartsForTest(allowed, 100);
        std::vector<std::atomic<int>> visits(3001);
        ForEachRangeInParallel(visits.size(), 7, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                ++visits[i];
        });
        const unsigned refused = platform::ThreadStartsRefusedForTest();
        platform::RefuseThreadStartsForTest(0, 0);
        EXPECT_GT(refused, 0u);
        EXPECT_TRUE(
            std::all_of(visits.begin(), visits.end(), [](const std::atomic<int>& v) { return v == 1; }));
    }
}

// The threads stay between calls: many small calls start no more threads
// than the pool keeps.
TEST(ParallelWork, KeepsItsThreadsFromCallToCall) {
    const int before = threadsSeen;
    for (int call = 0; call < 20; ++call)
        ForEachRangeInParallel(4 * 256, 4, [&](std::size_t, std::size_t) {
            (void)&countsThread;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    // Threads started per call would make three new ones each time, 60 in
    // all. A pool keeps at most 15 besides the caller, and earlier work in
    // the same process may have started any of them, so the helpers of these
    // calls can be any of those: 16 at most with the caller.
    EXPECT_LE(threadsSeen - before, 16);
}

// Work that splits work of its own does that on its own thread, whole,
// and neither waits for the threads already busy with it nor misses items.
TEST(ParallelWork, WorkSplitInsideARangeRunsOnThatRangesThread) {
    const std::size_t outer = 8 * 256, inner = 3 * 256 + 5;
    std::vector<std::atomic<int>> visits(outer);
    std::atomic<int> elsewhere{0};
    ForEachRangeInParallel(outer, 4, [&](std::size_t begin, std::size_t end) {
        const std::thread::id self = std::this_thread::get_id();
        std::vector<int> innerVisits(inner, 0);
        ForEachRangeInParallel(inner, 4, [&](std::size_t b, std::size_t e) {
            if (std::this_thread::get_id() != self) ++elsewhere;
            for (std::size_t i = b; i < e; ++i)
                ++innerVisits[i];
        });
        EXPECT_EQ(innerVisits, std::vector<int>(inner, 1));
        for (std::size_t i = begin; i < end; ++i)
            ++visits[i];
    });
    EXPECT_EQ(elsewhere, 0);
    for (std::size_t i = 0; i < outer; ++i)
        EXPECT_EQ(visits[i], 1) << i;
}

// Two stores' threads may split work at the same time; each gets all of its
// items done once, its ranges numbered as they lie.
TEST(ParallelWork, TwoCallersAtOnceEachGetAllTheirWorkDone) {
    auto caller = [](std::size_t count, int* failures) {
        for (int call = 0; call < 50; ++call) {
            std::vector<int> visits(count, 0);
            std::vector<std::size_t> ranges(WorkRangeCount(count), 0);
            ForEachNumberedRangeReportingInOrder(count, 4,
                                                 [&](std::size_t range, std::size_t begin, std::size_t end) {
                                                     ranges[range] = begin;
                                                     for (std::size_t i = begin; i < end; ++i)
                                                         ++visits[i];
                                                 });
            if (visits != std::vector<int>(count, 1)) ++*failures;
            for (std::size_t range = 0; range < ranges.size(); ++range)
                if (ranges[range] != range * 256) ++*failures;
        }
    };
    int firstFailures = 0, secondFailures = 0;
    std::thread first(caller, 2000, &firstFailures), second(caller, 3001, &secondFailures);
    first.join();
    second.join();
    EXPECT_EQ(firstFailures, 0);
    EXPECT_EQ(secondFailures, 0);
}

// Work begun beside its caller reports at the place the caller finishes it,
// after what the caller reported before and before what it reports after;
// with more than one thread it runs while the caller goes on, with one it
// waits for Finish and runs there, on the caller's thread.
TEST(ParallelWork, WorkBesideReportsWhereItIsFinished) {
    test::TempDir folder(test::TempDir::MakeCurrent);
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true;
    struct Case {
        unsigned threads;
        bool runsBeside;
        bool finishedByDestructor;
    };
    const Case cases[] = {{1, false, false}, {1, false, true}, {2, true, false}, {7, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.threads << " threads, destructor " << c.finishedByDestructor);
        std::remove("Warnings.txt");
        const std::uint32_t before = WarningCount;
        std::atomic<bool> started{false};
        std::thread::id ranOn;
        {
            WorkBeside work(c.threads, [&] {
                ranOn = std::this_thread::get_id();
                started = true;
                ReportWarning("beside 1");
                ReportWarning("beside 2");
            });
            if (c.runsBeside) {
                // The caller goes on while the work runs elsewhere; its reports are held meanwhile.
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!started && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                EXPECT_TRUE(started);
            } else {
                EXPECT_FALSE(started) << "begun before its place";
            }
            ReportWarning("before");
            if (!c.finishedByDestructor) {
                work.Finish();
                work.Finish(); // once only
            }
        }
        ReportWarning("after");
        EXPECT_TRUE(started);
        EXPECT_EQ(ranOn == std::this_thread::get_id(), !c.runsBeside);
        EXPECT_EQ(WarningCount - before, 4u);
        const std::string expected = "before\r\nbeside 1\r\nbeside 2\r\nafter\r\n";
        const std::string log = folder.Read("Warnings.txt");
        ASSERT_GE(log.size(), expected.size());
        EXPECT_EQ(log.substr(log.size() - expected.size()), expected);
    }
    WarningsQuiet = quiet;
}

// While work runs beside, the caller's own split work still gets every item
// done on the pool's other threads, and work no thread could begin (the
// pool held by a long call of another thread) is done where it is finished.
TEST(ParallelWork, WorkBesideLeavesThePoolToTheCaller) {
    std::atomic<bool> release{false};
    WorkBeside slow(4, [&] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::vector<std::atomic<int>> visits(3001);
    ForEachRangeInParallel(visits.size(), 4, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            ++visits[i];
    });
    EXPECT_TRUE(std::all_of(visits.begin(), visits.end(), [](const std::atomic<int>& v) { return v == 1; }));
    release = true;
    slow.Finish();

    // Every pool thread busy in another thread's call until this one is finished.
    std::atomic<bool> holding{false}, done{false};
    std::thread other([&] {
        ForEachRangeInParallel(16 * 256, 16, [&](std::size_t, std::size_t) {
            holding = true;
            while (!done)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::thread::id ranOn;
    WorkBeside queued(4, [&] { ranOn = std::this_thread::get_id(); });
    queued.Finish();
    done = true;
    other.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// Ranges begun beside their caller count once, then cover every item of
// that count once, in the ranges WorkRangeCount gives, and report where the
// caller finishes them, between what it reported before and after: the
// count's reports first, then the items' in item order. With more than one
// thread they are begun while the caller goes on; with one they are all
// done on the caller's thread where they are finished.
TEST(ParallelWork, RangesBesideReportInItemOrderWhereFinished) {
    test::TempDir folder(test::TempDir::MakeCurrent);
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true;
    for (const std::size_t count : Counts)
        for (const unsigned threads : Threads)
            for (const bool finishedByDestructor : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << count << " items on " << threads << ", destructor " << finishedByDestructor);
                std::remove("Warnings.txt");
                const std::uint32_t before = WarningCount;
                std::vector<std::pair<std::size_t, std::size_t>> seen(WorkRangeCount(count), {count, 0});
                std::vector<std::atomic<int>> visits(count);
                std::vector<std::thread::id> ranOn(WorkRangeCount(count));
                std::atomic<int> counted{0};
                std::thread::id countedOn;
                {
                    RangesBeside ranges(
                        threads,
                        [&] {
                            countedOn = std::this_thread::get_id();
                            ReportWarning("counted");
                            ++counted;
                            return count;
                        },
                        [&](std::size_t range, std::size_t begin, std::size_t end) {
                            ASSERT_LT(range, seen.size());
                            seen[range] = {begin, end};
                            ranOn[range] = std::this_thread::get_id();
                            for (std::size_t i = begin; i < end; ++i) {
                                ++visits[i];
                                if (i % 100 == 99) ReportWarning("item %zu", i);
                            }
                        });
                    if (threads > 1) {
                        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                        while (!counted && std::chrono::steady_clock::now() < giveUp)
                            std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        EXPECT_EQ(counted, 1) << "not begun beside the caller";
                    } else {
                        EXPECT_EQ(counted, 0) << "begun before its place";
                    }
                    ReportWarning("before");
                    if (!finishedByDestructor) {
                        ranges.Finish();
                        ranges.Finish(); // once only
                    }
                }
                ReportWarning("after");
                EXPECT_EQ(counted, 1);
                EXPECT_EQ(countedOn == std::this_thread::get_id(), threads == 1);
                EXPECT_TRUE(std::all_of(visits.begin(), visits.end(),
                                        [](const std::atomic<int>& v) { return v == 1; }));
                for (std::size_t range = 0; range < seen.size(); ++range) {
                    EXPECT_EQ(seen[range].first, range == 0 ? 0 : seen[range - 1].second) << range;
                    if (threads == 1) {
                        EXPECT_EQ(ranOn[range], std::this_thread::get_id()) << range;
                    }
                }
                if (!seen.empty()) {
                    EXPECT_EQ(seen.back().second, count);
                }
                std::string expected = "before\r\ncounted\r\n";
                for (std::size_t i = 99; i < count; i += 100)
                    expected += "item " + std::to_string(i) + "\r\n";
                expected += "after\r\n";
                EXPECT_EQ(WarningCount - before, static_cast<std::uint32_t>(3 + count / 100));
                const std::string log = folder.Read("Warnings.txt");
                ASSERT_GE(log.size(), expected.size());
                EXPECT_EQ(log.substr(log.size() - expected.size()), expected);
            }
    WarningsQuiet = quiet;
}

// Where the system gives the pool no thread, work beside is done where it is
// finished. Its own process (ctest), where no earlier call started threads.
TEST(ParallelWork, WorkBesideWithoutThreadsIsDoneWhereFinished) {
    platform::RefuseThreadStartsForTest(0, 100);
    bool ran = false;
    WorkBeside work(4, [&] { ran = true; });
    const unsigned refused = platform::ThreadStartsRefusedForTest();
    platform::RefuseThreadStartsForTest(0, 0);
    EXPECT_GT(refused, 0u);
    EXPECT_FALSE(ran);
    work.Finish();
    EXPECT_TRUE(ran);
}

} // namespace
