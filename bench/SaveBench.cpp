// Saves a plug-in of 100,000 records (every kind mixed as in a real master:
// make-sample-data --large, each read into its class as the editor registers
// them) through the store's saver (the backup copy, the
// temporary file, every record written with its size patched, the file made
// durable and put in the old one's place), beside a copy of the same file to
// the same disk, measured in the same iterations. The copy is made in the
// kernel as `cp` makes it, then synced, since the save must make its file
// durable too ("copy ms", the ratio's base); "cp ms" is the copy without the
// sync. The bench's store is the current one, as the editor's is, so that
// the load places every reference and the save takes the editor's paths;
// the saved file is the generated one, byte for byte. A save keeps each
// land's encoded vertex data for the next one, so the first save after the
// load ("first save ms") encodes every land and the later ones ("save ms" is
// the mean of all) only those changed since.
#include "BenchFolder.h"
#include "SampleRecords.h"

#include "actors/ActorKinds.h"
#include "objects/ObjectKinds.h"
#include "records/DataHandler.h"
#include "scripting/ScriptKinds.h"
#include "world/WorldKinds.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr uint32_t RecordCount = 100000;
constexpr const char* PluginName = "Large.qvp";

// The game folder with the generated plug-in.
bool Generate(const BenchFolder& folder) {
    WarningsQuiet = true;
    if (!WriteLargeRecords(folder.path, RecordCount, true)) std::abort();
    return true;
}

// The generated game folder, made current, with the plug-in loaded as the active file.
struct LoadedPlugin {
    BenchFolder folder{"savebench"};
    // Before the store: the generator's own store is the current one while
    // it lives, and the bench's must be current for its load and saves.
    const bool generated = Generate(folder);
    DataHandler handler;

    LoadedPlugin() {
        folder.Enter();
        RegisterObjectKinds();
        RegisterActorKinds();
        RegisterWorldKinds();
        RegisterScriptKinds();
        handler.buildFileList("Data Files\\");
        VRK3File* plugin = handler.FindFile(PluginName);
        if (!plugin) std::abort();
        plugin->SetSelected(true);
        plugin->SetActive(true);
        if (!handler.LoadSelectedFiles()) std::abort();
    }
    ~LoadedPlugin() { handler.ClearData(); }
    fs::path Plugin() const { return folder.path / "Data Files" / PluginName; }
    std::string PluginBytes() const {
        std::ifstream in(Plugin(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The plug-in as generated, before any save.
    const std::string generatedBytes = PluginBytes();
};

LoadedPlugin& Loaded() {
    static LoadedPlugin loaded;
    return loaded;
}

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The CPU time of this thread so far.
double ThreadCpuMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The file made durable, as the save makes its own.
void SyncFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) std::abort();
    ::close(fd);
}

void BM_SavePluginOf100000Records(benchmark::State& state) {
    LoadedPlugin& loaded = Loaded();
    const fs::path copy = loaded.folder.path / "copy.qvp";
    double saveMs = 0, copyMs = 0, cpMs = 0, firstSaveMs = -1, saveCpuMs = 0, firstSaveCpuMs = -1;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        fs::copy_file(loaded.Plugin(), copy, fs::copy_options::overwrite_existing);
        const Clock::time_point copiedUnsynced = Clock::now();
        SyncFile(copy);
        const Clock::time_point copied = Clock::now();
        const double cpuBefore = ThreadCpuMilliseconds();
        if (!loaded.handler.saveActiveData(PluginName, false)) std::abort();
        const Clock::time_point saved = Clock::now();
        const double cpuMs = ThreadCpuMilliseconds() - cpuBefore;
        saveCpuMs += cpuMs;
        if (firstSaveCpuMs < 0) firstSaveCpuMs = cpuMs;
        cpMs += Milliseconds(copiedUnsynced - start);
        copyMs += Milliseconds(copied - start);
        saveMs += Milliseconds(saved - copied);
        if (firstSaveMs < 0) firstSaveMs = Milliseconds(saved - copied);
        state.SetIterationTime(std::chrono::duration<double>(saved - copied).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["records"] = RecordCount;
    state.counters["file MB"] = static_cast<double>(fs::file_size(loaded.Plugin())) / (1024.0 * 1024.0);
    state.counters["save ms"] = saveMs / n;
    state.counters["first save ms"] = firstSaveMs;
    state.counters["save CPU ms"] = saveCpuMs / n;
    state.counters["first save CPU ms"] = firstSaveCpuMs;
    state.counters["copy ms"] = copyMs / n;
    state.counters["cp ms"] = cpMs / n;
    state.counters["save/copy"] = saveMs / copyMs;
    state.counters["save/cp"] = saveMs / cpMs;
    // 1 when the last save gave the generated file back byte for byte.
    state.counters["bytes kept"] = loaded.PluginBytes() == loaded.generatedBytes ? 1 : 0;
}

} // namespace

BENCHMARK(BM_SavePluginOf100000Records)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
