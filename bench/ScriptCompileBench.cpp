// Compiles scripts with the editor's compiler: the sample master's scripts,
// and a generated set of 2,000 scripts of 200 lines each (declarations,
// assignments with expressions, blocks, loops, function calls with record
// IDs, message boxes, explicit references) against a small data set that
// holds all 2,000 scripts. Counters give lines per second.
#include "SampleRecords.h"

#include "objects/ObjectKinds.h"
#include "platform/ModalHook.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "records/Warnings.h"
#include "scripting/Script.h"
#include "scripting/ScriptCompiler.h"
#include "scripting/ScriptKinds.h"
#include "tests/scripting/ScriptFixtures.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int ScriptCount = 2000;
constexpr int LinesPerScript = 200;

// Counts carriage returns, so a line counts only if it ends in one: "a\r\nb\r\n" gives 2, and a
// last line without an ending adds nothing.
std::size_t CountLines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
}

// One generated script of exactly LinesPerScript lines.
std::string GeneratedScript(int number) {
    // Lines are gathered without endings and joined at the end, so the size of this vector is the
    // script's line count so far.
    std::vector<std::string> lines;
    char line[200];
    // The number is padded to four digits, so 42 gives bench_script_0042 and each of the 2,000
    // scripts gets its own name.
    std::snprintf(line, sizeof line, "Begin bench_script_%04d", number);
    lines.push_back(line);
    for (const char* declaration : {"short state", "short count", "long total", "long best", "float timer",
                                    "float angle", "float speed"})
        lines.push_back(declaration);
    // Blocks of 16 lines until the script is full.
    static const char* const kBlock[] = {
        "; a block of the generated script",
        "set timer to timer + GetSecondsPassed",
        "if ( state == 0 && timer > 5 )",
        "\tset angle to ( angle + 15 ) * 2 - speed / 3",
        "\tAddItem gold_001 10",
        "elseif ( GetDistance player < 256 )",
        "\tMessageBox \"Total %d at %.1f\" total angle \"Yes\" \"No\"",
        "\tguard->StartCombat player",
        "else",
        "\tset total to total + GetItemCount gold_001 * 3",
        "endif",
        "while ( count < 10 )",
        "\tset count to count + 1",
        "endwhile",
        "set GameHour to GameHour + QuestScript.timer",
        "PlaySound \"Door Open\"",
    };
    // Index of the next line in kBlock; it is 0 exactly when a whole block has just been added.
    std::size_t next = 0;
    // Starts at 8 lines (Begin and seven declarations) and adds 16 a block. After 11 blocks there
    // are 184, which is at least 183, so the loop stops: a twelfth block would make 200 and leave
    // no room for End.
    while (lines.size() < LinesPerScript - 1) {
        lines.push_back(kBlock[next]);
        next = (next + 1) % (sizeof kBlock / sizeof kBlock[0]);
        // Never cut a block between its opening and its end.
        if (lines.size() >= LinesPerScript - 1 - 16 && next == 0) break;
    }
    while (lines.size() < LinesPerScript - 1)
        lines.push_back("set best to best + 1");
    lines.push_back("End");
    std::string text;
    for (const std::string& each : lines)
        text += each + "\r\n";
    return text;
}

// The script texts and the world they compile against, which must live together: the constructor
// adds each source to the world and keeps its text for the timed loop.
struct GeneratedSet {
    script_test::ScriptWorld world;
    std::vector<std::string> sources;
    std::size_t lines = 0;

    GeneratedSet() {
        WarningsQuiet = true;
        // Messages go to stderr and get their default answer, so no dialog waits for a user during
        // the run.
        platform::SetModalHandler([](const platform::ModalRequest& request) {
            std::fprintf(stderr, "%s\n", request.text.c_str());
            return platform::ModalAnswer{request.defaultResult, "", 0};
        });
        RegisterScriptKinds();
        world.AddStandardRecords();
        for (int i = 0; i < ScriptCount; ++i) {
            sources.push_back(GeneratedScript(i));
            lines += CountLines(sources.back());
            // The store holds every script, as a game's data does.
            if (!world.AddScript(sources.back().c_str())->GetDataSize()) std::abort();
        }
    }
};

void BM_CompileGeneratedScripts(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the set is built once, outside the timed loop.
    static GeneratedSet set;
    ScriptCompiler compiler;
    for (auto _ : state) {
        for (const std::string& source : set.sources)
            if (!compiler.Compile(source.c_str())) state.SkipWithError("a generated script does not compile");
    }
    // One iteration compiles the whole set, 2,000 x 200 = 400,000 lines. The counter multiplies
    // that by the iterations and divides by the time: 10 iterations in 4 seconds give 1,000,000
    // lines a second.
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(set.lines), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["scripts"] = static_cast<double>(set.sources.size());
}
BENCHMARK(BM_CompileGeneratedScripts)->Unit(benchmark::kMillisecond);

// Nothing here is static, so each call writes the sample files, loads them, compiles their scripts
// and removes the folder again; only the compiling is timed.
void BM_CompileSampleScripts(benchmark::State& state) {
    // Not const, since mkdtemp writes the folder's final name over the X's in this buffer.
    std::string pattern = (fs::temp_directory_path() / "kostrel-scriptbench-XXXXXX").string();
    const fs::path folder = ::mkdtemp(pattern.data());
    const fs::path previous = fs::current_path();
    WarningsQuiet = true;
    if (!WriteSampleRecords(folder)) std::abort();
    fs::current_path(folder);
    RegisterObjectKinds();
    RegisterScriptKinds();
    // Declared outside the handler's block because the counters read them after the handler is
    // gone.
    std::size_t lines = 0;
    std::vector<std::string> sources;
    {
        DataHandler handler;
        handler.buildFileList("Data Files\\");
        handler.FindFile("Quenlith.qvm")->SetSelected(true);
        if (!handler.LoadSelectedFiles()) std::abort();
        LinkList* scripts = handler.GetRecordList(DataHandler::Scripts);
        for (LinkListNode* node = scripts->Head(); node; node = node->next) {
            // The text is copied into a string of its own, so the timed loop doesn't walk the
            // record list.
            sources.emplace_back(node->As<Script>()->GetText());
            lines += CountLines(sources.back());
        }
        ScriptCompiler compiler;
        // Stays inside the block so that the loaded records are still there while the scripts
        // compile.
        for (auto _ : state)
            for (const std::string& source : sources)
                if (!compiler.Compile(source.c_str()))
                    state.SkipWithError("a sample script does not compile");
        handler.ClearData();
    }
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["scripts"] = static_cast<double>(sources.size());
    // The working directory is process-wide, so it is put back before the folder is deleted and
    // for whatever benchmark runs next.
    fs::current_path(previous);
    std::error_code error;
    // With an error code the removal doesn't throw; a failed cleanup leaves the folder behind and
    // the results stand.
    fs::remove_all(folder, error);
}
BENCHMARK(BM_CompileSampleScripts)->Unit(benchmark::kMicrosecond);

} // namespace
