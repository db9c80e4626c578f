/*
 * Takes values from a buffer it does not own, which must outlive the reader. Fixed-size reads go
 * through Bytes, which asks Need whether enough is left, and a failure ends in Fail, which leaves
 * nothing to read.
 */
#include "engine/NiStreamReader.h"

#include <cstdio>
#include <cstring>

bool NiStreamReader::Fail(const std::string& message) {
    if (m_error.empty()) {
        char where[48];
        // The offset is taken before m_pos moves to the end, so it tells where reading stopped.
        std::snprintf(where, sizeof where, " at byte %zu", m_pos);
        m_error = message + where;
    }
    m_pos = m_size; // nothing more is read after a failure
    return false;
}

bool NiStreamReader::Need(size_t size) {
    if (!m_error.empty())
        return false;
    if (size > Remaining())
        return Fail("file ends early");
    return true;
}

bool NiStreamReader::Bytes(void* out, size_t size) {
    if (!Need(size)) {
        // The typed reads ignore the result, so without this they would use uninitialised bytes.
        std::memset(out, 0, size);
        return false;
    }
    if (size)
        std::memcpy(out, m_data + m_pos, size);
    m_pos += size;
    return true;
}

bool NiStreamReader::Skip(size_t size) {
    if (!Need(size))
        return false;
    m_pos += size;
    return true;
}

uint8_t NiStreamReader::U8() {
    uint8_t v = 0;
    Bytes(&v, 1);
    return v;
}

uint16_t NiStreamReader::U16() {
    uint8_t b[2];
    Bytes(b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t NiStreamReader::U32() {
    uint8_t b[4];
    Bytes(b, 4);
    // Each byte is widened before its shift, since a plain byte promotes to int and a shift by 24
    // could reach the sign bit.
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

float NiStreamReader::F32() {
    const uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

bool NiStreamReader::String(std::string& out, size_t cap) {
    out.clear();
    const uint32_t length = U32();
    if (!ok())
        return false;
    if (length > cap)
        return Fail("string of " + std::to_string(length) + " bytes is too long");
    if (!Need(length))
        return false;
    out.assign(reinterpret_cast<const char*>(m_data + m_pos), length);
    m_pos += length;
    return true;
}

bool NiStreamReader::CheckCount(uint64_t count, uint64_t elementSize, const char* what) {
    if (!ok())
        return false;
    // Dividing avoids the overflow a product could have. With 10 bytes left and 4-byte elements,
    // 10 / 4 gives 2, so a count of 3 fails.
    if (elementSize != 0 && count > Remaining() / elementSize)
        return Fail(std::string(what) + " count " + std::to_string(count) + " runs past the end of the file");
    return true;
}
