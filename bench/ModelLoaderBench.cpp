// The model loader: 1,000 distinct models the size of the sample game's (a
// textured box and a pyramid, 36 vertices) loaded through the loader and each
// cloned ten times, as ten placed references would show it; beside it the
// model stream's own load of the same files.
#include "BenchFolder.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/NiNode.h"
#include "engine/NiSourceTexture.h"
#include "engine/NiStream.h"
#include "engine/NiTextureMap.h"
#include "engine/NiTexturingProperty.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "records/Archives.h"
#include "records/DataHandler.h"
#include "records/ModelLoader.h"
#include "records/Warnings.h"

namespace {

namespace fs = std::filesystem;

// Enough models that a pass is dominated by loading; the loader benchmark with clones therefore
// holds 1000 x 10 = 10000 clones at its peak.
constexpr int kModels = 1000;
constexpr int kClonesPerModel = 10;

// Vertices are laid out four to a row, so i = 5 gives (1 + offset, 1, 2). The offset moves a shape
// along x, and passing the model's number for it gives each file its own geometry.
RefPtr<NiTriShape> Shape(const char* name, int vertexCount, float offset) {
    auto data = MakeRef<NiTriShapeData>();
    for (int i = 0; i < vertexCount; ++i) {
        data->m_vertices.push_back({float(i % 4) + offset, float(i / 4), float(i % 3)});
        data->m_normals.push_back({0, 0, 1});
        data->m_colors.push_back({1, 1, 1, 1});
        data->m_textures.push_back({float(i % 2), float(i % 3) * 0.5f});
    }
    data->m_textureSets = 1;
    // Triangles take the vertices in threes and share none: 24 vertices give 8 triangles and 12
    // give 4. A remainder of one or two vertices is left undrawn. Indices are 16 bits wide, so
    // vertexCount must stay within 65536.
    for (int i = 0; i + 2 < vertexCount; i += 3)
        data->m_triangles.insert(data->m_triangles.end(), {uint16_t(i), uint16_t(i + 1), uint16_t(i + 2)});
    // The bound is computed from the stored positions, so this has to follow the loop that fills
    // them.
    data->m_bound.ComputeFromData(data->m_vertices.size(), data->m_vertices.data());
    auto shape = MakeRef<NiTriShape>(data.Get());
    shape->SetName(name);
    auto texturing = MakeRef<NiTexturingProperty>();
    // Every shape names the same texture file, so both loading paths meet one texture 2000 times
    // and the sharing of textures is part of what is measured.
    texturing->SetBaseMap(
        std::make_unique<NiTexturingProperty::Map>(NiSourceTexture::Create("tx_bench.tga").Get(), 0));
    shape->AttachProperty(texturing);
    return shape;
}

// The path has backslashes and no "Data Files" in front: LoadNIF takes it as it is, while the
// stream benchmark and the writing of the files add the folder themselves. Number 7 gives
// m0007.nif.
std::string ModelPath(int i) {
    char name[64];
    std::snprintf(name, sizeof name, "Meshes\\bench\\m%04d.nif", i);
    return name;
}

// Counts bytes handed out by malloc and not yet freed, so memory the heap merely keeps for reuse
// does not show. Only the difference of two readings means anything here.
double HeldMB() {
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// A game folder, made current, with the models and their one texture.
struct ModelFolder {
    // Declared as a member, the folder exists before the constructor's body runs and goes only
    // after the destructor has shut the archives down.
    BenchFolder folder{"modelbench"};

    ModelFolder() {
        fs::create_directories(folder.path / "Data Files" / "Meshes" / "bench");
        fs::create_directories(folder.path / "Data Files" / "Textures");
        // The files below are opened by relative paths, so the folder must be current by now;
        // their directories must exist too, since ofstream makes none.
        folder.Enter();
        WarningsQuiet = true;
        std::string tga(18, '\0');
        // An 18-byte TGA header for an uncompressed 1 x 1 image of 24 bits, so the three bytes
        // written after it are the whole picture.
        tga[2] = 2, tga[12] = 1, tga[14] = 1, tga[16] = 24;
        std::ofstream("Data Files/Textures/tx_bench.tga", std::ios::binary) << tga << "abc";
        for (int i = 0; i < kModels; ++i) {
            auto root = MakeRef<NiNode>();
            root->SetName("Scene Root");
            root->AttachChild(Shape("Box", 24, float(i)));
            root->AttachChild(Shape("Roof", 12, float(i)));
            NiStream stream;
            stream.InsertObject(root);
            std::vector<uint8_t> bytes;
            if (!stream.Save(bytes)) std::abort();
            std::string file = ModelPath(i);
            // Here a backslash would become part of the file's name instead of parting folders, so
            // the path is turned to slashes for writing.
            for (char& c : file)
                if (c == '\\') c = '/';
            std::ofstream("Data Files/" + file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        InitArchives();
    }
    ~ModelFolder() { ShutdownArchives(); }
};

// Built on the first call and kept until exit. Each benchmark calls it ahead of its timed loop, so
// writing the files is never timed.
ModelFolder& Folder() {
    static ModelFolder folder;
    return folder;
}

// Loads every model through a fresh loader, with `clones` clones of each held
// meanwhile; gives the memory the models and clones held.
double LoadThroughLoader(int clonesPerModel) {
    // Read before the handler is made, so the handler, the loader and the two vectors' storage
    // count as held too.
    const double before = HeldMB();
    // A new handler for each pass brings a new loader, so no pass finds models cached by the one
    // before.
    auto handler = std::make_unique<DataHandler>();
    ModelLoader& loader = *handler->GetModelLoader();
    std::vector<NiNode*> roots;
    std::vector<RefPtr<NiObject>> clones;
    roots.reserve(kModels);
    clones.reserve(size_t(kModels) * size_t(clonesPerModel));
    for (int i = 0; i < kModels; ++i) {
        NiNode* root = loader.LoadNIF(ModelPath(i).c_str());
        if (!root) std::abort();
        roots.push_back(root);
        for (int c = 0; c < clonesPerModel; ++c)
            clones.push_back(root->Clone());
    }
    // Must be read while the roots and clones are all still alive; after the next lines the figure
    // would miss them.
    const double held = HeldMB() - before;
    // The clones are let go first, then each LoadNIF is matched by one ReleaseNIF while the
    // handler that owns the loader still exists. This teardown is inside the timed pass.
    clones.clear();
    for (NiNode* root : roots)
        loader.ReleaseNIF(root);
    return held;
}

void BM_LoaderLoads1000ModelsAndClonesEach10Times(benchmark::State& state) {
    Folder();
    double held = 0;
    // Each pass overwrites the figure, so held_MB reports the last of the five.
    for (auto _ : state)
        held = LoadThroughLoader(kClonesPerModel);
    state.counters["models"] = kModels;
    state.counters["clones"] = kModels * kClonesPerModel;
    state.counters["held_MB"] = held;
}
BENCHMARK(BM_LoaderLoads1000ModelsAndClonesEach10Times)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoaderLoads1000Models(benchmark::State& state) {
    Folder();
    double held = 0;
    // With no clones the inner loop does nothing, so the gap to the benchmark above is the cost of
    // making, holding and freeing 10000 clones.
    for (auto _ : state)
        held = LoadThroughLoader(0);
    state.counters["models"] = kModels;
    state.counters["held_MB"] = held;
}
BENCHMARK(BM_LoaderLoads1000Models)->Unit(benchmark::kMillisecond)->Iterations(5);

// The engine's stream alone, sharing textures through one map as the loader does.
void BM_StreamLoadsTheSame1000Models(benchmark::State& state) {
    Folder();
    for (auto _ : state) {
        // Lives across all 1000 streams of a pass, which lets later models reuse the texture, but
        // is new for each pass so that none starts with it loaded.
        NiTextureMap textures;
        for (int i = 0; i < kModels; ++i) {
            NiStream stream;
            stream.SetTextureMap(&textures);
            if (!stream.Load(("Data Files\\" + ModelPath(i)).c_str())) std::abort();
        }
    }
    state.counters["models"] = kModels;
}
BENCHMARK(BM_StreamLoadsTheSame1000Models)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
