/*
 * Adds a counted reference to float key data, null until assigned, to the timing inherited from
 * NiTimeController.
 */
#pragma once
// Animates a material property's alpha.

#include "engine/NiFloatData.h"
#include "engine/NiTimeController.h"

class NiAlphaController : public NiTimeController {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiAlphaController)
public:
    NiAlphaController() = default;
    bool IsEqualTo(const NiObject* other) const override;
    RefPtr<NiFloatData> m_data;
};
