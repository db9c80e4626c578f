// Frames per second of the OpenGL renderer on a large scene: 10,000 objects of
// 500 triangles each (50 shared meshes, 10 materials, one directional and one
// ambient light) at 1024 x 768, with the time of each frame split into cull
// (walking the scene, culling, resolving states), sort, draw (issuing the
// draws) and finish (waiting for the rasteriser).
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/NiAmbientLight.h"
#include "engine/NiCamera.h"
#include "engine/NiDirectionalLight.h"
#include "engine/NiMaterialProperty.h"
#include "engine/NiNode.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "engine/gl/NiGLRenderer.h"

namespace {

constexpr int kObjects = 10000;
constexpr int kMeshes = 50;
constexpr int kMaterials = 10;
constexpr int kWidth = 1024; // by 768

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "bench_RendererBench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// A closed blob of 2 x stacks x slices triangles (a latitude-longitude grid), its shape varied by `seed`.
RefPtr<NiTriShapeData> Blob(int seed, int stacks, int slices) {
    std::vector<Point3> v, n;
    const float pi = 3.14159265f;
    for (int i = 0; i <= stacks; ++i)
        for (int j = 0; j <= slices; ++j) {
            const float t = pi * float(i) / stacks, p = 2 * pi * float(j) / slices;
            const float r = 20.0f * (1.0f + 0.15f * std::sin(float(seed) + 3 * p) * std::sin(t));
            const Point3 d{std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)};
            v.push_back(d * r);
            n.push_back(d);
        }
    auto data = MakeRef<NiTriShapeData>();
    data->Replace(uint16_t(v.size()), v.data(), n.data());
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            const auto a = uint16_t(i * (slices + 1) + j), b = uint16_t(a + slices + 1);
            data->m_triangles.insert(data->m_triangles.end(), {a, b, uint16_t(b + 1), a, uint16_t(b + 1), uint16_t(a + 1)});
        }
    data->MarkAsChanged();
    return data;
}

struct Scene {
    RefPtr<NiNode> root = MakeRef<NiNode>();
    RefPtr<NiCamera> camera = MakeRef<NiCamera>();

    // 500 triangles an object by default: a 10 x 25 grid.
    explicit Scene(int stacks = 10, int slices = 25) {
        std::vector<RefPtr<NiTriShapeData>> meshes;
        for (int i = 0; i < kMeshes; ++i) meshes.push_back(Blob(i, stacks, slices));
        // 100 x 100 objects on a grid, 60 units apart, grouped in rows of 100 under one node per row.
        std::vector<RefPtr<NiMaterialProperty>> materials;
        for (int i = 0; i < kMaterials; ++i) {
            auto material = MakeRef<NiMaterialProperty>();
            const float k = float(i) / kMaterials;
            material->SetDiffuseColor({0.3f + 0.7f * k, 0.8f - 0.5f * k, 0.4f});
            material->SetAmbientColor({0.2f, 0.2f, 0.2f});
            materials.push_back(material);
        }
        for (int row = 0; row < 100; ++row) {
            auto group = MakeRef<NiNode>();
            group->AttachProperty(materials[row % kMaterials]);
            for (int col = 0; col < 100; ++col) {
                auto shape = MakeRef<NiTriShape>(meshes[(row * 100 + col) % kMeshes].Get());
                shape->SetTranslate(float(col - 50) * 60.0f, float(row - 50) * 60.0f, 0.0f);
                group->AttachChild(shape);
            }
            root->AttachChild(group);
        }
        auto sun = MakeRef<NiDirectionalLight>();
        sun->SetDiffuseColor({1, 1, 1});
        Matrix3 down;
        down.SetRow(0, {0, 0, -1});
        down.SetRow(1, {0, 1, 0});
        down.SetRow(2, {1, 0, 0});
        sun->SetRotate(down); // shines along -z
        auto ambient = MakeRef<NiAmbientLight>();
        ambient->SetAmbientColor({0.3f, 0.3f, 0.3f});
        root->AttachChild(sun);
        root->AttachChild(ambient);
        root->AttachEffect(sun);
        root->AttachEffect(ambient);

        // High above the grid's south edge, looking north and down so the whole grid is in view.
        NiFrustum f;
        f.m_fLeft = -0.5f;
        f.m_fRight = 0.5f;
        f.m_fTop = 0.375f;
        f.m_fBottom = -0.375f;
        f.m_fNear = 12.0f;
        f.m_fFar = 40960.0f;
        camera->SetViewFrustum(f);
        const float tilt = 0.76f; // radians below the horizon
        Matrix3 r;
        // Columns: look, up, right.
        r.SetRow(0, {0, 0, 1});
        r.SetRow(1, {std::cos(tilt), std::sin(tilt), 0});
        r.SetRow(2, {-std::sin(tilt), std::cos(tilt), 0});
        camera->SetRotate(r);
        camera->SetTranslate(0, -7000, 6000);
        root->UpdateProperties();
        root->UpdateEffects();
        root->Update(0.0f);
        camera->Update(0.0f);
    }
};

void BM_DrawLargeScene(benchmark::State& state) {
    App();
    std::string error;
    const auto width = static_cast<unsigned>(state.range(0)), height = width * 3 / 4;
    RefPtr<NiGLRenderer> renderer = NiGLRenderer::CreateOffscreen(width, height, 0, &error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    renderer->SetSorter(new NiAlphaAccumulator());
    Scene scene(int(state.range(1)), int(state.range(2)));
    // One frame to upload the buffers; the steady state is measured.
    renderer->ClearBuffer(scene.camera, NiGLRenderer::CLEAR_ALL);
    renderer->DrawScene(*scene.camera, scene.root);
    renderer->DisplayFrame();
    renderer->Finish();

    double cull = 0, sort = 0, draw = 0, finish = 0;
    std::uint32_t draws = 0, binds = 0;
    for (auto _ : state) {
        renderer->ClearBuffer(scene.camera, NiGLRenderer::CLEAR_ALL);
        renderer->DrawScene(*scene.camera, scene.root);
        renderer->DisplayFrame();
        const auto t0 = std::chrono::steady_clock::now();
        renderer->Finish();
        finish += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const kgl::FrameStats& s = renderer->GetFrameStats();
        cull += s.cullMs;
        sort += s.sortMs;
        draw += s.drawMs;
        draws = s.draws;
        binds = s.stateBinds;
    }
    const double n = double(state.iterations());
    state.counters["cull_ms"] = cull / n;
    state.counters["sort_ms"] = sort / n;
    state.counters["draw_ms"] = draw / n;
    state.counters["finish_ms"] = finish / n;
    state.counters["draws"] = draws;
    state.counters["state_binds"] = binds;
    state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
    state.SetLabel(renderer->GetAdapterInfo().renderer);
}
// 1024 x 768 is the measure; the small target shows how much of the time is filling pixels.
// Arguments: target width (height 3/4 of it), grid stacks and slices of each object.
// 1024 wide with 10 x 25 (500 triangles) is the measure; the small target shows how much
// of the time is filling pixels, and 12-triangle objects the cost of the objects themselves.
BENCHMARK(BM_DrawLargeScene)
    ->Args({kWidth, 10, 25})
    ->Args({256, 10, 25})
    ->Args({kWidth, 2, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

} // namespace
