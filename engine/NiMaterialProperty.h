/*
 * Keeps the surface colours, shininess and alpha of a material. Each setter stores its value
 * unclamped and then calls MarkChanged; a direct write to one of the public fields skips that
 * call.
 */
#pragma once
// Material colours, glossiness and alpha.

#include "engine/NiProperty.h"
#include "engine/NiColor.h"

class NiMaterialProperty : public NiProperty {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiMaterialProperty)
    NI_DECLARE_PROPERTY_TYPE(NiProperty::MATERIAL)
public:
    NiMaterialProperty() = default;
    bool IsEqualTo(const NiObject* other) const override;
    const NiColor& GetAmbientColor() const { return m_ambient; }
    void SetAmbientColor(const NiColor& c) { m_ambient = c; MarkChanged(); }
    const NiColor& GetDiffuseColor() const { return m_diffuse; }
    void SetDiffuseColor(const NiColor& c) { m_diffuse = c; MarkChanged(); }
    const NiColor& GetSpecularColor() const { return m_specular; }
    void SetSpecularColor(const NiColor& c) { m_specular = c; MarkChanged(); }
    const NiColor& GetEmittance() const { return m_emissive; }
    void SetEmittance(const NiColor& c) { m_emissive = c; MarkChanged(); }
    float GetShineness() const { return m_shine; }
    void SetShineness(float s) { m_shine = s; MarkChanged(); }
    float GetAlpha() const { return m_alpha; }
    void SetAlpha(float a) { m_alpha = a; MarkChanged(); }

    // A fresh material is white in ambient, diffuse and specular but black in emissive, so it adds
    // no glow until one is set.
    NiColor m_ambient{1, 1, 1}, m_diffuse{1, 1, 1}, m_specular{1, 1, 1}, m_emissive{0, 0, 0};
    float m_shine = 10.0f;
    float m_alpha = 1.0f;
};
