// Loading a large model: 500 shapes with 200,000 triangles in all.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/NiNode.h"
#include "engine/NiStream.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"

namespace {

// One shape: a grid of 20 x 10 quads (231 vertices, 400 triangles).
RefPtr<NiTriShape> MakeGrid(int index) {
    constexpr int kColumns = 20, kRows = 10;
    auto data = MakeRef<NiTriShapeData>();
    // Both bounds are inclusive, giving 21 x 11 = 231 vertices. They are stored row by row, so
    // vertex (x, y) sits at y * 21 + x, which the index arithmetic below relies on.
    for (int y = 0; y <= kRows; ++y)
        for (int x = 0; x <= kColumns; ++x) {
            data->m_vertices.push_back({float(x), float(y), float(index)});
            data->m_normals.push_back({0, 0, 1});
            data->m_textures.push_back({x / float(kColumns), y / float(kRows)});
        }
    data->m_textureSets = 1;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x) {
            // The corners of one quad: for x = 0, y = 0 they are 0, 1, 21 and 22, giving triangles
            // 0-1-22 and 0-22-21 along one diagonal. The highest index is 230, well within 16
            // bits.
            const uint16_t a = uint16_t(y * (kColumns + 1) + x), b = uint16_t(a + 1),
                           c = uint16_t(a + kColumns + 1), d = uint16_t(c + 1);
            data->m_triangles.insert(data->m_triangles.end(), {a, b, d, a, d, c});
        }
    // Set by hand from the grid's size: the centre is (10, 5) and the corners lie about 11.2 away,
    // so a radius of 12 encloses them. A change of kColumns or kRows needs a change here.
    data->m_bound = {{10, 5, float(index)}, 12};
    auto shape = MakeRef<NiTriShape>(data.Get());
    shape->SetName("Grid " + std::to_string(index));
    return shape;
}

std::vector<uint8_t> MakeModel() {
    auto root = MakeRef<NiNode>();
    root->SetName("Scene Root");
    // 50 groups of 10 give indices 0 to 499, each used as its grid's height and name; 500 x 400
    // triangles make the 200,000.
    for (int group = 0; group < 50; ++group) {
        auto node = MakeRef<NiNode>();
        for (int i = 0; i < 10; ++i)
            node->AttachChild(MakeGrid(group * 10 + i));
        root->AttachChild(node);
    }
    NiStream stream;
    stream.InsertObject(root);
    std::vector<uint8_t> bytes;
    stream.Save(bytes);
    return bytes;
}

void BM_LoadModel500Shapes200kTriangles(benchmark::State& state) {
    // Built once, outside the loop, so only the parsing from memory is timed and no disk access.
    const std::vector<uint8_t> bytes = MakeModel();
    for (auto _ : state) {
        NiStream stream;
        benchmark::DoNotOptimize(stream.Load(bytes.data(), bytes.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_LoadModel500Shapes200kTriangles)->Unit(benchmark::kMillisecond);

void BM_SaveModel500Shapes200kTriangles(benchmark::State& state) {
    const std::vector<uint8_t> bytes = MakeModel();
    NiStream stream;
    stream.Load(bytes.data(), bytes.size());
    for (auto _ : state) {
        // An empty vector for each pass, so its growth is part of the time of a save.
        std::vector<uint8_t> out;
        benchmark::DoNotOptimize(stream.Save(out));
    }
}
BENCHMARK(BM_SaveModel500Shapes200kTriangles)->Unit(benchmark::kMillisecond);

} // namespace
