#pragma once
// Texture-coordinate animation: U offset, V offset, U tiling, V tiling curves.

#include "engine/NiAnimationKey.h"
#include "engine/NiObject.h"

class NiUVData : public NiObject {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiUVData)
public:
    NiUVData() = default;
    bool IsEqualTo(const NiObject* other) const override;
    NiFloatKeyGroup m_groups[4];
};
