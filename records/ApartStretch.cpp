#include "records/ApartStretch.h"

#include "records/DataFileAccess.h"
#include "records/DataStream.h"
#include "records/ParallelWork.h"
#include "records/RecordKinds.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <cstring>
#include <unordered_map>
#include <vector>

using DataFileLayout::RecordHeaderSize;

namespace {

// The headers are walked through a window of the file this large.
constexpr std::size_t ScanWindow = 1u << 20;

} // namespace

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
    const std::unique_ptr<DataStream> stream = OpenDataStream(file_->GetPath().c_str(), false);
    if (!stream || !stream->IsOpen()) return 0;
    const std::uint64_t fileSize = file_->GetFileSize();
    std::unordered_map<std::uint32_t, bool> apartOfTag;
    const auto storesApart = [&](std::uint32_t tag) {
        auto found = apartOfTag.find(tag);
        if (found == apartOfTag.end()) found = apartOfTag.emplace(tag, planner_(tag).InStretch()).first;
        return found->second;
    };
    std::vector<std::uint8_t> window;
    std::uint64_t windowStart = 0;
    std::uint64_t at = 0;
    while (at + RecordHeaderSize <= fileSize) {
        if (at < windowStart || at + RecordHeaderSize > windowStart + window.size()) {
            if (stop_.load(std::memory_order_relaxed)) return 0;
            window.resize(static_cast<std::size_t>(std::min<std::uint64_t>(ScanWindow, fileSize - at)));
            if (!stream->Seek(static_cast<std::int64_t>(at), SEEK_SET)) return 0;
            window.resize(stream->Read(window.data(), window.size()));
            windowStart = at;
            if (window.size() < RecordHeaderSize) return 0;
        }
        VRK3File::FormHeader header;
        std::memcpy(&header, window.data() + (at - windowStart), sizeof header);
        // Where the loader's walk stops, nothing after is stored.
        if (ParallelRecordReader::EndsWalk(header.tag, header.size, at, fileSize)) return 0;
        if (!ParallelRecordReader::PassedOver(header.flags, at) && storesApart(header.tag)) return at;
        at += RecordHeaderSize + header.size;
    }
    return 0;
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
