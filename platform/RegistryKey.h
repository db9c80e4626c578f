#pragma once
// One open registry key, closed with its scope, with the reads and writes of
// fixed-size values that the editor's settings keep: 32-bit words (numbers and
// the bits of floats) and short binary blocks.
#include "platform/Registry.h"

#include <string>

namespace platform {

class RegistryKey {
public:
    // Opens the key for reading, or (create) creates it with full access.
    RegistryKey(win::HKEY root, const std::string& path, bool create);
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    explicit operator bool() const { return key_ != nullptr; }
    win::HKEY get() const { return key_; }

    // A 32-bit value; false (and `out` kept) when it is missing or of another size.
    bool Read(const char* name, void* out) const;
    // A binary value of exactly `size` bytes; false (and `out` kept) otherwise.
    bool ReadBinary(const char* name, void* out, win::DWORD size) const;
    void Write(const char* name, const void* value) const;
    void WriteBinary(const char* name, const void* data, win::DWORD size) const;

private:
    win::HKEY key_ = nullptr;
};

} // namespace platform
