#pragma once
// Animates its target's transform from keyframe data.

#include "engine/NiKeyframeData.h"
#include "engine/NiTimeController.h"

class NiKeyframeController : public NiTimeController {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiKeyframeController)
public:
    NiKeyframeController() = default;
    bool IsEqualTo(const NiObject* other) const override;
    NiKeyframeData* GetData() const { return m_data; }
    void SetData(NiKeyframeData* data) { m_data = data; }
    // Sets the target's rotation, translation and scale at the controller time
    // of `time` (each only when its curve has keys).
    void Update(float time) override;

    RefPtr<NiKeyframeData> m_data;
};
