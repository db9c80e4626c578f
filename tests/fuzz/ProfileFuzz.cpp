// fuzz: kostrel_platform seeds=tests/data/fuzz/profile
// Reads arbitrary bytes as an ini file through the profile functions: the
// file is the user's to edit, so nothing in it may crash a reader.
#include "platform/Profile.h"
#include "tests/fuzz/FuzzScratchFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& IniPath() {
    return FuzzScratchFile("kostrel-fuzz-ini");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = IniPath();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    char buffer[64];
    char tiny[2];
    win::GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof buffer, path.c_str());
    win::GetPrivateProfileStringA(nullptr, nullptr, "", tiny, sizeof tiny, path.c_str());
    // Ask for every section listed, and for the keys of the first one.
    std::string sections(4096, '\0');
    const win::DWORD n =
        win::GetPrivateProfileStringA(nullptr, nullptr, "", sections.data(), win::DWORD(sections.size()), path.c_str());
    for (win::DWORD at = 0; at < n && sections[at];) {
        const char* section = sections.c_str() + at;
        win::GetPrivateProfileStringA(section, nullptr, "", buffer, sizeof buffer, path.c_str());
        win::GetPrivateProfileStringA(section, "AllowYesToAll", "x", tiny, sizeof tiny, path.c_str());
        win::GetPrivateProfileIntA(section, "AllowYesToAll", 7, path.c_str());
        at += win::DWORD(std::char_traits<char>::length(section)) + 1;
    }
    win::GetPrivateProfileIntA("General", "Archive 0", 0, path.c_str());
    return 0;
}
