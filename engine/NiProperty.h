#pragma once
// Render state attached to objects; inherited down the tree, the nearest one
// of each type wins (see NiPropertyState). Each property bumps its revision
// when its values change, so a renderer can cache derived state.

#include <cstdint>

#include "engine/NiObjectNET.h"

class NiProperty : public NiObjectNET {
    NI_DECLARE_RTTI
public:
    // Property type numbers (stencil is 3: the editor looks it up by that number).
    enum Type {
        ALPHA = 0,
        DITHER = 1,
        FOG = 2,
        STENCIL = 3,
        MATERIAL = 4,
        SHADE = 5,
        SPECULAR = 6,
        TEXTURING = 7,
        VERTEX_COLOR = 8,
        WIREFRAME = 9,
        ZBUFFER = 10,
        MAX_TYPES = 11
    };
    virtual int Type() const = 0;

    // Most properties carry one 16-bit flag word in the model file.
    uint16_t GetFlags() const { return m_flags; }
    void SetFlags(uint16_t flags) { m_flags = flags; MarkChanged(); }
    uint32_t GetRevisionID() const { return m_revision; }
    void MarkChanged() { ++m_revision; }

    void CopyMembers(NiProperty* dest) const {
        NiObjectNET::CopyMembers(dest);
        dest->m_flags = m_flags;
    }
    bool IsEqualTo(const NiObject* other) const override;
    void GetViewerStrings(std::vector<std::string>& lines) const override;

    uint16_t m_flags = 0;

protected:
    NiProperty() = default;
    NiProperty& operator=(const NiProperty&) { return *this; }

private:
    uint32_t m_revision = 1;
};

// Declares the type number accessor and the static type of a concrete property.
#define NI_DECLARE_PROPERTY_TYPE(typeNumber)                                    \
public:                                                                         \
    enum { TYPE = typeNumber };                                                 \
    int Type() const override { return typeNumber; }
