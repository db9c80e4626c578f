// Generating the path grid of a sample-sized exterior cell: the sample
// master's crossing, its land built and its references in the scene, at the
// default spacing of 1024 (9 x 9 candidates) and at 256 (33 x 33).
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
    fs::path folder;
    fs::path previous = fs::current_path();
    RefPtr<NiNode> root = new NiNode(), objects = new NiNode(), landscape = new NiNode();
    std::unique_ptr<VRK> world;
    VRK3Cell* crossing = nullptr;

    SampleCrossing() {
        std::string pattern = (fs::temp_directory_path() / "kostrel-pathgridbench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        WarningsQuiet = true;
        if (!WriteSampleModels(folder) || !WriteSampleRecords(folder)) std::abort();
        fs::current_path(folder);
        InitArchives();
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
        world->JumpToExteriorPosition(Point3(4096, 4096, 0), true);
        root->Update(0.0f);
        crossing = static_cast<VRK3Cell*>(world->GetDataHandler()->FindExteriorCell(0, 0));
        if (!crossing) std::abort();
    }
    ~SampleCrossing() {
        world.reset();
        ShutdownArchives();
        fs::current_path(previous);
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

SampleCrossing& Crossing() {
    static SampleCrossing crossing;
    return crossing;
}

void BM_GenerateExteriorPathGrid(benchmark::State& state) {
    SampleCrossing& sample = Crossing();
    std::size_t points = 0;
    for (auto _ : state) {
        VRK3PathGrid grid;
        grid.SetCell(sample.crossing);
        grid.SetGranularity(static_cast<std::uint16_t>(state.range(0)));
        if (!GeneratePathGrid(&grid, false)) state.SkipWithError("nothing was generated");
        points = grid.GetPointCount();
    }
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_GenerateExteriorPathGrid)->Arg(1024)->Arg(256)->Unit(benchmark::kMillisecond);

} // namespace
