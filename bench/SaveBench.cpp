// Saves a plug-in of 100,000 object records through the store's saver (the
// backup copy, the temporary file, every record written with its size patched,
// the replacement of the old file), beside a plain copy of the same file as
// `cp` makes it.
#include "SampleRecords.h"

#include "actors/ActorKinds.h"
#include "objects/ObjectKinds.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr uint32_t RecordCount = 100000;
constexpr const char* PluginName = "Large.qvp";

// The generated game folder, made current, with the plug-in loaded as the active file.
struct LoadedPlugin {
    fs::path folder;
    fs::path previous = fs::current_path();
    DataHandler handler;

    LoadedPlugin() {
        std::string pattern = (fs::temp_directory_path() / "kostrel-savebench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        WarningsQuiet = true;
        if (!WriteLargeRecords(folder, RecordCount, true)) std::abort();
        fs::current_path(folder);
        RegisterObjectKinds();
        RegisterActorKinds();
        handler.buildFileList("Data Files\\");
        VRK3File* plugin = handler.FindFile(PluginName);
        if (!plugin) std::abort();
        plugin->SetSelected(true);
        plugin->SetActive(true);
        if (!handler.LoadSelectedFiles()) std::abort();
    }
    ~LoadedPlugin() {
        handler.ClearData();
        fs::current_path(previous);
        std::error_code error;
        fs::remove_all(folder, error);
    }
    fs::path Plugin() const { return folder / "Data Files" / PluginName; }
};

LoadedPlugin& Loaded() {
    static LoadedPlugin loaded;
    return loaded;
}

void BM_SavePluginOf100000Records(benchmark::State& state) {
    LoadedPlugin& loaded = Loaded();
    int64_t bytes = 0;
    for (auto _ : state) {
        if (!loaded.handler.saveActiveData(PluginName, false)) std::abort();
        bytes += static_cast<int64_t>(fs::file_size(loaded.Plugin()));
    }
    state.counters["records"] = RecordCount;
    state.counters["file MB"] = static_cast<double>(fs::file_size(loaded.Plugin())) / (1024.0 * 1024.0);
    state.SetBytesProcessed(bytes);
}

void BM_CopyOfTheSameFile(benchmark::State& state) {
    LoadedPlugin& loaded = Loaded();
    const fs::path copy = loaded.folder / "copy.qvp";
    int64_t bytes = 0;
    for (auto _ : state) {
        fs::copy_file(loaded.Plugin(), copy, fs::copy_options::overwrite_existing);
        bytes += static_cast<int64_t>(fs::file_size(copy));
    }
    state.SetBytesProcessed(bytes);
}

} // namespace

BENCHMARK(BM_SavePluginOf100000Records)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyOfTheSameFile)->Unit(benchmark::kMillisecond);
