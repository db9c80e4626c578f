#pragma once
// A file's stretch of records whose kinds store apart (RecordKind::
// storesApart: the dialogue's topics and responses), stored on another thread
// (one of the standing pool's) while the loader stores the records before it.
//
// The thread finds where the file's first such record lies (walking the
// records' headers as the loader walks them), ends the loader's reading there
// (ParallelRecordReader::EndAt) and reads the stretch from there on a reader
// of its own, storing each record through its kind's constructReady exactly as
// the loader would store it in a run. Until the loader comes to the stretch it
// stores only records that read nothing but what the stretch's own records
// write: made ahead, loaded with true, with no warning, and not left to the
// store for a look-up (RecordKind::storesInTurn). The loader writes nothing
// those records read, since only records of kinds that store apart touch
// their state (topics, responses, their lists and index), and the stretch
// starts at the file's first of them. At the first record that is not such,
// the thread waits for the loader to come (Arrive); the loader then waits for
// the thread, which goes on alone exactly as the loader would, its reports
// held and given by the loader once it is done. The thread stops at the first record the
// loader would not take ready (none made ahead, or its kind declines), or at
// the stretch's end; the loader goes on from there.
#include "records/ParallelRecordReader.h"
#include "records/Warnings.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class DataHandler;
class RecordArena;
class VRK3File;
class WorkBeside;

class ApartStretch {
public:
    // Whether a file is large enough for a stretch apart to pay for its threads.
    static bool WorthIt(const VRK3File& file);

    // Starts the thread for the open file, read ahead by the loader's reader.
    ApartStretch(DataHandler* handler, VRK3File* file, bool firstFile, unsigned threads, RecordArena* memory,
                 ParallelRecordReader::Planner planner, ParallelRecordReader* loaderReader);
    // Stops the thread (the loader never came to the stretch).
    ~ApartStretch();
    ApartStretch(const ApartStretch&) = delete;
    ApartStretch& operator=(const ApartStretch&) = delete;

    // What the thread stored of the stretch.
    struct Outcome {
        std::uint32_t handled = 0; // records stored, each counted as the loader counts one
        std::uint32_t last = 0;    // the last one's offset (valid with handled)
        std::uint64_t resume = 0;  // where the loader goes on: the first record not stored
        bool failed = false;       // a record's store gave what ConstructObject gives as false
    };
    // The loader, come to the stretch's start (its reader EndsAt there): the
    // thread goes on alone; gives what it stored once it is done.
    Outcome Arrive();

private:
    void Run();
    // The offset of the file's first record that stores apart, walking the
    // records' headers as the loader does; 0: none (or a bad record before).
    std::uint64_t FindStart();
    // Stores the stretch from `start`; false where it was stopped.
    void Store(std::uint64_t start);
    // Waits for the loader; false where the thread is stopped first.
    bool WaitForLoader();

    DataHandler* handler_;
    VRK3File* file_;
    bool firstFile_;
    unsigned threads_;
    RecordArena* memory_;
    ParallelRecordReader::Planner planner_;
    ParallelRecordReader* loaderReader_;

    std::mutex mutex_;
    std::condition_variable changed_;
    bool arrived_ = false;          // the loader came
    std::atomic<bool> stop_{false}; // the loader is done with the file
    bool done_ = false;             // the thread is done
    Outcome outcome_;
    CapturedWarnings held_; // the thread's reports, given by the loader
    // On one of the standing pool's threads, whose heap the next load's
    // stretch uses again.
    std::unique_ptr<WorkBeside> work_;
};
