// The landscape brush over a cell corner: 3 x 3 exterior cells of hilly,
// coloured land with their meshes; one stroke is 100 mouse moves of the
// raise brush at the widest radius (30 vertices) on the corner the four
// middle-left cells share, each move one pass (heights, normals and the
// meshes of every land it touched), alternately up and down so the land stays
// in range. The time is per move.
#include "SampleLand.h"
#include "records/DataHandler.h"
#include "records/EditorSettingValues.h"
#include "records/Warnings.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Land.h"
#include "world/WorldKinds.h"

#include <benchmark/benchmark.h>

namespace {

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
}

void BM_BrushStrokeAtACellCorner(benchmark::State& state) {
    WarningsQuiet = true;
    RegisterWorldKinds();
    DataHandler handler;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y) {
            auto* cell = static_cast<VRK3Cell*>(handler.CreateExteriorCell("", x, y));
            FillLand(*static_cast<VRK3Land*>(cell->GetLand()));
        }
    VRK3Land* land =
        static_cast<VRK3Land*>(static_cast<VRK3Cell*>(handler.FindExteriorCell(0, 0))->GetLand());
    LandscapeBrushRadius = 30;
    LandscapeBrushFalloff = 50;
    LandscapeFlags = 0;
    constexpr int Moves = 100;
    for (auto _ : state)
        for (int move = 0; move < Moves; ++move)
            benchmark::DoNotOptimize(
                land->HeightBrushFalloffPass(Point3(20, 30, 0), move % 2 ? -8.0f : 8.0f));
    state.SetItemsProcessed(state.iterations() * Moves);
    handler.ClearData();
}

} // namespace

BENCHMARK(BM_BrushStrokeAtACellCorner)->Unit(benchmark::kMillisecond)->Iterations(3);
