/*
 * Casts a ray at a target and collects what it hits. Pick stores the ray and limits in the object,
 * then calls the target's TestRay, which reads them back, filters with RayHitsBound and reports
 * through AddHit. Because that state lives in the NiPick, one object can run only one pick at a
 * time. Distances are multiples of the direction's length, so the direction need not be a unit
 * vector, but limits and results share its scale.
 */
#include "engine/NiPick.h"

#include <algorithm>
#include <cmath>

#include "engine/NiTriBasedGeom.h"

bool NiPick::Pick(const Point3& origin, const Point3& dir, bool append, float maxDistance) {
    if (!append) m_results.clear();
    m_origin = origin;
    m_dir = dir;
    // Zero stands for no limit, and negative values are turned into it.
    m_maxDistance = maxDistance > 0.0f ? maxDistance : 0.0f;
    // Marks where this pick's hits begin, so that with append the earlier results are neither
    // sorted again nor compared with the new ones.
    m_firstOfPick = m_results.size();
    // The old results are already cleared by now, so without append a failed pick leaves an empty
    // list.
    if (!m_target || dir.SqrLength() <= 0.0f) return false;
    if (!(m_observeAppCull && m_target->GetAppCulled())) m_target->TestRay(*this);
    if (m_sortType == SORT)
        std::stable_sort(m_results.begin() + long(m_firstOfPick), m_results.end(),
                         [](const Record& a, const Record& b) { return a.m_distance < b.m_distance; });
    return m_results.size() > m_firstOfPick;
}

bool NiPick::RayHitsBound(const BoundingSphere& bound) const {
    // Written as a negated comparison so that a NaN radius is rejected along with zero and
    // negative ones.
    if (!(bound.radius > 0.0f)) return false;
    float dd = m_dir.SqrLength();
    Point3 oc = bound.center - m_origin;
    // Example: origin 0, direction (0,0,2), centre (0,0,10), radius 1 give dd = 4, tc = 5 and
    // miss2 = 0, so half = 0.5 and the ray is inside the sphere from 4.5 to 5.5.
    float tc = oc.Dot(m_dir) / dd;               // ray parameter of the closest approach
    float miss2 = oc.SqrLength() - tc * tc * dd;  // squared distance of the centre from the ray
    float r2 = bound.radius * bound.radius;
    if (miss2 > r2) return false;
    float half = std::sqrt((r2 - miss2) / dd);
    float tNear = tc - half, tFar = tc + half;
    // Only a sphere wholly behind the origin fails; with the origin inside, tNear is negative and
    // tFar is not.
    if (tFar < 0.0f) return false;
    if (m_maxDistance > 0.0f && tNear > m_maxDistance) return false;
    if (m_pickType == FIND_FIRST && m_results.size() > m_firstOfPick &&
        tNear > m_results[m_firstOfPick].m_distance)
        return false;
    return true;
}

void NiPick::AddHit(const Record& record) {
    // Needed besides the bound test, since a sphere can begin within the limit while the hit
    // itself lies past it.
    if (m_maxDistance > 0.0f && record.m_distance > m_maxDistance) return;
    if (m_pickType == FIND_FIRST && m_results.size() > m_firstOfPick) {
        // Equal distances keep the hit found first.
        if (record.m_distance < m_results[m_firstOfPick].m_distance) m_results[m_firstOfPick] = record;
        return;
    }
    m_results.push_back(record);
}

bool NiTriBasedGeom::TestRay(NiPick& pick) {
    if (!pick.RayHitsBound(GetWorldBound())) return false;
    NiTriBasedGeomData* data = GetTriData();
    if (!data || (GetSkinInstance() && !NiPick::GetPickSkinned())) return false;
    if (!pick.WantsTriangles()) {
        NiPick::Record r;
        r.m_object = this;
        const BoundingSphere& b = GetWorldBound();
        float dd = pick.GetDirection().SqrLength();
        // The distance is that of the ray's closest approach to the centre, not of the sphere's
        // surface, and is clamped to 0 when the centre lies behind the origin.
        float t = std::max(0.0f, (b.center - pick.GetOrigin()).Dot(pick.GetDirection()) / dd);
        r.m_distance = t;
        r.m_intersect = pick.GetOrigin() + pick.GetDirection() * t;
        pick.AddHit(r);
        return true;
    }
    // Test in model space: the ray maps linearly, so its parameter t is the same.
    const NiTransform& w = GetWorldTransform();
    if (w.scale == 0.0f) return false;
    Matrix3 inv;
    if (!w.rotate.Inverse(inv)) return false;
    float invScale = 1.0f / w.scale;
    // Undoes the world transform in reverse order: translation, rotation, scale. The direction
    // skips the translation and is not normalised, which keeps t equal in both spaces.
    Point3 o = (inv * (pick.GetOrigin() - w.translate)) * invScale;
    Point3 d = (inv * pick.GetDirection()) * invScale;
    // A reflecting transform turns the winding over.
    bool flipped = (w.rotate.Determinant() * w.scale) < 0.0f;
    const Point3* v = data->GetVertices();
    unsigned nv = data->GetVertexCount();
    unsigned count = data->GetTriangleCount();
    bool hit = false;
    NiPick::Record best;
    Point3 bestEdges[2];
    for (unsigned i = 0; i < count; ++i) {
        uint16_t ia, ib, ic;
        if (!data->GetTriangle(i, ia, ib, ic) || ia >= nv || ib >= nv || ic >= nv) continue;
        const Point3& a = v[ia];
        Point3 e1 = v[ib] - a, e2 = v[ic] - a;
        Point3 p = d.Cross(e2);
        float det = e1.Dot(p);
        // det > 0: the ray meets the triangle's front (counter-clockwise) side.
        bool front = flipped ? det < 0.0f : det > 0.0f;
        // A determinant near zero means the ray runs parallel to the triangle or the triangle has
        // no area, and dividing by it would be meaningless.
        if (std::fabs(det) < 1e-12f || (pick.FrontOnly() && !front)) continue;
        float invDet = 1.0f / det;
        Point3 s = o - a;
        float u = s.Dot(p) * invDet;
        // u and vv weigh the corners b and c; the point is inside when both are at least 0 and
        // their sum is at most 1.
        if (u < 0.0f || u > 1.0f) continue;
        Point3 q = s.Cross(e1);
        float vv = d.Dot(q) * invDet;
        if (vv < 0.0f || u + vv > 1.0f) continue;
        float t = e2.Dot(q) * invDet;
        if (t < 0.0f) continue;
        // On equal distances the triangle with the lower index stays.
        if (hit && t >= best.m_distance) continue;
        best.m_distance = t;
        best.m_triangle = i;
        best.m_vertices[0] = ia; best.m_vertices[1] = ib; best.m_vertices[2] = ic;
        bestEdges[0] = e1;
        bestEdges[1] = e2;
        hit = true;
    }
    if (!hit) return false;
    // One record per object: its nearest triangle.
    best.m_object = this;
    best.m_intersect = pick.GetOrigin() + pick.GetDirection() * best.m_distance;
    if (pick.WantsNormal()) {
        // The scale can be left out because the result is made unit length, and its sign is
        // settled by the next line.
        Point3 n = (w.rotate * bestEdges[0].Cross(bestEdges[1])).UnitVector();
        if (n.Dot(pick.GetDirection()) > 0.0f) n = -n;  // toward the eye
        best.m_normal = n;
    }
    pick.AddHit(best);
    return hit;
}
