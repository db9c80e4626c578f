/*
 * Implements the behaviour that triangle shapes, strips and lines share as geometry. World
 * vertices, normals and bounds are computed from the model data and the current world transform,
 * so that transform must be up to date first. Cloning takes two steps: CopyMembers shares the
 * model data but copies the skin, and FinishClone later redirects the links of that skin copy.
 */
#include "engine/NiGeometry.h"

#include "engine/NiCullingProcess.h"
#include "engine/NiLines.h"
#include "engine/NiSkinInstance.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriStrips.h"

NI_IMPLEMENT_RTTI(NiGeometry, NiAVObject)
NI_IMPLEMENT_RTTI(NiTriBasedGeom, NiGeometry)
NI_IMPLEMENT_RTTI(NiTriShape, NiTriBasedGeom)
NI_IMPLEMENT_RTTI(NiTriStrips, NiTriBasedGeom)
NI_IMPLEMENT_RTTI(NiLines, NiGeometry)

NiGeometry::NiGeometry() = default;
// Defined here because the header only forward-declares NiSkinInstance, and releasing m_skin needs
// the complete type.
NiGeometry::~NiGeometry() = default;

void NiGeometry::SetSkinInstance(NiSkinInstance* skin) { m_skin = skin; }

// The output is emptied first, so geometry without data yields an empty array and not the caller's
// old contents.
void NiGeometry::GetWorldVertices(std::vector<Point3>& out) const {
    out.clear();
    if (!m_data) return;
    out.reserve(m_data->m_vertices.size());
    const NiTransform& w = GetWorldTransform();
    for (const Point3& v : m_data->m_vertices) out.push_back(w * v);
}

void NiGeometry::GetWorldNormals(std::vector<Point3>& out) const {
    out.clear();
    if (!m_data) return;
    out.reserve(m_data->m_normals.size());
    const Matrix3& r = GetWorldRotate();
    for (const Point3& n : m_data->m_normals) out.push_back(r * n);
}

void NiGeometry::UpdateWorldBound() {
    // Without data the bound shrinks to a point at the world position.
    if (m_data) m_worldBound = m_data->GetBound().Transformed(m_world.rotate, m_world.translate, m_world.scale);
    else m_worldBound = BoundingSphere{m_world.translate, 0.0f};
}

void NiGeometry::UpdatePropertiesDownward(const NiPropertyState& parentState) {
    // The parent state replaces the old one before this object's own properties are applied to it,
    // so nothing lingers from an earlier pass.
    m_propertyState = parentState;
    m_propertyState.Apply(m_properties);
}

void NiGeometry::UpdateEffectsDownward(const NiDynamicEffectState& parentState) {
    m_effectState = parentState;
}

void NiGeometry::OnDisplay(NiCullingProcess& culler) { culler.Append(*this); }

void NiGeometry::CopyMembers(NiGeometry* dest) const {
    NiAVObject::CopyMembers(dest);
    dest->m_data = m_data;  // shared between clones
    // The skin cannot be shared like the data, since its bone links must point at the copy's own
    // nodes. The local reference keeps the new skin alive until dest holds it.
    if (m_skin) {
        RefPtr<NiObject> copy = m_skin->CreateClone();
        dest->m_skin = NiDynamicCast<NiSkinInstance>(copy.Get());
    }
    dest->m_propertyState = m_propertyState;
    dest->m_effectState = m_effectState;
}

void NiGeometry::FinishClone() const {
    NiAVObject::FinishClone();
    // Called on the original's skin, which looks up its copy itself.
    if (m_skin) m_skin->FinishClone();
}

bool NiGeometry::IsEqualTo(const NiObject* other) const {
    if (!NiAVObject::IsEqualTo(other)) return false;
    auto* o = static_cast<const NiGeometry*>(other);
    // Both sides must have, or both lack, data and skin; the dereferences below rely on this.
    if (bool(m_data) != bool(o->m_data) || bool(m_skin) != bool(o->m_skin)) return false;
    if (m_data && m_data != o->m_data && !m_data->IsEqualTo(o->m_data)) return false;
    return !m_skin || m_skin == o->m_skin || m_skin->IsEqualTo(o->m_skin);
}

void NiGeometry::GetViewerStrings(std::vector<std::string>& lines) const {
    NiAVObject::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("NiGeometry"));
    lines.push_back(NiViewerLine("Vertices", (long long)(m_data ? m_data->GetVertexCount() : 0)));
    lines.push_back(NiViewerLine("Skinned", bool(m_skin)));
}

NiObject* NiTriShape::CreateClone() const {
    auto* copy = new NiTriShape;
    CopyMembers(copy);
    return copy;
}
void NiTriShape::CopyMembers(NiTriShape* dest) const { NiGeometry::CopyMembers(dest); }

NiObject* NiTriStrips::CreateClone() const {
    auto* copy = new NiTriStrips;
    CopyMembers(copy);
    return copy;
}
void NiTriStrips::CopyMembers(NiTriStrips* dest) const { NiGeometry::CopyMembers(dest); }

// The new data is owned through the counted m_data; a null connect array joins every vertex to the
// next.
NiLines::NiLines(uint16_t vertexCount, const Point3* vertices, const NiColorA* colors, const bool* connect) {
    SetModelData(new NiLinesData(vertexCount, vertices, colors, connect));
}

NiObject* NiLines::CreateClone() const {
    auto* copy = new NiLines;
    CopyMembers(copy);
    return copy;
}
void NiLines::CopyMembers(NiLines* dest) const { NiGeometry::CopyMembers(dest); }
