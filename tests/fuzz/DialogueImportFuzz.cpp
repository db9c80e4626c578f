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

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const std::string& TextPath() {
    static const std::string path = [] {
        char pattern[] = "/tmp/kostrel-fuzz-dialogue-XXXXXX";
        const int fd = ::mkstemp(pattern);
        if (fd >= 0) ::close(fd);
        std::atexit([] { std::remove(TextPath().c_str()); });
        return std::string(pattern);
    }();
    return path;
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
