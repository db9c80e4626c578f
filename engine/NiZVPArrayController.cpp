#include "engine/NiZVPArrayController.h"

#include <algorithm>

#include "engine/NiAutoNormalParticlesData.h"
#include "engine/NiGeometry.h"
#include "engine/NiNode.h"
#include "engine/NiRotatingParticlesData.h"

NI_IMPLEMENT_RTTI(NiZVPArrayController, NiParticleSystemController)

namespace {

// An index below n from a random integer: the integer part of r x n x the
// scale. Worked in double, the largest draw gives just under n (in float it
// would round up to n).
size_t PickIndex(int random, size_t n) {
    const auto i = size_t(double(random) * double(n) * double(NiParticleSystemController::kRandomScale));
    return std::min(i, n - 1);
}

// A fresh particle data of the same kind holding copies of the arrays, for the
// kinds a clone must not share; null for any other kind.
RefPtr<NiParticlesData> CopyParticleData(const NiParticlesData& data) {
    RefPtr<NiParticlesData> copy;
    if (NiIsExactKindOf<NiAutoNormalParticlesData>(&data)) {
        copy = MakeRef<NiAutoNormalParticlesData>();
    } else if (auto* rotating = NiDynamicCast<NiRotatingParticlesData>(&data)) {
        auto fresh = MakeRef<NiRotatingParticlesData>();
        fresh->m_normals = rotating->m_normals;
        fresh->m_rotations = rotating->m_rotations;
        copy = fresh;
    } else {
        return nullptr;
    }
    copy->m_vertices = data.m_vertices;
    copy->m_colors = data.m_colors;
    copy->m_bound = data.m_bound;
    copy->m_numParticles = data.m_numParticles;
    copy->m_particleRadius = data.m_particleRadius;
    copy->m_numActive = data.m_numActive;
    copy->m_sizes = data.m_sizes;
    return copy;
}

} // namespace

NiZVPArrayController::~NiZVPArrayController() = default;

NiObject* NiZVPArrayController::CreateClone() const {
    auto* copy = new NiZVPArrayController;
    CopyMembers(copy);
    return copy;
}

// The entries are pointed at their copies in FinishClone, once the whole
// subtree has been copied: an emitter copied after this controller would not
// be in the clone map yet.
void NiZVPArrayController::CopyMembers(NiZVPArrayController* dest) const {
    NiParticleSystemController::CopyMembers(dest);
    dest->m_array.assign(m_array.size(), nullptr);
}

void NiZVPArrayController::FinishClone() const {
    NiParticleSystemController::FinishClone();
    auto* dest = static_cast<NiZVPArrayController*>(FindClone(this));
    if (!dest) return;
    for (size_t i = std::min(m_array.size(), dest->m_array.size()); i-- > 0;)
        dest->m_array[i] = NiDynamicCast<NiAVObject>(FindClone(m_array[i]));
    auto* target = NiDynamicCast<NiGeometry>(dest->GetTarget());
    auto* data = target ? NiDynamicCast<NiParticlesData>(target->GetModelData()) : nullptr;
    if (!data) return;
    if (RefPtr<NiParticlesData> own = CopyParticleData(*data)) target->SetModelData(own);
}

void NiZVPArrayController::FinishLink() {
    NiParticleSystemController::FinishLink();
    BuildArray();
}

void NiZVPArrayController::SetEmitter(NiAVObject* emitter) {
    NiParticleSystemController::SetEmitter(emitter);
    BuildArray();
}

void NiZVPArrayController::AddVertexSources(NiAVObject* object) {
    if (!object) return;
    if (NiIsKindOf<NiGeometry>(object)) {
        m_array.emplace_back(object);
        return;
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
        for (unsigned i = node->GetArrayCount(); i-- > 0;)
            AddVertexSources(node->GetAt(i));
}

void NiZVPArrayController::AddNodeSources(NiNode* node) {
    for (unsigned i = node->GetArrayCount(); i-- > 0;)
        if (auto* child = NiDynamicCast<NiNode>(node->GetAt(i))) {
            m_array.emplace_back(child);
            AddNodeSources(child);
        }
}

void NiZVPArrayController::BuildArray() {
    m_array.clear();
    NiAVObject* emitter = GetEmitter();
    if (!emitter) return;
    if (GetArrayType() == AT_VERTICES)
        AddVertexSources(emitter);
    else if (auto* node = NiDynamicCast<NiNode>(emitter))
        AddNodeSources(node);
}

Point3 NiZVPArrayController::PickPosition() {
    NiAVObject* entry = nullptr;
    if (!m_array.empty()) {
        // The engine's formula: with two or more entries the last is never chosen.
        const int r = Random();
        entry = m_array.size() == 1 ? m_array[0] : m_array[PickIndex(r, m_array.size() - 1)];
    }
    return GetArrayType() == AT_VERTICES ? PickVertexPosition(entry) : PickNodePosition(entry);
}

Point3 NiZVPArrayController::PickVertexPosition(NiAVObject* entry) {
    auto* geometry = NiDynamicCast<NiGeometry>(entry);
    const NiGeometryData* data = geometry ? geometry->GetModelData() : nullptr;
    // Geometry without vertices has no point to give: the box serves instead.
    if (!data || data->m_vertices.empty()) return PickBoxPoint();
    return data->m_vertices[PickIndex(Random(), data->m_vertices.size())];
}

Point3 NiZVPArrayController::PickNodePosition(NiAVObject* entry) {
    if (!entry) return PickBoxPoint();
    Point3 p = entry->GetWorldTranslate();
    if (NiNode* parent = entry->GetParent()) {
        const Point3& base = parent->GetWorldTranslate();
        p = base + (p - base) * (float(Random()) * kRandomScale);
    }
    NiAVObject* emitter = GetEmitter();
    if (!emitter) return p;
    Matrix3 inverse;
    if (!emitter->GetWorldRotate().Inverse(inverse)) return Point3();
    return inverse * (p - emitter->GetWorldTranslate());
}

void NiZVPArrayController::GetViewerStrings(std::vector<std::string>& lines) const {
    NiParticleSystemController::GetViewerStrings(lines);
    lines.push_back(NiViewerHeader("NiZVPArrayController"));
    lines.push_back(
        NiViewerLine("ArrayType", std::string(GetArrayType() == AT_VERTICES ? "AT_VERTICES" : "AT_NODES")));
    for (size_t i = m_array.size(); i-- > 0;)
        if (NiAVObject* entry = m_array[i])
            lines.push_back(
                NiViewerLine("E", entry->GetName().empty() ? std::string("NULL") : entry->GetName()));
}
