#include "world/CellReferencesBeside.h"

#include "records/DataHandler.h"
#include "records/ParallelWork.h"
#include "records/VRK3File.h"
#include "world/CellReadAhead.h"
#include "world/VRK3Cell.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// The thread is woken once this many cells wait for it: every wake-up costs
// the store's thread a call into the system, and nothing waits for the
// references before the store settles.
constexpr std::size_t WakeFor = 64;

struct Handed {
    VRK3Cell* cell = nullptr;
    bool deleted = false; // the cell's mark, read by the store once its Load was done
    std::unique_ptr<CellReadAheadRecord> record;
};

// The cells handed over while a file loads, and the thread's work.
struct Taker {
    VRK3File* file = nullptr;
    // The thread's until the store has settled.
    std::uint32_t highest = 0;
    std::mutex mutex;
    std::condition_variable came;
    std::vector<Handed> waiting;
    bool asleep = false;
    bool closed = false;
    std::unique_ptr<WorkBeside> work;
};

// The store's thread's: one load at a time on it.
thread_local Taker taker;
std::atomic<std::uint64_t> handedCount{0};

void TakeGroups(Handed& handed, Taker& owner) {
    handed.cell->TakeGroupsReadAhead(owner.file, handed.record->ahead, handed.deleted, owner.highest);
    SpentCellReadAheads::Put(std::move(handed.record));
}

// The thread's work: the cells as they come, in order, until the store settles.
void TakeAll(Taker& owner) {
    std::vector<Handed> taking;
    for (;;) {
        {
            std::unique_lock lock(owner.mutex);
            owner.asleep = true;
            owner.came.wait(lock, [&] { return !owner.waiting.empty() || owner.closed; });
            owner.asleep = false;
            if (owner.waiting.empty()) break;
            taking.swap(owner.waiting);
        }
        for (std::size_t i = 0; i < taking.size(); ++i) {
            // The next cell's first groups, written on a loader thread's core, come in meanwhile.
            if (i + 1 < taking.size()) taking[i + 1].record->ahead.PrefetchGroups();
            TakeGroups(taking[i], owner);
        }
        taking.clear();
    }
    // What was put here is ended here: the thread may not put again for long.
    SpentCellReadAheads::EndGathered();
}

// The store's settling (DataHandler::LeaveWorkBeside).
void Settle() {
    if (!taker.work) return;
    {
        std::lock_guard lock(taker.mutex);
        taker.closed = true;
    }
    taker.came.notify_one();
    taker.work->Finish();
    taker.work.reset();
    if (taker.highest > taker.file->GetHighestReference()) taker.file->SetHighestReference(taker.highest);
    taker.file = nullptr;
}

} // namespace

namespace CellReferencesBeside {

bool Takes(const DataHandler* handler, const CellReadAhead& ahead) {
    // A load on one thread reads nothing ahead: the record would not be read whole.
    return handler && ahead.walked && ahead.fieldsRead && ahead.foundAll && !ahead.groups.empty();
}

void Hand(DataHandler* handler, VRK3File* file, VRK3Cell* cell, std::unique_ptr<CellReadAheadRecord> record) {
    if (!taker.work) {
        taker.file = file;
        taker.highest = 0;
        taker.closed = false;
        // The pool's thread reaches the store thread's taker through the pointer.
        taker.work = std::make_unique<WorkBeside>(WorkThreadsFor(handler->GetLoadThreads()),
                                                  [owner = &taker] { TakeAll(*owner); });
        handler->LeaveWorkBeside(&Settle);
    }
    Handed handed;
    handed.cell = cell;
    handed.deleted = cell->IsDeleted();
    handed.record = std::move(record);
    bool wake = false;
    {
        std::lock_guard lock(taker.mutex);
        taker.waiting.push_back(std::move(handed));
        wake = taker.asleep && taker.waiting.size() >= WakeFor;
    }
    if (wake) taker.came.notify_one();
    handedCount.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t HandedCount() {
    return handedCount.load(std::memory_order_relaxed);
}

} // namespace CellReferencesBeside
