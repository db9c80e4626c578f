// The object ID map at the size of a large load: 200,000 IDs inserted into a
// map that starts with the data handler's 2048 buckets and grows them, into
// one sized for them first (as the data handler sizes its map from the record
// counts of the files it loads), then found in another letter case. "ns per
// ID" is the time of one insert or find.
#include "records/ObjectIDMap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kIDs = 200000;
constexpr std::uint32_t kBuckets = 2048;

// IDs shaped like the game's ("misc_com_bottle_01042").
const std::vector<std::string>& IDs() {
    static const std::vector<std::string> ids = [] {
        const char* stems[] = {"misc_com_bottle_", "Gold_", "ex_hlaalu_wall_", "NPC_Guard_",
                               "light_com_candle_"};
        std::vector<std::string> v;
        v.reserve(kIDs);
        for (int i = 0; i < kIDs; ++i)
            v.push_back(stems[i % 5] + std::to_string(i));
        return v;
    }();
    return ids;
}

const std::vector<std::string>& UpperIDs() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v = IDs();
        for (std::string& s : v)
            for (char& c : s)
                if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        return v;
    }();
    return ids;
}

// The time of one operation, shown in nanoseconds ("n" after the figure).
benchmark::Counter NanosecondsPerID() {
    return benchmark::Counter(kIDs,
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

VRK3Object* Record(int i) {
    return reinterpret_cast<VRK3Object*>(std::uintptr_t(16 * (i + 1)));
}

// Inserts every ID into a fresh map, growing it from its first buckets or
// reserved once for all of them, as a load reserves it.
void Insert(benchmark::State& state, bool reserve) {
    const auto& ids = IDs();
    for (auto _ : state) {
        ObjectIDMap map(kBuckets);
        if (reserve) map.Reserve(kIDs);
        for (int i = 0; i < kIDs; ++i)
            map.Set(ids[i].c_str(), Record(i));
        benchmark::DoNotOptimize(map.Count());
    }
    state.SetItemsProcessed(state.iterations() * kIDs);
    state.counters["ns per ID"] = NanosecondsPerID();
}

void BM_ObjectIDMap_Insert200k(benchmark::State& state) {
    Insert(state, false);
}
BENCHMARK(BM_ObjectIDMap_Insert200k)->Unit(benchmark::kMillisecond);

void BM_ObjectIDMap_InsertReserved200k(benchmark::State& state) {
    Insert(state, true);
}
BENCHMARK(BM_ObjectIDMap_InsertReserved200k)->Unit(benchmark::kMillisecond);

void BM_ObjectIDMap_Find200k(benchmark::State& state) {
    const auto& ids = IDs();
    const auto& upper = UpperIDs();
    ObjectIDMap map(kBuckets);
    for (int i = 0; i < kIDs; ++i)
        map.Set(ids[i].c_str(), Record(i));
    for (auto _ : state) {
        std::uintptr_t sum = 0;
        for (int i = 0; i < kIDs; ++i)
            sum += reinterpret_cast<std::uintptr_t>(map.Find(upper[i].c_str()));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kIDs);
    state.counters["ns per ID"] = NanosecondsPerID();
}
BENCHMARK(BM_ObjectIDMap_Find200k)->Unit(benchmark::kMillisecond);

} // namespace
