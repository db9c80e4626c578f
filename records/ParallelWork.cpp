#include "records/ParallelWork.h"

#include "records/Warnings.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Ranges small enough that threads finish together, large enough that taking
// one costs nothing beside its work.
constexpr std::size_t RangeSize = 256;

std::size_t RangeCount(std::size_t count) {
    return (count + RangeSize - 1) / RangeSize;
}

// The number of threads to start for `ranges` ranges; 1 or less: none.
unsigned ThreadsFor(std::size_t ranges, unsigned threads) {
    return static_cast<unsigned>(std::min<std::size_t>(std::max(1u, threads), ranges));
}

// Calls work(range, begin, end) for every range on `used` threads in all.
template <class Work> void RunRanges(std::size_t count, unsigned used, const Work& work) {
    const std::size_t ranges = RangeCount(count);
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t range = next++; range < ranges; range = next++)
            work(range, range * RangeSize, std::min(count, (range + 1) * RangeSize));
    };
    std::vector<std::thread> helpers;
    helpers.reserve(used - 1);
    for (unsigned i = 1; i < used; ++i)
        helpers.emplace_back(run);
    run();
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace

unsigned WorkThreadsFor(std::uint32_t asked) {
    if (asked) return asked;
    return std::min(std::max(1u, std::thread::hardware_concurrency()), 16u);
}

void ForEachRangeInParallel(std::size_t count, unsigned threads,
                            const std::function<void(std::size_t, std::size_t)>& work) {
    if (count == 0) return;
    const unsigned used = ThreadsFor(RangeCount(count), threads);
    if (used <= 1) {
        work(0, count);
        return;
    }
    RunRanges(count, used, [&](std::size_t, std::size_t begin, std::size_t end) { work(begin, end); });
}

void ForEachRangeReportingInOrder(std::size_t count, unsigned threads,
                                  const std::function<void(std::size_t, std::size_t)>& work) {
    ForEachNumberedRangeReportingInOrder(
        count, threads, [&](std::size_t, std::size_t begin, std::size_t end) { work(begin, end); });
}

std::size_t WorkRangeCount(std::size_t count) {
    return RangeCount(count);
}

void ForEachNumberedRangeReportingInOrder(
    std::size_t count, unsigned threads,
    const std::function<void(std::size_t range, std::size_t begin, std::size_t end)>& work) {
    if (count == 0) return;
    const std::size_t ranges = RangeCount(count);
    const unsigned used = ThreadsFor(ranges, threads);
    if (used <= 1) {
        work(0, 0, count);
        return;
    }
    std::vector<CapturedWarnings> reports(ranges);
    RunRanges(count, used, [&](std::size_t range, std::size_t begin, std::size_t end) {
        const WarningCapture capture(&reports[range]);
        work(range, begin, end);
    });
    for (const CapturedWarnings& range : reports)
        for (std::size_t i = 0; i < range.Count(); ++i)
            ReportWarningText(range.At(i));
}
