/*
 * Builds and applies the renderer's matrices for column vectors, so translation sits in column 3.
 * A default Mat4 is the identity, and the builders overwrite only the elements that differ from
 * it.
 */
#include "engine/gl/Mat4.h"

#include <cmath>

namespace kgl {

Vec3 Normalized(Vec3 v) {
    const float len = std::sqrt(Dot(v, v));
    // A zero vector comes back as zero instead of being divided by its length.
    return len > 0 ? v * (1.0f / len) : Vec3{};
}

Mat4 Mat4::FromTransform(const float rotation[9], Vec3 translation, float scale) {
    Mat4 r;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r.At(row, col) = rotation[row * 3 + col] * scale;
    r.At(0, 3) = translation.x;
    r.At(1, 3) = translation.y;
    r.At(2, 3) = translation.z;
    return r;
}

Mat4 Mat4::Frustum(float l, float r, float b, float t, float n, float f) {
    Mat4 p;
    // Clears the identity first: a leftover 1 at (3, 3) would be added to w, which must be exactly
    // -z.
    p.m.fill(0);
    p.At(0, 0) = 2 * n / (r - l);
    p.At(0, 2) = (r + l) / (r - l);
    p.At(1, 1) = 2 * n / (t - b);
    p.At(1, 2) = (t + b) / (t - b);
    // With n = 1 and f = 3 this is -2 and the next element -3: z = -1 gives -1 / 1 = -1, z = -3
    // gives 3 / 3 = 1.
    p.At(2, 2) = -(f + n) / (f - n);
    p.At(2, 3) = -2 * f * n / (f - n);
    p.At(3, 2) = -1;
    return p;
}

Mat4 Mat4::Ortho(float l, float r, float b, float t, float n, float f) {
    // The bottom row stays 0, 0, 0, 1, so w is 1 and depth is linear.
    Mat4 p;
    p.At(0, 0) = 2 / (r - l);
    p.At(0, 3) = -(r + l) / (r - l);
    p.At(1, 1) = 2 / (t - b);
    p.At(1, 3) = -(t + b) / (t - b);
    p.At(2, 2) = -2 / (f - n);
    p.At(2, 3) = -(f + n) / (f - n);
    return p;
}

// Leaves out the bottom row and any divide by w, so it suits affine matrices; a Frustum result
// needs TransformHomogeneous.
Vec3 Mat4::TransformPoint(Vec3 p) const {
    return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
            At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
            At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

std::array<float, 4> Mat4::TransformHomogeneous(Vec3 p) const {
    std::array<float, 4> out{};
    for (int row = 0; row < 4; ++row)
        out[row] = At(row, 0) * p.x + At(row, 1) * p.y + At(row, 2) * p.z + At(row, 3);
    return out;
}

// The product applies b first, then a.
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.At(row, k) * b.At(k, col);
            r.At(row, col) = s;
        }
    return r;
}

} // namespace kgl
