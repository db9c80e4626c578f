/*
 * Holds two modes that tell lighting where vertex colours go and which terms take part. Both
 * setters call MarkChanged after storing.
 */
#pragma once
// How vertex colours enter lighting. Without one the renderer behaves as source AMB_DIFF, lighting E_A_D.

#include "engine/NiProperty.h"

class NiVertexColorProperty : public NiProperty {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiVertexColorProperty)
    NI_DECLARE_PROPERTY_TYPE(NiProperty::VERTEX_COLOR)
public:
    NiVertexColorProperty() = default;
    bool IsEqualTo(const NiObject* other) const override;
    enum SourceVertexMode { SOURCE_IGNORE = 0, SOURCE_EMISSIVE = 1, SOURCE_AMB_DIFF = 2 };
    enum LightingMode { LIGHTING_E = 0, LIGHTING_E_A_D = 1 };
    SourceVertexMode GetSourceMode() const { return m_source; }
    void SetSourceMode(SourceVertexMode m) { m_source = m; MarkChanged(); }
    LightingMode GetLightingMode() const { return m_lighting; }
    void SetLightingMode(LightingMode m) { m_lighting = m; MarkChanged(); }

    // These defaults equal the behaviour without the property. Code that writes the fields
    // directly, not through the setters, does not call MarkChanged.
    SourceVertexMode m_source = SOURCE_AMB_DIFF;
    LightingMode m_lighting = LIGHTING_E_A_D;
};
