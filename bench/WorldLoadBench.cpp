// The world's records at the size of a whole game: a generated master of
// 2,000 exterior cells (a 50 x 40 block) holding 250,000 references of 200
// statics, loaded through the store's loader (every reference read into its
// cell's list and resolved); then the scene nodes of the 5 x 5 block of cells
// around the origin built (each reference's model cloned, placed and tied to
// its reference) and released again, as the world does when it loads a grid.
#include "SampleModels.h"
#include "actors/ActorKinds.h"
#include "objects/ObjectKinds.h"
#include "records/Archives.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"
#include "world/WorldKinds.h"

#include "BenchFolder.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Writes one master file into a bench folder on first use and times two jobs over it. Both
// benchmarks call Generated() first, because Load() needs the file on disk, the folder entered and
// the record kinds registered. The load benchmark fills a new DataHandler on each pass, while the
// scene benchmark loads once and only builds and unloads nodes in its loop. Memory figures are the
// difference of two HeldMB() readings, the second taken while the data is still held.
constexpr int Columns = 50;
constexpr int Rows = 40;
constexpr int Cells = Columns * Rows;
constexpr int ReferencesPerCell = 125;
constexpr int Statics = 200;
constexpr const char* MasterName = "World.qvm";

// The length includes the terminating zero, so an empty text still writes a chunk of one byte. The
// tag parameter takes an array of exactly five characters, four plus the terminator.
void Text(VRK3File& file, const char (&tag)[5], const char* text) {
    file.WriteChunk(MakeTag(tag), text, static_cast<uint32_t>(std::strlen(text) + 1));
}

// The name is relative to the current folder, so the caller must have entered the bench folder.
// The record count is reset before the first form and written after the last one.
bool WriteMaster() {
    VRK3File file("Data Files\\", MasterName);
    if (!file.CreateVRK("Data Files\\", MasterName, 1)) return false;
    file.SetMaster(true);
    file.ClearMasters();
    file.WriteHeader();
    file.SetRecordCount(0);
    char id[32];
    for (int i = 0; i < Statics; ++i) {
        std::snprintf(id, sizeof id, "bench_static_%03d", i);
        file.BeginForm(MakeTag("STAT"), 0);
        Text(file, "NAME", id);
        Text(file, "MODL", i % 2 ? "x\\Sample_Crate.NIF" : "x\\Sample_House.NIF");
        if (file.CloseForm() != VRK3File::StatusOk) return false;
    }
    // Runs on through the whole file and does not restart per cell: cell 0 takes 1 to 125, and
    // cell 1 begins at 126.
    uint32_t number = 0;
    for (int c = 0; c < Cells; ++c) {
        // Centres the block on the origin: c = 0 gives (-25, -20) and c = 1999 gives (24, 19), so
        // the cells from -2 to 2 that the scene benchmark asks for exist.
        const int32_t grid[3] = {2, c % Columns - Columns / 2, c / Columns - Rows / 2};
        file.BeginForm(MakeTag("CELL"), 0);
        Text(file, "NAME", "");
        file.WriteChunk(MakeTag("DATA"), grid, sizeof grid);
        const uint32_t count = ReferencesPerCell;
        file.WriteChunk(MakeTag("NAM0"), &count, 4);
        for (int r = 0; r < ReferencesPerCell; ++r) {
            ++number;
            // Each cell starts 7 statics further on: cell 1 begins with static 7. With 125
            // references and 200 statics, none repeats within a cell.
            std::snprintf(id, sizeof id, "bench_static_%03d", (c * 7 + r) % Statics);
            // Rows of 12 keep each reference inside its own cell: the largest offsets are 11 * 600
            // + 300 = 6900 and 10 * 700 + 300 = 7300, both below the cell size of 8192.
            const float placement[6] = {float(grid[1]) * 8192 + float(r % 12) * 600 + 300,
                                        float(grid[2]) * 8192 + float(r / 12) * 700 + 300,
                                        0,
                                        0,
                                        0,
                                        float(r) * 0.05f};
            file.WriteChunk(MakeTag("FRMR"), &number, 4);
            Text(file, "NAME", id);
            file.WriteChunk(MakeTag("DATA"), placement, sizeof placement);
        }
        if (file.CloseForm() != VRK3File::StatusOk) return false;
    }
    file.WriteRecordCount();
    return file.Close();
}

double HeldMB() {
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// The folder is entered before WriteMaster(), which writes by relative path, and the archives are
// opened once the models are there. A failed write aborts, since there would be nothing to
// measure.
struct GeneratedWorld {
    BenchFolder folder{"worldbench"};

    GeneratedWorld() {
        fs::create_directories(folder.path / "Data Files");
        folder.Enter();
        WarningsQuiet = true;
        if (!WriteSampleModels(folder.path) || !WriteMaster()) std::abort();
        RegisterObjectKinds();
        RegisterActorKinds();
        RegisterWorldKinds();
        InitArchives(); // the engine finds the models below "Data Files\"
    }
    // The body runs before the members are destroyed, so the archives shut down while the folder
    // object still exists.
    ~GeneratedWorld() { ShutdownArchives(); }
};

GeneratedWorld& Generated() {
    static GeneratedWorld generated;
    return generated;
}

// The file list must be built before FindFile() can return the master, and the master selected
// before the load. Returns false if it is not listed or does not load.
bool Load(DataHandler& handler) {
    handler.buildFileList("Data Files\\");
    VRK3File* master = handler.FindFile(MasterName);
    if (!master) return false;
    master->SetSelected(true);
    return handler.LoadSelectedFiles();
}

// Serves as a check on the load: 2,000 cells of 125 references should give 250,000.
uint64_t CountReferences(DataHandler& handler) {
    uint64_t count = 0;
    for (PtrListNode* node = handler.GetCells()->Head(); node; node = node->next)
        count += node->As<VRK3Cell>()->GetReferenceCount();
    return count;
}

void BM_LoadMasterOf2000CellsWith250000References(benchmark::State& state) {
    Generated();
    double held = 0;
    uint64_t references = 0;
    uint32_t cells = 0;
    for (auto _ : state) {
        const double before = HeldMB();
        DataHandler handler;
        if (!Load(handler)) std::abort();
        // Read before ClearData(), while the handler still holds every record.
        held = HeldMB() - before;
        cells = handler.GetCellCount();
        references = CountReferences(handler);
        handler.ClearData();
    }
    state.counters["cells"] = cells;
    state.counters["references"] = double(references);
    state.counters["held_MB"] = held;
}
BENCHMARK(BM_LoadMasterOf2000CellsWith250000References)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuildTheSceneOfA5x5BlockOfCells(benchmark::State& state) {
    Generated();
    DataHandler handler;
    if (!Load(handler)) std::abort();
    uint64_t built = 0;
    double held = 0;
    for (auto _ : state) {
        const double before = HeldMB();
        // Reset on each pass, so the counter reports one build, at most 25 * 125 = 3,125 nodes,
        // and not the sum of all passes.
        built = 0;
        for (int x = -2; x <= 2; ++x)
            for (int y = -2; y <= 2; ++y) {
                auto* cell = static_cast<VRK3Cell*>(handler.FindExteriorCell(x, y));
                NiNode* parent = cell->Get3DNode();
                for (VRK3Object* object = cell->GetOtherReferences().First(); object;
                     object = object->GetNext())
                    if (NiAVObject* node = object->GetSceneNode()) {
                        parent->AttachChild(node);
                        ++built;
                    }
                // One update per cell, after all its nodes are attached, instead of one per
                // reference.
                parent->Update(0.0f);
            }
        held = HeldMB() - before;
        // Unloading is kept out of the measured time, but has to happen before the next pass so
        // that it builds the nodes again.
        state.PauseTiming();
        for (int x = -2; x <= 2; ++x)
            for (int y = -2; y <= 2; ++y)
                DataHandler::UnloadCell(handler.FindExteriorCell(x, y));
        state.ResumeTiming();
    }
    state.counters["references"] = double(built);
    state.counters["held_MB"] = held;
    handler.ClearData();
}
BENCHMARK(BM_BuildTheSceneOfA5x5BlockOfCells)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
