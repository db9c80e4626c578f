/*
 * Tests, merges, builds and moves sphere bounds. Merge leaves an empty sphere out, and
 * ComputeFromData gives radius 0 for no points and for a single one, so both results count as
 * empty there.
 */
#include "engine/BoundingSphere.h"

#include <algorithm>
#include <cmath>

bool BoundingSphere::Contains(const Point3& p, float eps) const {
    return (p - center).Length() <= radius + eps;
}

void BoundingSphere::Merge(const BoundingSphere& other) {
    if (other.IsEmpty()) return;
    if (IsEmpty()) { *this = other; return; }
    Point3 d = other.center - center;
    float dist = d.Length();
    if (dist + other.radius <= radius) return;      // other inside this
    if (dist + radius <= other.radius) { *this = other; return; }
    // The new sphere spans both far ends, and its centre slides towards the other. Radii 1 and 1
    // at distance 4 give radius 3 and a move of (3 - 1) / 4, half of d.
    float newRadius = 0.5f * (dist + radius + other.radius);
    if (dist > 0.0f) center += d * ((newRadius - radius) / dist);
    radius = newRadius;
}

void BoundingSphere::ComputeFromData(size_t count, const Point3* points) {
    if (count == 0 || points == nullptr) { center = Point3::ZERO; radius = 0.0f; return; }
    Point3 lo = points[0], hi = points[0];
    for (size_t i = 1; i < count; ++i) {
        const Point3& p = points[i];
        lo.x = std::min(lo.x, p.x); lo.y = std::min(lo.y, p.y); lo.z = std::min(lo.z, p.z);
        hi.x = std::max(hi.x, p.x); hi.y = std::max(hi.y, p.y); hi.z = std::max(hi.z, p.z);
    }
    center = (lo + hi) * 0.5f;
    float r2 = 0.0f;
    for (size_t i = 0; i < count; ++i) r2 = std::max(r2, (points[i] - center).SqrLength());
    radius = std::sqrt(r2);
}

BoundingSphere BoundingSphere::Transformed(const Matrix3& rotate, const Point3& translate,
                                           float scale) const {
    // The absolute value keeps the radius from going negative under a mirroring scale.
    return {translate + (rotate * center) * scale, radius * std::fabs(scale)};
}
