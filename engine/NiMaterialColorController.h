#pragma once
// Animates one colour of a material property; which one is in flag bits 4-5
// (0 ambient, 1 diffuse, 2 specular, 3 emissive).

#include "engine/NiPosData.h"
#include "engine/NiTimeController.h"

class NiMaterialColorController : public NiTimeController {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiMaterialColorController)
public:
    NiMaterialColorController() = default;
    bool IsEqualTo(const NiObject* other) const override;
    unsigned GetColorField() const { return (m_flags >> 4) & 3u; }

    RefPtr<NiPosData> m_data;
};
