// Loads the generated master of 500,000 records (some 180 MB, every kind mixed
// as in a real master: make-sample-data --large) through the store's loader,
// beside a plain read of the same file as `cat` does it, measured in the same
// iterations, with every record kind registered as the editor registers them
// (objects, actors, cells and the world's records, scripts and dialogue).
// "load ms" is LoadSelectedFiles on a fresh store ("read ms" of it
// the records, "resolve ms" the resolving after the last file); "clear ms" the
// emptying of the store that the next load begins with. The fast path (the
// default) and the plain sequential path are both shown.
#include "BenchFolder.h"
#include "SampleRecords.h"

#include "actors/ActorKinds.h"
#include "objects/ObjectKinds.h"
#include "scripting/ScriptKinds.h"
#include "world/WorldKinds.h"
#include "records/DataHandler.h"
#include "records/StatusHooks.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr std::uint32_t RecordCount = 500000;
constexpr const char* MasterName = "Quenlith.qvm";

double PeakMemoryMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// CPU time of the calling thread alone.
double ThreadCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3 + usage.ru_stime.tv_sec * 1e3 +
           usage.ru_stime.tv_usec / 1e3;
}

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// A fresh game folder, made current, with the generated master in it.
struct GeneratedMaster {
    BenchFolder folder{"loadbench"};

    GeneratedMaster() {
        WarningsQuiet = true;
        if (!WriteLargeRecords(folder.path, RecordCount, false)) std::abort();
        folder.Enter();
        RegisterObjectKinds();
        RegisterActorKinds();
        RegisterWorldKinds();
        RegisterScriptKinds();
    }
    fs::path Master() const { return folder.path / "Data Files" / MasterName; }
    double FileMB() const { return static_cast<double>(fs::file_size(Master())) / (1024.0 * 1024.0); }
};

GeneratedMaster& Generated() {
    static GeneratedMaster generated;
    return generated;
}

// When the loader moved from reading records to resolving what they name
// (its status line says so), to split the load's time in two.
Clock::time_point recordsRead;
// The loading thread's own CPU time then (the status comes on that thread):
// what the store's thread worked while reading, apart from the time it lost
// to other programs on a busy machine.
double recordsReadCpuMs = 0;
void NoteStatus(int part, const char* text) {
    if (part == 3 && std::strcmp(text, "Loading Files...Initializing...") == 0) {
        recordsRead = Clock::now();
        recordsReadCpuMs = ThreadCpuMs();
    }
}

// What `cat file > /dev/null` does: read the whole file in large blocks.
Clock::duration Cat(const fs::path& path) {
    static std::vector<char> buffer(128 * 1024);
    const Clock::time_point start = Clock::now();
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) std::abort();
    std::size_t total = 0, got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
        total += got;
    std::fclose(in);
    benchmark::DoNotOptimize(total);
    return Clock::now() - start;
}

void LoadMaster(benchmark::State& state, std::uint32_t threads) {
    GeneratedMaster& generated = Generated();
    std::uint32_t objects = 0, unread = 0, warnings = 0;
    std::uint64_t storedApart = 0;
    double loadMs = 0, catMs = 0, clearMs = 0, loaderCpuMs = 0, readMs = 0, readCpuMs = 0;
    const StatusTextHandler previousStatus = SetStatusTextHandler(&NoteStatus);
    for (auto _ : state) {
        catMs += Milliseconds(Cat(generated.Master()));
        DataHandler handler;
        handler.SetLoadThreads(threads);
        handler.buildFileList("Data Files\\");
        VRK3File* master = handler.FindFile(MasterName);
        if (!master) std::abort();
        master->SetSelected(true);
        const Clock::time_point start = Clock::now();
        const double cpuBefore = ThreadCpuMs();
        if (!handler.LoadSelectedFiles()) std::abort();
        const Clock::time_point loaded = Clock::now();
        loaderCpuMs += ThreadCpuMs() - cpuBefore;
        readCpuMs += recordsReadCpuMs - cpuBefore;
        objects = handler.GetObjects()->GetCount();
        unread = static_cast<std::uint32_t>(handler.GetUnreadRecords().size());
        warnings = handler.GetLoadWarningCount();
        storedApart = handler.GetRecordsStoredApart();
        handler.ClearData();
        clearMs += Milliseconds(Clock::now() - loaded);
        loadMs += Milliseconds(loaded - start);
        readMs += Milliseconds(recordsRead - start);
        state.SetIterationTime(std::chrono::duration<double>(loaded - start).count());
    }
    SetStatusTextHandler(previousStatus);
    const double n = static_cast<double>(state.iterations());
    state.counters["records"] = RecordCount;
    state.counters["objects"] = objects;
    state.counters["kept as read"] = unread;
    state.counters["warnings"] = warnings;
    state.counters["stored apart"] = static_cast<double>(storedApart);
    state.counters["file MB"] = generated.FileMB();
    state.counters["load ms"] = loadMs / n;
    state.counters["cat ms"] = catMs / n;
    state.counters["load/cat"] = loadMs / catMs;
    // Reading the records into the store, then resolving the IDs they hold.
    state.counters["read ms"] = readMs / n;
    state.counters["resolve ms"] = (loadMs - readMs) / n;
    state.counters["clear ms"] = clearMs / n;
    // The time the loading thread itself worked (merging in file order).
    state.counters["loader cpu ms"] = loaderCpuMs / n;
    state.counters["read cpu ms"] = readCpuMs / n;
    state.counters["peak MB"] = PeakMemoryMB();
    state.counters["peak/file"] = PeakMemoryMB() / generated.FileMB();
    state.counters["ns per record"] = loadMs / n * 1e6 / RecordCount;
}

// The fast path first, so its peak memory is not the sequential one's.
void BM_LoadMasterOf500000Records(benchmark::State& state) {
    LoadMaster(state, 0);
}
BENCHMARK(BM_LoadMasterOf500000Records)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_LoadMasterOf500000RecordsSequentially(benchmark::State& state) {
    LoadMaster(state, 1);
}
BENCHMARK(BM_LoadMasterOf500000RecordsSequentially)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

} // namespace
