#pragma once
// Light at a point with attenuation 1 / (constant + linear d + quadratic d^2).

#include "engine/NiLight.h"

class NiPointLight : public NiLight {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiPointLight)
public:
    NiPointLight() = default;
    int GetEffectType() const override { return POINT_LIGHT; }
    float GetConstantAttenuation() const { return m_constant; }
    void SetConstantAttenuation(float v) { m_constant = v; }
    float GetLinearAttenuation() const { return m_linear; }
    void SetLinearAttenuation(float v) { m_linear = v; }
    float GetQuadraticAttenuation() const { return m_quadratic; }
    void SetQuadraticAttenuation(float v) { m_quadratic = v; }
    // Attenuation factor at a distance (1 when the divisor is not positive).
    float Attenuation(float distance) const;
    bool IsEqualTo(const NiObject* other) const override;

    float m_constant = 0.0f, m_linear = 1.0f, m_quadratic = 0.0f;
};
