// Loads a generated master of about 100 MB with 500,000 records through the
// store's loader (every record read once, objects placed in the object list
// and the ID map, the rest kept as read, IDs resolved at the end), beside a
// plain read of the same file as `cat` does it. The master holds statics and
// activators, which load into their classes, and landscape records, which have
// no class yet and are kept as read.
#include "actors/ActorKinds.h"
#include "objects/ObjectKinds.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr std::uint32_t RecordCount = 500000;
constexpr std::uint32_t LandEvery = 50; // one landscape record in 50
constexpr std::uint32_t LandHeightBytes = 4232;
constexpr std::uint32_t LandColourBytes = 1740;
constexpr std::uint32_t LandTextureBytes = 512;
constexpr const char* MasterName = "Large.qvm";

void Text(VRK3File& file, const char (&tag)[5], const char* text) {
    file.WriteChunk(MakeTag(tag), text, static_cast<std::uint32_t>(std::strlen(text) + 1));
}

// Writes the master through the data-file class the way the saver does.
bool WriteMaster() {
    VRK3File file("Data Files\\", MasterName);
    if (!file.CreateVRK("Data Files\\", MasterName, 1)) return false;
    file.SetMaster(true);
    file.ClearMasters();
    file.SetAuthor("LoadBench");
    file.WriteHeader();
    file.SetRecordCount(0);
    char id[32], model[32], name[32];
    std::vector<char> heights(LandHeightBytes, 3), colours(LandColourBytes, 7), textures(LandTextureBytes, 1);
    for (std::uint32_t i = 0; i < RecordCount; ++i) {
        if (i % LandEvery == LandEvery - 1) {
            const std::int32_t grid[2] = {static_cast<std::int32_t>(i / LandEvery % 100) - 50,
                                          static_cast<std::int32_t>(i / LandEvery / 100) - 50};
            const std::uint32_t flags = 0x7;
            file.BeginForm(MakeTag("LAND"), 0);
            file.WriteChunk(MakeTag("INTV"), grid, sizeof grid);
            file.WriteChunk(MakeTag("DATA"), &flags, sizeof flags);
            file.WriteChunk(MakeTag("VHGT"), heights.data(), LandHeightBytes);
            file.WriteChunk(MakeTag("VCLR"), colours.data(), LandColourBytes);
            file.WriteChunk(MakeTag("VTEX"), textures.data(), LandTextureBytes);
        } else if (i % 4 == 3) {
            std::snprintf(id, sizeof id, "bench_activator_%07u", i);
            std::snprintf(model, sizeof model, "x\\bench\\lever_%05u.nif", i % 5000);
            std::snprintf(name, sizeof name, "Bench Activator %u", i);
            file.BeginForm(MakeTag("ACTI"), 0);
            Text(file, "NAME", id);
            Text(file, "MODL", model);
            Text(file, "FNAM", name);
        } else {
            std::snprintf(id, sizeof id, "bench_static_%07u", i);
            std::snprintf(model, sizeof model, "x\\bench\\wall_%05u.nif", i % 5000);
            file.BeginForm(MakeTag("STAT"), i % 10 == 0 ? 0x400 : 0);
            Text(file, "NAME", id);
            Text(file, "MODL", model);
        }
        if (file.CloseForm() != VRK3File::StatusOk) return false;
    }
    file.WriteRecordCount();
    return file.Close();
}

double PeakMemoryMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// A fresh game folder, made current, with the generated master in it.
struct GeneratedMaster {
    fs::path folder;
    fs::path previous = fs::current_path();
    double memoryBeforeLoad = 0;

    GeneratedMaster() {
        std::string pattern = (fs::temp_directory_path() / "kostrel-loadbench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        fs::create_directories(folder / "Data Files");
        fs::current_path(folder);
        WarningsQuiet = true;
        if (!WriteMaster()) std::abort();
        RegisterObjectKinds();
        RegisterActorKinds();
        memoryBeforeLoad = PeakMemoryMB();
    }
    ~GeneratedMaster() {
        fs::current_path(previous);
        std::error_code error;
        fs::remove_all(folder, error);
    }
    fs::path Master() const { return folder / "Data Files" / MasterName; }
    double FileMB() const { return static_cast<double>(fs::file_size(Master())) / (1024.0 * 1024.0); }
};

GeneratedMaster& Generated() {
    static GeneratedMaster generated;
    return generated;
}

void BM_LoadMasterOf500000Records(benchmark::State& state) {
    GeneratedMaster& generated = Generated();
    std::int64_t bytes = 0;
    std::uint32_t objects = 0, unread = 0, warnings = 0;
    for (auto _ : state) {
        DataHandler handler;
        handler.buildFileList("Data Files\\");
        VRK3File* master = handler.FindFile(MasterName);
        if (!master) std::abort();
        master->SetSelected(true);
        if (!handler.LoadSelectedFiles()) std::abort();
        objects = handler.GetObjects()->GetCount();
        unread = static_cast<std::uint32_t>(handler.GetUnreadRecords().size());
        warnings = handler.GetLoadWarningCount();
        bytes += static_cast<std::int64_t>(fs::file_size(generated.Master()));
        // Emptying the store is part of every load, and of this one too.
        handler.ClearData();
    }
    state.counters["records"] = RecordCount;
    state.counters["objects"] = objects;
    state.counters["kept as read"] = unread;
    state.counters["warnings"] = warnings;
    state.counters["file MB"] = generated.FileMB();
    state.counters["peak MB"] = PeakMemoryMB();
    state.counters["peak MB before load"] = generated.memoryBeforeLoad;
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_LoadMasterOf500000Records)->Unit(benchmark::kMillisecond)->Iterations(3);

// What `cat file > /dev/null` does: read the whole file in large blocks.
void BM_CatOfTheSameFile(benchmark::State& state) {
    GeneratedMaster& generated = Generated();
    std::vector<char> buffer(128 * 1024);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        std::FILE* in = std::fopen(generated.Master().c_str(), "rb");
        if (!in) std::abort();
        std::size_t got;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) bytes += static_cast<std::int64_t>(got);
        std::fclose(in);
    }
    state.counters["file MB"] = generated.FileMB();
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_CatOfTheSameFile)->Unit(benchmark::kMillisecond);

} // namespace
