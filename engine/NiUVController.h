/*
 * Pairs a texture set number, 0 by default, with a counted reference to the curves that drive it.
 */
#pragma once
// Animates texture coordinates of its target geometry.

#include "engine/NiTimeController.h"
#include "engine/NiUVData.h"

class NiUVController : public NiTimeController {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiUVController)
public:
    NiUVController() = default;
    bool IsEqualTo(const NiObject* other) const override;
    uint16_t m_textureSet = 0;
    RefPtr<NiUVData> m_data;
};
