/*
 * Stores the list of timed switches that a visibility controller reads.
 */
#pragma once
// Visibility switches over time (0 hidden, other values visible).

#include <cstdint>
#include <vector>

#include "engine/NiObject.h"

class NiVisData : public NiObject {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiVisData)
public:
    NiVisData() = default;
    bool IsEqualTo(const NiObject* other) const override;
    struct Key {
        float time = 0.0f;
        uint8_t visible = 1;
        // Compares the raw byte, so 1 and 2 are unequal here although both mean visible.
        bool operator==(const Key& o) const { return time == o.time && visible == o.visible; }
    };
    std::vector<Key> m_keys;
};
