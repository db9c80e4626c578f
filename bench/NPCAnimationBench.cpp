// Placed NPCs as the render window keeps them: 200 references of the sample
// smith each assembled (skeleton instance, animation with the base
// animation split by body layer, body parts and the robe he wears) and then
// animated for 10 s of game time at 30 updates a second. The counter
// "ms_per_update" is the time one update of all 200 takes.
#include "BenchFolder.h"
#include "SampleModels.h"
#include "SampleRecords.h"
#include "actors/Animation.h"
#include "actors/CreatureSounds.h"
#include "records/Archives.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "world/VRK3Reference.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int NPCs = 200;
constexpr int Updates = 300; // 10 s at 30 a second

// A clock that moves only when the benchmark advances it, so animation time does not depend on how
// fast the machine runs. It is not set back between passes: 300 steps of 33 take it from 1000 to
// 10900, where the second pass goes on.
uint32_t clockNow = 1000;
uint32_t BenchClock() {
    return clockNow;
}

struct SampleGame {
    BenchFolder folder{"npcbench"};
    SampleGame() {
        // The folder is made current first because the data path used later, "Data Files\", is
        // relative.
        folder.Enter();
        WarningsQuiet = true;
        if (!WriteSampleModels(folder.path) || !WriteSampleRecords(folder.path)) std::abort();
        RegisterAnimationLoadSteps();
        InitArchives();
        SetAnimationClock(&BenchClock);
    }
    ~SampleGame() { ShutdownArchives(); }
};

void BM_AssembleAndAnimate200NPCs(benchmark::State& state) {
    // Static, so the files are written once even if the library calls this function again, and the
    // archives outlive the local handler.
    static SampleGame game;
    DataHandler handler;
    handler.buildFileList("Data Files\\");
    VRK3File* master = handler.FindFile("Quenlith.qvm");
    if (!master) std::abort();
    // LoadSelectedFiles goes by this mark, so it must be set before the load.
    master->SetSelected(true);
    if (!handler.LoadSelectedFiles()) std::abort();
    // The cast gives null both for an ID that was not found and for a record of another kind, so
    // one check covers both.
    auto* smith = dynamic_cast<BoundObject*>(handler.FindObject("sample_odrin"));
    if (!smith) std::abort();
    double assembleMs = 0, updateMs = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<VRK3Reference>> references;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < NPCs; ++i) {
            auto reference = std::make_unique<VRK3Reference>();
            VRK3Reference::Placement placement;
            placement.baseObject = smith;
            // Rows of 20, 100 units apart: number 45 stands at (500, 200, 0). The division of i is
            // a whole-number one.
            placement.position = Point3(float(i % 20) * 100, float(i / 20) * 100, 0);
            reference->SetBaseObject(&placement);
            if (!reference->GetSceneNode() || !reference->GetAnimation()) std::abort();
            references.push_back(std::move(reference));
        }
        const auto assembled = std::chrono::steady_clock::now();
        for (int update = 0; update < Updates; ++update) {
            // Advanced once for each round, not for each NPC, so all 200 are animated at the same
            // moment.
            clockNow += 33;
            for (auto& reference : references) {
                reference->GetAnimation()->Update(reference.get(), -1.0f, 0.0f, true);
                reference->UpdateAnimation();
            }
        }
        const auto done = std::chrono::steady_clock::now();
        assembleMs = std::chrono::duration<double, std::milli>(assembled - start).count();
        // The time of all rounds divided by 300: 600 ms in all would be 2 ms for one update of the
        // 200.
        updateMs = std::chrono::duration<double, std::milli>(done - assembled).count() / Updates;
        // Comes after the last clock reading, so it is in neither counter, though it is in the
        // benchmark's own time.
        for (auto& reference : references)
            reference->SetSceneNode(nullptr);
    }
    state.counters["npcs"] = NPCs;
    state.counters["assemble_ms"] = assembleMs;
    state.counters["ms_per_update"] = updateMs;
    // Runs once the loop's references are gone; they were placed with a record this handler holds.
    handler.ClearData();
}
BENCHMARK(BM_AssembleAndAnimate200NPCs)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
