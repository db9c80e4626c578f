#pragma once
// Work split over a few threads where each piece only reads what no thread
// changes meanwhile and writes only its own results, so the outcome is that
// of doing the pieces one after the other. The threads are a standing pool,
// started on first use and parked between calls, so small steps are cheap to
// split; while the pool serves one call, a call made meanwhile (from another
// thread, or from inside a range) runs all its ranges on its own caller.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The threads to use in all for work a store asks `asked` threads of (its
// load threads: 0 is as many as the machine has, up to 16; 1 is none besides
// the caller's).
unsigned WorkThreadsFor(std::uint32_t asked);

// Calls work(begin, end) over consecutive ranges that cover [0, count), on up
// to `threads` threads in all (the caller's among them), and returns once
// every range is done. With one thread the caller does all of it in order.
void ForEachRangeInParallel(std::size_t count, unsigned threads,
                            const std::function<void(std::size_t begin, std::size_t end)>& work);

// As ForEachRangeInParallel, for work whose only effect beyond its own
// results is ReportWarning: each range's reports are held back and reported
// on the calling thread once all are done, range after range, so the log,
// the counts and any box come out as if the ranges had run in order. The
// work must not end the program or ask the user anything (WarningCapture).
void ForEachRangeReportingInOrder(std::size_t count, unsigned threads,
                                  const std::function<void(std::size_t begin, std::size_t end)>& work);

// The number of ranges the functions above split `count` items into (0 for
// none): work that keeps results of its own per range sizes them by it.
std::size_t WorkRangeCount(std::size_t count);

// As ForEachRangeReportingInOrder, with each range's number (below
// WorkRangeCount(count)) given to its work. With one thread the caller does
// all of it as range 0.
void ForEachNumberedRangeReportingInOrder(
    std::size_t count, unsigned threads,
    const std::function<void(std::size_t range, std::size_t begin, std::size_t end)>& work);

// Work begun on one of the pool's threads while its caller goes on with
// other work, and finished where the caller would have done it: Finish (or
// the destructor) waits for it there and gives its reports there, on the
// caller's thread, so the log, the counts and any box come out as if the
// caller had done the work at that place. Work no pool thread has begun by
// then (the pool's threads all busy, none to be had, or `threads` 1) is done
// by Finish itself, at that place. Its only effects beyond its own results
// may be ReportWarning; it must not end the program, ask the user anything
// or show a status text, and nothing the caller does before Finish may read
// what the work writes or write what it reads.
class WorkBeside {
public:
    WorkBeside(unsigned threads, std::function<void()> work);
    ~WorkBeside();
    WorkBeside(const WorkBeside&) = delete;
    WorkBeside& operator=(const WorkBeside&) = delete;

    void Finish();

    struct Job; // the pool's record of it

private:
    friend class RangesBeside;
    // Offered by its owner, with others at once.
    explicit WorkBeside(std::function<void()> work);

    std::unique_ptr<Job> job_;
};

// As ForEachNumberedRangeReportingInOrder over a count that a first look
// gives, all begun on the pool's threads while the caller goes on with other
// work (as WorkBeside): one of them calls count() once, then they all take
// the ranges of that many items. Finish (or the destructor) does on the
// caller's thread what no pool thread has begun by then, waits for the rest
// and reports there what count() reported and then each range's reports,
// range after range. What holds of work beside holds of both functions.
class RangesBeside {
public:
    RangesBeside(unsigned threads, std::function<std::size_t()> count,
                 std::function<void(std::size_t range, std::size_t begin, std::size_t end)> work);
    ~RangesBeside();
    RangesBeside(const RangesBeside&) = delete;
    RangesBeside& operator=(const RangesBeside&) = delete;

    void Finish();

    struct Ranges; // what its jobs share

private:
    std::unique_ptr<Ranges> ranges_;
    // The first counts; every one takes ranges.
    std::vector<std::unique_ptr<WorkBeside>> jobs_;
};
