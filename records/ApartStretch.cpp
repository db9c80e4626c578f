#include "records/ApartStretch.h"

#include "records/ParallelWork.h"
#include "records/RecordHeaderWalk.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

bool ApartStretch::WorthIt(const VRK3File& file) {
    return file.GetFileSize() >= 4 * ParallelRecordReader::GetBlockSize();
}

ApartStretch::ApartStretch(DataHandler* handler, VRK3File* file, bool firstFile, unsigned threads,
                           RecordArena* memory, ParallelRecordReader::Planner planner,
                           ParallelRecordReader* loaderReader)
    : handler_(handler), file_(file), firstFile_(firstFile), threads_(threads), memory_(memory),
      planner_(std::move(planner)), loaderReader_(loaderReader) {
    // Where no thread of the pool takes it before the loader is done with the
    // file, it finds it stopped and does nothing: the loader has stored the
    // stretch itself.
    work_ = std::make_unique<WorkBeside>(threads + 1, [this] { Run(); });
}

ApartStretch::~ApartStretch() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    work_.reset();
}

ApartStretch::Outcome ApartStretch::Arrive() {
    std::unique_lock lock(mutex_);
    arrived_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return done_; });
    // What the thread reported once the loader was here, in its place.
    held_.ReportAll();
    return outcome_;
}

bool ApartStretch::WaitForLoader() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return arrived_ || stop_.load(std::memory_order_relaxed); });
    return arrived_;
}

void ApartStretch::Run() {
    const std::uint64_t start = FindStart();
    // Claimed only where the loader's reader has not read there yet: the
    // loader then comes to the start with its reading ended there.
    if (start && loaderReader_ && loaderReader_->EndAt(start)) Store(start);
    std::lock_guard lock(mutex_);
    done_ = true;
    changed_.notify_all();
}

std::uint64_t ApartStretch::FindStart() {
    // Asked on the walk's threads at once, as the loader's reader asks it on its own thread.
    const auto storesApart = [this](std::uint32_t tag) { return planner_(tag).InStretch(); };
    return FindFirstRecordOf(file_->GetPath().c_str(), file_->GetFileSize(), threads_, storesApart, stop_);
}

void ApartStretch::Store(std::uint64_t start) {
    // Reports come only once the loader waits here; it gives them.
    WarningCapture capture(&held_);
    ParallelRecordReader reader(file_, threads_, memory_, planner_, nullptr, {start, true, loaderReader_});
    Outcome outcome;
    outcome.resume = start;
    bool alone = false;
    PreparedRecord prepared;
    std::uint32_t offset = 0;
    std::uint32_t tag = 0;
    std::uint32_t kindTag = 0;
    const RecordKind* kind = nullptr;
    bool ended = true;
    while (reader.NextOfStretch(prepared, offset, tag)) {
        if (tag != kindTag) {
            kind = FindRecordKind(tag);
            kindTag = tag;
        }
        // What a run takes (ParallelRecordReader::PeekNext); the loader takes
        // any other record the ordinary way.
        if (!kind || !kind->constructReady || !prepared.form || !prepared.loaded || prepared.warningCount) {
            ended = false;
            break;
        }
        if (!alone && kind->storesInTurn && kind->storesInTurn(prepared.form)) {
            if (!WaitForLoader()) return;
            alone = true;
        }
        const ReadyStep step = kind->constructReady(handler_, file_, firstFile_, prepared);
        if (step == ReadyStep::Declined) {
            ended = false;
            break;
        }
        reader.TakePeeked();
        if (step == ReadyStep::Failed) outcome.failed = true;
        ++outcome.handled;
        outcome.last = offset;
        if (stop_.load(std::memory_order_relaxed)) return;
    }
    outcome.resume = ended ? reader.StretchEnd() : offset;
    std::lock_guard lock(mutex_);
    outcome_ = outcome;
}
