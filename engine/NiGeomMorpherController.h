/*
 * Declares a time controller that holds a counted reference to its morph data and an update flag
 * that starts at 0.
 */
#pragma once
// Morphs its target geometry between targets.

#include "engine/NiMorphData.h"
#include "engine/NiTimeController.h"

class NiGeomMorpherController : public NiTimeController {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiGeomMorpherController)
public:
    NiGeomMorpherController() = default;
    bool IsEqualTo(const NiObject* other) const override;
    RefPtr<NiMorphData> m_data;
    uint8_t m_alwaysUpdate = 0;
};
