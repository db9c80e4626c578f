#pragma once
// What the image file readers share: little-endian header fields and colour
// channels given by bit masks.
#include <bit>
#include <cstdint>
#include <cstring>

// Callers check that the bytes are there first.
inline uint16_t ImageGet16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t ImageGet32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// One channel of a packed pixel, scaled to 0..255 with rounding, so that the
// largest value of any width is 255 (five bits: 31 -> 255, 16 -> 132).
class MaskChannel {
public:
    MaskChannel() = default;
    explicit MaskChannel(uint32_t mask)
        : m_mask(mask), m_shift(mask ? std::countr_zero(mask) : 0), m_max(mask ? mask >> m_shift : 0) {}

    bool Present() const { return m_mask != 0; }
    uint32_t Mask() const { return m_mask; }
    // True when the channel is one whole byte of the pixel.
    bool IsByte() const { return m_max == 0xFF && m_shift % 8 == 0; }
    int Shift() const { return m_shift; }

    uint8_t operator()(uint32_t pixel) const {
        if (m_max == 0) return 0;
        const uint32_t value = (pixel & m_mask) >> m_shift;
        if (m_max == 0xFF) return static_cast<uint8_t>(value);
        return static_cast<uint8_t>((uint64_t(value) * 255 + m_max / 2) / m_max);
    }

private:
    uint32_t m_mask = 0;
    int m_shift = 0;
    uint32_t m_max = 0;
};

// A row of blue, green, red and alpha (or an unused byte) to RGBA, a whole
// pixel at a time so that the compiler can widen the loop.
static_assert(std::endian::native == std::endian::little, "pixels are moved as little-endian words");
inline void CopyBgraRow(const uint8_t* src, uint8_t* dst, uint32_t width, bool alpha) {
    const uint32_t alphaMask = alpha ? 0xFF000000 : 0, opaque = alpha ? 0 : 0xFF000000;
    for (uint32_t x = 0; x < width; ++x, src += 4, dst += 4) {
        uint32_t v;
        std::memcpy(&v, src, 4);
        v = ((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16) | (v & alphaMask) | opaque;
        std::memcpy(dst, &v, 4);
    }
}
