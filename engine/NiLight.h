/*
 * Stores the dimmer and the three colours just as given: the setters neither clamp nor signal a
 * change. The protected constructor leaves creation to derived classes, while the fields stay
 * public and can also be reached directly.
 */
#pragma once
// Light colours and dimmer shared by every light.

#include "engine/NiColor.h"
#include "engine/NiDynamicEffect.h"

class NiLight : public NiDynamicEffect {
    NI_DECLARE_RTTI
public:
    float GetDimmer() const { return m_dimmer; }
    void SetDimmer(float d) { m_dimmer = d; }
    const NiColor& GetAmbientColor() const { return m_ambient; }
    void SetAmbientColor(const NiColor& c) { m_ambient = c; }
    const NiColor& GetDiffuseColor() const { return m_diffuse; }
    void SetDiffuseColor(const NiColor& c) { m_diffuse = c; }
    const NiColor& GetSpecularColor() const { return m_specular; }
    void SetSpecularColor(const NiColor& c) { m_specular = c; }
    bool IsEqualTo(const NiObject* other) const override;
    void GetViewerStrings(std::vector<std::string>& lines) const override;

    float m_dimmer = 1.0f;
    NiColor m_ambient, m_diffuse, m_specular;

protected:
    NiLight() = default;
};
