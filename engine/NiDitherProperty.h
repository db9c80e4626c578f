/*
 * A property of type DITHER that reads its one switch from the inherited flags: 3 is on, 2 is off.
 */
#pragma once
// Dithering on or off (flag bit 0).

#include "engine/NiProperty.h"

class NiDitherProperty : public NiProperty {
    NI_DECLARE_RTTI
    NI_DECLARE_CLONE(NiDitherProperty)
    NI_DECLARE_PROPERTY_TYPE(NiProperty::DITHER)
public:
    NiDitherProperty() = default;
    bool IsEqualTo(const NiObject* other) const override;
    bool GetDithering() const { return (m_flags & 1) != 0; }
};
