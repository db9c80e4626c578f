// The exterior grid over real land: a generated master of 28 x 7 exterior
// cells, each with hilly, coloured land, loaded as the editor loads a master
// (the lands keep only where their records lie). Then the world builds the
// 5 x 5 grid around the origin (every land read from the file and built into
// its mesh against its neighbours), and the camera crosses 20 cells eastward,
// one grid shift per cell.
#include "SampleLand.h"
#include "engine/NiDirectionalLight.h"
#include "engine/NiFogProperty.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Land.h"
#include "world/WorldKinds.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int FirstX = -3, LastX = 24, FirstY = -3, LastY = 3;
constexpr int Crossed = 20;
constexpr const char* MasterName = "Land.qvm";

Point3 Middle(int x, int y) {
    return {x * 8192.0f + 4096.0f, y * 8192.0f + 4096.0f, 0.0f};
}

void FillLand(VRK3Land& land) {
    land.CreateMesh();
    const Point3 origin = land.GetOrigin();
    for (int b = 0; b < LandGrid::BlockCount; ++b) {
        const float cx = origin.x + static_cast<float>(b % 4) * LandGrid::BlockSize + 1024.0f;
        const float cy = origin.y + static_cast<float>(b / 4) * LandGrid::BlockSize + 1024.0f;
        for (int v = 0; v < LandGrid::BlockVertices; ++v) {
            Point3& p = land.GetBlockPositions(b)[v];
            p.z = SampleLandHeight(cx + p.x, cy + p.y);
            land.GetBlockColors(b)[v] =
                PackedColor::FromARGB(255, 200, 220, static_cast<std::uint8_t>(v % 256));
        }
    }
    land.RecalculateNormals();
    land.SetDataFlags(VRK3Land::DataHeights | VRK3Land::DataColors);
    land.SetModified(true);
}

bool WriteMaster() {
    DataHandler handler;
    for (int x = FirstX; x <= LastX; ++x)
        for (int y = FirstY; y <= LastY; ++y) {
            auto* cell = static_cast<VRK3Cell*>(handler.CreateExteriorCell("", x, y));
            if (!cell) return false;
            FillLand(*static_cast<VRK3Land*>(cell->GetLand()));
        }
    auto* file = new VRK3File("Data Files\\", MasterName, 1);
    file->SetMaster(true);
    file->SetSelected(true);
    file->SetActive(true);
    handler.GetFileList()->Append(file);
    handler.SetActiveFile(file);
    const bool saved = handler.saveActiveData(MasterName, false);
    handler.ClearData();
    return saved;
}

struct Scene {
    RefPtr<NiNode> root = new NiNode();
    RefPtr<NiNode> objects = new NiNode();
    RefPtr<NiNode> landscape = new NiNode();
    std::unique_ptr<VRK> world;

    bool Load() {
        root->AttachChild(objects);
        root->AttachChild(landscape);
        world = std::make_unique<VRK>("Data Files\\", objects, nullptr, landscape, new NiDirectionalLight(),
                                      new NiFogProperty());
        VRK3File* master = world->GetDataHandler()->FindFile(MasterName);
        if (!master) return false;
        master->SetSelected(true);
        return world->GetDataHandler()->LoadSelectedFiles();
    }
};

class LandFolder {
public:
    LandFolder() {
        char pattern[] = "/tmp/kostrel-land-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) return;
        dir_ = made;
        previous_ = fs::current_path();
        fs::current_path(dir_);
        fs::create_directories("Data Files");
        WarningsQuiet = true;
        RegisterWorldKinds();
        ready_ = WriteMaster() && scene_.Load();
    }
    ~LandFolder() {
        scene_.world.reset();
        if (dir_.empty()) return;
        fs::current_path(previous_);
        std::error_code error;
        fs::remove_all(dir_, error);
    }
    bool Ready() const { return ready_; }
    VRK& World() { return *scene_.world; }

private:
    fs::path dir_, previous_;
    Scene scene_;
    bool ready_ = false;
};

LandFolder& Folder() {
    static LandFolder folder;
    return folder;
}

// Every land of the grid read from the master and built into its mesh.
void BM_BuildGridLand(benchmark::State& state) {
    LandFolder& folder = Folder();
    if (!folder.Ready()) {
        state.SkipWithError("the land master could not be made");
        return;
    }
    VRK& world = folder.World();
    for (auto _ : state) {
        world.UnloadAll(false);
        world.ResetGridPosition();
        world.JumpToExteriorPosition(Middle(0, 0), true);
        benchmark::DoNotOptimize(world.GetSlot(12).cell);
    }
    state.counters["lands"] = 25;
}
BENCHMARK(BM_BuildGridLand)->Unit(benchmark::kMillisecond);

// One column of five lands read and built per cell crossed, the grid's land
// refreshed against the new neighbours; the time is per cell crossed.
void BM_CrossCells(benchmark::State& state) {
    LandFolder& folder = Folder();
    if (!folder.Ready()) {
        state.SkipWithError("the land master could not be made");
        return;
    }
    VRK& world = folder.World();
    for (auto _ : state) {
        state.PauseTiming();
        world.UnloadAll(false);
        world.ResetGridPosition();
        world.JumpToExteriorPosition(Middle(0, 0), true);
        state.ResumeTiming();
        for (int x = 1; x <= Crossed; ++x)
            world.MoveTo(Middle(x, 0));
        if (world.GetGridX() != Crossed) state.SkipWithError("the grid did not follow the camera");
    }
    state.SetItemsProcessed(state.iterations() * Crossed);
    state.counters["s per cell"] = benchmark::Counter(
        static_cast<double>(state.iterations() * Crossed),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_CrossCells)->Unit(benchmark::kMillisecond);

} // namespace
