#pragma once
// Shows and hides its target from visibility keys.

#include "engine/NiTimeController.h"
#include "engine/NiVisData.h"

class NiVisController : public NiTimeController {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiVisController)
public:
    NiVisController() = default;
    bool IsEqualTo(const NiObject* other) const override;
    NiVisData* GetData() const { return m_data; }
    void SetData(NiVisData* data) { m_data = data; }
    // Hides or shows the target by the last key at or before the controller time.
    void Update(float time) override;

    RefPtr<NiVisData> m_data;
};
