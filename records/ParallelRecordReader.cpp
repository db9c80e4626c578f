#include "records/ParallelRecordReader.h"

#include "platform/ThreadStart.h"
#include "records/DataFileAccess.h"
#include "records/DataStream.h"
#include "records/LooseFileStream.h"
#include "records/MappedFile.h"
#include "records/Prefetch.h"
#include "records/VRK3File.h"
#include "records/VRK3Form.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

using DataFileLayout::IgnoredRecordFlag;
using DataFileLayout::RecordHeaderSize;

namespace {

// How far ahead of its use the loader brings in the block's list of record
// starts: two lines.
constexpr std::size_t ListPrefetchDistance = 128 / sizeof(std::uint32_t);

// Records (or bytes of them) one worker takes at a time.
constexpr std::uint32_t BatchRecords = 256;
constexpr std::size_t BatchBytes = 256 * 1024;
constexpr std::size_t DefaultBlockSize = 4u << 20;

std::atomic<std::size_t> blockSize{DefaultBlockSize};

// A block is read this share of it at a time, each part walked while it is
// in the reader's cache.
constexpr std::size_t ReadPartShare = 16;

// The first block's share of a full one.
constexpr std::size_t FirstBlockShare = 16;

// A stretch's reader reads smaller blocks: its own thread's heap keeps what
// its blocks took, beside the loader's reader's.
constexpr std::size_t StretchBlockShare = 4;

// How long the loader watches for a batch to be done before it sleeps.
constexpr std::chrono::microseconds WatchBeforeSleep{500};

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

VRK3File::FormHeader HeaderAt(const std::uint8_t* bytes) {
    VRK3File::FormHeader header;
    std::memcpy(&header, bytes, sizeof header);
    return header;
}

} // namespace

bool ParallelRecordReader::EndsWalk(std::uint32_t tag, std::uint32_t size, std::uint64_t at,
                                    std::uint64_t fileSize) {
    return tag == 0 || size == 0 || at + RecordHeaderSize + size > fileSize;
}

bool ParallelRecordReader::PassedOver(std::uint32_t flags, std::uint64_t at) {
    return (flags & IgnoredRecordFlag) && at != 0;
}

void ParallelRecordReader::SetBlockSize(std::size_t bytes) {
    blockSize = bytes ? std::max<std::size_t>(bytes, RecordHeaderSize) : DefaultBlockSize;
}

std::size_t ParallelRecordReader::GetBlockSize() {
    return blockSize;
}

ParallelRecordReader::ParallelRecordReader(VRK3File* file, unsigned threads, RecordArena* memory,
                                           Planner planner, const ObjectIDMap* ids, Scope scope)
    : file_(file), scope_(scope), memory_(memory), planner_(std::move(planner)), ids_(ids),
      blockBytes_(scope.stretch
                      ? std::max<std::size_t>(blockSize.load() / StretchBlockShare, RecordHeaderSize)
                      : blockSize.load()),
      workersAsked_(std::max(1u, threads)) {
    if (!file_ || !file_->IsOpen()) return;
    fileSize_ = file_->GetFileSize();
    // A stream of its own: the loader's cursor keeps the file's stream.
    stream_ = OpenDataStream(file_->GetPath().c_str(), false);
    if (!stream_ || !stream_->IsOpen()) {
        stream_.reset();
        return;
    }
    // A loose file is read in place; one in an archive is read as before.
    if (const auto* loose = dynamic_cast<const LooseFileStream*>(stream_.get()))
        mapped_ = MappedFile::Open(loose->GetPath(), fileSize_);
    // Threads the system refuses leave the work to those there are; with no
    // reader or no worker at all, nothing is read ahead and the loader reads
    // every record itself, as without this reader.
    // Another reader's threads load only into the record memory they were given.
    if (scope_.workersOf && (!scope_.workersOf->HasWorkers() || scope_.workersOf->memory_ != memory_)) {
        stream_.reset();
        return;
    }
    if (!platform::TryStartThread(reader_, [this] { ReadBlocks(); })) {
        stream_.reset();
        return;
    }
    if (scope_.workersOf) return;
    for (unsigned i = 0; i < workersAsked_; ++i) {
        std::thread worker;
        if (!platform::TryStartThread(worker, [this] { RunWorker(); })) break;
        workers_.push_back(std::move(worker));
    }
    if (workers_.empty()) {
        StopThreads();
        stream_.reset();
    }
}

void ParallelRecordReader::StopThreads() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    {
        std::lock_guard lock(workMutex_);
        workStop_ = true;
    }
    roomMade_.notify_one();
    workCame_.notify_all();
    if (reader_.joinable()) reader_.join();
    for (std::thread& worker : workers_)
        worker.join();
    workers_.clear();
}

ParallelRecordReader::~ParallelRecordReader() {
    StopThreads();
    if (file_ && !scope_.stretch) file_->SetReadWindow(nullptr, 0, 0);
    // The threads are gone, leaving some batches unloaded: what is left is
    // only this thread's now. Using another reader's threads, the batches
    // still waiting are dropped there, and those being loaded are waited for
    // as the blocks retire.
    if (scope_.workersOf) scope_.workersOf->DropWorkOf(this);
    if (current_) ready_.push_front(std::move(current_));
    for (std::unique_ptr<Block>& block : ready_) {
        if (!scope_.workersOf)
            for (std::size_t i = 0; i < block->batchCount; ++i)
                block->batches[i].done.store(true, std::memory_order_relaxed);
        Retire(std::move(block));
    }
    ready_.clear();
}

// ---------------------------------------------------------------------------
// The reader's thread: blocks of whole records, each record planned.

bool ParallelRecordReader::ReadBlock(std::uint64_t start, std::uint64_t readEnd, std::size_t blockBytes,
                                     Block& block, bool& last) {
    // No record from `readEnd` on (EndAt): that is where another record starts.
    std::size_t size =
        static_cast<std::size_t>(std::min<std::uint64_t>(blockBytes, std::min(readEnd, fileSize_) - start));
    // A record larger than a block gets a block of its own.
    std::uint8_t first[RecordHeaderSize];
    if (mapped_) {
        if (start + RecordHeaderSize > mapped_->Size()) return false;
        std::memcpy(first, mapped_->Data() + start, RecordHeaderSize);
    } else if (!stream_->Seek(static_cast<std::int64_t>(start), SEEK_SET) ||
               stream_->Read(first, RecordHeaderSize) != RecordHeaderSize) {
        return false;
    }
    const std::uint64_t firstEnd = start + RecordHeaderSize + HeaderAt(first).size;
    if (firstEnd <= fileSize_ && firstEnd - start > size) size = static_cast<std::size_t>(firstEnd - start);
    block.start = start;
    if (mapped_) {
        block.data = mapped_->Data() + start;
    } else {
        block.bytes.resize(size);
        block.data = block.bytes.data();
        if (!stream_->Seek(static_cast<std::int64_t>(start), SEEK_SET)) return false;
    }

    // The records that lie wholly in the bytes, walked as the loader walks the
    // file; the walk stops where the loader's would report a bad record or
    // meet the end. Read into the block, the bytes are read a part at a
    // time, each walked while it is still in this core's cache: the walk goes
    // from header to header, each read only once the one before it has given
    // its size. In place, they are walked whole.
    const std::size_t part =
        mapped_ ? size : std::max<std::size_t>(blockBytes_ / ReadPartShare, RecordHeaderSize);
    std::size_t got = 0;
    std::uint64_t at = start;
    bool walking = true;
    // Whether the last record the loader handles (not passes over) was a task.
    bool afterTask = false;
    std::uint32_t lastTag = 0;
    const TagPlan* lastPlan = nullptr;
    for (bool more = true; more;) {
        const std::size_t want = std::min(part, size - got);
        const std::size_t read = mapped_ ? want : stream_->Read(block.bytes.data() + got, want);
        got += read;
        more = read == want && got < size;
        const std::uint64_t end = start + got;
        while (walking && at + RecordHeaderSize <= end) {
            const VRK3File::FormHeader header = HeaderAt(block.data + (at - start));
            const std::uint64_t recordEnd = at + RecordHeaderSize + header.size;
            if (EndsWalk(header.tag, header.size, at, fileSize_)) {
                last = true;
                walking = false;
                break;
            }
            if (recordEnd > end) break; // in the part still to read, or it starts the next block
            const TagPlan* tagPlan = nullptr;
            if (!PassedOver(header.flags, at)) {
                // Neighbouring records are mostly of one kind: the plan is
                // looked up where the tag changes.
                if (header.tag != lastTag) {
                    lastPlan = PlanOf(header.tag);
                    lastTag = header.tag;
                }
                tagPlan = lastPlan;
            }
            // A stretch ends at its first record of another kind.
            if (tagPlan && scope_.stretch && !tagPlan->plan.InStretch()) {
                last = true;
                walking = false;
                break;
            }
            block.records.push_back(static_cast<std::uint32_t>(at));
            if (tagPlan) {
                const Plan& plan = tagPlan->plan;
                if (plan.make || plan.makeIn) {
                    Task& task = block.tasks.emplace_back();
                    task.offset = static_cast<std::uint32_t>(at);
                    task.findAfter = static_cast<std::uint32_t>(changedUpTo_);
                    task.findsAhead = plan.findAhead != nullptr;
                    task.followsTask = afterTask;
                    task.plan = tagPlan;
                }
                afterTask = plan.make || plan.makeIn;
                if (plan.changesIDs) changedUpTo_ = recordEnd;
            }
            at = recordEnd;
        }
    }
    block.size = got;
    if (!mapped_) block.bytes.resize(got);
    if (got < size) last = true;
    block.next = at;
    if (at + RecordHeaderSize > fileSize_) last = true;
    block.prepared.resize(block.tasks.size());
    return true;
}

const ParallelRecordReader::TagPlan* ParallelRecordReader::PlanOf(std::uint32_t tag) {
    if (auto found = planOfTag_.find(tag); found != planOfTag_.end()) return found->second;
    TagPlan& made = plans_.emplace_back();
    made.tag = tag;
    made.plan = planner_(tag);
    planOfTag_.emplace(tag, &made);
    return &made;
}

// Batches of neighbouring records, each small enough to spread the work.
void ParallelRecordReader::MakeBatches(Block& block) {
    std::vector<Task>& tasks = block.tasks;
    const auto batchEnd = [&](std::size_t first) {
        std::size_t i = first;
        std::size_t bytes = 0;
        while (i < tasks.size() && i - first < BatchRecords && bytes < BatchBytes) {
            const std::uint64_t next = i + 1 < tasks.size() ? tasks[i + 1].offset : block.next;
            bytes += static_cast<std::size_t>(next - tasks[i].offset);
            ++i;
        }
        return i;
    };
    std::size_t count = 0;
    for (std::size_t i = 0; i < tasks.size(); i = batchEnd(i))
        ++count;
    block.batches = std::make_unique<Batch[]>(count);
    block.batchCount = count;
    std::size_t at = 0;
    for (std::size_t i = 0; i < tasks.size(); ++at) {
        const std::size_t end = batchEnd(i);
        Batch& batch = block.batches[at];
        batch.first = static_cast<std::uint32_t>(i);
        batch.count = static_cast<std::uint32_t>(end - i);
        for (; i < end; ++i)
            tasks[i].batch = static_cast<std::uint32_t>(at);
    }
}

void ParallelRecordReader::ReadBlocks() {
    std::uint64_t start = scope_.start;
    bool last = fileSize_ < RecordHeaderSize || start + RecordHeaderSize > fileSize_;
    // The first blocks are smaller, growing to the full size: the loader
    // starts on the file's first records sooner.
    std::size_t blockBytes = std::max<std::size_t>(blockBytes_ / FirstBlockShare, RecordHeaderSize);
    while (!last) {
        std::uint64_t end = 0;
        {
            std::unique_lock lock(mutex_);
            roomMade_.wait(lock, [this] { return stop_ || ready_.size() < BlocksAhead; });
            if (stop_) break;
            end = end_.load(std::memory_order_relaxed);
            if (start >= end) break;
            // A record larger than a block, which gets one of its own, starts
            // here: no record the reading may end at lies inside it.
            readingUpTo_ = start + blockBytes;
        }
        // Each block the loader is done with leaves room for another: its
        // pages go back before the next block's are taken.
        if (mapped_)
            if (const std::uint64_t retired = retiredUpTo_.load(std::memory_order_acquire);
                retired > droppedUpTo_) {
                mapped_->Drop(droppedUpTo_, retired);
                droppedUpTo_ = retired;
            }
        auto block = std::make_unique<Block>();
        if (!ReadBlock(start, end, blockBytes, *block, last) || block->next == start) last = true;
        blockBytes = std::min(2 * blockBytes, blockBytes_);
        MakeBatches(*block);
        start = block->next;
        GiveWork(*block);
        {
            std::lock_guard lock(mutex_);
            ready_.push_back(std::move(block));
        }
        blockCame_.notify_one();
    }
    {
        std::lock_guard lock(mutex_);
        stretchEnd_ = start;
        readerDone_ = true;
    }
    blockCame_.notify_one();
}

bool ParallelRecordReader::ReadACutFile() const {
    return mapped_ && mapped_->WasCut();
}

bool ParallelRecordReader::EndAt(std::uint64_t offset) {
    if (!stream_) return false;
    std::lock_guard lock(mutex_);
    if (readerDone_ || stop_ || offset < readingUpTo_ || offset >= end_.load(std::memory_order_relaxed))
        return false;
    end_.store(offset, std::memory_order_release);
    return true;
}

// ---------------------------------------------------------------------------
// The workers: each batch's records made and loaded on a cursor of their own.

void ParallelRecordReader::GiveWork(Block& block) {
    ParallelRecordReader& crew = scope_.workersOf ? *scope_.workersOf : *this;
    {
        std::lock_guard lock(crew.workMutex_);
        for (std::size_t i = 0; i < block.batchCount; ++i)
            crew.work_.push_back({this, &block, &block.batches[i]});
    }
    // A worker each, at most: the others would wake to find nothing left.
    if (block.batchCount >= crew.workersAsked_)
        crew.workCame_.notify_all();
    else
        for (std::size_t i = 0; i < block.batchCount; ++i)
            crew.workCame_.notify_one();
}

void ParallelRecordReader::DropWorkOf(const ParallelRecordReader* owner) {
    std::lock_guard lock(workMutex_);
    std::erase_if(work_, [owner](const Work& work) {
        if (work.owner != owner) return false;
        work.batch->done.store(true, std::memory_order_release);
        return true;
    });
}

void ParallelRecordReader::RunWorker() {
    RecordArena::Slab memory(memory_);
    for (;;) {
        Work work{};
        {
            std::unique_lock lock(workMutex_);
            workCame_.wait(lock, [this] { return workStop_ || !work_.empty(); });
            if (workStop_) return;
            work = work_.front();
            work_.pop_front();
        }
        work.owner->LoadBatch(*work.block, *work.batch, work.owner->memory_ ? &memory : nullptr);
        work.batch->done.store(true, std::memory_order_release);
        work.batch->done.notify_all();
    }
}

void ParallelRecordReader::LoadBatch(Block& block, Batch& batch, RecordArena::Slab* memory) {
    VRK3File cursor(*file_, block.data, block.start, block.size);
    cursor.SetRecordMemory(memory);
    for (std::uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
        const Task& task = block.tasks[i];
        const std::uint32_t tag = task.plan->tag;
        const Plan& plan = task.plan->plan;
        Made& record = *::new (block.prepared[i].bytes) Made{};
        if (!cursor.MoveToRecord(task.offset)) continue;
        WarningCapture capture(&batch.warnings);
        // Places among one batch's warnings, which are far fewer than 2^32.
        const auto warnings = [&batch] { return static_cast<std::uint32_t>(batch.warnings.Count()); };
        record.firstWarning = warnings();
        if (plan.report) {
            plan.report(tag);
            record.quietWarnings = warnings() - record.firstWarning;
        }
        VRK3Form* form = plan.makeIn ? plan.makeIn(memory) : plan.make();
        if (form) {
            if (form->GetTag() == 0) form->SetTag(tag);
            record.wasFromMaster = form->IsFromMaster();
            record.loaded = form->Load(&cursor);
            record.form = form;
            if (plan.touchedAhead) plan.touchedAhead(form, &record.touched[1]);
            // The loader has handled every record before this one that
            // changes the map, and handles none after it until the batch is done.
            if (plan.findAhead && ids_ && WaitToLookUp(block, batch, task))
                plan.findAhead(form, *ids_, *file_);
            // The cast is made here, off the store's thread, where the
            // record's type is at hand; GiveMade hands on its result.
            if (plan.route == RecordRoute::Object)
                if (auto* object = dynamic_cast<VRK3Object*>(form)) {
                    record.isObject = true;
                    if (const char* id = object->GetID()) {
                        record.touched[0] = id;
                        record.idKey = ObjectIDMap::KeyOf(id);
                        record.hasIDKey = true;
                    }
                }
        }
        record.warningCount = warnings() - record.firstWarning;
    }
    batch.made = true;
}

bool ParallelRecordReader::WaitToLookUp(const Block& block, const Batch& batch, const Task& task) {
    if (reached_.load(std::memory_order_acquire) >= task.findAfter) return true;
    // The loader waits for this batch only once it has reached one of its
    // records or goes past them (Take, PeekNext, Reach), having said first
    // that it reached them: a batch that starts after the record the look-up
    // waits for is waited for only once the loader is past that record, so
    // waiting for the loader here cannot keep the loader waiting for it. The
    // thread waits only where the loader has a good stretch of the file to
    // handle from there before it comes to the batch, so that the look-ups
    // are done by then; nearer, the loader looks up itself.
    const std::uint32_t first = block.tasks[batch.first].offset;
    if (first < task.findAfter || first - task.findAfter < blockSize.load() / 4) return false;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) return false;
        }
        if (reached_.load(std::memory_order_acquire) >= task.findAfter) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
}

// ---------------------------------------------------------------------------
// The loader's side

void ParallelRecordReader::WaitFor(const Batch& batch) {
    // Mostly done long before: a load, not a call into the wait.
    if (batch.done.load(std::memory_order_acquire)) return;
    // Commonly its worker is at it and all but done: the loader, which has
    // nothing else to do meanwhile, watches for it a while rather than sleep
    // and wait on the system to wake it once it is done.
    const auto until = std::chrono::steady_clock::now() + WatchBeforeSleep;
    do {
        for (int i = 0; i < 64; ++i) {
            if (batch.done.load(std::memory_order_acquire)) return;
            CpuRelax();
        }
    } while (std::chrono::steady_clock::now() < until);
    batch.done.wait(false, std::memory_order_acquire);
}

void ParallelRecordReader::Retire(std::unique_ptr<Block> block) {
    // Its records may still be in a worker's hands.
    for (std::size_t i = 0; i < block->batchCount; ++i)
        WaitFor(block->batches[i]);
    // Blocks retire in file order; none of the records made of them reads
    // their bytes once made.
    if (mapped_) retiredUpTo_.store(block->start + block->size, std::memory_order_release);
    // Commonly the loader took them all: nothing to look at.
    if (block->taken == block->tasks.size()) return;
    for (std::size_t i = 0; i < block->tasks.size(); ++i) {
        if (block->tasks[i].taken || !block->batches[block->tasks[i].batch].made) continue;
        VRK3Form* form = block->MadeAt(i).form;
        if (!form) continue;
        if (void (*destroy)(VRK3Form*) = block->tasks[i].plan->plan.destroy)
            destroy(form);
        else
            delete form;
    }
}

void ParallelRecordReader::PassTasksBefore(std::uint32_t offset) {
    if (!current_ || offset < current_->start) return;
    Block& block = *current_;
    for (; block.passed < block.tasks.size() && block.tasks[block.passed].offset < offset; ++block.passed)
        if (const Task& task = block.tasks[block.passed]; task.findsAhead) WaitFor(block.batches[task.batch]);
}

void ParallelRecordReader::Reach(std::uint32_t offset) {
    if (!stream_) return;
    // Every record before it is done: said before the loader waits for any
    // batch, since a worker may wait for it (WaitToLookUp).
    reached_.store(offset, std::memory_order_release);
    // Before it goes on past a record that may look up ahead, the loader
    // waits for the look-ups: the record it handles may change the map.
    PassTasksBefore(offset);
    if (!current_ || offset >= current_->next) {
        // Past the loader's block: the tasks of the block that holds it.
        MoveToBlockOf(offset);
        PassTasksBefore(offset);
    }
    if (!current_ || offset < current_->start) {
        file_->SetReadWindow(nullptr, 0, 0);
        return;
    }
    file_->SetReadWindow(current_->data, current_->start, current_->size);
    PrefetchHeaders(*current_, offset);
}

void ParallelRecordReader::MoveToBlockOf(std::uint32_t offset) {
    while (!current_ || offset >= current_->next) {
        if (current_ && offset < current_->start) break;
        std::unique_ptr<Block> next;
        {
            std::unique_lock lock(mutex_);
            blockCame_.wait(lock, [this] { return !ready_.empty() || readerDone_; });
            if (!ready_.empty()) {
                next = std::move(ready_.front());
                ready_.pop_front();
            }
        }
        roomMade_.notify_one();
        if (!scope_.stretch) file_->SetReadWindow(nullptr, 0, 0);
        if (current_) Retire(std::move(current_));
        if (!next) break;
        current_ = std::move(next);
    }
}

void ParallelRecordReader::PrefetchHeaders(Block& block, std::uint32_t offset) {
    const std::vector<std::uint32_t>& records = block.records;
    while (block.walked < records.size() && records[block.walked] <= offset)
        ++block.walked;
    // block.walked is now the record after the one at offset.
    const std::size_t ahead = block.walked + HeaderPrefetchDistance - 1;
    if (ahead >= records.size()) return;
    // The list itself, written by the reader's core, a few lines on.
    if (ahead + ListPrefetchDistance < records.size())
        __builtin_prefetch(&records[ahead + ListPrefetchDistance]);
    // Its header and the header of its first sub-record, which the walk reads
    // together; they may straddle two lines.
    constexpr std::size_t headers = RecordHeaderSize + DataFileLayout::SubrecordHeaderSize;
    const std::size_t at = records[ahead] - block.start;
    __builtin_prefetch(block.data + at);
    if (at + headers <= block.size) __builtin_prefetch(block.data + at + headers - 1);
}

void ParallelRecordReader::PrefetchAhead(const Block& block) const {
    // Only records whose batch is done: the others are still being written.
    const auto ready = [&block](std::size_t at) -> const Made* {
        if (at >= block.tasks.size()) return nullptr;
        const Batch& batch = block.batches[block.tasks[at].batch];
        if (!batch.done.load(std::memory_order_acquire) || !batch.made) return nullptr;
        return &block.MadeAt(at);
    };
    // What its worker made of the task, which the worker wrote last, comes first.
    if (block.cursor + 2 * PrefetchDistance < block.tasks.size()) {
        __builtin_prefetch(&block.prepared[block.cursor + 2 * PrefetchDistance]);
        __builtin_prefetch(&block.tasks[block.cursor + 2 * PrefetchDistance]);
    }
    if (const Made* far = ready(block.cursor + PrefetchDistance)) {
        if (far->form) {
            // Its type, flags and the fields the loader reads and sets next,
            // in its first 128 bytes: three lines where it starts inside one.
            const char* bytes = reinterpret_cast<const char*>(far->form);
            Prefetch::ForWrite(bytes);
            Prefetch::ForWrite(bytes + 64);
            Prefetch::ForWrite(bytes + 127);
        }
        for (const void* touched : far->touched)
            if (touched) __builtin_prefetch(touched);
        if (ids_ && far->hasIDKey) {
            ids_->Prefetch(far->idKey);
            // The ID (touched[0] with its key) is read to its end when it is
            // stored, and a long one may end on the line after its first.
            if (far->idKey.length)
                __builtin_prefetch(static_cast<const char*>(far->touched[0]) + far->idKey.length - 1);
        }
    }
    // Halfway there, its bucket has come: now the entry it points at.
    if (const Made* near = ready(block.cursor + PrefetchDistance / 2))
        if (ids_ && near->hasIDKey) ids_->PrefetchEntry(near->idKey);
}

bool ParallelRecordReader::Take(std::uint32_t offset, std::uint32_t tag, RecordRoute route,
                                PreparedRecord& record) {
    Block* block = current_.get();
    if (!block || offset < block->start || offset >= block->next) return false;
    std::vector<Task>& tasks = block->tasks;
    while (block->cursor < tasks.size() && tasks[block->cursor].offset < offset)
        ++block->cursor;
    if (block->cursor == tasks.size()) return false;
    Task& task = tasks[block->cursor];
    if (task.offset != offset || task.taken || task.plan->tag != tag || task.plan->plan.route != route)
        return false;
    WaitFor(block->batches[task.batch]);
    PrefetchAhead(*block);
    // Done with: where its worker made no record, the loader makes it itself.
    task.taken = true;
    ++block->taken;
    const Made& made = block->MadeAt(block->cursor);
    if (!made.form) return false;
    GiveMade(*block, task, made, record);
    return true;
}

void ParallelRecordReader::GiveMade(const Block& block, const Task& task, const Made& made,
                                    PreparedRecord& record) {
    record.form = made.form;
    // The form is the object the worker's dynamic_cast found: its type never changes.
    record.object = made.isObject ? static_cast<VRK3Object*>(made.form) : nullptr;
    record.loaded = made.loaded;
    record.wasFromMaster = made.wasFromMaster;
    record.warnings = &block.batches[task.batch].warnings;
    record.firstWarning = made.firstWarning;
    record.warningCount = made.warningCount;
    record.quietWarnings = made.quietWarnings;
    record.hasIDKey = made.hasIDKey;
    record.idKey = made.idKey;
}

bool ParallelRecordReader::PeekNext(std::uint32_t handled, RecordRoute route, PreparedRecord& record,
                                    std::uint32_t& offset, std::uint32_t& tag) {
    Block* block = current_.get();
    if (!block) return false;
    const std::size_t at = block->cursor;
    std::vector<Task>& tasks = block->tasks;
    // The record handled was the task at the cursor (Take walked it there),
    // and the walk's next record is the task after it: the records in between,
    // if any, are ignored ones, which lie wholly in the block with a tag and a
    // size, so the walk passes them without a report.
    if (at + 1 >= tasks.size() || tasks[at].offset != handled) return false;
    const Task& task = tasks[at + 1];
    if (!task.followsTask || task.taken || task.plan->plan.route != route) return false;
    // What Reach does for it, before the wait as there: the tasks before it
    // are taken (their batches done, so their look-ups too), and the block is
    // the read window already. Should it not be given, the walk reaches it next.
    reached_.store(task.offset, std::memory_order_release);
    WaitFor(block->batches[task.batch]);
    const Made& made = block->MadeAt(at + 1);
    if (!made.form || !made.loaded || made.warningCount) return false;
    block->cursor = at + 1;
    PrefetchAhead(*block);
    GiveMade(*block, task, made, record);
    offset = task.offset;
    tag = task.plan->tag;
    return true;
}

void ParallelRecordReader::TakePeeked() {
    Task& task = current_->tasks[current_->cursor];
    task.taken = true;
    ++current_->taken;
}

bool ParallelRecordReader::NextOfStretch(PreparedRecord& record, std::uint32_t& offset, std::uint32_t& tag) {
    if (!stream_) return false;
    while (!current_ || stretchNext_ >= current_->tasks.size()) {
        // The block's records are all given: the next block, if any.
        const std::uint64_t next = current_ ? current_->next : scope_.start;
        MoveToBlockOf(static_cast<std::uint32_t>(next));
        stretchNext_ = 0;
        if (!current_) return false;
    }
    Block& block = *current_;
    block.cursor = stretchNext_++;
    const Task& task = block.tasks[block.cursor];
    WaitFor(block.batches[task.batch]);
    PrefetchAhead(block);
    GiveMade(block, task, block.MadeAt(block.cursor), record);
    offset = task.offset;
    tag = task.plan->tag;
    return true;
}
