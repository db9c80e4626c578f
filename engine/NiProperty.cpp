/*
 * Gives the property classes their runtime types, cloning and comparison, and implements the two
 * containers that hold them. A clone gets the base members through CopyMembers and then a
 * whole-object assignment; NiObjectNET's assignment does nothing, so the second step leaves the
 * name and lists alone. NiPropertyList is ordered and may hold several properties of one type, of
 * which the first counts. NiPropertyState has one slot per type, filled from lists by Apply and
 * read through the typed getters.
 */
#include "engine/NiProperty.h"

#include <algorithm>

#include "engine/NiAlphaProperty.h"
#include "engine/NiDitherProperty.h"
#include "engine/NiFogProperty.h"
#include "engine/NiMaterialProperty.h"
#include "engine/NiPropertyList.h"
#include "engine/NiPropertyState.h"
#include "engine/NiShadeProperty.h"
#include "engine/NiHighlightProperty.h"
#include "engine/NiStencilProperty.h"
#include "engine/NiTexturingProperty.h"
#include "engine/NiVertexColorProperty.h"
#include "engine/NiWireframeProperty.h"
#include "engine/NiZBufferProperty.h"

NI_IMPLEMENT_RTTI(NiProperty, NiObjectNET)

#define PROPERTY_CLASS(cls)                                                     \
    NI_IMPLEMENT_RTTI(cls, NiProperty)                                          \
    NiObject* cls::CreateClone() const {                                        \
        cls* copy = new cls;                                                    \
        CopyMembers(copy);                                                      \
        return copy;                                                            \
    }                                                                           \
    void cls::CopyMembers(cls* dest) const {                                    \
        NiProperty::CopyMembers(dest);                                          \
        *dest = *this;                                                          \
    }

PROPERTY_CLASS(NiAlphaProperty)
PROPERTY_CLASS(NiDitherProperty)
PROPERTY_CLASS(NiFogProperty)
PROPERTY_CLASS(NiMaterialProperty)
PROPERTY_CLASS(NiShadeProperty)
PROPERTY_CLASS(NiSpecularProperty)
PROPERTY_CLASS(NiStencilProperty)
PROPERTY_CLASS(NiTexturingProperty)
PROPERTY_CLASS(NiVertexColorProperty)
PROPERTY_CLASS(NiWireframeProperty)
PROPERTY_CLASS(NiZBufferProperty)

bool NiProperty::IsEqualTo(const NiObject* other) const {
    // The base comparison has to come first: the cast is unchecked and relies on it to have turned
    // down null and objects of another class. The overrides below lean on the same order.
    return NiObjectNET::IsEqualTo(other) && static_cast<const NiProperty*>(other)->m_flags == m_flags;
}

// Base lines go first, so the output runs from the general class to the specific one. The label
// shown is m_uFlags although the field is m_flags.
void NiProperty::GetViewerStrings(std::vector<std::string>& lines) const {
    NiObjectNET::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("NiProperty"));
    lines.push_back(NiViewerLine("m_uFlags", (long long)m_flags));
}

// Properties whose only data is the flag word compare as NiProperty.
bool NiDitherProperty::IsEqualTo(const NiObject* o) const { return NiProperty::IsEqualTo(o); }
bool NiShadeProperty::IsEqualTo(const NiObject* o) const { return NiProperty::IsEqualTo(o); }
bool NiSpecularProperty::IsEqualTo(const NiObject* o) const { return NiProperty::IsEqualTo(o); }
bool NiWireframeProperty::IsEqualTo(const NiObject* o) const { return NiProperty::IsEqualTo(o); }

// Flags and the inherited state are compared before the threshold is read, as the && stops at the
// first mismatch.
bool NiAlphaProperty::IsEqualTo(const NiObject* o) const {
    return NiProperty::IsEqualTo(o) && static_cast<const NiAlphaProperty*>(o)->m_threshold == m_threshold;
}

bool NiZBufferProperty::IsEqualTo(const NiObject* o) const {
    return NiProperty::IsEqualTo(o) && static_cast<const NiZBufferProperty*>(o)->m_test == m_test;
}

bool NiVertexColorProperty::IsEqualTo(const NiObject* o) const {
    // Casting ahead of the type check only converts the pointer; nothing is read through p until
    // NiProperty::IsEqualTo has passed. The comparisons below follow the same pattern.
    auto* p = static_cast<const NiVertexColorProperty*>(o);
    return NiProperty::IsEqualTo(o) && p->m_source == m_source && p->m_lighting == m_lighting;
}

bool NiFogProperty::IsEqualTo(const NiObject* o) const {
    auto* p = static_cast<const NiFogProperty*>(o);
    return NiProperty::IsEqualTo(o) && p->m_depth == m_depth && p->m_color == m_color;
}

// Each value is compared with ==, with no tolerance added here, so materials that differ by a
// rounding step may count as different.
bool NiMaterialProperty::IsEqualTo(const NiObject* o) const {
    auto* p = static_cast<const NiMaterialProperty*>(o);
    return NiProperty::IsEqualTo(o) && p->m_ambient == m_ambient && p->m_diffuse == m_diffuse &&
           p->m_specular == m_specular && p->m_emissive == m_emissive && p->m_shine == m_shine &&
           p->m_alpha == m_alpha;
}

// A difference in any setting makes the properties unequal, even when m_enable is equal and off in
// both.
bool NiStencilProperty::IsEqualTo(const NiObject* o) const {
    auto* p = static_cast<const NiStencilProperty*>(o);
    return NiProperty::IsEqualTo(o) && p->m_enable == m_enable && p->m_test == m_test && p->m_ref == m_ref &&
           p->m_mask == m_mask && p->m_failAction == m_failAction && p->m_zFailAction == m_zFailAction &&
           p->m_passAction == m_passAction && p->m_drawMode == m_drawMode;
}

// --- property list

NiPropertyList::NiPropertyList() = default;
NiPropertyList::~NiPropertyList() = default;
// Copying a list copies the counted pointers, not the properties, so both lists then share the
// same objects and a change to one property shows in both.
NiPropertyList::NiPropertyList(const NiPropertyList&) = default;
NiPropertyList& NiPropertyList::operator=(const NiPropertyList&) = default;

// A property put at the head takes precedence over others of its type in FindType and
// NiPropertyState::Apply. Null is ignored, and duplicates are not checked for.
void NiPropertyList::AddHead(NiProperty* prop) {
    if (prop) m_items.insert(m_items.begin(), RefPtr<NiProperty>(prop));
}

// A property added at the tail has no effect on lookups by type while an earlier one of the same
// type is in the list.
void NiPropertyList::AddTail(NiProperty* prop) {
    if (prop) m_items.emplace_back(prop);
}

// Matches by pointer, not by IsEqualTo, and takes out only the first occurrence, so a property
// added twice stays in once. Erasing drops the list's reference, which may be the last one; a
// caller that goes on using prop needs its own.
bool NiPropertyList::Remove(NiProperty* prop) {
    auto it = std::find(m_items.begin(), m_items.end(), prop);
    if (it == m_items.end()) return false;
    m_items.erase(it);
    return true;
}

void NiPropertyList::RemoveAll() { m_items.clear(); }

// Scans from the head, so among several of one type the earliest is returned. The list gives no
// extra reference with the plain pointer.
NiProperty* NiPropertyList::FindType(int type) const {
    for (auto& p : m_items)
        if (p->Type() == type) return p;
    return nullptr;
}

// --- property state

void NiPropertyState::Set(NiProperty* prop) {
    // The type number is used directly as the slot index, so each value Type() returns must lie
    // within m_props. A later property replaces an earlier one of its type; null leaves the slot
    // as it was.
    if (prop) m_props[size_t(prop->Type())] = prop;
}

// Walks from tail to head so that earlier entries overwrite later ones: for alpha A, fog, alpha B
// the calls are B, fog, A, and A stays. Types absent from the list keep their slots, so successive
// calls layer lists, with the last one winning. An empty list does nothing.
void NiPropertyState::Apply(const NiPropertyList& list) {
    // The list's first property of a type is the one in force.
    for (size_t i = list.size(); i-- > 0;) Set(list[i]);
}

// The unchecked casts in these getters hold because Set files each property under its own Type();
// a class returning another class's type number would break them. An empty slot comes back as
// null.
NiAlphaProperty* NiPropertyState::GetAlpha() const { return static_cast<NiAlphaProperty*>(Get(NiProperty::ALPHA)); }
NiDitherProperty* NiPropertyState::GetDither() const { return static_cast<NiDitherProperty*>(Get(NiProperty::DITHER)); }
NiFogProperty* NiPropertyState::GetFog() const { return static_cast<NiFogProperty*>(Get(NiProperty::FOG)); }
NiMaterialProperty* NiPropertyState::GetMaterial() const { return static_cast<NiMaterialProperty*>(Get(NiProperty::MATERIAL)); }
NiShadeProperty* NiPropertyState::GetShade() const { return static_cast<NiShadeProperty*>(Get(NiProperty::SHADE)); }
NiSpecularProperty* NiPropertyState::GetSpecular() const { return static_cast<NiSpecularProperty*>(Get(NiProperty::SPECULAR)); }
NiStencilProperty* NiPropertyState::GetStencil() const { return static_cast<NiStencilProperty*>(Get(NiProperty::STENCIL)); }
NiTexturingProperty* NiPropertyState::GetTexturing() const { return static_cast<NiTexturingProperty*>(Get(NiProperty::TEXTURING)); }
NiVertexColorProperty* NiPropertyState::GetVertexColor() const { return static_cast<NiVertexColorProperty*>(Get(NiProperty::VERTEX_COLOR)); }
NiWireframeProperty* NiPropertyState::GetWireframe() const { return static_cast<NiWireframeProperty*>(Get(NiProperty::WIREFRAME)); }
NiZBufferProperty* NiPropertyState::GetZBuffer() const { return static_cast<NiZBufferProperty*>(Get(NiProperty::ZBUFFER)); }
