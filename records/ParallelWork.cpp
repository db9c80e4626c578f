#include "records/ParallelWork.h"

#include "platform/ThreadStart.h"
#include "records/Warnings.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Ranges small enough that threads finish together, large enough that taking
// one costs nothing beside its work.
constexpr std::size_t RangeSize = 256;

// The most threads WorkThreadsFor gives, so the most a pool keeps besides the caller's.
constexpr unsigned MostThreads = 16;

std::size_t RangeCount(std::size_t count) {
    return (count + RangeSize - 1) / RangeSize;
}

// The number of threads to use for `ranges` ranges; 1 or less: none.
unsigned ThreadsFor(std::size_t ranges, unsigned threads) {
    return static_cast<unsigned>(std::min<std::size_t>(std::max(1u, threads), ranges));
}

// Set on a thread while it runs a share of the pool's work, so that work
// splitting work of its own does it alone instead of waiting for the pool
// it is part of.
thread_local bool tInPoolWork = false;

// Threads started once and kept between calls, so that the many small steps
// of a load do not each pay for starting and joining threads. One caller's
// work at a time: a caller that finds the pool busy (another store's thread,
// or work that splits work) does its work alone, which gives the same
// results since every share takes ranges until none is left.
//
// A thread that finishes a share waits a little for the next one before it
// parks: the steps of a load come one after the other, and a parked thread
// that the system wakes late on a busy machine leaves its share to the
// caller. A share is offered through `seats_`: a thread takes one by
// lowering it, counted in `running_` before it tries, so the caller, which
// withdraws the seats left once its own share is done and then waits for
// `running_` to fall to 0, never returns while a thread may still call its
// share.
class WorkerPool {
public:
    static WorkerPool& Shared() {
        static WorkerPool pool;
        return pool;
    }

    ~WorkerPool() {
        {
            const std::lock_guard lock(mutex_);
            stopping_.store(true);
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    // Calls share() on the calling thread and on up to `helpers` pool threads
    // side by side, and returns once every call has returned. A share must
    // take work until none is left: pool threads that come late find none,
    // and when the pool is busy the caller's share is the only one.
    template <class Share> void Run(unsigned helpers, const Share& share) {
        if (tInPoolWork || busy_.exchange(true, std::memory_order_acquire)) {
            share();
            return;
        }
        const std::function<void()> job = [&share] { share(); };
        unsigned sleeping = 0;
        {
            const std::lock_guard lock(mutex_);
            helpers = std::min(helpers, MostThreads - 1);
            while (threads_.size() < helpers) {
                std::thread thread;
                // A thread the system refuses leaves the work to the threads there are.
                if (!platform::TryStartThread(thread, [this] { Work(); })) {
                    helpers = static_cast<unsigned>(threads_.size());
                    break;
                }
                threads_.push_back(std::move(thread));
            }
            job_ = &job;
            seats_ = helpers;
            sleeping = std::min(sleeping_.load(), helpers);
        }
        // Threads still watching for work take their seats themselves.
        for (unsigned i = 0; i < sleeping; ++i)
            wake_.notify_one();
        tInPoolWork = true;
        share();
        tInPoolWork = false;
        // No work is left to take: seats not yet taken are withdrawn, and the
        // shares still running (they end with their last range) are waited for.
        seats_.store(0);
        for (unsigned spin = 0; running_.load() != 0 && spin < DoneSpins; ++spin)
            Pause();
        if (running_.load() != 0) {
            std::unique_lock lock(mutex_);
            done_.wait(lock, [this] { return running_.load() == 0; });
        }
        busy_.store(false, std::memory_order_release);
    }

    // Has the parked threads watch for work again, for work about to come.
    void Alert() {
        {
            const std::lock_guard lock(mutex_);
            if (sleeping_.load() == 0) return;
            ++alerts_;
        }
        wake_.notify_all();
    }

private:
    WorkerPool() = default;

    static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#else
        std::this_thread::yield();
#endif
    }

    // Runs a share if a seat is free; false when none was.
    bool TakeSeat() {
        running_.fetch_add(1);
        unsigned seats = seats_.load();
        while (seats > 0 && !seats_.compare_exchange_weak(seats, seats - 1)) {
        }
        if (seats > 0) (*job_.load())();
        if (running_.fetch_sub(1) == 1) {
            const std::lock_guard lock(mutex_);
            done_.notify_one();
        }
        return seats > 0;
    }

    // Waits up to WaitBeforeParking for a seat or the end; true when one came.
    bool WatchForWork() const {
        const auto start = std::chrono::steady_clock::now();
        for (auto now = start; now - start < WaitBeforeParking; now = std::chrono::steady_clock::now()) {
            for (int i = 0; i < 64; ++i) {
                if (seats_.load(std::memory_order_relaxed) > 0 || stopping_.load(std::memory_order_relaxed))
                    return true;
                Pause();
            }
            if (now - start > PauseBeforeYielding) std::this_thread::yield();
        }
        return false;
    }

    void Work() {
        tInPoolWork = true;
        for (;;) {
            if (stopping_.load()) return;
            if (seats_.load(std::memory_order_relaxed) > 0 && TakeSeat()) continue;
            if (WatchForWork()) continue;
            std::unique_lock lock(mutex_);
            ++sleeping_;
            const std::uint64_t alerted = alerts_;
            wake_.wait(lock, [&] { return stopping_.load() || seats_.load() > 0 || alerts_ != alerted; });
            --sleeping_;
        }
    }

    // How long a thread that finished a share looks for the next one before
    // it parks, and how often the caller looks for the last shares to end
    // before it waits to be told.
    static constexpr std::chrono::microseconds WaitBeforeParking{2000};
    static constexpr std::chrono::microseconds PauseBeforeYielding{50};
    static constexpr unsigned DoneSpins = 4096;

    std::mutex mutex_;
    std::condition_variable wake_; // a seat is offered, or the pool stops
    std::condition_variable done_; // the last running share returned
    std::vector<std::thread> threads_;
    std::uint64_t alerts_ = 0;          // calls of Alert that woke threads (under mutex_)
    std::atomic<unsigned> sleeping_{0}; // pool threads parked on wake_ (changed under mutex_)
    std::atomic<const std::function<void()>*> job_{nullptr};
    std::atomic<unsigned> seats_{0};   // pool threads still wanted for the present work
    std::atomic<unsigned> running_{0}; // pool threads inside TakeSeat
    std::atomic<bool> stopping_{false};
    std::atomic<bool> busy_{false};
};

// Calls work(range, begin, end) for every range on `used` threads in all.
template <class Work> void RunRanges(std::size_t count, unsigned used, const Work& work) {
    const std::size_t ranges = RangeCount(count);
    std::atomic<std::size_t> next{0};
    WorkerPool::Shared().Run(used - 1, [&] {
        for (std::size_t range = next++; range < ranges; range = next++)
            work(range, range * RangeSize, std::min(count, (range + 1) * RangeSize));
    });
}

} // namespace

void ReadyWorkThreads(unsigned threads) {
    if (threads > 1) WorkerPool::Shared().Alert();
}

unsigned WorkThreadsFor(std::uint32_t asked) {
    if (asked) return asked;
    return std::min(std::max(1u, std::thread::hardware_concurrency()), MostThreads);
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
