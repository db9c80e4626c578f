#pragma once
// A float curve (alpha, roll, path percentage).

#include "engine/NiAnimationKey.h"
#include "engine/NiObject.h"

class NiFloatData : public NiObject {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiFloatData)
public:
    NiFloatData() = default;
    bool IsEqualTo(const NiObject* other) const override;
    NiFloatKeyGroup m_keys;
};
