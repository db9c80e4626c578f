#pragma once
// A three-float curve (paths, material colours as r g b).

#include "engine/NiAnimationKey.h"
#include "engine/NiObject.h"

class NiPosData : public NiObject {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiPosData)
public:
    NiPosData() = default;
    bool IsEqualTo(const NiObject* other) const override;
    NiPosKeyGroup m_keys;
};
