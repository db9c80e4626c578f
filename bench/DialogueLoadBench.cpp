// Loads a generated master of 2,000 topics with 30 responses each (60,000
// responses, each with a speaker filter, a condition and a result): every
// topic merged into the store, every response placed in its topic's order
// and, after the load, every topic's response chain verified.
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/PtrList.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "scripting/ScriptKinds.h"
#include "scripting/VRK3Dialogue.h"
#include "tests/records/DataFileBytes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace datafile_test;
constexpr int TopicCount = 2000;
// Must stay at or below 100: response IDs are topic * 100 + number, so a larger count would give
// two topics the same ID.
constexpr int ResponsesPerTopic = 30;

// Adds the terminating zero as a real byte of the string, so that it is counted in the
// sub-record's size and written to the file.
std::string Text(const std::string& text) {
    return text + std::string(1, '\0');
}

std::string GeneratedMaster() {
    std::string records;
    char id[32];
    for (int topic = 0; topic < TopicCount; ++topic) {
        std::snprintf(id, sizeof id, "bench topic %04d", topic);
        // The responses follow their topic directly. They carry no topic name, so this order is
        // what ties them to it.
        records += Record("DIAL", Subrecord("NAME", Text(id)) + Subrecord("DATA", std::string(1, '\0')));
        for (int response = 0; response < ResponsesPerTopic; ++response) {
            // Gives an empty ID for a neighbour outside the topic, which marks the ends of the
            // chain. In topic 3 the IDs run from 300 to 329: response 300 has an empty PNAM and
            // 301 as NNAM, and 329 has an empty NNAM.
            const auto infoID = [topic](int number) {
                return number < 0 || number >= ResponsesPerTopic ? std::string()
                                                                 : std::to_string(topic * 100 + number);
            };
            std::string data(12, '\0');
            data[8] = data[9] = data[10] = char(-1);
            records +=
                Record("INFO", Subrecord("INAM", Text(infoID(response))) +
                                   Subrecord("PNAM", Text(infoID(response - 1))) +
                                   Subrecord("NNAM", Text(infoID(response + 1))) + Subrecord("DATA", data) +
                                   Subrecord("FNAM", Text("FFFF")) +
                                   Subrecord("NAME", "A line of generated dialogue for the benchmark.") +
                                   Subrecord("SCVR", "01050") + Subrecord("INTV", std::string(4, '\0')) +
                                   Subrecord("BNAM", "set state to 1"));
        }
    }
    return records;
}

void BM_LoadGeneratedDialogue(benchmark::State& state) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "kostrel-bench-XXXXXX").string();
    const fs::path folder = ::mkdtemp(pattern.data());
    const fs::path previous = fs::current_path();
    fs::create_directories(folder / "Data Files");
    // The paths below, for writing and for loading, are relative, so the folder must be current
    // before either. The earlier one is saved above.
    fs::current_path(folder);
    RegisterScriptKinds();
    WriteFileBytes("Data Files/Dialogue.qvm",
                   Record("VRK3", Subrecord("HEDR", HeaderData(300, 1, 0))) + GeneratedMaster());
    // The flag is global, so its earlier value is put back after the loop for whatever runs next
    // in this program.
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true;
    std::size_t responses = 0;
    for (auto _ : state) {
        // A new handler for each iteration, so each load merges into a fresh store. Making and
        // clearing it is part of the measured time.
        DataHandler handler;
        handler.buildFileList("Data Files\\");
        handler.FindFile("Dialogue.qvm")->SetSelected(true);
        handler.LoadSelectedFiles();
        // Starts from zero each time, so the check after the loop compares the last load alone
        // with 2000 * 30 = 60,000, not a sum over the iterations.
        responses = 0;
        LinkList* topics = handler.GetRecordList(DataHandler::Dialogues);
        for (LinkListNode* node = topics->Head(); node; node = node->next)
            responses += node->As<VRK3Dialogue>()->Infos().Count();
        // Comes after the count, which walks the records that this clears.
        handler.ClearData();
    }
    WarningsQuiet = quiet;
    // The current folder is restored before the temporary one is removed, so the process is not
    // left in a deleted folder.
    fs::current_path(previous);
    std::error_code error;
    fs::remove_all(folder, error);
    if (responses != std::size_t(TopicCount) * ResponsesPerTopic) state.SkipWithError("responses missing");
    state.counters["responses"] = static_cast<double>(responses);
    state.counters["responses/s"] =
        benchmark::Counter(static_cast<double>(responses) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadGeneratedDialogue)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
