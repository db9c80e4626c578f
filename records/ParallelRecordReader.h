#pragma once
// Reads a data file ahead of the loader in large blocks and, on a few threads,
// makes and loads the records of kinds that may load apart from the store
// (RecordKind::loadsInParallel, whose contract RecordKinds.h states). The
// loader walks the file exactly as it does alone; where it would make and load
// a record, it takes the one made ahead instead, reports the warnings its Load
// gave at that point, and goes on as always. A record the reader did not
// prepare, or prepared for another route, is simply made and loaded in turn,
// so the result is that of a sequential load whatever the threads did.
#include "records/ObjectIDMap.h"
#include "records/RecordArena.h"
#include "records/RecordKinds.h"
#include "records/Warnings.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

class DataStream;
class MappedFile;
class VRK3File;
class VRK3Form;
class VRK3Object;

// A record made and loaded ahead.
struct PreparedRecord {
    VRK3Form* form = nullptr; // owned by whoever holds it
    // For the Object route: the form as an object, found on the loading
    // thread (null where it is none), so that the store need not cast it.
    VRK3Object* object = nullptr;
    bool loaded = false;        // what its Load gave
    bool wasFromMaster = false; // its from-master flag before the Load
    // What was reported, in order: `warningCount` reports from `firstWarning`
    // on, valid until the reader moves past the record's block.
    const CapturedWarnings* warnings = nullptr;
    std::size_t firstWarning = 0;
    std::size_t warningCount = 0;
    // How many of the warnings came before the record was made (the plan's
    // `report`); those go to the log only, as such a report always does.
    std::size_t quietWarnings = 0;
    // For an object (the Object route): the ID map's key of the ID its Load
    // gave, made on the loading thread.
    bool hasIDKey = false;
    ObjectIDMap::IDKey idKey;
};

// An allocator whose vectors leave new elements of a plain type unset when
// they grow, for buffers that are written over at once.
template <class T> struct UnfilledAllocator : std::allocator<T> {
    template <class U> struct rebind { using other = UnfilledAllocator<U>; };
    UnfilledAllocator() = default;
    template <class U> UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
    template <class U> void construct(U* place) noexcept { ::new (static_cast<void*>(place)) U; }
    template <class U, class... Args> void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

class ParallelRecordReader {
public:
    using MakeFunction = VRK3Form* (*)();
    // What the loader will do with a tag, and how to make a record of it
    // ahead (null: not ahead). Asked once per tag, on the reader's thread; it
    // must only read state that no load changes (the registered kinds).
    struct Plan {
        RecordRoute route = RecordRoute::Unread;
        MakeFunction make = nullptr;
        // In place of make: makes the record in the thread's record memory.
        VRK3Form* (*makeIn)(RecordArena::Slab* memory) = nullptr;
        // Ends a record made ahead that was not taken; null: delete.
        void (*destroy)(VRK3Form* record) = nullptr;
        // What the loader reports of such a record before it makes it (to
        // the log only), made on the thread too; null for nothing.
        void (*report)(std::uint32_t tag) = nullptr;
        // Whether the loader's handling of the record may change the ID map
        // or the file's renamed IDs (store, rename or remove an object).
        bool changesIDs = false;
        // Looks up ahead what the record made ahead names (RecordKind's
        // findAhead); null: nothing.
        void (*findAhead)(VRK3Form* record, const ObjectIDMap& ids, const VRK3File& file) = nullptr;
        // What the loader reads first of a record made ahead (RecordKind's
        // touchedAhead); null: nothing beyond its first bytes.
        void (*touchedAhead)(const VRK3Form* record, const void* where[2]) = nullptr;
        // Whether the record may be stored beside the loader, in a stretch of
        // such records (RecordKind::storesApart, records/ApartStretch.h).
        bool storesApart = false;
        // A record of a stretch: one that stores apart and is made ahead.
        bool InStretch() const { return storesApart && (make || makeIn); }
    };
    using Planner = std::function<Plan(std::uint32_t tag)>;

    // What a reader reads. The loader's reader reads the file from `start`
    // (a record's start) to its end, and makes the block the loader is in
    // the file's read window. A reader for a stretch stored apart reads from
    // `start` only the records whose plans say storesApart (and the ignored
    // records among them), up to the first other record, and leaves the
    // file's read window to the loader: its records are taken with
    // NextOfStretch.
    // A stretch's reader has no loading threads of its own: the loader's
    // reader's threads (`workersOf`, which outlives it) load its records too,
    // so that no more threads (and no more heaps) come for it.
    struct Scope {
        std::uint64_t start = 0;
        bool stretch = false;
        ParallelRecordReader* workersOf = nullptr;
    };
    // Starts reading the open file (whose cursor the loader keeps using on
    // its own thread) with `threads` threads that load records, giving them
    // the store's record memory (may be null) and the store's ID map (may be
    // null; see below).
    ParallelRecordReader(VRK3File* file, unsigned threads, RecordArena* memory, Planner planner,
                         const ObjectIDMap* ids, Scope scope);
    // The loader's reader from the file's start.
    ParallelRecordReader(VRK3File* file, unsigned threads, RecordArena* memory, Planner planner,
                         const ObjectIDMap* ids = nullptr)
        : ParallelRecordReader(file, threads, memory, std::move(planner), ids, Scope()) {}
    // Stops the threads, clears the file's read window and destroys every
    // record made ahead that was not taken.
    ~ParallelRecordReader();
    ParallelRecordReader(const ParallelRecordReader&) = delete;
    ParallelRecordReader& operator=(const ParallelRecordReader&) = delete;

    // Called before the loader handles the record at `offset`: the block that
    // holds it becomes the file's read window (none when no block holds it).
    void Reach(std::uint32_t offset);
    // The record at `offset`, made and loaded ahead for this tag and route;
    // false when there is none (the loader then makes and loads it itself).
    bool Take(std::uint32_t offset, std::uint32_t tag, RecordRoute route, PreparedRecord& record);

    // Runs: the loader handles a stretch of records made ahead for one route
    // with nothing left to report in one loop, without walking its cursor
    // over each (DataHandler::LoadFile). Having handled the record at
    // `handled`, the loader asks for the record it comes to next: given when
    // that one is the next record the walk reaches (no record it handles lies
    // between; ignored ones it passes over silently inside a block), was made
    // ahead for `route`, and its Load gave true and no warning. Waits
    // for it as Take does and, as Reach does for the records it passes,
    // counts it reached, so the loading threads look up ahead as they would.
    // The record is not taken yet: TakePeeked takes it; otherwise Take still
    // finds it where the walk reaches it.
    bool PeekNext(std::uint32_t handled, RecordRoute route, PreparedRecord& record, std::uint32_t& offset,
                  std::uint32_t& tag);
    void TakePeeked();

    // The loader's walk over the records' headers, as every walk ahead of it
    // follows it: where it stops (a bad record, or one that runs past the
    // file's end), and the records it passes over (ignored ones, but the
    // file's first).
    // Given the header's tag, size and flags and the record's offset.
    static bool EndsWalk(std::uint32_t tag, std::uint32_t size, std::uint64_t at, std::uint64_t fileSize);
    static bool PassedOver(std::uint32_t flags, std::uint64_t at);

    // Ends the reading at the record at `offset`: the reader reads no record
    // from there on. False where it has read there or is reading there
    // already, or has stopped; the reading then goes on as before.
    bool EndAt(std::uint64_t offset);
    // Whether the reading was ended at this record (EndAt): the loader
    // comes to it with none of the file's records read ahead from there.
    bool EndsAt(std::uint32_t offset) const { return offset == end_.load(std::memory_order_acquire); }

    // A reader for a stretch: the next record of the stretch, in file order,
    // made ahead (waiting for it), as PeekNext gives it; TakePeeked takes it.
    // False at the end of the stretch, where StretchEnd is then valid.
    bool NextOfStretch(PreparedRecord& record, std::uint32_t& offset, std::uint32_t& tag);
    // Where the stretch ends: its first record not read (another kind's, a
    // bad or cut record, or the file's end).
    std::uint64_t StretchEnd() const { return stretchEnd_; }
    // Whether the file was cut short while it was read in place: what lay
    // past its new end read as zeros, which end the walk there.
    bool ReadACutFile() const;
    // Whether the reader has loading threads (that a stretch's reader may use).
    bool HasWorkers() const { return !workers_.empty(); }

    // The size of the blocks read (4 MB; tests shorten it). A record larger
    // than that gets a block of its own.
    static void SetBlockSize(std::size_t bytes);
    static std::size_t GetBlockSize();
    // Blocks read ahead of the one the loader is in.
    static constexpr std::size_t BlocksAhead = 3;
    // While the loader takes records, the memory it touches first of the
    // records a few places further on (made on other cores) is brought into
    // its caches: the record's first bytes and, with an ID map given, the
    // bucket and then the entry of an object's ID there, and the ID's text and
    // the places its kind names (Made::touched).
    // The same map is where the records whose plan has a findAhead look up
    // what they name, on the loading threads: only once the loader has
    // handled the last record before them that changes the map (its plan's
    // changesIDs), so that the map stands as the loader would find it there;
    // the loader in turn handles no record after such a record before its
    // look-ups are done (Reach). Where the loader is not that far yet when
    // the record is loaded, the loading thread waits for it where the
    // record's batch starts a quarter of a block or more after that record
    // (WaitToLookUp); nearer, the loader looks up in turn.
    static constexpr std::size_t PrefetchDistance = 8;
    // The header of the record this many places after the one the loader
    // reaches is brought into its caches: the block's bytes were written by
    // another core, and the walk to the next record waits on them otherwise.
    static constexpr std::size_t HeaderPrefetchDistance = 4;

private:
    // A tag's plan, asked once per tag (the planner reads only what no load
    // changes) and kept by the reader for the tasks of that tag.
    struct TagPlan {
        std::uint32_t tag = 0;
        Plan plan;
    };
    // A record to make ahead. The reader writes it before it hands the block
    // on; after that only the loader's `taken` changes. Small, so that the
    // loader's walk over the tasks pulls few lines from the reader's core.
    struct Task {
        std::uint32_t offset = 0;
        // Where the record after the last one before it that changes the ID
        // map starts (0: none): its look-ups wait until the loader is there.
        std::uint32_t findAfter = 0;
        std::uint32_t batch = 0;
        bool findsAhead = false; // its plan has a findAhead
        // The loader comes to it straight from the task before it: no record
        // it handles lies between (PeekNext).
        bool followsTask = false;
        // The loader is done with it: taken, or found to hold no record.
        bool taken = false;
        const TagPlan* plan = nullptr;
    };
    // What a worker made of a task: a PreparedRecord without what the batch
    // holds (its warnings), small, since the loader reads one per record
    // from lines another core wrote.
    struct Made {
        VRK3Form* form = nullptr;
        // Memory the loader reads first of the record beyond its first bytes
        // (an object's ID text, what its kind's touchedAhead gives): the
        // loader only brings it into its caches ahead, never reads through these.
        const void* touched[3] = {};
        ObjectIDMap::IDKey idKey;
        std::uint32_t firstWarning = 0;
        std::uint32_t warningCount = 0;
        std::uint32_t quietWarnings = 0;
        bool loaded = false;
        bool wasFromMaster = false;
        bool hasIDKey = false;
        bool isObject = false; // the form is an object (the Object route only)
    };
    struct Batch {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        CapturedWarnings warnings; // of all its records
        // Its worker wrote each of its tasks' Made (a batch dropped unloaded
        // has none); set before `done`.
        bool made = false;
        std::atomic<bool> done{false};
    };
    // A Made's place, left unfilled until the task's worker writes the Made
    // whole there: the reader need not clear a block's places before it
    // hands the block on.
    struct MadePlace {
        alignas(Made) unsigned char bytes[sizeof(Made)];
    };
    struct Block {
        std::uint64_t start = 0;
        std::uint64_t next = 0; // where the first record not wholly in the bytes starts
        // The block's bytes: in place in the mapped file, or else read into
        // `bytes` (read over as soon as it is sized: not filled with zeros first).
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
        std::vector<std::uint8_t, UnfilledAllocator<std::uint8_t>> bytes;
        std::vector<Task> tasks; // in file order
        // What the workers made of each task (same index), apart from the
        // tasks: those lines are written by the workers' cores.
        std::vector<MadePlace, UnfilledAllocator<MadePlace>> prepared;
        std::unique_ptr<Batch[]> batches;
        std::size_t batchCount = 0;
        // Where each record wholly in the bytes starts, in file order, and the
        // loader's place among them (see PrefetchHeaders).
        std::vector<std::uint32_t> records;
        std::size_t walked = 0;
        std::size_t cursor = 0; // the loader's place among the tasks
        std::size_t passed = 0; // the tasks before the record the loader handles
        std::size_t taken = 0;  // tasks taken (Task::taken)

        // Once its batch is made (Batch::made).
        Made& MadeAt(std::size_t task) { return *std::launder(reinterpret_cast<Made*>(prepared[task].bytes)); }
        const Made& MadeAt(std::size_t task) const {
            return *std::launder(reinterpret_cast<const Made*>(prepared[task].bytes));
        }
    };
    struct Work {
        ParallelRecordReader* owner; // this reader, or one that uses its threads
        Block* block;
        Batch* batch;
    };

    void ReadBlocks();
    // Stops and joins the reading and making threads.
    void StopThreads();
    const TagPlan* PlanOf(std::uint32_t tag);
    static void MakeBatches(Block& block);
    bool ReadBlock(std::uint64_t start, std::uint64_t readEnd, std::size_t blockBytes, Block& block,
                   bool& last);
    void RunWorker();
    // Hands the block's batches to the loading threads (this reader's, or
    // those of the reader it uses).
    void GiveWork(Block& block);
    // A reader that used this one's threads is going: its batches still
    // waiting are dropped, marked done.
    void DropWorkOf(const ParallelRecordReader* owner);
    void LoadBatch(Block& block, Batch& batch, RecordArena::Slab* memory);
    // Whether the task's look-ups ahead may be made now, a worker waiting for
    // the loader to come past the last record before it that changes the map
    // where that is safe and worth it; false: the loader looks up in turn.
    bool WaitToLookUp(const Block& block, const Batch& batch, const Task& task);
    void Retire(std::unique_ptr<Block> block);
    static void WaitFor(const Batch& batch);
    // Makes the block that holds `offset` the loader's, retiring the ones before.
    void MoveToBlockOf(std::uint32_t offset);
    // Moves the loader's place in its block up to the record at `offset`,
    // waiting for the look-ups ahead of the records it passes.
    void PassTasksBefore(std::uint32_t offset);
    void PrefetchAhead(const Block& block) const;
    // What the worker made of the block's task, as the loader is given it.
    static void GiveMade(const Block& block, const Task& task, const Made& made, PreparedRecord& record);
    void PrefetchHeaders(Block& block, std::uint32_t offset);

    VRK3File* file_;
    Scope scope_;
    RecordArena* memory_;
    Planner planner_;
    const ObjectIDMap* ids_;             // set before the threads start
    const std::size_t blockBytes_;       // the size of the blocks it reads
    // The loading threads it starts (fewer where the system refuses some):
    // fixed before any of its threads runs, which read it.
    const unsigned workersAsked_;
    std::unique_ptr<DataStream> stream_; // the reader's own stream on the file
    // The file's bytes in place, where it could be mapped: the blocks are
    // read there, not copied.
    std::unique_ptr<MappedFile> mapped_;
    std::uint64_t fileSize_ = 0;
    // The mapped bytes the loader is done with: up to where the last block it
    // retired ends. The reader gives their pages back (MappedFile::Drop) up to
    // there, the reader's own `droppedUpTo_`.
    alignas(64) std::atomic<std::uint64_t> retiredUpTo_{0};
    std::uint64_t droppedUpTo_ = 0;
    // The reader's thread's: the end of the last record read that changes the ID map.
    std::uint64_t changedUpTo_ = 0;
    // The reader's thread's (the tasks point into it; it only grows).
    std::deque<TagPlan> plans_;
    std::unordered_map<std::uint32_t, const TagPlan*> planOfTag_;
    // The record the loader handles: every record before it is done. The
    // loader writes it for every record it takes: on a line of its own, so
    // that those writes do not take from the other threads the lines they
    // read or lock at the same time (the reader's plans, the mutex).
    alignas(64) std::atomic<std::uint64_t> reached_{0};

    // The blocks' hand-over between the reader and the loader.
    alignas(64) std::mutex mutex_;
    // One for each kind of waiter, so that a change wakes only those that
    // wait for it: the loader, which frees a place for the reader at every
    // block, would otherwise wake every worker each time and wait while the
    // system hands them the wake-up.
    std::condition_variable roomMade_;  // the reader's: a block left ready_, or stop_
    std::condition_variable blockCame_; // the loader's: ready_ grew, or readerDone_
    std::deque<std::unique_ptr<Block>> ready_; // read, waiting for the loader
    bool readerDone_ = false;
    bool stop_ = false;
    // The batches' queue, apart: the workers take from it a batch at a time,
    // and would otherwise keep the reader and the loader waiting for the
    // blocks' lock.
    alignas(64) std::mutex workMutex_;
    std::condition_variable workCame_; // the workers': work_ grew, or workStop_
    std::deque<Work> work_;            // batches waiting for a worker
    bool workStop_ = false;
    // The reader's: where the block it reads now may end (EndAt).
    std::uint64_t readingUpTo_ = 0;
    // Where the reading ends (EndAt), written under the mutex; none: the
    // highest offset.
    std::atomic<std::uint64_t> end_{~std::uint64_t(0)};
    // A stretch's end, written by the reader before readerDone_.
    std::uint64_t stretchEnd_ = 0;
    // A stretch's next task to give (NextOfStretch).
    std::size_t stretchNext_ = 0;

    std::unique_ptr<Block> current_; // the block the loader is in
    std::thread reader_;
    std::vector<std::thread> workers_;
};
