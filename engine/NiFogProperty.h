#pragma once
// Fog: on (flag bit 0), function (bits 1-2), depth and colour. Depth 1.0 starts at the near plane, 0.5 halfway to the far plane.

#include "engine/NiProperty.h"
#include "engine/NiColor.h"

class NiFogProperty : public NiProperty {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiFogProperty)
    NI_DECLARE_PROPERTY_TYPE(NiProperty::FOG)
public:
    NiFogProperty() = default;
    bool IsEqualTo(const NiObject* other) const override;
    enum FogFunction { FOG_Z_LINEAR = 0, FOG_RANGE_SQ = 1, FOG_VERTEX_ALPHA = 2 };
    bool GetFog() const { return (m_flags & 1) != 0; }
    void SetFog(bool on) { SetFlags(uint16_t(on ? (m_flags | 1) : (m_flags & ~1))); }
    FogFunction GetFogFunction() const { return FogFunction((m_flags >> 1) & 3); }
    void SetFogFunction(FogFunction f) { SetFlags(uint16_t((m_flags & ~6) | (unsigned(f) << 1))); }
    float GetDepth() const { return m_depth; }
    void SetDepth(float d) { m_depth = d; MarkChanged(); }
    const NiColor& GetFogColor() const { return m_color; }
    void SetFogColor(const NiColor& c) { m_color = c; MarkChanged(); }

    float m_depth = 1.0f;
    NiColor m_color;
};
