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

// How long a pool thread out of work watches for more before it sleeps.
constexpr std::chrono::milliseconds WatchBeforeSleep{4};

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

} // namespace

struct WorkBeside::Job {
    std::function<void()> work;
    CapturedWarnings reports; // held while a pool thread does it
    bool offered = false;     // to the pool; set and read on the owner's thread
    bool finished = false;    // Finish has run; the owner's thread too
    // Under the pool's lock:
    enum class State { Waiting, Running, Done } state = State::Waiting;
};

namespace {

// Threads started once and kept parked between calls, so that the many small
// steps of a load do not each pay for starting and joining threads. One
// caller's work at a time: a caller that finds the pool busy (another
// store's thread, or work that splits work) does its work alone, which gives
// the same results since every share takes ranges until none is left.
class WorkerPool {
public:
    static WorkerPool& Shared() {
        static WorkerPool pool;
        return pool;
    }

    ~WorkerPool() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            offers_.fetch_add(1, std::memory_order_release);
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    // Calls share() on the calling thread and on up to `helpers` pool threads
    // side by side, and returns once every call has returned. A share must
    // take work until none is left: pool threads that wake late find none,
    // and when the pool is busy the caller's share is the only one.
    template <class Share> void Run(unsigned helpers, const Share& share) {
        if (tInPoolWork || busy_.exchange(true, std::memory_order_acquire)) {
            share();
            return;
        }
        const std::function<void()> job = [&share] { share(); };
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
            offers_.fetch_add(1, std::memory_order_release);
        }
        for (unsigned i = 0; i < helpers; ++i)
            wake_.notify_one();
        tInPoolWork = true;
        share();
        tInPoolWork = false;
        {
            // No work is left to take: seats not yet taken are given up, and
            // the shares still running are waited for.
            std::unique_lock lock(mutex_);
            seats_ = 0;
            done_.wait(lock, [this] { return running_ == 0; });
            job_ = nullptr;
        }
        busy_.store(false, std::memory_order_release);
    }

    // Leaves `job` for the next parked thread; false where the pool has no
    // thread to give it (the caller then does it itself). A Run's seats are
    // taken before it, so a job beside never keeps a share waiting.
    bool Offer(WorkBeside::Job* job) { return Offer(&job, 1); }

    // Leaves the jobs, in this order, for the next parked threads, all at
    // once: a caller offering several is not kept waiting between them by
    // the threads waking for the first.
    bool Offer(WorkBeside::Job* const* jobs, std::size_t count) {
        if (tInPoolWork) return false;
        {
            const std::lock_guard lock(mutex_);
            if (threads_.empty()) {
                std::thread thread;
                if (!platform::TryStartThread(thread, [this] { Work(); })) return false;
                threads_.push_back(std::move(thread));
            }
            for (std::size_t i = 0; i < count; ++i) {
                jobs[i]->state = WorkBeside::Job::State::Waiting;
                beside_.push_back(jobs[i]);
            }
            offers_.fetch_add(1, std::memory_order_release);
        }
        // A thread woken for one that finds a seat first takes it after its share.
        for (std::size_t i = 0; i < count; ++i)
            wake_.notify_one();
        return true;
    }

    // True where no thread had begun `job`: it is taken back, for the caller
    // to do. Else waits until its thread is done with it.
    bool TakeBackOrWait(WorkBeside::Job* job) {
        std::unique_lock lock(mutex_);
        if (job->state == WorkBeside::Job::State::Waiting) {
            beside_.erase(std::find(beside_.begin(), beside_.end(), job));
            return true;
        }
        besideDone_.wait(lock, [job] { return job->state == WorkBeside::Job::State::Done; });
        return false;
    }

private:
    WorkerPool() = default;

    // Under the lock.
    bool HasWork() const { return stopping_ || seats_ > 0 || !beside_.empty(); }

    // A thread out of work watches a while for more before it sleeps,
    // giving the processor up to any other thread that wants it meanwhile.
    // A load's steps follow one another within milliseconds, and a thread
    // woken from sleep for the next one was often put behind another thread
    // on a busy processor for a whole time slice (some milliseconds) while
    // processors stood idle, the step going on without it.
    void WatchForWork(std::unique_lock<std::mutex>& lock) {
        const unsigned seen = offers_.load(std::memory_order_relaxed);
        lock.unlock();
        const auto until = std::chrono::steady_clock::now() + WatchBeforeSleep;
        while (offers_.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        lock.lock();
    }

    void Work() {
        tInPoolWork = true;
        std::unique_lock lock(mutex_);
        for (;;) {
            if (!HasWork()) WatchForWork(lock);
            wake_.wait(lock, [this] { return HasWork(); });
            if (stopping_) return;
            if (seats_ == 0) {
                WorkBeside::Job* job = beside_.front();
                beside_.erase(beside_.begin());
                job->state = WorkBeside::Job::State::Running;
                lock.unlock();
                {
                    const WarningCapture capture(&job->reports);
                    job->work();
                }
                lock.lock();
                job->state = WorkBeside::Job::State::Done;
                besideDone_.notify_all();
                continue;
            }
            --seats_;
            ++running_;
            const std::function<void()>* job = job_;
            lock.unlock();
            (*job)();
            lock.lock();
            if (--running_ == 0) done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_; // a seat or a job beside is offered, or the pool stops
    std::condition_variable done_; // the last running share returned
    std::condition_variable besideDone_; // a job beside is done
    std::vector<std::thread> threads_;
    std::vector<WorkBeside::Job*> beside_; // offered, not yet begun
    const std::function<void()>* job_ = nullptr;
    unsigned seats_ = 0;   // pool threads still wanted for the present work
    unsigned running_ = 0; // pool threads inside it
    bool stopping_ = false;
    std::atomic<bool> busy_{false};
    // Counts the offers of work, for the threads watching for one.
    std::atomic<unsigned> offers_{0};
};

// Calls work(range, begin, end) for the ranges of `count` items it takes
// from `next`, one after another, until none is left: each thread sharing
// `next` does so, and each range is taken once.
template <class Work> void TakeRanges(std::atomic<std::size_t>& next, std::size_t count, const Work& work) {
    const std::size_t ranges = RangeCount(count);
    for (std::size_t range = next++; range < ranges; range = next++)
        work(range, range * RangeSize, std::min(count, (range + 1) * RangeSize));
}

// Calls work(range, begin, end) for every range on `used` threads in all.
template <class Work> void RunRanges(std::size_t count, unsigned used, const Work& work) {
    std::atomic<std::size_t> next{0};
    WorkerPool::Shared().Run(used - 1, [&] { TakeRanges(next, count, work); });
}

} // namespace

unsigned WorkThreadsFor(std::uint32_t asked) {
    if (asked) return asked;
    // Asked once: the system reads a file for it each time.
    static const unsigned cores = std::min(std::max(1u, std::thread::hardware_concurrency()), MostThreads);
    return cores;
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
        range.ReportAll();
}

WorkBeside::WorkBeside(unsigned threads, std::function<void()> work) : job_(std::make_unique<Job>()) {
    job_->work = std::move(work);
    job_->offered = threads > 1 && WorkerPool::Shared().Offer(job_.get());
}

WorkBeside::WorkBeside(std::function<void()> work) : job_(std::make_unique<Job>()) {
    job_->work = std::move(work);
}

WorkBeside::~WorkBeside() {
    Finish();
}

void WorkBeside::Finish() {
    if (job_->finished) return;
    job_->finished = true;
    if (!job_->offered || WorkerPool::Shared().TakeBackOrWait(job_.get())) {
        job_->work();
        return;
    }
    job_->reports.ReportAll();
}

struct RangesBeside::Ranges {
    std::function<std::size_t()> count;
    std::function<void(std::size_t, std::size_t, std::size_t)> work;
    // Written once by the first job before `counted` is set, read after.
    std::size_t items = 0;
    std::vector<CapturedWarnings> reports; // one per range
    std::atomic<bool> counted{false};
    std::atomic<std::size_t> next{0};
    bool finished = false;

    void Count() {
        items = count();
        reports.resize(RangeCount(items));
        counted.store(true, std::memory_order_release);
        counted.notify_all();
    }

    // Takes ranges until none is left, so that a job begun late, or done by
    // Finish, finds only what the others have not taken.
    void Take() {
        counted.wait(false, std::memory_order_acquire);
        TakeRanges(next, items, [this](std::size_t range, std::size_t begin, std::size_t end) {
            const WarningCapture capture(&reports[range]);
            work(range, begin, end);
        });
    }
};

// The jobs are offered at once, the first first, and the pool's threads take
// offered jobs in turn, so no job waits for a count that no thread has
// begun; jobs the pool did not take are done by Finish, the first before the
// others are waited for.
RangesBeside::RangesBeside(unsigned threads, std::function<std::size_t()> count,
                           std::function<void(std::size_t, std::size_t, std::size_t)> work)
    : ranges_(std::make_unique<Ranges>()) {
    ranges_->count = std::move(count);
    ranges_->work = std::move(work);
    Ranges* ranges = ranges_.get();
    jobs_.push_back(std::unique_ptr<WorkBeside>(new WorkBeside([ranges] {
        ranges->Count();
        ranges->Take();
    })));
    // The caller does other work meanwhile: the pool's threads take the ranges.
    for (unsigned i = 2; i < std::min(threads, MostThreads); ++i)
        jobs_.push_back(std::unique_ptr<WorkBeside>(new WorkBeside([ranges] { ranges->Take(); })));
    if (threads <= 1) return;
    std::vector<WorkBeside::Job*> offered;
    for (const std::unique_ptr<WorkBeside>& job : jobs_)
        offered.push_back(job->job_.get());
    const bool taken = WorkerPool::Shared().Offer(offered.data(), offered.size());
    for (const std::unique_ptr<WorkBeside>& job : jobs_)
        job->job_->offered = taken;
}

RangesBeside::~RangesBeside() {
    Finish();
}

void RangesBeside::Finish() {
    if (ranges_->finished) return;
    ranges_->finished = true;
    // The first job's Finish reports what count() reported.
    for (const std::unique_ptr<WorkBeside>& job : jobs_)
        job->Finish();
    jobs_.clear();
    for (const CapturedWarnings& range : ranges_->reports)
        range.ReportAll();
}
