#pragma once
// NiSpecularProperty: switches specular highlights on (flag bit 0). The file is
// named for what the property does, highlights, rather than after the class.

#include "engine/NiProperty.h"

class NiSpecularProperty : public NiProperty {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiSpecularProperty)
    NI_DECLARE_PROPERTY_TYPE(NiProperty::SPECULAR)
public:
    NiSpecularProperty() = default;
    bool IsEqualTo(const NiObject* other) const override;
    bool GetSpecular() const { return (m_flags & 1) != 0; }
    void SetSpecular(bool on) { SetFlags(uint16_t(on ? (m_flags | 1) : (m_flags & ~1))); }
};
