/*
 * Compares lights, reports them to the scene inspector, computes how a point light fades with
 * distance, and defines the type records and clone pairs of the light classes. The equality checks
 * form a chain: NiSpotLight runs NiPointLight's check, which runs NiLight's, and a level casts and
 * compares its own fields only after the level above has agreed.
 */
#include "engine/NiLight.h"

#include "engine/NiAmbientLight.h"
#include "engine/NiDirectionalLight.h"
#include "engine/NiPointLight.h"
#include "engine/NiSpotLight.h"

NI_IMPLEMENT_RTTI(NiDynamicEffect, NiAVObject)
NI_IMPLEMENT_RTTI(NiLight, NiDynamicEffect)
NI_IMPLEMENT_RTTI(NiAmbientLight, NiLight)
NI_IMPLEMENT_DATA_CLONE(NiAmbientLight, NiAVObject)
NI_IMPLEMENT_RTTI(NiDirectionalLight, NiLight)
NI_IMPLEMENT_DATA_CLONE(NiDirectionalLight, NiAVObject)
NI_IMPLEMENT_RTTI(NiPointLight, NiLight)
NI_IMPLEMENT_DATA_CLONE(NiPointLight, NiAVObject)
NI_IMPLEMENT_RTTI(NiSpotLight, NiPointLight)
NI_IMPLEMENT_DATA_CLONE(NiSpotLight, NiAVObject)

bool NiLight::IsEqualTo(const NiObject* other) const {
    if (!NiAVObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiLight*>(other);
    return m_dimmer == o->m_dimmer && m_ambient == o->m_ambient && m_diffuse == o->m_diffuse &&
           m_specular == o->m_specular && m_affectedNodePointers == o->m_affectedNodePointers &&
           m_on == o->m_on;
}

void NiLight::GetViewerStrings(std::vector<std::string>& lines) const {
    NiAVObject::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("NiLight"));
    lines.push_back(NiViewerLine("m_fDimmer", m_dimmer));
}

float NiPointLight::Attenuation(float d) const {
    // With constant 1, linear 0 and quadratic 0.25, distance 2 gives a divisor of 2 and a factor
    // of 0.5.
    float div = m_constant + m_linear * d + m_quadratic * d * d;
    // A divisor of zero or less yields 1; one between 0 and 1 yields a factor above 1, as there is
    // no upper clamp.
    return div > 0.0f ? 1.0f / div : 1.0f;
}

bool NiPointLight::IsEqualTo(const NiObject* other) const {
    if (!NiLight::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiPointLight*>(other);
    return m_constant == o->m_constant && m_linear == o->m_linear && m_quadratic == o->m_quadratic;
}

bool NiSpotLight::IsEqualTo(const NiObject* other) const {
    if (!NiPointLight::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiSpotLight*>(other);
    return m_outerSpotAngle == o->m_outerSpotAngle && m_exponent == o->m_exponent;
}
