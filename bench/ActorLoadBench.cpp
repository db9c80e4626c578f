// Loads the sample master (its races, classes, faction, spells and items)
// together with a generated master of 20,000 NPCs and 20,000 creatures, each
// carrying ten inventory lines of the sample's items and a spell, with a
// wander package: every inventory, spell list and package list is resolved,
// and the half of the NPCs that are auto-calculated compute their statistics
// and choose their spells from race, class and level.
#include "BenchFolder.h"
#include "SampleRecords.h"
#include "actors/AIPackages.h"
#include "actors/ActorKinds.h"
#include "actors/VRK3ObjectCREA.h"
#include "actors/VRK3ObjectNPC.h"
#include "objects/ObjectKinds.h"
#include "objects/VRK3ObjectMISC.h"
#include "objects/VRK3ObjectSPEL.h"
#include "records/DataHandler.h"
#include "records/ObjectList.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr std::uint32_t ActorCount = 20000; // of each kind
// Must not exceed the 11 entries of Items if the lines of an actor are to name different items.
// The benchmark compares the loaded inventory's size with this number.
constexpr std::uint32_t InventoryLines = 10;
constexpr const char* MasterName = "Actors.qvm";
constexpr const char* Items[] = {"sample_root",  "sample_key",  "sample_sword", "sample_helm",
                                 "sample_robe",  "sample_pick", "sample_probe", "sample_tongs",
                                 "sample_arrow", "sample_book", "sample_retort"};
constexpr const char* Races[] = {"Sample_Orvan", "Sample_Heskari"};
constexpr const char* Classes[] = {"Sample_Smith", "Sample_Scout"};

// What the generated actors name, by ID only (the sample master defines them).
struct Named {
    // Owned here, so the raw pointers given to AddItem stay valid while WriteMaster fills and
    // saves its actors. All are MISC objects, whatever kind the sample master gives the ID.
    std::vector<std::unique_ptr<VRK3Object>> items;
    VRK3ObjectSPEL spell;
    Named() {
        for (const char* id : Items) {
            auto item = std::make_unique<VRK3ObjectMISC>();
            item->SetID(id);
            items.push_back(std::move(item));
        }
        spell.SetID("sample_firebolt");
    }
};

// Starts at item n and wraps around, with counts from 1 to 10: actor 10 takes items 10, 0, 1 and
// so on up to 8.
template <class Actor> void Fill(Actor& actor, Named& named, std::uint32_t n) {
    for (std::uint32_t line = 0; line < InventoryLines; ++line)
        actor.AddItem(named.items[(n + line) % named.items.size()].get(), static_cast<std::int32_t>(line + 1),
                      false);
    actor.AddSpell(&named.spell);
    AddDefaultWanderPack(actor.GetAIPackList());
}

bool WriteMaster() {
    VRK3File file("Data Files\\", MasterName);
    if (!file.CreateVRK("Data Files\\", MasterName, 1)) return false;
    file.SetMaster(true);
    file.ClearMasters();
    file.SetAuthor("ActorLoadBench");
    file.WriteHeader();
    // Counting starts anew after the header; WriteRecordCount stores the count once the actors are
    // saved.
    file.SetRecordCount(0);
    Named named;
    // The longest ID, such as "bench_creature_19999", has 20 characters, which fits here and stays
    // under the 23 above which Load warns.
    char id[32];
    for (std::uint32_t n = 0; n < ActorCount; ++n) {
        VRK3ObjectNPC npc;
        std::snprintf(id, sizeof id, "bench_npc_%05u", n);
        npc.SetID(id);
        npc.StoreName("Bench NPC");
        npc.SetRaceId(Races[n % 2]);
        // Changes every second NPC while the race changes every time, so four NPCs in a row cover
        // the four pairs of race and class.
        npc.SetClassId(Classes[(n / 2) % 2]);
        npc.GetData().level = static_cast<std::uint16_t>(n % 30 + 1);
        // Even numbers are auto-calculated, so these 10,000 NPCs all have the first race and odd
        // levels from 1 to 29.
        npc.SetAutoCalc(n % 2 == 0);
        Fill(npc, named, n);
        // For an auto-calculated NPC, Save leaves out the spell that Fill added; the spells it has
        // after loading come from the calculation.
        npc.Save(&file);
        VRK3ObjectCREA creature;
        std::snprintf(id, sizeof id, "bench_creature_%05u", n);
        creature.SetID(id);
        creature.SetModel("r\\bench.nif");
        creature.GetData().level = static_cast<std::int32_t>(n % 30 + 1);
        Fill(creature, named, n);
        creature.Save(&file);
        if (file.GetStatus() != VRK3File::StatusOk) return false;
    }
    file.WriteRecordCount();
    return file.Close();
}

struct GeneratedFolder {
    BenchFolder folder{"actorbench"};

    GeneratedFolder() {
        WarningsQuiet = true;
        if (!WriteSampleRecords(folder.path)) std::abort();
        // Must come before WriteMaster, whose path is relative to the folder entered here.
        folder.Enter();
        if (!WriteMaster()) std::abort();
        RegisterObjectKinds();
        RegisterActorKinds();
    }
};

// Built on the first call and kept until the program ends, so the files are written and the kinds
// registered once, outside the timed loop.
GeneratedFolder& Generated() {
    static GeneratedFolder generated;
    return generated;
}

void BM_LoadResolveAndAutoCalculate20000NPCsAnd20000Creatures(benchmark::State& state) {
    Generated();
    std::uint32_t objects = 0, warnings = 0, spells = 0;
    for (auto _ : state) {
        // A new store for each pass, so nothing loaded earlier is reused. Listing the files, the
        // checks and ClearData are timed along with the load.
        DataHandler handler;
        handler.buildFileList("Data Files\\");
        for (const char* name : {"Quenlith.qvm", MasterName}) {
            VRK3File* master = handler.FindFile(name);
            if (!master) std::abort();
            master->SetSelected(true);
        }
        if (!handler.LoadSelectedFiles()) std::abort();
        objects = handler.GetObjects()->GetCount();
        warnings = handler.GetLoadWarningCount();
        // NPC 0 is an auto-calculated one. A load that left it missing, unresolved or short of
        // inventory lines ends the program instead of giving a time.
        auto* npc = dynamic_cast<VRK3ObjectNPC*>(handler.FindObject("bench_npc_00000"));
        if (!npc || !npc->IsResolved() || npc->GetInventoryList().size() != InventoryLines) std::abort();
        spells = npc->GetSpellList()->Count();
        handler.ClearData();
    }
    state.counters["objects"] = objects;
    state.counters["warnings"] = warnings;
    state.counters["spells of an auto-calculated NPC"] = spells;
    // Counts the 40,000 generated actors of each pass, not the records of the sample master.
    state.SetItemsProcessed(state.iterations() * 2 * ActorCount);
}
BENCHMARK(BM_LoadResolveAndAutoCalculate20000NPCsAnd20000Creatures)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
