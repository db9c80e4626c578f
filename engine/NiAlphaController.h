#pragma once
// Animates a material property's alpha.

#include "engine/NiFloatData.h"
#include "engine/NiTimeController.h"

class NiAlphaController : public NiTimeController {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiAlphaController)
public:
    NiAlphaController() = default;
    RefPtr<NiFloatData> m_data;
};
