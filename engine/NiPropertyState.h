#pragma once
// The property of each type in force at one geometry object (null: the
// renderer's default for that type). Filled by NiAVObject::UpdateProperties.

#include <array>

#include "engine/NiProperty.h"
#include "engine/NiPropertyList.h"

class NiAlphaProperty;
class NiDitherProperty;
class NiFogProperty;
class NiMaterialProperty;
class NiShadeProperty;
class NiSpecularProperty;
class NiStencilProperty;
class NiTexturingProperty;
class NiVertexColorProperty;
class NiWireframeProperty;
class NiZBufferProperty;

class NiPropertyState {
public:
    NiProperty* Get(int type) const { return m_props[size_t(type)]; }
    void Set(NiProperty* prop);
    void Clear() { for (auto& p : m_props) p = nullptr; }
    bool operator!=(const NiPropertyState& o) const { return !(*this == o); }
    // Own properties override the inherited ones.
    void Apply(const NiPropertyList& list);
    bool operator==(const NiPropertyState& o) const { return m_props == o.m_props; }

    NiAlphaProperty* GetAlpha() const;
    NiDitherProperty* GetDither() const;
    NiFogProperty* GetFog() const;
    NiMaterialProperty* GetMaterial() const;
    NiShadeProperty* GetShade() const;
    NiSpecularProperty* GetSpecular() const;
    NiStencilProperty* GetStencil() const;
    NiTexturingProperty* GetTexturing() const;
    NiVertexColorProperty* GetVertexColor() const;
    NiWireframeProperty* GetWireframe() const;
    NiZBufferProperty* GetZBuffer() const;

private:
    // Counted, so a property detached without a new UpdateProperties stays valid.
    std::array<RefPtr<NiProperty>, NiProperty::MAX_TYPES> m_props{};
};
