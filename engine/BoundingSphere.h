#pragma once
// Sphere bound of an object or of geometry data. A radius of 0 is the empty
// bound (an object with nothing to draw): merging ignores it.

#include <cstddef>

#include "engine/Matrix3.h"
#include "engine/Point3.h"

struct BoundingSphere {
    Point3 center;
    float radius = 0.0f;

    bool operator==(const BoundingSphere& o) const { return center == o.center && radius == o.radius; }
    bool operator!=(const BoundingSphere& o) const { return !(*this == o); }

    bool IsEmpty() const { return !(radius > 0.0f); }
    bool Contains(const Point3& p, float eps = 1e-4f) const;
    // Smallest sphere holding both (exact for two spheres).
    void Merge(const BoundingSphere& other);
    // Bound of a point array: the centre of the axis-aligned box and the largest
    // distance to it. Fast and stable; not the smallest sphere.
    void ComputeFromData(size_t count, const Point3* points);
    // Sphere in the space of a parent transform (uniform scale).
    BoundingSphere Transformed(const Matrix3& rotate, const Point3& translate, float scale) const;
};
