// The render window's selection on a full exterior grid: 5 x 5 cells of 8192
// units with 250 placed references each (6250 nodes tied to their records,
// 12-triangle boxes), seen from above the grid's south edge at 1024 x 768.
// Measured: picking the reference under the cursor (the window's centre, as
// on every mouse move), a rubber band over the middle half of the window
// selecting from every cell, and one frame's draw of the same scene.
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/NiCamera.h"
#include "engine/NiNode.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "engine/gl/NiGLRenderer.h"
#include "records/ObjectCollection.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/VRK3ObjectExtraData.h"
#include "render/PickObject.h"
#include "render/RenderView.h"
#include "render/RenderWorld.h"
#include "render/SceneRoots.h"
#include "render/VRK3Band.h"

namespace {

constexpr int kGrid = 5;
constexpr int kPerCell = 250;
constexpr float kCell = 8192.0f;
constexpr unsigned kWidth = 1024, kHeight = 768;

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "bench_RenderPickBench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// A placed reference: its record stands where its node does.
class Reference : public VRK3Object {
public:
    Reference() { SetTag(MakeTag("REFR")); }
    Point3 GetPosition() override { return GetSceneNode() ? GetSceneNode()->GetTranslate() : Point3(); }
};

// A box of 64 units on a side, resting on the ground.
RefPtr<NiTriShapeData> Box() {
    std::vector<Point3> v;
    for (int i = 0; i < 8; ++i)
        v.push_back({i & 1 ? 32.0f : -32.0f, i & 2 ? 32.0f : -32.0f, i & 4 ? 64.0f : 0.0f});
    auto data = MakeRef<NiTriShapeData>();
    data->Replace(8, v.data());
    data->m_triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                         2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    data->MarkAsChanged();
    return data;
}

// The cells' reference lists, reached by the band through the world's services.
std::vector<std::vector<VRK3Object*>>& Cells() {
    static std::vector<std::vector<VRK3Object*>> cells(kGrid * kGrid);
    return cells;
}

struct World {
    EditorSceneRoots roots;
    RefPtr<NiNode> cameraNode = MakeRef<NiNode>();
    RefPtr<NiCamera> camera = MakeRef<NiCamera>();
    RenderView view;
    std::vector<std::unique_ptr<Reference>> references;
    std::vector<RefPtr<NiNode>> cellNodes;

    World() {
        CreateEditorSceneRoots(&roots);
        RefPtr<NiTriShapeData> box = Box();
        std::uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int cell = 0; cell < kGrid * kGrid; ++cell) {
            auto cellNode = MakeRef<NiNode>();
            const float x0 = float(cell % kGrid) * kCell, y0 = float(cell / kGrid) * kCell;
            Cells()[size_t(cell)].clear();
            for (int i = 0; i < kPerCell; ++i) {
                auto node = MakeRef<NiNode>();
                auto reference = std::make_unique<Reference>();
                node->AddExtraData(new VRK3ObjectExtraData(reference.get()));
                node->AttachChild(MakeRef<NiTriShape>(box.Get()));
                node->SetTranslate(x0 + next() * kCell, y0 + next() * kCell, 0.0f);
                reference->SetSceneNode(node);
                cellNode->AttachChild(node);
                Cells()[size_t(cell)].push_back(reference.get());
                references.push_back(std::move(reference));
            }
            roots.objectRoot->AttachChild(cellNode);
            cellNodes.push_back(cellNode);
        }

        // High above the grid's south edge, looking north and down over it.
        NiFrustum f;
        f.m_fLeft = -0.5f;
        f.m_fRight = 0.5f;
        f.m_fTop = 0.375f;
        f.m_fBottom = -0.375f;
        f.m_fNear = 12.0f;
        f.m_fFar = 40960.0f;
        camera->SetViewFrustum(f);
        camera->SetRenderTargetSize(kWidth, kHeight);
        camera->SetScene(roots.sceneRoot);
        const float tilt = 0.8f; // radians below the horizon
        Matrix3 r;
        r.SetRow(0, {0, 0, 1}); // columns: look, up, right
        r.SetRow(1, {std::cos(tilt), std::sin(tilt), 0});
        r.SetRow(2, {-std::sin(tilt), std::cos(tilt), 0});
        camera->SetRotate(r);
        cameraNode->SetTranslate(kCell * kGrid / 2, -6000, 16000);
        cameraNode->AttachChild(camera);
        roots.sceneRoot->AttachChild(cameraNode);
        roots.sceneRoot->UpdateProperties();
        roots.sceneRoot->UpdateEffects();
        roots.sceneRoot->Update(0.0f);
        // One more reference on the ground where the window's centre looks,
        // so that the pick finds one.
        Point3 origin, direction;
        camera->WindowPointToRay(kWidth / 2, kHeight / 2, origin, direction);
        const Point3 ground = origin + direction * (-origin.z / direction.z);
        auto node = MakeRef<NiNode>();
        auto reference = std::make_unique<Reference>();
        node->AddExtraData(new VRK3ObjectExtraData(reference.get()));
        node->AttachChild(MakeRef<NiTriShape>(box.Get()));
        node->SetTranslate(ground.x, ground.y, 0.0f);
        reference->SetSceneNode(node);
        cellNodes[size_t(kGrid * kGrid / 2)]->AttachChild(node);
        Cells()[size_t(kGrid * kGrid / 2)].push_back(reference.get());
        references.push_back(std::move(reference));
        roots.sceneRoot->Update(0.0f);
        view.cameraNode = cameraNode;
        view.camera = camera.Get();
    }
    ~World() {
        ReleaseSceneRootParts(&roots);
        ReleaseSceneRoots(&roots);
    }
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_PickUnderCursor(benchmark::State& state) {
    World& world = TheWorld();
    VRK3Object* hit = nullptr;
    for (auto _ : state) {
        hit = PickVRK3Object(&world.roots, &world.view, kWidth / 2, kHeight / 2);
        benchmark::DoNotOptimize(hit);
    }
    state.SetLabel(hit ? "a reference under the cursor" : "nothing under the cursor");
}
BENCHMARK(BM_PickUnderCursor)->Unit(benchmark::kMicrosecond);

void BM_RubberBandHalfWindow(benchmark::State& state) {
    World& world = TheWorld();
    RenderWorld services;
    services.cellReferences = [](VRK3Cell* cell) {
        return *reinterpret_cast<std::vector<VRK3Object*>*>(cell);
    };
    const RenderWorld previous = SetRenderWorld(services);
    ObjectCollection selection;
    objectCollection = &selection;
    VRK3Band band(world.roots.sceneRoot, world.camera.Get());
    size_t selected = 0;
    for (auto _ : state) {
        band.SetStart(kWidth / 4, kHeight / 4);
        band.Show();
        band.Update(3 * kWidth / 4, 3 * kHeight / 4);
        for (auto& cell : Cells())
            band.SelectInCell(reinterpret_cast<VRK3Cell*>(&cell));
        selected = band.GetResult()->GetObjects().size();
        band.ClearSelection();
        band.Hide();
    }
    state.counters["selected"] = double(selected);
    objectCollection = nullptr;
    SetRenderWorld(previous);
}
BENCHMARK(BM_RubberBandHalfWindow)->Unit(benchmark::kMillisecond);

void BM_DrawOneFrame(benchmark::State& state) {
    App();
    World& world = TheWorld();
    std::string error;
    RefPtr<NiGLRenderer> renderer = NiGLRenderer::CreateOffscreen(kWidth, kHeight, 0, &error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    renderer->SetSorter(new NiAlphaAccumulator());
    // One frame to upload the buffers; the steady state is measured.
    renderer->ClearBuffer(world.camera, NiGLRenderer::CLEAR_ALL);
    renderer->DrawScene(*world.camera, world.roots.sceneRoot);
    renderer->DisplayFrame();
    renderer->Finish();
    for (auto _ : state) {
        renderer->ClearBuffer(world.camera, NiGLRenderer::CLEAR_ALL);
        renderer->DrawScene(*world.camera, world.roots.sceneRoot);
        renderer->DisplayFrame();
        renderer->Finish();
    }
    state.SetLabel(renderer->GetAdapterInfo().renderer);
}
BENCHMARK(BM_DrawOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
