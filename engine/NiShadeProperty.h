/*
 * Keeps the shading choice in bit 0 of the inherited flag word, so GetFlags and GetSmooth read one
 * state.
 */
#pragma once
// Smooth (flag bit 0 set, the default) or flat shading.

#include "engine/NiProperty.h"

class NiShadeProperty : public NiProperty {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiShadeProperty)
    NI_DECLARE_PROPERTY_TYPE(NiProperty::SHADE)
public:
    NiShadeProperty() { m_flags = 1; }
    bool IsEqualTo(const NiObject* other) const override;
    explicit NiShadeProperty(bool smooth) { m_flags = smooth ? 1 : 0; }
    bool GetSmooth() const { return (m_flags & 1) != 0; }
    // Leaves the other bits alone (6 becomes 7 when on) and moves the revision through SetFlags.
    void SetSmooth(bool on) { SetFlags(uint16_t(on ? (m_flags | 1) : (m_flags & ~1))); }
};
