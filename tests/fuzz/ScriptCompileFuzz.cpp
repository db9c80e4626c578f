// fuzz: kostrel_scripting seeds=tests/data/scripts/golden
// Compiles arbitrary text as a whole script and as a result fragment against
// a small data set, links and runs what compiled, and links and runs the
// bytes themselves as if they were bytecode. Script text is the user's and
// bytecode comes from data files, so nothing here may crash, hang or write
// past a buffer.
#include "platform/ModalHook.h"
#include "records/Warnings.h"
#include "scripting/CompileAndRun.h"
#include "scripting/Script.h"
#include "scripting/ScriptCompiler.h"
#include "scripting/ScriptKinds.h"
#include "scripting/ScriptVocabulary.h"
#include "tests/scripting/ScriptFixtures.h"

#include <cstdint>
#include <string>

namespace {

script_test::ScriptWorld& World() {
    static script_test::ScriptWorld* world = [] {
        WarningsQuiet = true;
        // Every box gets its default answer without a word.
        platform::SetModalHandler([](const platform::ModalRequest& request) {
            return platform::ModalAnswer{request.defaultResult, "", 0};
        });
        RegisterScriptKinds();
        auto* made = new script_test::ScriptWorld();
        made->AddStandardRecords();
        return made;
    }();
    return *world;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    script_test::ScriptWorld& world = World();
    const std::string text(reinterpret_cast<const char*>(data), size);
    static ScriptCompiler compiler;

    if (compiler.Compile(text.c_str())) {
        Script script;
        script.SetCompiledData(compiler.GetHeader(), compiler.GetData(), compiler.GetVarNames(), true);
        script.Run(nullptr, nullptr, nullptr);
    }
    Script temporary;
    CompileAndRun(&temporary, &compiler, text.c_str(), DialogueContext, world.leverReference, nullptr,
                  nullptr, nullptr);

    // The bytes as bytecode with a header that claims locals of each type.
    ScriptHeader header;
    header.SetName("Fuzz");
    header.shortCount = header.longCount = header.floatCount = 2;
    header.dataSize = static_cast<std::uint32_t>(size < ScriptCompiler::MaxScriptSize ? size : 0);
    Script raw;
    raw.SetCompiledData(header, data, nullptr, true);
    raw.Run(nullptr, nullptr, nullptr);
    return 0;
}
