// Scene update and picking on scenes of the editor's size.

#include <benchmark/benchmark.h>

#include <random>

#include "engine/NiNode.h"
#include "engine/NiPick.h"
#include "engine/NiTriShape.h"

namespace {

// A grid of quads (2 triangles each) in the z = 0 plane, cell size 1.
RefPtr<NiTriShapeData> MakeGrid(unsigned cellsX, unsigned cellsY) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    std::vector<Point3> v;
    for (unsigned y = 0; y <= cellsY; ++y)
        for (unsigned x = 0; x <= cellsX; ++x) v.push_back({float(x), float(y), 0.0f});
    // The count and the indices are 16 bits wide, so a grid may have at most 65,535 points. The
    // largest one here has 251 * 101 = 25,351.
    data->Replace(uint16_t(v.size()), v.data());
    for (unsigned y = 0; y < cellsY; ++y)
        for (unsigned x = 0; x < cellsX; ++x) {
            // Points lie row by row, cellsX + 1 to a row. In a 2 by 2 grid, the cell at x = 1, y =
            // 1 has a = 4, b = 5, c = 7 and d = 8, giving the triangles 4, 5, 8 and 4, 8, 7. Both
            // run counter-clockwise seen from above.
            uint16_t a = uint16_t(y * (cellsX + 1) + x), b = uint16_t(a + 1), c = uint16_t(a + cellsX + 1),
                     d = uint16_t(c + 1);
            data->m_triangles.insert(data->m_triangles.end(), {a, b, d, a, d, c});
        }
    return data;
}

// 1 root, 1,000 group nodes, 49 shapes under each: 50,001 objects.
RefPtr<NiNode> MakeUpdateScene() {
    // All 49,000 shapes refer to this one small mesh, so the scene is large in objects but not in
    // geometry.
    RefPtr<NiTriShapeData> shared = MakeGrid(2, 2);
    RefPtr<NiNode> root = new NiNode;
    for (int g = 0; g < 1000; ++g) {
        RefPtr<NiNode> group = new NiNode;
        // The integer division picks the row, 40 groups to each: g = 85 lands at x = 50, y = 20.
        group->SetTranslate(float(g % 40) * 10.0f, float(g / 40) * 10.0f, 0.0f);
        group->SetRotate(Matrix3::ZRotation(float(g) * 0.01f));
        for (int s = 0; s < 49; ++s) {
            RefPtr<NiTriShape> shape = new NiTriShape(shared);
            shape->SetTranslate(float(s % 7), float(s / 7), float(s) * 0.1f);
            group->AttachChild(shape);
        }
        root->AttachChild(group);
    }
    return root;
}

void BM_UpdateFiftyThousandObjects(benchmark::State& state) {
    RefPtr<NiNode> root = MakeUpdateScene();
    float t = 0.0f;
    for (auto _ : state) {
        root->Update(t);
        // Moves the time on, so that successive updates are not given the same one.
        t += 0.04f;
        benchmark::DoNotOptimize(root->GetWorldBound());
    }
    // 1 root + 1,000 groups + 49,000 shapes.
    state.SetItemsProcessed(state.iterations() * 50001);
}
BENCHMARK(BM_UpdateFiftyThousandObjects)->Unit(benchmark::kMillisecond);

// 200 grid shapes of 1,000 triangles laid out as terrain: 200,000 triangles.
RefPtr<NiNode> MakeTerrain() {
    RefPtr<NiNode> root = new NiNode;
    for (int i = 0; i < 200; ++i) {
        RefPtr<NiTriShape> tile = new NiTriShape(MakeGrid(25, 20));
        // Tiles of 25 by 20 in 20 columns and 10 rows join without gaps into 500 by 200, the area
        // the terrain benchmark passes to RunPicks. Change them together.
        tile->SetTranslate(float(i % 20) * 25.0f, float(i / 20) * 20.0f, 0.0f);
        root->AttachChild(tile);
    }
    // Brings world positions and bounds in line with the translations just set. RunPicks does not
    // update the scene itself.
    root->Update(0.0f);
    return root;
}

// Four stacked meshes of 50,000 triangles each, all under every ray: the
// worst case, where bounds prune nothing and every triangle is tested.
RefPtr<NiNode> MakeStack() {
    RefPtr<NiNode> root = new NiNode;
    for (int i = 0; i < 4; ++i) {
        RefPtr<NiTriShape> layer = new NiTriShape(MakeGrid(250, 100));
        layer->SetTranslate(0.0f, 0.0f, float(i) * 10.0f);
        root->AttachChild(layer);
    }
    root->Update(0.0f);
    return root;
}

// Takes a plain pointer, so the caller must hold its reference to root until this returns.
void RunPicks(benchmark::State& state, NiNode* root, float sizeX, float sizeY, NiPick::PickType type) {
    NiPick pick;
    pick.SetTarget(root);
    pick.SetPickType(type);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> ux(0.0f, sizeX), uy(0.0f, sizeY);
    size_t hits = 0;
    for (auto _ : state) {
        // Rays start at z = 1000, above both scenes, and point straight down. The braces fix the
        // order of the draws, x before y, so the seed yields the same rays.
        hits += pick.Pick({ux(rng), uy(rng), 1000.0f}, {0, 0, -1}) ? 1 : 0;
        benchmark::DoNotOptimize(pick.GetResults().data());
    }
    // Close to 1 when sizeX and sizeY match the scene; a lower rate means that rays fall outside
    // it.
    state.counters["hit_rate"] = double(hits) / double(state.iterations());
}

void BM_PickTerrainFirstHit(benchmark::State& state) {
    RefPtr<NiNode> root = MakeTerrain();
    RunPicks(state, root, 500.0f, 200.0f, NiPick::FIND_FIRST);
}
BENCHMARK(BM_PickTerrainFirstHit)->Unit(benchmark::kMicrosecond);

void BM_PickStackEveryTriangle(benchmark::State& state) {
    RefPtr<NiNode> root = MakeStack();
    // FIND_ALL asks for the hits in all four layers, where the terrain benchmark asks for the
    // first alone.
    RunPicks(state, root, 250.0f, 100.0f, NiPick::FIND_ALL);
}
BENCHMARK(BM_PickStackEveryTriangle)->Unit(benchmark::kMillisecond);

}  // namespace
