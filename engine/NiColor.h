/*
 * Holds plain RGB and RGBA values whose channels are compared exactly, with no tolerance and no
 * clamping.
 */
#pragma once
// Float colours as the model files and lighting carry them (0..1 per channel).

struct NiColor {
    float r = 0.0f, g = 0.0f, b = 0.0f;
    constexpr bool operator==(const NiColor& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const NiColor& o) const { return !(*this == o); }
    // Defined below the struct, since a constexpr object of this type needs the type to be
    // complete.
    static const NiColor BLACK, WHITE;
};
inline constexpr NiColor NiColor::BLACK{0, 0, 0};
inline constexpr NiColor NiColor::WHITE{1, 1, 1};

struct NiColorA {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    constexpr bool operator==(const NiColorA& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
    constexpr bool operator!=(const NiColorA& o) const { return !(*this == o); }
};
