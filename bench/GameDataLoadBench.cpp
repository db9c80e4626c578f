// Loads the sample master (every game setting, skill and magic effect, and the
// sample's game data) together with a generated master of 200,000 records of
// the game data kinds: spells, enchantments and potions (the bulk, found
// through the object ID map), sounds, sound generators, globals and
// birthsigns (kept in short lists found by ID), and the game settings, skills
// and magic effects again (loaded in place).
#include "BenchFolder.h"
#include "SampleRecords.h"
#include "objects/ObjectKinds.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
// Writes a master to disk once per process, then times loading it after the sample master into a
// store that starts new in each iteration. WriteMaster fills the file kind by kind through Text,
// Data and Effects. Records that name others rebuild the ID with the format string of their
// target, so the two must change together. The written count ties the kinds together: the bulk
// takes what RecordCount leaves.
constexpr std::uint32_t RecordCount = 200000;
constexpr std::uint32_t SoundCount = 3000;
constexpr std::uint32_t SoundGenCount = 2000;
constexpr std::uint32_t GlobalCount = 1000;
constexpr std::uint32_t BirthsignCount = 100;
constexpr const char* MasterName = "GameData.qvm";

// The length includes the terminating zero, so "Bench Sign" goes out as 11 bytes. The tag must be
// an array of five characters, so a literal without exactly four letters does not compile.
void Text(VRK3File& file, const char (&tag)[5], const char* text) {
    file.WriteChunk(MakeTag(tag), text, static_cast<std::uint32_t>(std::strlen(text) + 1));
}

// Writes the value as it lies in memory, so T sets the chunk's size: an array goes out whole,
// where a pointer would write only the address.
template <class T>
void Data(VRK3File& file, const char (&tag)[5], const T& value) {
    file.WriteChunk(MakeTag(tag), &value, sizeof value);
}

// Written byte for byte, so the order and widths of the members are the layout in the file: 8
// bytes through unused, then four 32-bit numbers, 24 in all without padding.
struct Effect {
    std::int16_t index;
    std::int8_t skill, attribute, range, unused[3];
    std::int32_t area, duration, minimum, maximum;
};

// Writes i % 3 + 1 effects. The bulk loop picks its kind by the same remainder, so spells get one,
// enchantments two and potions three. For i = 5 the slots hold the indices 5, 12 and 19 and the
// ranges 0, 1 and 2.
void Effects(VRK3File& file, std::uint32_t i) {
    for (std::uint32_t slot = 0; slot <= i % 3; ++slot) {
        const Effect effect{static_cast<std::int16_t>((i + slot * 7) % 143), -1, -1, static_cast<std::int8_t>(slot % 3),
                            {}, 0, static_cast<std::int32_t>(i % 30), 1, static_cast<std::int32_t>(5 + i % 20)};
        Data(file, "ENAM", effect);
    }
}

bool WriteMaster() {
    VRK3File file("Data Files\\", MasterName);
    if (!file.CreateVRK("Data Files\\", MasterName, 1)) return false;
    file.SetMaster(true);
    file.ClearMasters();
    file.SetAuthor("GameDataLoadBench");
    file.WriteHeader();
    file.SetRecordCount(0);
    char id[32], name[32];
    std::uint32_t written = 0;
    // Ends the form begun last and counts it. Each record has to pass through here once, since the
    // count sets the size of the bulk and is checked at the end.
    const auto close = [&file, &written] {
        ++written;
        return file.CloseForm() == VRK3File::StatusOk;
    };
    for (std::uint32_t i = 0; i < SoundCount; ++i) {
        std::snprintf(id, sizeof id, "bench_sound_%05u", i);
        std::snprintf(name, sizeof name, "bench\\sound_%05u.wav", i);
        file.BeginForm(MakeTag("SOUN"), 0);
        Text(file, "NAME", id);
        Text(file, "FNAM", name);
        const std::uint8_t data[3] = {200, 10, 250};
        Data(file, "DATA", data);
        if (!close()) return false;
    }
    for (std::uint32_t i = 0; i < SoundGenCount; ++i) {
        std::snprintf(id, sizeof id, "bench_gen_%05u", i);
        std::snprintf(name, sizeof name, "bench_sound_%05u", i % SoundCount);
        file.BeginForm(MakeTag("SNDG"), 0);
        Text(file, "NAME", id);
        Data(file, "DATA", i % 8);
        Text(file, "SNAM", name);
        if (!close()) return false;
    }
    for (std::uint32_t i = 0; i < GlobalCount; ++i) {
        std::snprintf(id, sizeof id, "bench_global_%05u", i);
        file.BeginForm(MakeTag("GLOB"), 0);
        Text(file, "NAME", id);
        // A single byte without the terminator that Text would add.
        file.WriteChunk(MakeTag("FNAM"), "f", 1);
        Data(file, "FLTV", static_cast<float>(i));
        if (!close()) return false;
    }
    // The in-place kinds, redefined.
    for (std::uint32_t row = 0; row < 27; ++row) {
        file.BeginForm(MakeTag("SKIL"), 0);
        Data(file, "INDX", row);
        const std::int32_t skill[6] = {static_cast<std::int32_t>(row % 8), static_cast<std::int32_t>(row % 3), 0, 0, 0,
                                       0};
        Data(file, "SKDT", skill);
        if (!close()) return false;
    }
    for (std::uint32_t index = 0; index < 143; ++index) {
        file.BeginForm(MakeTag("MGEF"), 0);
        Data(file, "INDX", index);
        const std::int32_t medt[9] = {static_cast<std::int32_t>(index % 6), 0, 0x600, 0, 0, 0, 0, 0, 0};
        Data(file, "MEDT", medt);
        if (!close()) return false;
    }
    // Leaves room for the birthsigns still to come: 200000 - 6170 - 100 = 193730. The subtraction
    // is unsigned, so if the smaller kinds outgrew RecordCount it would wrap to a huge count.
    const std::uint32_t bulk = RecordCount - written - BirthsignCount;
    for (std::uint32_t i = 0; i < bulk; ++i) {
        switch (i % 3) {
        case 0: {
            std::snprintf(id, sizeof id, "bench_spell_%07u", i);
            std::snprintf(name, sizeof name, "Bench Spell %u", i);
            file.BeginForm(MakeTag("SPEL"), 0);
            Text(file, "NAME", id);
            Text(file, "FNAM", name);
            const std::uint32_t spdt[3] = {i % 6, i % 100, 1};
            Data(file, "SPDT", spdt);
            Effects(file, i);
            break;
        }
        // Here i % 3 is 1 for every record, so the first ENDT number comes from i / 3 instead: i =
        // 1, 4 and 7 give 0, 1 and 2.
        case 1: {
            std::snprintf(id, sizeof id, "bench_ench_%07u", i);
            file.BeginForm(MakeTag("ENCH"), 0);
            Text(file, "NAME", id);
            // Cast once, when striking or when used: every effect fits those.
            const std::uint32_t endt[4] = {(i / 3) % 3, i % 100, i % 1000, 1};
            Data(file, "ENDT", endt);
            Effects(file, i);
            break;
        }
        default: {
            std::snprintf(id, sizeof id, "bench_potion_%07u", i);
            std::snprintf(name, sizeof name, "Bench Potion %u", i);
            file.BeginForm(MakeTag("ALCH"), 0);
            Text(file, "NAME", id);
            Text(file, "MODL", "m\\bench_potion.nif");
            Text(file, "TEXT", "m\\bench_potion.dds");
            Text(file, "FNAM", name);
            const struct {
                float weight;
                std::uint32_t value, flags;
            } aldt{0.5f, i % 500, 1};
            Data(file, "ALDT", aldt);
            Effects(file, i);
            break;
        }
        }
        if (!close()) return false;
    }
    for (std::uint32_t i = 0; i < BirthsignCount; ++i) {
        std::snprintf(id, sizeof id, "bench_sign_%04u", i);
        file.BeginForm(MakeTag("BSGN"), 0);
        Text(file, "NAME", id);
        Text(file, "FNAM", "Bench Sign");
        Text(file, "DESC", "A birthsign of the benchmark.");
        // The chunk is a fixed 32 bytes, so the array is cleared first to make the bytes behind
        // the name zero.
        char spell[32] = {};
        // Multiples of 3 are the numbers the bulk loop gave to spells: sign 99 names
        // bench_spell_0000297, which exists.
        std::snprintf(spell, sizeof spell, "bench_spell_%07u", (i * 3) % bulk);
        file.WriteChunk(MakeTag("NPCS"), spell, 32);
        if (!close()) return false;
    }
    file.WriteRecordCount();
    return written == RecordCount && file.Close();
}

// The order of the steps matters: Enter comes before WriteMaster, which writes to a relative path,
// and the object kinds are registered before the first load. A failed step aborts, as there would
// be nothing to measure.
struct GeneratedFolder {
    BenchFolder folder{"gamedatabench"};

    GeneratedFolder() {
        WarningsQuiet = true;
        if (!WriteSampleRecords(folder.path)) std::abort();
        folder.Enter();
        if (!WriteMaster()) std::abort();
        RegisterObjectKinds();
    }
};

// Built on the first call and kept until the program ends. The benchmark calls it ahead of its
// loop, which keeps the writing out of the measured time.
GeneratedFolder& Generated() {
    static GeneratedFolder generated;
    return generated;
}

void BM_LoadSampleMasterAndGameDataOf200000Records(benchmark::State& state) {
    Generated();
    std::uint32_t objects = 0, spells = 0, sounds = 0, generators = 0, warnings = 0;
    for (auto _ : state) {
        // The timer is not paused in the loop, so building the file list, ClearData and the
        // handler's destruction count as well as the load.
        DataHandler handler;
        handler.buildFileList("Data Files\\");
        for (const char* name : {"Quenlith.qvm", MasterName}) {
            VRK3File* master = handler.FindFile(name);
            if (!master) std::abort();
            master->SetSelected(true);
        }
        if (!handler.LoadSelectedFiles()) std::abort();
        // Overwritten in each iteration, so the counters show the last load and not a sum.
        objects = handler.GetObjects()->GetCount();
        spells = handler.GetSpells()->GetCount();
        sounds = handler.GetRecordList(DataHandler::Sounds)->Count();
        generators = handler.GetRecordList(DataHandler::SoundGens)->Count();
        warnings = handler.GetLoadWarningCount();
        handler.ClearData();
    }
    state.counters["objects"] = objects;
    state.counters["spells"] = spells;
    state.counters["sounds"] = sounds;
    state.counters["sound gens"] = generators;
    state.counters["warnings"] = warnings;
    state.SetItemsProcessed(state.iterations() * (RecordCount + 1710));
}
BENCHMARK(BM_LoadSampleMasterAndGameDataOf200000Records)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
