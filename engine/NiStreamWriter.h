/*
 * Numbers funnel through U8 and are cut into bytes by shifts, so their order in the buffer does
 * not depend on the host. Bytes and Array copy memory as it lies.
 */
#pragma once
// Little-endian writer into a growing byte buffer: the model writer builds the
// whole file in memory and hands it to the file layer in one write.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

class NiStreamWriter {
public:
    void U8(uint8_t v) { m_bytes.push_back(v); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        // The lowest byte goes first: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I16(int16_t v) { U16(static_cast<uint16_t>(v)); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + size);
    }
    // The 32-bit length comes first and no terminating zero follows, so "abc" takes 7 bytes.
    void String(std::string_view text) {
        U32(static_cast<uint32_t>(text.size()));
        Bytes(text.data(), text.size());
    }
    // No count is written, so the reader must learn the length from another field.
    template <class T>
    void Array(const std::vector<T>& values) {
        if (!values.empty())
            Bytes(values.data(), values.size() * sizeof(T));
    }

    const std::vector<uint8_t>& Data() const { return m_bytes; }
    std::vector<uint8_t>& Data() { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
};
