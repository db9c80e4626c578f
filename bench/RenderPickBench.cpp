// The render window's selection on a full exterior grid: 5 x 5 cells of 8192
// units with 250 placed references each (6250 nodes tied to their records,
// 12-triangle boxes), seen from above the grid's south edge at 1024 x 768.
// Measured: picking the reference under the cursor (the window's centre, as
// on every mouse move), a rubber band over the middle half of the window
// selecting from every cell, and one frame's draw of the same scene; then what
// the render window's timer draws after input: a camera move and its frame,
// and one drag step of a reference and its frame, on this grid and over the
// sample game's exterior as the editor loads it.
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SampleModels.h"
#include "SampleRecords.h"
#include "engine/NiCamera.h"
#include "engine/NiNode.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "engine/gl/NiGLRenderer.h"
#include "records/Archives.h"
#include "records/DataHandler.h"
#include "records/EditorSettingValues.h"
#include "records/ObjectCollection.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "records/VRK3ObjectExtraData.h"
#include "records/Warnings.h"
#include "render/CameraMoves.h"
#include "render/PickObject.h"
#include "render/RenderView.h"
#include "render/RenderWorld.h"
#include "render/RenderWorldServices.h"
#include "render/SceneRoots.h"
#include "render/SelectionMoves.h"
#include "render/VRK3Band.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

#include <filesystem>
#include <unistd.h>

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

// The camera at a point, looking north and 0.8 radians down, on a 1024 x 768
// target, hung under the scene root.
void AimCamera(EditorSceneRoots& roots, NiNode* cameraNode, NiCamera* camera, const Point3& at) {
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
    cameraNode->SetTranslate(at);
    cameraNode->AttachChild(camera);
    roots.sceneRoot->AttachChild(cameraNode);
    roots.sceneRoot->UpdateProperties();
    roots.sceneRoot->UpdateEffects();
    roots.sceneRoot->Update(0.0f);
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
        AimCamera(roots, cameraNode, camera, Point3(kCell * kGrid / 2, -6000, 16000));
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

// An offscreen renderer and one frame drawn as the timer draws it.
struct Frames {
    RefPtr<NiGLRenderer> renderer;
    std::string error;
    Frames() {
        App();
        renderer = NiGLRenderer::CreateOffscreen(kWidth, kHeight, 0, &error);
        if (renderer) renderer->SetSorter(new NiAlphaAccumulator());
    }
    void Draw(NiCamera* camera, NiNode* scene) {
        renderer->ClearBuffer(camera, NiGLRenderer::CLEAR_ALL);
        renderer->DrawScene(*camera, scene);
        renderer->DisplayFrame();
        renderer->Finish();
    }
};

// A camera step sideways (the pan of a mouse move) and the next frame.
void CameraMoveToFrame(benchmark::State& state, NiNode* cameraNode, NiCamera* camera, NiNode* scene) {
    Frames frames;
    if (!frames.renderer) return state.SkipWithError(frames.error.c_str());
    frames.Draw(camera, scene);
    float step = 16.0f;
    for (auto _ : state) {
        MoveCamera(cameraNode, 2, step);
        step = -step;
        cameraNode->Update(0.0f, true, true);
        frames.Draw(camera, scene);
    }
    state.SetLabel(frames.renderer->GetAdapterInfo().renderer);
}

// One drag step of a reference (the move frame the drag computes, the node
// moved and updated) and the next frame.
void DragToFrame(benchmark::State& state, RenderView* view, NiAVObject* node, NiNode* scene) {
    Frames frames;
    if (!frames.renderer) return state.SkipWithError(frames.error.c_str());
    frames.Draw(view->camera, scene);
    int dx = 4;
    for (auto _ : state) {
        Point3 p = node->GetTranslate();
        ApplyMove(p, ComputeMoveFrame(view, p), 0, dx, false, false, false);
        dx = -dx;
        node->SetTranslate(p);
        node->Update(0.0f, true, true);
        frames.Draw(view->camera, scene);
    }
    state.SetLabel(frames.renderer->GetAdapterInfo().renderer);
}

void BM_GridCameraMoveToFrame(benchmark::State& state) {
    World& world = TheWorld();
    CameraMoveToFrame(state, world.cameraNode, world.camera.Get(), world.roots.sceneRoot);
}
BENCHMARK(BM_GridCameraMoveToFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GridDragToFrame(benchmark::State& state) {
    World& world = TheWorld();
    DragToFrame(state, &world.view, world.references.back()->GetSceneNode(), world.roots.sceneRoot);
}
BENCHMARK(BM_GridDragToFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sample game's master loaded as the editor loads it, the exterior grid
// around the cells that meet at the origin, seen from 3000 units above them
// looking north and down.
struct SampleExterior {
    std::filesystem::path dir;
    EditorSceneRoots roots;
    std::unique_ptr<VRK> world;
    RefPtr<NiNode> cameraNode = MakeRef<NiNode>();
    RefPtr<NiCamera> camera = MakeRef<NiCamera>();
    RenderView view;
    bool loaded = false;
    SampleExterior() {
        dir = std::filesystem::temp_directory_path() / ("kostrel-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
        if (!WriteSampleModels(dir) || !WriteSampleRecords(dir)) return;
        WarningsQuiet = true;
        InitArchives();
        SetEditorSettingDefaults();
        InstallRenderWorldServices();
        CreateEditorSceneRoots(&roots);
        world = std::make_unique<VRK>("Data Files\\", roots.objectRoot, nullptr, roots.landscapeRoot,
                                      roots.directionalLight, roots.fog);
        VRK3File* master = world->GetDataHandler()->FindFile("Quenlith.qvm");
        if (!master) return;
        master->SetSelected(true);
        if (!world->GetDataHandler()->LoadSelectedFiles()) return;
        world->JumpToExteriorPosition({0.0f, 0.0f, 0.0f}, true);
        world->UpdateLighting(nullptr);
        AimCamera(roots, cameraNode, camera, Point3(0, -3000, 3000));
        view.cameraNode = cameraNode;
        view.camera = camera.Get();
        loaded = true;
    }
    // The first placed reference of the cell at the origin.
    NiAVObject* AReference() {
        auto* cell = static_cast<VRK3Cell*>(world->GetDataHandler()->FindExteriorCell(0, 0));
        return cell && cell->GetFirstReference() ? cell->GetFirstReference()->GetSceneNodeIfAny() : nullptr;
    }
};

SampleExterior& TheSample() {
    static SampleExterior sample;
    return sample;
}

void BM_SampleDrawOneFrame(benchmark::State& state) {
    SampleExterior& sample = TheSample();
    if (!sample.loaded) return state.SkipWithError("the sample game did not load");
    Frames frames;
    if (!frames.renderer) return state.SkipWithError(frames.error.c_str());
    frames.Draw(sample.camera, sample.roots.sceneRoot);
    for (auto _ : state)
        frames.Draw(sample.camera, sample.roots.sceneRoot);
    state.SetLabel(frames.renderer->GetAdapterInfo().renderer);
}
BENCHMARK(BM_SampleDrawOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SampleCameraMoveToFrame(benchmark::State& state) {
    SampleExterior& sample = TheSample();
    if (!sample.loaded) return state.SkipWithError("the sample game did not load");
    CameraMoveToFrame(state, sample.cameraNode, sample.camera, sample.roots.sceneRoot);
}
BENCHMARK(BM_SampleCameraMoveToFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SampleDragToFrame(benchmark::State& state) {
    SampleExterior& sample = TheSample();
    NiAVObject* node = sample.loaded ? sample.AReference() : nullptr;
    if (!node) return state.SkipWithError("no reference in the sample's cell at the origin");
    DragToFrame(state, &sample.view, node, sample.roots.sceneRoot);
}
BENCHMARK(BM_SampleDragToFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
