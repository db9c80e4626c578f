// fuzz: kostrel_scripting seeds=tests/data/fuzz/dialogue
// Reads arbitrary bytes as a dialogue text file into a store that holds the
// fixed topics: every line checked, its topic found or made, its response
// placed and filled, and the chains verified. The file is the user's, so
// nothing in it may crash an import.
#include "records/DataHandler.h"
#include "records/Warnings.h"
#include "scripting/DialogueText.h"
#include "scripting/DialogueTopics.h"
#include "scripting/ScriptKinds.h"
#include "tests/fuzz/FuzzScratchFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const std::string& TextPath() {
    return FuzzScratchFile("kostrel-fuzz-dialogue");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WarningsQuiet = true;
    static std::unique_ptr<DataHandler> handler = [] {
        RegisterScriptKinds();
        return std::make_unique<DataHandler>();
    }();
    handler->ClearData();
    CreateMissingFixedTopics();
    const std::string& path = TextPath();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    ImportDialogue(path.c_str());
    return 0;
}
