#pragma once
// Flips the image of one texturing slot through a list of source textures.

#include <vector>

#include "engine/NiSourceTexture.h"
#include "engine/NiTimeController.h"

class NiFlipController : public NiTimeController {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiFlipController)
public:
    NiFlipController() = default;
    bool IsEqualTo(const NiObject* other) const override;
    uint32_t m_textureSlot = 0;  // NiTexturingProperty::MapIndex
    float m_accumTime = 0.0f;
    float m_delta = 0.0f;         // time each image is shown
    std::vector<RefPtr<NiSourceTexture>> m_sources;
};
