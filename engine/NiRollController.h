#pragma once
// Animates a roll angle about the target's axis.

#include "engine/NiFloatData.h"
#include "engine/NiTimeController.h"

class NiRollController : public NiTimeController {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiRollController)
public:
    NiRollController() = default;
    bool IsEqualTo(const NiObject* other) const override;
    RefPtr<NiFloatData> m_data;
};
