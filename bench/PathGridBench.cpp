// Generating the path grid of a sample-sized exterior cell: the sample
// master's crossing, its land built and its references in the scene, at the
// default spacing of 1024 (9 x 9 candidates) and at 256 (33 x 33).
#include "BenchFolder.h"
#include "SampleModels.h"
#include "SampleRecords.h"

#include "actors/ActorKinds.h"
#include "engine/NiDirectionalLight.h"
#include "engine/NiFogProperty.h"
#include "engine/NiNode.h"
#include "objects/ObjectKinds.h"
#include "records/Archives.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3PathGrid.h"
#include "world/WorldKinds.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct SampleCrossing {
    BenchFolder folder{"pathgridbench"};
    // The two group nodes hang under the root, so one Update of the root reaches everything the
    // world puts in them.
    RefPtr<NiNode> root = new NiNode(), objects = new NiNode(), landscape = new NiNode();
    std::unique_ptr<VRK> world;
    VRK3Cell* crossing = nullptr;

    SampleCrossing() {
        WarningsQuiet = true;
        if (!WriteSampleModels(folder.path) || !WriteSampleRecords(folder.path)) std::abort();
        folder.Enter();
        InitArchives();
        // The kinds are registered before the master is loaded, so that its records can be made.
        RegisterObjectKinds();
        RegisterActorKinds();
        RegisterWorldKinds();
        root->AttachChild(objects);
        root->AttachChild(landscape);
        world = std::make_unique<VRK>("Data Files\\", objects, nullptr, landscape, new NiDirectionalLight(),
                                      new NiFogProperty());
        VRK3File* master = world->GetDataHandler()->FindFile("Quenlith.qvm");
        if (!master) std::abort();
        master->SetSelected(true);
        if (!world->GetDataHandler()->LoadSelectedFiles()) std::abort();
        // The middle of cell (0, 0), whose side is 8192, so this is the cell looked up below.
        world->JumpToExteriorPosition(Point3(4096, 4096, 0), true);
        // Brings world transforms and bounds up to date after the references joined the scene;
        // they would otherwise be stale when the grid is generated.
        root->Update(0.0f);
        crossing = static_cast<VRK3Cell*>(world->GetDataHandler()->FindExteriorCell(0, 0));
        if (!crossing) std::abort();
    }
    ~SampleCrossing() {
        // The world must go before the archives shut down. Left to the members' own destruction,
        // it would go after this body.
        world.reset();
        ShutdownArchives();
    }
};

// Loaded once and shared by both spacings, so they are measured on the same scene.
SampleCrossing& Crossing() {
    static SampleCrossing crossing;
    return crossing;
}

void BM_GenerateExteriorPathGrid(benchmark::State& state) {
    SampleCrossing& sample = Crossing();
    std::size_t points = 0;
    for (auto _ : state) {
        // A new grid for each pass, so none starts with points from the one before.
        VRK3PathGrid grid;
        grid.SetCell(sample.crossing);
        // The spacing comes from Arg below: 8192 / 1024 + 1 = 9 candidates a side, 81 in all,
        // against 33 a side and 1089 at 256.
        grid.SetGranularity(static_cast<std::uint16_t>(state.range(0)));
        if (!GeneratePathGrid(&grid, false)) state.SkipWithError("nothing was generated");
        points = grid.GetPointCount();
    }
    // The points of the last pass's grid, to be read against the number of candidates.
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_GenerateExteriorPathGrid)->Arg(1024)->Arg(256)->Unit(benchmark::kMillisecond);

} // namespace
