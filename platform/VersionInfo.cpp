#include "platform/VersionInfo.h"

#include "platform/FilePath.h"
#include "platform/Files.h"

#include <cstring>
#include <strings.h>

namespace {

// A block: the magic, then "sub-block path" and value texts, each
// zero-terminated, ended by an empty path.
constexpr char kMagic[4] = {'K', 'V', 'E', 'R'};
constexpr const char* kStringTable = "\\StringFileInfo\\040904b0\\";

struct Program {
    std::string fileName;
    std::string block;
};

Program& program() {
    static Program p;
    return p;
}

// The program's block when the path names the program's own file.
const std::string* BlockFor(const char* file) {
    const Program& p = program();
    if (!file || p.fileName.empty()) return nullptr;
    std::string leaf(platform::PathLeaf(file));
    if (strcasecmp(leaf.c_str(), p.fileName.c_str()) != 0) return nullptr;
    // A real file of that name is some other program's, and carries no block here.
    if (win::GetFileAttributesA(file) != win::INVALID_FILE_ATTRIBUTES) return nullptr;
    return &p.block;
}

} // namespace

namespace win {

DWORD GetFileVersionInfoSizeA(LPCSTR file, LPDWORD handle) {
    if (handle) *handle = 0;
    const std::string* block = BlockFor(file);
    return block ? static_cast<DWORD>(block->size()) : 0;
}

BOOL GetFileVersionInfoA(LPCSTR file, DWORD, DWORD size, LPVOID data) {
    const std::string* block = BlockFor(file);
    if (!block || !data || size < block->size()) return FALSE;
    std::memcpy(data, block->data(), block->size());
    return TRUE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length) {
    if (!block || !subBlock || !buffer || std::memcmp(block, kMagic, sizeof kMagic) != 0) return FALSE;
    const char* p = static_cast<const char*>(block) + sizeof kMagic;
    while (*p) {
        const char* value = p + std::strlen(p) + 1;
        if (strcasecmp(p, subBlock) == 0) {
            *buffer = const_cast<char*>(value);
            if (length) *length = static_cast<UINT>(std::strlen(value) + 1);
            return TRUE;
        }
        p = value + std::strlen(value) + 1;
    }
    return FALSE;
}

} // namespace win

namespace platform {

void SetProgramVersionInfo(std::string fileName, std::vector<std::pair<std::string, std::string>> strings) {
    Program& p = program();
    p.fileName = std::move(fileName);
    p.block.assign(kMagic, sizeof kMagic);
    for (const auto& [name, value] : strings) {
        p.block += kStringTable + name;
        p.block += '\0';
        p.block += value;
        p.block += '\0';
    }
    p.block += '\0';
}

} // namespace platform
