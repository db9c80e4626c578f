#include "records/ParallelRecordReader.h"

#include "records/DataFileAccess.h"
#include "records/DataStream.h"
#include "records/VRK3File.h"
#include "records/VRK3Form.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using DataFileLayout::IgnoredRecordFlag;
using DataFileLayout::RecordHeaderSize;

namespace {

// Records (or bytes of them) one worker takes at a time.
constexpr std::uint32_t BatchRecords = 256;
constexpr std::size_t BatchBytes = 256 * 1024;
constexpr std::size_t DefaultBlockSize = 4u << 20;

std::atomic<std::size_t> blockSize{DefaultBlockSize};

VRK3File::FormHeader HeaderAt(const std::uint8_t* bytes) {
    VRK3File::FormHeader header;
    std::memcpy(&header, bytes, sizeof header);
    return header;
}

} // namespace

void ParallelRecordReader::SetBlockSize(std::size_t bytes) {
    blockSize = bytes ? std::max<std::size_t>(bytes, RecordHeaderSize) : DefaultBlockSize;
}

std::size_t ParallelRecordReader::GetBlockSize() {
    return blockSize;
}

ParallelRecordReader::ParallelRecordReader(VRK3File* file, unsigned threads, RecordArena* memory,
                                           Planner planner, const ObjectIDMap* ids)
    : file_(file), memory_(memory), planner_(std::move(planner)), ids_(ids) {
    if (!file_ || !file_->IsOpen()) return;
    fileSize_ = file_->GetFileSize();
    // A stream of its own: the loader's cursor keeps the file's stream.
    stream_ = OpenDataStream(file_->GetPath().c_str(), false);
    if (!stream_ || !stream_->IsOpen()) {
        stream_.reset();
        return;
    }
    reader_ = std::thread(&ParallelRecordReader::ReadBlocks, this);
    const unsigned workers = std::max(1u, threads);
    for (unsigned i = 0; i < workers; ++i)
        workers_.emplace_back(&ParallelRecordReader::RunWorker, this);
}

ParallelRecordReader::~ParallelRecordReader() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    if (reader_.joinable()) reader_.join();
    for (std::thread& worker : workers_)
        worker.join();
    if (file_) file_->SetReadWindow(nullptr, 0, 0);
    // The threads are gone, leaving some batches unloaded: what is left is
    // only this thread's now.
    if (current_) ready_.push_front(std::move(current_));
    for (std::unique_ptr<Block>& block : ready_) {
        for (Batch& batch : block->batches)
            batch.done.store(true, std::memory_order_relaxed);
        Retire(std::move(block));
    }
    ready_.clear();
}

// ---------------------------------------------------------------------------
// The reader's thread: blocks of whole records, each record planned.

bool ParallelRecordReader::ReadBlock(std::uint64_t start, Block& block, bool& last) {
    std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize.load(), fileSize_ - start));
    // A record larger than a block gets a block of its own.
    std::uint8_t first[RecordHeaderSize];
    if (!stream_->Seek(static_cast<std::int64_t>(start), SEEK_SET) ||
        stream_->Read(first, RecordHeaderSize) != RecordHeaderSize)
        return false;
    const std::uint64_t firstEnd = start + RecordHeaderSize + HeaderAt(first).size;
    if (firstEnd <= fileSize_ && firstEnd - start > size) size = static_cast<std::size_t>(firstEnd - start);
    block.start = start;
    block.bytes.resize(size);
    if (!stream_->Seek(static_cast<std::int64_t>(start), SEEK_SET)) return false;
    const std::size_t got = stream_->Read(block.bytes.data(), size);
    block.bytes.resize(got);
    if (got < size) last = true;

    // The records that lie wholly in the bytes, walked as the loader walks the
    // file; the walk stops where the loader's would report a bad record or
    // meet the end.
    std::uint64_t at = start;
    const std::uint64_t end = start + got;
    while (at + RecordHeaderSize <= end) {
        const VRK3File::FormHeader header = HeaderAt(block.bytes.data() + (at - start));
        const std::uint64_t recordEnd = at + RecordHeaderSize + header.size;
        if (header.tag == 0 || header.size == 0 || recordEnd > fileSize_) {
            last = true;
            break;
        }
        if (recordEnd > end) break; // it starts the next block
        // The loader passes over ignored records, except the first of the file.
        if (!(header.flags & IgnoredRecordFlag) || at == 0) {
            const Plan plan = planner_(header.tag);
            if (plan.make || plan.makeIn) {
                Task task;
                task.offset = static_cast<std::uint32_t>(at);
                task.tag = header.tag;
                task.route = plan.route;
                task.make = plan.make;
                task.makeIn = plan.makeIn;
                task.destroy = plan.destroy;
                task.report = plan.report;
                task.findAhead = plan.findAhead;
                task.findAfter = changedUpTo_;
                block.tasks.push_back(std::move(task));
            }
            if (plan.changesIDs) changedUpTo_ = recordEnd;
        }
        at = recordEnd;
    }
    block.next = at;
    if (at + RecordHeaderSize > fileSize_) last = true;
    return true;
}

void ParallelRecordReader::ReadBlocks() {
    std::uint64_t start = 0;
    bool last = fileSize_ < RecordHeaderSize;
    while (!last) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || ready_.size() < BlocksAhead; });
            if (stop_) break;
        }
        auto block = std::make_unique<Block>();
        if (!ReadBlock(start, *block, last) || block->next == start) last = true;
        // Batches of neighbouring records, each small enough to spread the work.
        for (std::uint32_t i = 0; i < block->tasks.size();) {
            Batch& batch = block->batches.emplace_back();
            batch.first = i;
            std::size_t bytes = 0;
            while (i < block->tasks.size() && batch.count < BatchRecords && bytes < BatchBytes) {
                block->tasks[i].batch = static_cast<std::uint32_t>(block->batches.size() - 1);
                const std::uint64_t next =
                    i + 1 < block->tasks.size() ? block->tasks[i + 1].offset : block->next;
                bytes += static_cast<std::size_t>(next - block->tasks[i].offset);
                ++batch.count;
                ++i;
            }
        }
        start = block->next;
        {
            std::lock_guard lock(mutex_);
            for (Batch& batch : block->batches)
                work_.push_back({block.get(), &batch});
            ready_.push_back(std::move(block));
        }
        changed_.notify_all();
    }
    {
        std::lock_guard lock(mutex_);
        readerDone_ = true;
    }
    changed_.notify_all();
}

// ---------------------------------------------------------------------------
// The workers: each batch's records made and loaded on a cursor of their own.

void ParallelRecordReader::RunWorker() {
    RecordArena::Slab memory(memory_);
    for (;;) {
        Work work{};
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || !work_.empty(); });
            if (stop_) return;
            work = work_.front();
            work_.pop_front();
        }
        LoadBatch(*work.block, *work.batch, memory_ ? &memory : nullptr);
        work.batch->done.store(true, std::memory_order_release);
        work.batch->done.notify_all();
    }
}

void ParallelRecordReader::LoadBatch(Block& block, Batch& batch, RecordArena::Slab* memory) {
    VRK3File cursor(*file_, block.bytes.data(), block.start, block.bytes.size());
    cursor.SetRecordMemory(memory);
    for (std::uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
        Task& task = block.tasks[i];
        if (!cursor.MoveToRecord(task.offset)) continue;
        WarningCapture capture(&batch.warnings);
        task.record.warnings = &batch.warnings;
        task.record.firstWarning = batch.warnings.Count();
        if (task.report) {
            task.report(task.tag);
            task.record.quietWarnings = batch.warnings.Count() - task.record.firstWarning;
        }
        VRK3Form* form = task.makeIn ? task.makeIn(memory) : task.make();
        if (form) {
            if (form->GetTag() == 0) form->SetTag(task.tag);
            task.record.wasFromMaster = form->IsFromMaster();
            task.record.loaded = form->Load(&cursor);
            task.record.form = form;
            // The loader has handled every record before this one that
            // changes the map, and handles none after it until the batch is done.
            if (task.findAhead && ids_ && reached_.load(std::memory_order_acquire) >= task.findAfter)
                task.findAhead(form, *ids_, *file_);
            if (task.route == RecordRoute::Object)
                if (auto* object = dynamic_cast<VRK3Object*>(form); object && object->GetID()) {
                    task.record.idKey = ObjectIDMap::KeyOf(object->GetID());
                    task.record.hasIDKey = true;
                }
        }
        task.record.warningCount = batch.warnings.Count() - task.record.firstWarning;
    }
}

// ---------------------------------------------------------------------------
// The loader's side

void ParallelRecordReader::Retire(std::unique_ptr<Block> block) {
    // Its records may still be in a worker's hands.
    for (Batch& batch : block->batches)
        batch.done.wait(false, std::memory_order_acquire);
    for (Task& task : block->tasks) {
        if (task.taken || !task.record.form) continue;
        if (task.destroy)
            task.destroy(task.record.form);
        else
            delete task.record.form;
    }
}

void ParallelRecordReader::PassTasksBefore(std::uint32_t offset) {
    if (!current_ || offset < current_->start) return;
    Block& block = *current_;
    for (; block.passed < block.tasks.size() && block.tasks[block.passed].offset < offset; ++block.passed)
        if (const Task& task = block.tasks[block.passed]; task.findAhead)
            block.batches[task.batch].done.wait(false, std::memory_order_acquire);
}

void ParallelRecordReader::Reach(std::uint32_t offset) {
    if (!stream_) return;
    // Before it goes on past a record that may look up ahead, the loader
    // waits for the look-ups: the record it handles may change the map.
    PassTasksBefore(offset);
    while (!current_ || offset >= current_->next) {
        if (current_ && offset < current_->start) break;
        std::unique_ptr<Block> next;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return !ready_.empty() || readerDone_; });
            if (!ready_.empty()) {
                next = std::move(ready_.front());
                ready_.pop_front();
            }
        }
        changed_.notify_all();
        file_->SetReadWindow(nullptr, 0, 0);
        if (current_) Retire(std::move(current_));
        if (!next) break;
        current_ = std::move(next);
    }
    PassTasksBefore(offset);
    reached_.store(offset, std::memory_order_release);
    if (!current_ || offset < current_->start) {
        file_->SetReadWindow(nullptr, 0, 0);
        return;
    }
    file_->SetReadWindow(current_->bytes.data(), current_->start, current_->bytes.size());
}

void ParallelRecordReader::PrefetchAhead(const Block& block) const {
    // Only records whose batch is done: the others are still being written.
    const auto ready = [&block](std::size_t at) -> const Task* {
        if (at >= block.tasks.size()) return nullptr;
        const Task& task = block.tasks[at];
        if (!block.batches[task.batch].done.load(std::memory_order_acquire)) return nullptr;
        return &task;
    };
    // The task itself, which its worker wrote last, comes first.
    if (block.cursor + 2 * PrefetchDistance < block.tasks.size())
        __builtin_prefetch(&block.tasks[block.cursor + 2 * PrefetchDistance]);
    if (const Task* far = ready(block.cursor + PrefetchDistance)) {
        if (far->record.form) {
            // Its type, flags and the fields the loader sets next.
            const char* bytes = reinterpret_cast<const char*>(far->record.form);
            __builtin_prefetch(bytes, 1);
            __builtin_prefetch(bytes + 64, 1);
        }
        if (ids_ && far->record.hasIDKey) ids_->Prefetch(far->record.idKey);
    }
    // Halfway there, its bucket has come: now the entry it points at.
    if (const Task* near = ready(block.cursor + PrefetchDistance / 2))
        if (ids_ && near->record.hasIDKey) ids_->PrefetchEntry(near->record.idKey);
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
    if (task.offset != offset || task.taken || task.tag != tag || task.route != route) return false;
    Batch& batch = block->batches[task.batch];
    batch.done.wait(false, std::memory_order_acquire);
    PrefetchAhead(*block);
    if (!task.record.form) return false;
    task.taken = true;
    record = std::move(task.record);
    task.record = PreparedRecord{};
    return true;
}
