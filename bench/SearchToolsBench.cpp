// The editor-wide search tools over the generated master of 200,000 records
// (every kind mixed as in a real master: make-sample-data --large): the Use
// Report of a much-used object and of a creature, and a Text Search for a word
// that many records carry and for one that none does (the whole walk).
#include "BenchFolder.h"
#include "SampleRecords.h"

#include "actors/ActorKinds.h"
#include "objects/ObjectKinds.h"
#include "records/DataHandler.h"
#include "records/ObjectList.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/Warnings.h"
#include "scripting/ScriptKinds.h"
#include "shell/TextSearch.h"
#include "shell/UseReportRows.h"
#include "world/WorldKinds.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr std::uint32_t RecordCount = 200000;

struct LoadedMaster {
    BenchFolder folder{"searchbench"};
    std::unique_ptr<DataHandler> handler;

    LoadedMaster() {
        WarningsQuiet = true;
        if (!WriteLargeRecords(folder.path, RecordCount, false)) std::abort();
        folder.Enter();
        RegisterObjectKinds();
        RegisterActorKinds();
        RegisterWorldKinds();
        RegisterScriptKinds();
        handler = std::make_unique<DataHandler>();
        handler->buildFileList("Data Files\\");
        VRK3File* master = handler->FindFile("Quenlith.qvm");
        if (!master) std::abort();
        master->SetSelected(true);
        if (!handler->LoadSelectedFiles()) std::abort();
    }
    ~LoadedMaster() { handler.reset(); }
};

LoadedMaster& Loaded() {
    static LoadedMaster loaded;
    return loaded;
}

// The Use Report of an object by its ID in the generated master.
void UseReport(benchmark::State& state, const char* id) {
    LoadedMaster& loaded = Loaded();
    VRK3Object* object = loaded.handler->FindObject(id);
    if (!object) {
        state.SkipWithError("no such object");
        return;
    }
    std::size_t users = 0, cells = 0;
    for (auto _ : state) {
        const UseReportRows rows = FindUseReportRows(loaded.handler.get(), object);
        users = rows.users.size();
        cells = rows.cells.size();
        benchmark::DoNotOptimize(users);
    }
    state.counters["users"] = static_cast<double>(users);
    state.counters["cells"] = static_cast<double>(cells);
}

// The generated master's inventories and leveled lists name the misc item; no
// row names the creature, so its report scans everything and finds nothing.
void BM_UseReportOfAMiscItem(benchmark::State& state) {
    UseReport(state, "large_misc_0000000");
}
void BM_UseReportOfACreature(benchmark::State& state) {
    UseReport(state, "large_creature_0000000");
}

void Search(benchmark::State& state, const char* text) {
    LoadedMaster& loaded = Loaded();
    std::size_t found = 0;
    for (auto _ : state) {
        TextSearchResults results;
        TextSearch(loaded.handler.get(), text, &results);
        found = results.scripts.size() + results.topics.size() + results.objects.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}

void BM_TextSearchCommonWord(benchmark::State& state) {
    Search(state, "sword");
}
void BM_TextSearchNoMatch(benchmark::State& state) {
    Search(state, "zq-no-such-text-qz");
}

} // namespace

BENCHMARK(BM_UseReportOfAMiscItem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UseReportOfACreature)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextSearchCommonWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextSearchNoMatch)->Unit(benchmark::kMillisecond);
