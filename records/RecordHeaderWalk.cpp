#include "records/RecordHeaderWalk.h"

#include "platform/ThreadStart.h"
#include "records/DataFileAccess.h"
#include "records/DataStream.h"
#include "records/ParallelRecordReader.h"
#include "records/VRK3File.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

using DataFileLayout::RecordHeaderSize;

namespace {

// The headers are read through a window of the file this large (it stays in
// a core's own cache while its headers are walked).
constexpr std::size_t WindowSize = 256u << 10;
// The file is cut into parts of about this size, at most so many, which
// the threads take in turn.
constexpr std::uint64_t PartBytes = 2u << 20;
constexpr std::uint64_t MostParts = 256;
// Threads that walk in all, the caller's among them.
constexpr unsigned MostThreads = 8;
// Headers in a row that must look like records for a part's walk to begin at the first.
constexpr int HeadersToBegin = 4;

constexpr std::uint64_t NoEnd = std::numeric_limits<std::uint64_t>::max();
// A part's start while its thread still looks for it, and where it found none.
constexpr std::uint64_t StillLooking = NoEnd;
constexpr std::uint64_t NoStart = NoEnd - 1;

// Where the walk stops looking: the caller's stop, or the caller's walk done.
struct Halt {
    const std::atomic<bool>* stop;
    const std::atomic<bool>* done;
    bool operator()() const {
        return stop->load(std::memory_order_relaxed) || (done && done->load(std::memory_order_relaxed));
    }
};

// A window of the file's bytes, read through a stream of its own.
class HeaderWindow {
public:
    HeaderWindow(const char* path, std::uint64_t fileSize)
        : stream_(OpenDataStream(path, false)), fileSize_(fileSize) {}

    bool IsOpen() const { return stream_ && stream_->IsOpen(); }
    std::uint64_t FileSize() const { return fileSize_; }

    // Whether the whole header at `at` lies in the window as it was read.
    bool Holds(std::uint64_t at) const {
        return at >= start_ && at + RecordHeaderSize <= start_ + bytes_.size();
    }
    // Reads the window from `at` on; false where not even a header's bytes came.
    bool ReadFrom(std::uint64_t at) {
        bytes_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(WindowSize, fileSize_ - at)));
        if (!stream_->Seek(static_cast<std::int64_t>(at), SEEK_SET)) return false;
        bytes_.resize(stream_->Read(bytes_.data(), bytes_.size()));
        start_ = at;
        return bytes_.size() >= RecordHeaderSize;
    }
    // The header at `at`, which the window holds.
    VRK3File::FormHeader HeaderAt(std::uint64_t at) const {
        VRK3File::FormHeader header;
        std::memcpy(&header, bytes_.data() + (at - start_), sizeof header);
        return header;
    }

private:
    std::unique_ptr<DataStream> stream_;
    std::uint64_t fileSize_;
    std::vector<std::uint8_t> bytes_;
    std::uint64_t start_ = 0;
};

// `wanted`, asked once for each run of one tag.
class WantedTags {
public:
    explicit WantedTags(const std::function<bool(std::uint32_t)>& wanted) : wanted_(wanted) {}
    bool operator()(std::uint32_t tag) {
        if (!asked_ || tag != tag_) {
            tag_ = tag;
            answer_ = wanted_(tag);
            asked_ = true;
        }
        return answer_;
    }

private:
    const std::function<bool(std::uint32_t)>& wanted_;
    std::uint32_t tag_ = 0;
    bool answer_ = false;
    bool asked_ = false;
};

struct Outcome {
    enum Kind { Passed, Found, Ended, Failed };
    Kind kind = Failed;
    // Passed: the first header at or past where the walk was to stop; Found: the record found.
    std::uint64_t at = 0;
};

// The walk from the header at `at` while the offsets stay below `until`, as
// the loader's walk goes.
Outcome Walk(HeaderWindow& window, std::uint64_t at, std::uint64_t until, WantedTags& wanted,
             const Halt& halt) {
    const std::uint64_t fileSize = window.FileSize();
    while (at < until) {
        if (at + RecordHeaderSize > fileSize) return {Outcome::Ended, at};
        if (!window.Holds(at) && (halt() || !window.ReadFrom(at))) return {Outcome::Failed, at};
        const VRK3File::FormHeader header = window.HeaderAt(at);
        if (ParallelRecordReader::EndsWalk(header.tag, header.size, at, fileSize))
            return {Outcome::Ended, at};
        if (!ParallelRecordReader::PassedOver(header.flags, at) && wanted(header.tag))
            return {Outcome::Found, at};
        at += RecordHeaderSize + header.size;
    }
    return {Outcome::Passed, at};
}

bool LooksLikeTag(std::uint32_t tag) {
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = static_cast<unsigned char>(tag >> (8 * i));
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// Whether a few headers in a row from `at`, all in the window, look like
// records: tags of letters, digits and '_', each record inside the file.
bool LooksLikeRecordsFrom(const HeaderWindow& window, std::uint64_t at) {
    for (int i = 0; i < HeadersToBegin; ++i) {
        if (at == window.FileSize()) return i > 0;
        if (!window.Holds(at)) return false;
        const VRK3File::FormHeader header = window.HeaderAt(at);
        if (!LooksLikeTag(header.tag) ||
            ParallelRecordReader::EndsWalk(header.tag, header.size, at, window.FileSize()))
            return false;
        at += RecordHeaderSize + header.size;
    }
    return true;
}

// A part of the file past the first, walked by whichever thread takes it
// first: one of the walk's own threads from the first offset in its first
// window where records seem to begin, or else the caller's walk itself.
struct Part {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    std::atomic<bool> taken{false};
    // Where its thread's walk began (StillLooking until known, NoStart where it found none).
    std::atomic<std::uint64_t> start{StillLooking};
    // The walk from `start` to `end`, once `walked`.
    Outcome outcome;
    std::atomic<bool> walked{false};

    void Walk(HeaderWindow& window, const std::function<bool(std::uint32_t)>& wanted, const Halt& halt) {
        std::uint64_t found = NoStart;
        if (!halt() && window.ReadFrom(begin)) {
            for (std::uint64_t at = begin; at < end && window.Holds(at); ++at)
                if (LooksLikeRecordsFrom(window, at)) {
                    found = at;
                    break;
                }
        }
        start.store(found, std::memory_order_release);
        start.notify_all();
        if (found != NoStart) {
            WantedTags tags(wanted);
            outcome = ::Walk(window, found, end, tags, halt);
        }
        walked.store(true, std::memory_order_release);
        walked.notify_all();
    }
    std::uint64_t WaitForStart() const {
        start.wait(StillLooking, std::memory_order_acquire);
        return start.load(std::memory_order_acquire);
    }
    const Outcome& WaitForOutcome() const {
        walked.wait(false, std::memory_order_acquire);
        return outcome;
    }
};

// The parts past the first and the threads that walk them in turn, each
// taking the next part none has taken; told to stop and joined however the
// caller's walk ends.
class PartWalks {
public:
    PartWalks(const char* path, std::uint64_t fileSize, unsigned threads,
              const std::function<bool(std::uint32_t)>& wanted, const std::atomic<bool>& stop)
        : count_(static_cast<std::size_t>(std::clamp<std::uint64_t>(fileSize / PartBytes, 1, MostParts))),
          parts_(std::make_unique<Part[]>(count_)) {
        for (std::size_t k = 0; k < count_; ++k) {
            parts_[k].begin = fileSize / count_ * k;
            parts_[k].end = k + 1 < count_ ? fileSize / count_ * (k + 1) : NoEnd;
        }
        if (count_ < 2) return;
        const Halt halt{&stop, &done_};
        const unsigned beside = std::clamp(threads, 1u, MostThreads) - 1;
        for (unsigned i = 0; i < beside; ++i) {
            std::thread thread;
            if (!platform::TryStartThread(thread, [this, path, fileSize, &wanted, halt] {
                    HeaderWindow window(path, fileSize);
                    if (!window.IsOpen()) return;
                    for (std::size_t k = next_.fetch_add(1); k < count_ && !halt(); k = next_.fetch_add(1))
                        if (!parts_[k].taken.exchange(true)) parts_[k].Walk(window, wanted, halt);
                }))
                break;
            threads_.push_back(std::move(thread));
        }
    }
    ~PartWalks() {
        done_.store(true, std::memory_order_relaxed);
        for (std::thread& thread : threads_)
            thread.join();
    }
    PartWalks(const PartWalks&) = delete;
    PartWalks& operator=(const PartWalks&) = delete;

    std::size_t Count() const { return count_; }
    Part& operator[](std::size_t k) { return parts_[k]; }

private:
    const std::size_t count_;
    std::unique_ptr<Part[]> parts_;
    std::atomic<std::size_t> next_{1}; // part 0 is the caller's
    std::atomic<bool> done_{false};
    std::vector<std::thread> threads_;
};

} // namespace

std::uint64_t FindFirstRecordOf(const char* path, std::uint64_t fileSize, unsigned threads,
                                const std::function<bool(std::uint32_t tag)>& wanted,
                                const std::atomic<bool>& stop) {
    HeaderWindow window(path, fileSize);
    if (!window.IsOpen()) return 0;
    WantedTags tags(wanted);
    const Halt halt{&stop, nullptr};
    const auto result = [](const Outcome& outcome) {
        return outcome.kind == Outcome::Found ? outcome.at : 0;
    };

    PartWalks parts(path, fileSize, threads, wanted, stop);
    std::uint64_t at = 0;
    for (std::size_t k = 1; k < parts.Count(); ++k) {
        Part& part = parts[k];
        Outcome outcome = Walk(window, at, part.begin, tags, halt);
        if (outcome.kind != Outcome::Passed) return result(outcome);
        at = outcome.at;
        // A part no thread has taken is this walk's own.
        if (!part.taken.exchange(true)) continue;
        // The part's walk is this walk from where it began, should this walk
        // come exactly there (it may be past it already).
        const std::uint64_t start = part.WaitForStart();
        if (start == NoStart) continue;
        outcome = Walk(window, at, start, tags, halt);
        if (outcome.kind != Outcome::Passed) return result(outcome);
        at = outcome.at;
        if (at != start) continue;
        const Outcome& walked = part.WaitForOutcome();
        if (walked.kind == Outcome::Failed) continue; // walked on from here instead
        if (walked.kind != Outcome::Passed) return result(walked);
        at = walked.at;
    }
    return result(Walk(window, at, NoEnd, tags, halt));
}
