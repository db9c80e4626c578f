#pragma once
// A four-float colour curve (particle colour over life).

#include "engine/NiAnimationKey.h"
#include "engine/NiObject.h"

class NiColorData : public NiObject {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiColorData)
public:
    NiColorData() = default;
    bool IsEqualTo(const NiObject* other) const override;
    NiColorKeyGroup m_keys;
};
