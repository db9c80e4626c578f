/*
 * Packs four 8-bit channels into one word and converts to and from float colours. FromColorA
 * clamps and rounds each channel before FromARGB shifts it into place; ToColorA reverses this by
 * dividing by 255.
 */
#pragma once
// 32-bit colour word A<<24 | R<<16 | G<<8 | B, used for vertex colours built in code.

#include <cstdint>

#include "engine/NiColor.h"

struct PackedColor {
    // Opaque black: alpha 255, the other channels 0.
    uint32_t argb = 0xFF000000u;

    constexpr PackedColor() = default;
    constexpr explicit PackedColor(uint32_t word) : argb(word) {}
    static constexpr PackedColor FromARGB(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
        // Widened before shifting, since a uint8_t promotes to signed int. Channels 255, 255, 128,
        // 0 give 0xFFFF8000.
        return PackedColor((uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b);
    }
    static PackedColor FromColorA(const NiColorA& c);

    constexpr uint8_t A() const { return uint8_t(argb >> 24); }
    constexpr uint8_t R() const { return uint8_t(argb >> 16); }
    constexpr uint8_t G() const { return uint8_t(argb >> 8); }
    constexpr uint8_t B() const { return uint8_t(argb); }
    constexpr NiColorA ToColorA() const {
        return {R() / 255.0f, G() / 255.0f, B() / 255.0f, A() / 255.0f};
    }
    constexpr bool operator==(const PackedColor& o) const { return argb == o.argb; }
    constexpr bool operator!=(const PackedColor& o) const { return argb != o.argb; }
};

inline PackedColor PackedColor::FromColorA(const NiColorA& c) {
    auto q = [](float v) -> uint8_t {
        if (!(v > 0.0f)) return 0;  // also NaN
        if (v >= 1.0f) return 255;
        // Adding 0.5 makes the truncating cast round to nearest: 0.5 becomes 128.
        return uint8_t(v * 255.0f + 0.5f);
    };
    return FromARGB(q(c.a), q(c.r), q(c.g), q(c.b));
}

static_assert(sizeof(PackedColor) == 4, "PackedColor arrays are handed to the renderer as words");
