/*
 * Keeps the wireframe switch in the property's shared flag word.
 */
#pragma once
// Draws geometry as lines when flag bit 0 is set.

#include "engine/NiProperty.h"

class NiWireframeProperty : public NiProperty {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiWireframeProperty)
    NI_DECLARE_PROPERTY_TYPE(NiProperty::WIREFRAME)
public:
    NiWireframeProperty() = default;
    bool IsEqualTo(const NiObject* other) const override;
    bool GetWireframe() const { return (m_flags & 1) != 0; }
    // Touches bit 0 alone: flags 6 become 7 when switched on and 6 again when switched off.
    void SetWireframe(bool on) { SetFlags(uint16_t(on ? (m_flags | 1) : (m_flags & ~1))); }
};
