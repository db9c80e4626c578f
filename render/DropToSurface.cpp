/*
 * Moves a placed reference up or down by one gap, measured from the lowest vertices of its model.
 * The world vertices are built, searched for the lowest height, copied out and freed before any
 * picking. Each copied vertex sends a ray down, and the gap of the smallest size wins. The result
 * goes to the stored placement first and then to the scene node.
 */
#include "render/DropToSurface.h"

#include "engine/NiNode.h"
#include "engine/NiPick.h"
#include "engine/NiTriBasedGeom.h"
#include "world/VRK.h"
#include "world/VRK3Reference.h"

#include <cmath>
#include <limits>

namespace {

constexpr float kNone = std::numeric_limits<float>::max();

// The gaps smaller than this to another object are contact already: the
// land decides then.
constexpr float kContact = 0.1f;

} // namespace

// Hidden children are skipped with everything below them. Geometry passed as the node itself gives
// the largest float, as only the children of a NiNode are read.
float LowestVertexZ(NiAVObject* node) {
    float lowest = kNone;
    auto* parent = NiDynamicCast<NiNode>(node);
    if (!parent) return lowest;
    for (unsigned i = 0; i < parent->GetArrayCount(); ++i) {
        NiAVObject* child = parent->GetAt(i);
        if (!child || child->GetCulled()) continue;
        if (auto* geometry = NiDynamicCast<NiTriBasedGeom>(child)) {
            for (const Point3& v : geometry->GetWorldVertexArray())
                lowest = std::min(lowest, v.z);
        } else if (NiDynamicCast<NiNode>(child)) {
            lowest = std::min(lowest, LowestVertexZ(child));
        }
    }
    return lowest;
}

void CollectVerticesNearZ(NiAVObject* node, float z, std::vector<Point3>& out) {
    auto* parent = NiDynamicCast<NiNode>(node);
    if (!parent) return;
    for (unsigned i = 0; i < parent->GetArrayCount(); ++i) {
        NiAVObject* child = parent->GetAt(i);
        if (!child) continue;
        if (auto* geometry = NiDynamicCast<NiTriBasedGeom>(child)) {
            for (const Point3& v : geometry->GetWorldVertexArray())
                if (std::fabs(v.z - z) < 1.0f) out.push_back(v);
        } else if (NiDynamicCast<NiNode>(child)) {
            CollectVerticesNearZ(child, z, out);
        }
    }
}

bool DropToSurface(NiPick* query, VRK3Reference* reference) {
    if (!query || !reference) return false;
    auto* node = NiDynamicCast<NiNode>(reference->GetSceneNodeIfAny());
    if (!node) return false;
    node->UpdateWorldVertices();
    const float lowest = LowestVertexZ(node);
    if (lowest == kNone) {
        node->FreeWorldVertices();
        return false;
    }
    std::vector<Point3> vertices;
    CollectVerticesNearZ(node, lowest, vertices);
    node->FreeWorldVertices();

    VRK* world = VRK::Current();
    const bool exterior = world && !world->GetCurrentInterior();
    float best = kNone;
    for (const Point3& v : vertices) {
        query->SetTarget(world ? world->GetObjectRoot() : nullptr);
        query->ClearResults();
        if (world && query->Pick(v, Point3(0, 0, -1)) && query->GetFirst()) {
            const NiPick::Record* hit = query->GetFirst();
            NiAVObject* shape = hit->GetAVObject();
            VRK3Reference* owner = shape ? ReferenceOfNode(shape->GetParent()) : nullptr;
            // A hit on the reference itself is ignored, and the land is not tried for that vertex.
            // A shape that belongs to no reference counts as another object.
            if (owner != reference) {
                // Gaps are negative downward. Vertices at 100 and 100.5 over hits at 60 and 70
                // give -40 and -30.5; -30.5 wins, so neither vertex is pushed through its surface.
                const float d = hit->GetIntersection().z - v.z;
                if (std::fabs(d) < std::fabs(best) && std::fabs(d) >= kContact) best = d;
            }
        } else if (exterior) {
            float height = 0;
            if (world->GetLandHeightAt(v, height) && std::fabs(height - v.z) < std::fabs(best))
                best = height - v.z;
        }
    }
    // Reached when no vertex gave a usable gap, for example when all rest on an object within the
    // contact distance. The land under the first vertex then decides, however far it is.
    if (best == kNone && exterior && !vertices.empty()) {
        float height = 0;
        if (world->GetLandHeightAt(vertices.front(), height)) best = height - vertices.front().z;
    }
    if (best == kNone) return false;

    VRK3Reference::Placement* placement = reference->GetPlacement();
    placement->position.z += best;
    reference->ApplyPosition();
    node->SetTranslate(placement->position);
    node->Update(0.0f, true, true);
    reference->SetModified(true);
    return true;
}
