// fuzz: kostrel_scripting seeds=tests/data/fuzz/store
// Loads arbitrary bytes as the one selected data file through the store's
// loader, with the object, actor, world, script and dialogue kinds registered:
// every record dispatched, merged, renamed or kept as read (cells with their
// references and moved references among them), then every ID resolved.
#include "actors/ActorKinds.h"
#include "objects/ObjectKinds.h"
#include "platform/MessageBox.h"
#include "platform/ModalHook.h"
#include "records/DataHandler.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "scripting/ScriptKinds.h"
#include "world/WorldKinds.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// One scratch game folder for the whole run, the working directory; every
// question gets an answer that lets the load go on.
void Prepare() {
    static const bool prepared = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kostrel-fuzz-XXXXXX").string();
        std::filesystem::path made = ::mkdtemp(pattern.data());
        std::filesystem::create_directory(made / "Data Files");
        std::filesystem::current_path(made);
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(std::filesystem::current_path(), error);
        });
        platform::SetModalHandler([](const platform::ModalRequest& request) {
            static unsigned renames = 0;
            platform::ModalAnswer answer;
            answer.result = request.kind == platform::ModalRequest::Kind::MessageBox ? win::IDYES : win::IDOK;
            if (request.kind == platform::ModalRequest::Kind::EnterString)
                answer.text = "fuzz_renamed_" + std::to_string(++renames);
            return answer;
        });
        RegisterObjectKinds();
        RegisterActorKinds();
        RegisterWorldKinds();
        RegisterScriptKinds();
        return true;
    }();
    (void)prepared;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Prepare();
    {
        std::ofstream out("Data Files/Fuzz.qvp", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true;
    {
        DataHandler handler;
        handler.buildFileList("Data Files\\");
        if (VRK3File* file = handler.FindFile("Fuzz.qvp")) {
            file->SetSelected(true);
            if (!file->IsMaster()) file->SetActive(true);
            handler.LoadSelectedFiles();
        }
        handler.ClearData();
    }
    WarningsQuiet = quiet;
    std::filesystem::remove("Warnings.txt");
    return 0;
}
