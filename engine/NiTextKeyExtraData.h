/*
 * Keeps the markers as a plain list of time and text pairs, which GetKeys hands out by reference
 * in stored order.
 */
#pragma once
// Named time markers of an animation ("idle: start", sound cues, ...).

#include <string>
#include <vector>

#include "engine/NiExtraData.h"

struct NiTextKey {
    float time = 0.0f;
    std::string text;
    // Times compare exactly, without tolerance, so keys at 0.5 and 0.5001 differ.
    bool operator==(const NiTextKey& o) const { return time == o.time && text == o.text; }
};

class NiTextKeyExtraData : public NiExtraData {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiTextKeyExtraData)
public:
    NiTextKeyExtraData() = default;
    const std::vector<NiTextKey>& GetKeys() const { return m_keys; }
    bool IsEqualTo(const NiObject* other) const override;
    void GetViewerStrings(std::vector<std::string>& lines) const override;

    std::vector<NiTextKey> m_keys;
};
