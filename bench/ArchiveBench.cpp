// Look-ups in an archive of 20,000 entries, the size of a full game's art.
#include "records/Archive.h"
#include "records/ArchiveHash.h"
#include "records/ArchiveList.h"
#include "records/ArchiveWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kEntries = 20000;
constexpr int kLookUps = 100000;

struct Fixture {
    std::filesystem::path dir;
    std::vector<std::string> names;
    std::vector<std::string> order; // kLookUps names in a scattered order

    Fixture() {
        dir = std::filesystem::temp_directory_path() / ("archive-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        ArchiveWriter writer;
        // The hash is weak: similar names collide now and then, and an archive
        // cannot hold two entries with one hash, so such names are skipped.
        std::set<ArchiveHash> used;
        for (int i = 0; static_cast<int>(names.size()) < kEntries; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "%s\\set%03d\\item_%05d.%s", i % 2 ? "meshes" : "textures", i % 97,
                          i, i % 2 ? "nif" : "dds");
            if (!used.insert(ComputeArchiveHash(name)).second)
                continue;
            names.push_back(name);
            writer.Add(name, std::vector<unsigned char>(16, static_cast<unsigned char>(i)));
        }
        std::string error;
        if (!writer.WriteFile((dir / "Bench.zva").string(), true, &error))
            std::fprintf(stderr, "cannot write the archive: %s\n", error.c_str());
        std::mt19937 random(7);
        for (int i = 0; i < kLookUps; ++i)
            order.push_back(names[random() % names.size()]);
    }
    ~Fixture() {
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }
};

Fixture& GetFixture() {
    static Fixture fixture;
    return fixture;
}

// 100,000 look-ups of scattered names through the list, names checked.
void BM_ArchiveListLookUps(benchmark::State& state) {
    Fixture& fixture = GetFixture();
    ArchiveList list;
    list.AddArchive(std::make_unique<Archive>((fixture.dir / "Bench.zva").string().c_str()));
    for (auto _ : state) {
        int found = 0;
        for (const std::string& name : fixture.order)
            found += list.Contains(name.c_str());
        if (found != kLookUps)
            state.SkipWithError("an entry was not found");
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kLookUps);
}
BENCHMARK(BM_ArchiveListLookUps)->Unit(benchmark::kMillisecond);

// The same look-ups, each followed by opening and reading the entry.
void BM_ArchiveListOpenAndRead(benchmark::State& state) {
    Fixture& fixture = GetFixture();
    ArchiveList list;
    list.AddArchive(std::make_unique<Archive>((fixture.dir / "Bench.zva").string().c_str()));
    unsigned char bytes[16];
    for (auto _ : state) {
        size_t total = 0;
        for (const std::string& name : fixture.order)
            if (auto stream = list.OpenFile(name.c_str()))
                total += stream->Read(bytes, sizeof bytes);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kLookUps);
}
BENCHMARK(BM_ArchiveListOpenAndRead)->Unit(benchmark::kMillisecond);

// Opening the archive: reading and checking its index, then looking for a
// newer loose copy of every entry below "Data Files\\".
void BM_OpenArchive(benchmark::State& state) {
    Fixture& fixture = GetFixture();
    const std::string path = (fixture.dir / "Bench.zva").string();
    for (auto _ : state) {
        Archive archive(path.c_str());
        if (archive.GetCount() != kEntries)
            state.SkipWithError("the archive did not open");
    }
}
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMillisecond);

} // namespace
