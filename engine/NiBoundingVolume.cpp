/*
 * Tests bounding volumes against each other, moves them into world space and builds line geometry
 * to show them. TestIntersect tries TestPair in both argument orders, so a mixed pair needs code
 * for just one order. A union breaks down into tests of its members, and a capsule is tested as
 * the sphere around it. World volumes are derived from a separate model-space volume of the same
 * type, so repeated updates do not accumulate. The wireframe builders collect points and pass them
 * to AddLines, which attaches the lines to a node.
 */
#include "engine/NiBoundingVolume.h"

#include <algorithm>
#include <cmath>

#include "engine/NiBoxBV.h"
#include "engine/NiCapsuleBV.h"
#include "engine/NiHalfSpaceBV.h"
#include "engine/NiLines.h"
#include "engine/NiNode.h"
#include "engine/NiSphereBV.h"
#include "engine/NiUnionBV.h"

namespace {

// Sphere that holds the capsule (used by every capsule test).
BoundingSphere CapsuleSphere(const NiCapsuleBV& c) { return {c.m_center, c.m_extent + c.m_radius}; }

bool SphereSphere(const BoundingSphere& a, const BoundingSphere& b) {
    float r = a.radius + b.radius;
    // Comparing squares avoids a square root. Spheres that just touch count as intersecting.
    return (a.center - b.center).SqrLength() <= r * r;
}

bool SphereBox(const BoundingSphere& s, const NiBoxBV& box) {
    // Closest point of the box to the sphere's centre.
    Point3 d = s.center - box.m_center;
    Point3 closest = box.m_center;
    for (int i = 0; i < 3; ++i) {
        // Clamping the offset along each axis gives the nearest point of the box. With extent 1
        // and the centre 3 away along an axis, t is 1 and the gap is 2, so a radius of 2 just
        // touches. A centre inside the box is its own closest point. The axes must be orthonormal.
        float t = std::clamp(d.Dot(box.m_axis[i]), -box.m_extent[i], box.m_extent[i]);
        closest += box.m_axis[i] * t;
    }
    return (closest - s.center).SqrLength() <= s.radius * s.radius;
}

// Separating-axis test of two oriented boxes.
bool BoxBox(const NiBoxBV& a, const NiBoxBV& b) {
    // r holds b's axes expressed in a's frame, which lets the tests below work with plain
    // components instead of building each axis in world space.
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = a.m_axis[i].Dot(b.m_axis[j]);
            // The small addition covers edges that are nearly parallel, whose cross product is
            // close to zero. Without it, rounding could report a false separation there.
            absR[i][j] = std::fabs(r[i][j]) + 1e-6f;
        }
    Point3 d = b.m_center - a.m_center;
    float t[3] = {d.Dot(a.m_axis[0]), d.Dot(a.m_axis[1]), d.Dot(a.m_axis[2])};
    const float* ea = a.m_extent;
    const float* eb = b.m_extent;
    // Axes of a: the boxes are apart if the centre distance along the axis exceeds the sum of both
    // projected half-widths.
    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    // The same test on the axes of b, with the centre offset projected through r.
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The nine cross products of an axis of a with an axis of b. They catch boxes that
            // pass edge to edge, which the six face axes miss. i1, i2 and j1, j2 are the other two
            // indices in cyclic order.
            int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    return true;
}

// Lowest signed distance of a volume from a plane (negative = reaches behind it).
float LowestDistance(const NiBoundingVolume& v, const NiHalfSpaceBV& h) {
    // A sphere whose centre is 3 in front of the plane with radius 4 yields -1, so it reaches
    // behind.
    switch (v.GetType()) {
    case NiBoundingVolume::SPHERE_BV: {
        auto& s = static_cast<const NiSphereBV&>(v).m_sphere;
        return h.Distance(s.center) - s.radius;
    }
    case NiBoundingVolume::CAPSULE_BV: {
        BoundingSphere s = CapsuleSphere(static_cast<const NiCapsuleBV&>(v));
        return h.Distance(s.center) - s.radius;
    }
    case NiBoundingVolume::BOX_BV: {
        auto& b = static_cast<const NiBoxBV&>(v);
        float reach = 0.0f;
        // The box's half-width along the plane normal: the sum of each extent times the share of
        // its axis that lies along the normal.
        for (int i = 0; i < 3; ++i) reach += b.m_extent[i] * std::fabs(h.m_normal.Dot(b.m_axis[i]));
        return h.Distance(b.m_center) - reach;
    }
    // Zero would read as a hit in TestPair, whose earlier branches keep half-spaces and unions
    // from getting here.
    default: return 0.0f;
    }
}

void AddLines(NiNode& node, std::vector<Point3>& pts, const NiColor& color, bool loop) {
    if (pts.empty()) return;
    std::vector<NiColorA> colors(pts.size(), NiColorA{color.r, color.g, color.b, 1.0f});
    std::unique_ptr<bool[]> connect(new bool[pts.size()]);
    // A set flag joins a point to the next. With loop every flag is set, the last included;
    // otherwise only even points are, so the points form separate pairs 0-1, 2-3 and so on.
    for (size_t i = 0; i < pts.size(); ++i) connect[i] = loop || (i % 2 == 0);
    // The count is passed as 16 bits, so a list must stay below 65536 points.
    RefPtr<NiLines> lines = new NiLines(uint16_t(pts.size()), pts.data(), colors.data(), connect.get());
    node.AttachChild(lines);
}

RefPtr<NiNode> NewWireNode() { return new NiNode; }

void AddCircle(NiNode& node, const Point3& c, const Point3& u, const Point3& v, float r, const NiColor& color) {
    std::vector<Point3> pts;
    for (int i = 0; i < 36; ++i) {
        // 36 steps of pi / 18, or 10 degrees each. The starting point is not repeated, as the loop
        // flag takes care of closing the circle.
        float a = float(i) * 3.14159265f / 18.0f;
        pts.push_back(c + u * (std::cos(a) * r) + v * (std::sin(a) * r));
    }
    AddLines(node, pts, color, true);
}

}  // namespace

// Returns whether this order of types is handled; result is meaningful only when it returns true.
// A false return tells TestIntersect to swap the arguments.
bool NiBoundingVolume::TestPair(const NiBoundingVolume& a, const NiBoundingVolume& b, bool& result) {
    Type ta = a.GetType(), tb = b.GetType();
    if (ta == UNION_BV) {
        result = false;
        // Goes through TestIntersect, so members may be unions themselves and b may be any type.
        // Null members are skipped, and an empty union hits nothing.
        for (auto& v : static_cast<const NiUnionBV&>(a).m_volumes)
            if (v && TestIntersect(*v, b)) { result = true; break; }
        return true;
    }
    if (ta == HALFSPACE_BV) {
        auto& h = static_cast<const NiHalfSpaceBV&>(a);
        if (tb == HALFSPACE_BV) {
            // Two half-spaces miss only when parallel, opposed and apart.
            auto& g = static_cast<const NiHalfSpaceBV&>(b);
            float dot = h.m_normal.Dot(g.m_normal);
            // The solid side lies behind the plane, where the normal's dot product is at most the
            // constant. For opposed normals with constants 2 and -5, one side ends at 2 and the
            // other begins at 5, so they miss. The threshold assumes unit normals.
            result = !(dot < -0.999999f && h.m_constant < -g.m_constant);
            return true;
        }
        // Left to the swapped call, where the union comes first and is split into its members.
        if (tb == UNION_BV) return false;
        result = LowestDistance(b, h) <= 0.0f;
        return true;
    }
    // Valid for spheres and capsules only: anything that is not a sphere is cast to a capsule. The
    // round flags below guard each use.
    auto sphereOf = [](const NiBoundingVolume& v) {
        return v.GetType() == SPHERE_BV ? static_cast<const NiSphereBV&>(v).m_sphere
                                        : CapsuleSphere(static_cast<const NiCapsuleBV&>(v));
    };
    bool roundA = ta == SPHERE_BV || ta == CAPSULE_BV, roundB = tb == SPHERE_BV || tb == CAPSULE_BV;
    if (roundA && roundB) { result = SphereSphere(sphereOf(a), sphereOf(b)); return true; }
    if (roundA && tb == BOX_BV) { result = SphereBox(sphereOf(a), static_cast<const NiBoxBV&>(b)); return true; }
    if (ta == BOX_BV && tb == BOX_BV) {
        result = BoxBox(static_cast<const NiBoxBV&>(a), static_cast<const NiBoxBV&>(b));
        return true;
    }
    return false;
}

bool NiBoundingVolume::TestIntersect(const NiBoundingVolume& a, const NiBoundingVolume& b) {
    bool result = false;
    if (TestPair(a, b, result)) return result;
    if (TestPair(b, a, result)) return result;
    // A pair of types handled in neither order counts as not intersecting.
    return false;
}

// --- sphere

void NiSphereBV::UpdateWorldData(const NiBoundingVolume& model, const NiTransform& w) {
    // The cast is unchecked, so the caller must pass a model volume of this same type. This holds
    // for every UpdateWorldData here.
    auto& m = static_cast<const NiSphereBV&>(model);
    m_sphere = m.m_sphere.Transformed(w.rotate, w.translate, w.scale);
}

bool NiSphereBV::IsEqualTo(const NiBoundingVolume& o) const {
    return o.GetType() == SPHERE_BV && static_cast<const NiSphereBV&>(o).m_sphere == m_sphere;
}

RefPtr<NiNode> NiSphereBV::CreateWireframe(const NiColor& color) const {
    RefPtr<NiNode> node = NewWireNode();
    const Point3& c = m_sphere.center;
    float r = m_sphere.radius;
    // Three circles, one in each coordinate plane through the centre.
    AddCircle(*node, c, Point3::UNIT_X, Point3::UNIT_Y, r, color);
    AddCircle(*node, c, Point3::UNIT_Y, Point3::UNIT_Z, r, color);
    AddCircle(*node, c, Point3::UNIT_Z, Point3::UNIT_X, r, color);
    return node;
}

// --- box

NiBoxBV::NiBoxBV(const Point3& center, const Point3 axes[3], const float extents[3]) : m_center(center) {
    for (int i = 0; i < 3; ++i) { m_axis[i] = axes[i]; m_extent[i] = extents[i]; }
}

void NiBoxBV::UpdateWorldData(const NiBoundingVolume& model, const NiTransform& w) {
    auto& m = static_cast<const NiBoxBV&>(model);
    m_center = w * m.m_center;
    for (int i = 0; i < 3; ++i) {
        m_axis[i] = w.rotate * m.m_axis[i];
        // Taking the absolute scale keeps the extents from turning negative, which would give
        // std::clamp in SphereBox a lower bound above its upper one.
        m_extent[i] = m.m_extent[i] * std::fabs(w.scale);
    }
}

bool NiBoxBV::Contains(const Point3& p) const {
    Point3 d = p - m_center;
    // A point is inside when its offset along each axis stays within that extent; points on a face
    // are included.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(d.Dot(m_axis[i])) > m_extent[i]) return false;
    return true;
}

bool NiBoxBV::IsEqualTo(const NiBoundingVolume& o) const {
    if (o.GetType() != BOX_BV) return false;
    auto& b = static_cast<const NiBoxBV&>(o);
    for (int i = 0; i < 3; ++i)
        if (m_axis[i] != b.m_axis[i] || m_extent[i] != b.m_extent[i]) return false;
    return m_center == b.m_center;
}

Point3 NiBoxBV::GetCorner(int i) const {
    Point3 p = m_center;
    // Bit k of i picks the side along axis k. Corner 5 (binary 101) is positive on axes 0 and 2
    // and negative on axis 1.
    for (int k = 0; k < 3; ++k) p += m_axis[k] * ((i >> k) & 1 ? m_extent[k] : -m_extent[k]);
    return p;
}

RefPtr<NiNode> NiBoxBV::CreateWireframe(const NiColor& color) const {
    RefPtr<NiNode> node = NewWireNode();
    std::vector<Point3> pts;
    // Starting an edge only from the corner whose bit k is clear adds each edge once: 8 corners
    // times 3 axes, halved, is 12 edges or 24 points.
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            if (!((i >> k) & 1)) { pts.push_back(GetCorner(i)); pts.push_back(GetCorner(i | (1 << k))); }
    AddLines(*node, pts, color, false);  // 12 edges as separate segments
    return node;
}

// --- capsule

void NiCapsuleBV::UpdateWorldData(const NiBoundingVolume& model, const NiTransform& w) {
    auto& m = static_cast<const NiCapsuleBV&>(model);
    m_center = w * m.m_center;
    m_origin = w * m.m_origin;
    m_extent = m.m_extent * std::fabs(w.scale);
    m_radius = m.m_radius * std::fabs(w.scale);
}

bool NiCapsuleBV::Contains(const Point3& p) const { return CapsuleSphere(*this).Contains(p, 0.0f); }

bool NiCapsuleBV::IsEqualTo(const NiBoundingVolume& o) const {
    if (o.GetType() != CAPSULE_BV) return false;
    auto& c = static_cast<const NiCapsuleBV&>(o);
    return m_center == c.m_center && m_origin == c.m_origin && m_extent == c.m_extent && m_radius == c.m_radius;
}

RefPtr<NiNode> NiCapsuleBV::CreateWireframe(const NiColor& color) const {
    // Shows the sphere that the capsule tests really use, not the outline of the capsule.
    return NiSphereBV(CapsuleSphere(*this)).CreateWireframe(color);
}

// --- half-space

void NiHalfSpaceBV::UpdateWorldData(const NiBoundingVolume& model, const NiTransform& w) {
    auto& m = static_cast<const NiHalfSpaceBV&>(model);
    m_normal = (w.rotate * m.m_normal).UnitVector();
    // The plane's point nearest the model origin. Normal (0, 0, 2) with constant 4 gives (0, 0,
    // 2). Moving this point and measuring the constant again accounts for rotation, scale and
    // translation together. The lower limit avoids dividing by zero for a zero normal.
    Point3 onPlane = w * (m.m_normal * (m.m_constant / std::max(m.m_normal.SqrLength(), 1e-20f)));
    m_constant = m_normal.Dot(onPlane);
    m_center = w * m.m_center;
}

bool NiHalfSpaceBV::IsEqualTo(const NiBoundingVolume& o) const {
    if (o.GetType() != HALFSPACE_BV) return false;
    auto& h = static_cast<const NiHalfSpaceBV&>(o);
    return m_normal == h.m_normal && m_constant == h.m_constant && m_center == h.m_center;
}

RefPtr<NiNode> NiHalfSpaceBV::CreateWireframe(const NiColor& color) const {
    // A square of the plane around its centre, and the normal.
    RefPtr<NiNode> node = NewWireNode();
    Point3 n = m_normal.UnitVector();
    // Any direction not close to n will do for the cross product. When n points mostly along x,
    // the y axis is used, as x would give a vector of almost no length.
    Point3 u = (std::fabs(n.x) < 0.9f ? Point3::UNIT_X : Point3::UNIT_Y).Cross(n).UnitVector();
    Point3 v = n.Cross(u);
    // Drops the stored centre onto the plane along the normal, so the square is drawn in the plane
    // even if the centre lies off it.
    Point3 c = m_center - n * Distance(m_center);
    const float s = 64.0f;
    // The corners run around the edge in order, since AddLines joins neighbours. The sides are 2 *
    // s = 128 long.
    std::vector<Point3> square = {c + (u + v) * s, c + (v - u) * s, c - (u + v) * s, c + (u - v) * s};
    AddLines(*node, square, color, true);
    std::vector<Point3> normal = {c, c + n * s};
    AddLines(*node, normal, color, false);
    return node;
}

// --- union

NiUnionBV::NiUnionBV(const NiUnionBV& o) : NiBoundingVolume(o) { *this = o; }

NiUnionBV& NiUnionBV::operator=(const NiUnionBV& o) {
    // Without this check, clear() would destroy the volumes that are about to be cloned.
    if (this == &o) return *this;
    m_volumes.clear();
    // Members are owned, so they are cloned. Null entries are kept, which keeps indices aligned
    // between the model and world unions.
    for (auto& v : o.m_volumes) m_volumes.push_back(v ? v->Clone() : nullptr);
    return *this;
}

void NiUnionBV::UpdateWorldData(const NiBoundingVolume& model, const NiTransform& w) {
    auto& m = static_cast<const NiUnionBV&>(model);
    // When the member counts differ, the whole model union is cloned first, so that every member
    // has a world counterpart to update.
    if (m_volumes.size() != m.m_volumes.size()) *this = m;
    for (size_t i = 0; i < m_volumes.size(); ++i)
        if (m_volumes[i] && m.m_volumes[i]) m_volumes[i]->UpdateWorldData(*m.m_volumes[i], w);
}

bool NiUnionBV::Contains(const Point3& p) const {
    for (auto& v : m_volumes)
        if (v && v->Contains(p)) return true;
    return false;
}

bool NiUnionBV::IsEqualTo(const NiBoundingVolume& o) const {
    if (o.GetType() != UNION_BV) return false;
    auto& u = static_cast<const NiUnionBV&>(o);
    if (u.m_volumes.size() != m_volumes.size()) return false;
    // Members are compared by position, so the same volumes in another order are generally
    // unequal. A null entry matches only another null.
    for (size_t i = 0; i < m_volumes.size(); ++i) {
        if (bool(m_volumes[i]) != bool(u.m_volumes[i])) return false;
        if (m_volumes[i] && !m_volumes[i]->IsEqualTo(*u.m_volumes[i])) return false;
    }
    return true;
}

RefPtr<NiNode> NiUnionBV::CreateWireframe(const NiColor& color) const {
    RefPtr<NiNode> node = new NiNode;
    // Each member's wireframe becomes a child node, so nested unions produce nested nodes.
    for (auto& v : m_volumes)
        if (v) node->AttachChild(v->CreateWireframe(color));
    return node;
}
