#pragma once
// Bounded little-endian reader over a model file held in memory. Every read
// checks the bytes left; the first failure is kept (with its offset) and all
// later reads return zeros, so block readers can read a run of fields and test
// ok() once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <bit>
#include <vector>

static_assert(std::endian::native == std::endian::little, "model arrays are copied as laid out on disk");

class NiStreamReader {
public:
    NiStreamReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool ok() const { return m_error.empty(); }
    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_size - m_pos; }
    const std::string& Error() const { return m_error; }

    // Keeps the first failure only; gives false so callers can `return Fail(...)`.
    bool Fail(const std::string& message);

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int16_t I16() { return static_cast<int16_t>(U16()); }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32();
    bool Bytes(void* out, size_t size);
    bool Skip(size_t size);

    // u32 length + bytes. Fails when the length passes the bytes left or `cap`.
    bool String(std::string& out, size_t cap = kNameCap);

    // Fails unless count elements of elementSize bytes each still fit: the
    // guard before any array allocation driven by a count from the file.
    bool CheckCount(uint64_t count, uint64_t elementSize, const char* what);

    // Reads count elements of a trivially copyable type (file layout = memory
    // layout on little-endian hosts, which is all this project builds for).
    template <class T>
    bool Array(std::vector<T>& out, uint64_t count, const char* what) {
        out.clear();
        if (!CheckCount(count, sizeof(T), what))
            return false;
        out.resize(static_cast<size_t>(count));
        return count == 0 || Bytes(out.data(), static_cast<size_t>(count) * sizeof(T));
    }

    static constexpr size_t kNameCap = 64 * 1024;
    static constexpr size_t kTextCap = 8 * 1024 * 1024;

private:
    bool Need(size_t size);

    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    std::string m_error;
};
