#include "world/CellReferencesBeside.h"

#include "records/DataHandler.h"
#include "records/ParallelWork.h"
#include "records/VRK3File.h"
#include "world/CellReadAhead.h"
#include "world/VRK3Cell.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// The threads that take the groups: the cells go to them in turns of
// TurnCells, each thread taking its turns in order. Cells share nothing that
// taking their groups writes but the objects' use counts, which the threads
// raise as counts raised at the same time (BoundObject::AddUseBeside), and
// the highest reference number, which each keeps apart.
constexpr std::size_t Takers = 2;
// A turn is handed over whole, and a thread woken only for a turn: every
// hand-over takes the lock's line from the thread's core, every wake-up costs
// the store's thread a call into the system, and nothing waits for the
// references before the store settles.
constexpr std::size_t TurnCells = 64;

struct Handed {
    VRK3Cell* cell = nullptr;
    bool deleted = false; // the cell's mark, read by the store once its Load was done
    std::unique_ptr<CellReadAheadRecord> record;
};

// One thread's cells, and its work.
struct Taker {
    std::mutex mutex;
    std::condition_variable came;
    // The turns handed over and not begun, in order.
    std::deque<std::vector<Handed>> waiting;
    bool asleep = false;
    bool closed = false;
    // The thread's until the store has settled.
    std::uint32_t highest = 0;
    std::unique_ptr<WorkBeside> work;
};

// The cells handed over while a file loads.
struct TakerSet {
    VRK3File* file = nullptr;
    const ObjectIDMap* ids = nullptr;
    std::vector<Handed> turn; // the turn the store gathers
    std::size_t turns = 0;    // handed over
    bool started = false;
    std::array<Taker, Takers> takers;
};

// The store's thread's: one load at a time on it.
thread_local TakerSet handOver;
std::atomic<std::uint64_t> handedCount{0};

// Takes the groups of a turn's cells.
void TakeTurn(std::vector<Handed>& turn, VRK3File* file, const ObjectIDMap* ids, std::uint32_t& highest) {
    // What the groups touch, written on other cores, is brought in a cell or
    // two ahead: the groups two cells on, then (once they have come) their
    // references and objects a cell on.
    for (std::size_t i = 0; i < turn.size(); ++i) {
        if (i + 2 < turn.size()) turn[i + 2].record->ahead.PrefetchGroups();
        if (i + 1 < turn.size() && ids) turn[i + 1].record->ahead.PrefetchAfter(-1, *ids);
        Handed& handed = turn[i];
        handed.cell->TakeGroupsReadAhead(file, handed.record->ahead, handed.deleted, highest);
        SpentCellReadAheads::Put(std::move(handed.record));
    }
}

// A thread's work: its turns as they come, until the store settles.
void TakeAll(Taker& taker, VRK3File* file, const ObjectIDMap* ids) {
    for (;;) {
        std::vector<Handed> turn;
        {
            std::unique_lock lock(taker.mutex);
            taker.asleep = true;
            taker.came.wait(lock, [&] { return !taker.waiting.empty() || taker.closed; });
            taker.asleep = false;
            if (taker.waiting.empty()) break;
            turn = std::move(taker.waiting.front());
            taker.waiting.pop_front();
        }
        TakeTurn(turn, file, ids, taker.highest);
    }
    // What was put here is ended here: the thread may not put again for long.
    SpentCellReadAheads::EndGathered();
}

void HandOverTurn() {
    Taker& taker = handOver.takers[handOver.turns++ % Takers];
    bool wake = false;
    {
        std::lock_guard lock(taker.mutex);
        taker.waiting.push_back(std::move(handOver.turn));
        wake = taker.asleep;
    }
    if (wake) taker.came.notify_one();
    handOver.turn = std::vector<Handed>();
    handOver.turn.reserve(TurnCells);
}

// The store's settling (DataHandler::LeaveWorkBeside).
void Settle() {
    if (!handOver.started) return;
    // The turns no thread has begun the store takes itself meanwhile, the
    // last first: cells share nothing their order would change.
    std::uint32_t highest = 0;
    TakeTurn(handOver.turn, handOver.file, handOver.ids, highest);
    handOver.turn.clear();
    for (bool took = true; took;) {
        took = false;
        for (Taker& taker : handOver.takers) {
            std::vector<Handed> turn;
            {
                std::lock_guard lock(taker.mutex);
                if (taker.waiting.empty()) continue;
                turn = std::move(taker.waiting.back());
                taker.waiting.pop_back();
            }
            TakeTurn(turn, handOver.file, handOver.ids, highest);
            took = true;
        }
    }
    for (Taker& taker : handOver.takers) {
        {
            std::lock_guard lock(taker.mutex);
            taker.closed = true;
        }
        taker.came.notify_one();
    }
    for (Taker& taker : handOver.takers) {
        taker.work->Finish();
        taker.work.reset();
        highest = std::max(highest, taker.highest);
    }
    if (highest > handOver.file->GetHighestReference()) handOver.file->SetHighestReference(highest);
    handOver.file = nullptr;
    handOver.started = false;
}

void Start(DataHandler* handler, VRK3File* file) {
    handOver.file = file;
    handOver.ids = handler->GetObjectIDMap();
    handOver.turns = 0;
    handOver.turn.reserve(TurnCells);
    handOver.started = true;
    const unsigned threads = WorkThreadsFor(handler->GetLoadThreads());
    for (Taker& taker : handOver.takers) {
        taker.highest = 0;
        taker.closed = false;
        // The pool's thread reaches the store thread's taker through the pointer.
        taker.work = std::make_unique<WorkBeside>(
            threads, [owner = &taker, file, ids = handOver.ids] { TakeAll(*owner, file, ids); });
    }
    handler->LeaveWorkBeside(&Settle);
}

} // namespace

namespace CellReferencesBeside {

bool Takes(const CellReadAhead& ahead) {
    // A load on one thread reads nothing ahead: the record would not be read whole.
    return ahead.walked && ahead.fieldsRead && ahead.foundAll && !ahead.groups.empty();
}

void Hand(DataHandler* handler, VRK3File* file, VRK3Cell* cell, std::unique_ptr<CellReadAheadRecord> record) {
    if (!handOver.started) Start(handler, file);
    Handed& handed = handOver.turn.emplace_back();
    handed.cell = cell;
    handed.deleted = cell->IsDeleted();
    handed.record = std::move(record);
    if (handOver.turn.size() >= TurnCells) HandOverTurn();
    handedCount.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t HandedCount() {
    return handedCount.load(std::memory_order_relaxed);
}

} // namespace CellReferencesBeside
