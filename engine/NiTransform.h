#pragma once
// Rotation, translation and uniform scale. Applied to a point:
// T(p) = translate + scale * (rotate * p); composition parent * child gives the
// child's world transform.

#include "engine/Matrix3.h"
#include "engine/Point3.h"

struct NiTransform {
    Matrix3 rotate;
    Point3 translate;
    float scale = 1.0f;

    Point3 operator*(const Point3& p) const { return translate + (rotate * p) * scale; }
    NiTransform operator*(const NiTransform& child) const {
        NiTransform r;
        r.rotate = rotate * child.rotate;
        r.translate = translate + (rotate * child.translate) * scale;
        r.scale = scale * child.scale;
        return r;
    }
    // Inverse for orthonormal rotations and non-zero scale.
    NiTransform Inverse() const {
        NiTransform r;
        r.rotate = rotate.Transpose();
        r.scale = scale != 0.0f ? 1.0f / scale : 0.0f;
        r.translate = (r.rotate * -translate) * r.scale;
        return r;
    }
    bool operator==(const NiTransform& o) const {
        return rotate == o.rotate && translate == o.translate && scale == o.scale;
    }
    bool operator!=(const NiTransform& o) const { return !(*this == o); }
};
