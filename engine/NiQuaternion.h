#pragma once
// Rotation quaternion (w, x, y, z), converted to and from the engine's
// rotation matrices.

#include "engine/Matrix3.h"

struct NiQuaternion {
    float w = 1.0f, x = 0.0f, y = 0.0f, z = 0.0f;

    bool operator==(const NiQuaternion& o) const { return w == o.w && x == o.x && y == o.y && z == o.z; }
    bool operator!=(const NiQuaternion& o) const { return !(*this == o); }
    float Dot(const NiQuaternion& o) const { return w * o.w + x * o.x + y * o.y + z * o.z; }
    void Normalize();
    void ToRotation(Matrix3& m) const;
    void FromRotation(const Matrix3& m);
    // Shortest-arc spherical interpolation.
    static NiQuaternion Slerp(float t, const NiQuaternion& a, const NiQuaternion& b);
};
