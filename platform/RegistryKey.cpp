/*
 * Ties a registry handle to an object's lifetime: the constructor opens or creates the key, the
 * reads and writes go through the handle, and the destructor closes it. After a failed open the
 * handle is null, so reads return false and writes do nothing.
 */
#include "platform/RegistryKey.h"

#include <cstring>
#include <vector>

namespace platform {

using namespace win;

RegistryKey::RegistryKey(HKEY root, const std::string& path, bool create) {
    const LONG result = create ? RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                 KEY_ALL_ACCESS, nullptr, &key_, nullptr)
                               : RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key_);
    if (result != ERROR_SUCCESS) key_ = nullptr;
}

RegistryKey::~RegistryKey() {
    if (key_) RegCloseKey(key_);
}

bool RegistryKey::Read(const char* name, void* out) const {
    DWORD value = 0, size = sizeof value, type = 0;
    // The size decides, not the type: a four-byte REG_BINARY value is accepted, an eight-byte
    // REG_QWORD is not.
    if (!key_ ||
        RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        size != sizeof value)
        return false;
    std::memcpy(out, &value, sizeof value);
    return true;
}

bool RegistryKey::ReadBinary(const char* name, void* out, DWORD size) const {
    DWORD got = size;
    std::vector<BYTE> data(size);
    // A shorter value passes the query, with got at 12 for 16 asked, say, so the sizes are
    // compared too. Reading into data first leaves out untouched on failure.
    if (!key_ || RegQueryValueExA(key_, name, nullptr, nullptr, data.data(), &got) != ERROR_SUCCESS ||
        got != size)
        return false;
    std::memcpy(out, data.data(), size);
    return true;
}

void RegistryKey::Write(const char* name, const void* value) const {
    if (key_) RegSetValueExA(key_, name, 0, REG_DWORD, static_cast<const BYTE*>(value), sizeof(DWORD));
}

void RegistryKey::WriteBinary(const char* name, const void* data, DWORD size) const {
    if (key_) RegSetValueExA(key_, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size);
}

} // namespace platform
