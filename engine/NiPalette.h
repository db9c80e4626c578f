/*
 * Pairs a growable list of four-byte colours with an alpha flag; a default entry is opaque black,
 * and the list starts empty with no size check in this class.
 */
#pragma once
// Colour table of palette pixel data (16 or 256 RGBA entries).

#include <array>
#include <cstdint>
#include <vector>

#include "engine/NiObject.h"

class NiPalette : public NiObject {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiPalette)
public:
    struct Entry {
        uint8_t r = 0, g = 0, b = 0, a = 255;
        bool operator==(const Entry& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    };
    NiPalette() = default;
    bool IsEqualTo(const NiObject* other) const override;

    bool m_hasAlpha = false;
    std::vector<Entry> m_entries;  // 16 or 256
};
