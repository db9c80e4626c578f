#pragma once
// Data attached to an object's extra-data list. Plain NiExtraData carries only
// the legacy byte count of the model file, kept for round trips.

#include <cstdint>

#include "engine/NiObject.h"

class NiExtraData : public NiObject {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiExtraData)
public:
    NiExtraData() = default;
    bool IsEqualTo(const NiObject* other) const override;
    void GetViewerStrings(std::vector<std::string>& lines) const override;

    uint32_t m_numBytes = 0;
};
