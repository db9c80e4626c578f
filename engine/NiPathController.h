/*
 * Joins the controller timing of its base to two shared curves, a three-float path and a float
 * percentage, with the banking, smoothing and axis settings kept beside them as public data.
 */
#pragma once
// Moves its target along a position curve.

#include "engine/NiFloatData.h"
#include "engine/NiPosData.h"
#include "engine/NiTimeController.h"

class NiPathController : public NiTimeController {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiPathController)
public:
    NiPathController() = default;
    bool IsEqualTo(const NiObject* other) const override;
    int32_t m_bankDir = 1;
    float m_maxBankAngle = 0.0f;
    float m_smoothing = 0.0f;
    int16_t m_followAxis = 0;
    RefPtr<NiPosData> m_pathData;
    RefPtr<NiFloatData> m_percentData;
};
