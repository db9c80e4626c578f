// fuzz: kostrel_platform seeds=tests/data/fuzz/registry
// Reads arbitrary bytes as the registry file and walks every key and value
// it yields: a damaged file may lose values, never crash the editor.
#include "platform/Registry.h"
#include "tests/fuzz/FuzzScratchFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace win;

namespace {

const std::string& RegistryPath() {
    return FuzzScratchFile("kostrel-fuzz-reg");
}

void Walk(HKEY key, int depth) {
    char name[300];
    BYTE data[64];
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = sizeof name, type = 0, dataSize = sizeof data;
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) == ERROR_NO_MORE_ITEMS)
            break;
    }
    if (depth > 8)
        return;
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = sizeof name;
        const LONG r = RegEnumKeyExA(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        if (r != ERROR_SUCCESS)
            continue;
        HKEY sub = nullptr;
        if (RegOpenKeyExA(key, name, 0, KEY_READ, &sub) == ERROR_SUCCESS) {
            Walk(sub, depth + 1);
            RegCloseKey(sub);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = RegistryPath();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    platform::SetRegistryFile(path); // forces a fresh read
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS})
        Walk(root, 0);
    return 0;
}
