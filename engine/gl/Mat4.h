#pragma once
// A 4 x 4 float matrix in OpenGL's column-major order, the form the shaders take.
// The scene graph keeps rotation, translation and a uniform scale; this is only
// the renderer's own working type.
#include <array>

namespace kgl {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Normalized(Vec3 v);

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }

    static Mat4 Identity() { return {}; }
    // rotation: 3 x 3 row-major; world point = rotation * (scale * p) + translation.
    static Mat4 FromTransform(const float rotation[9], Vec3 translation, float scale);
    // OpenGL-style perspective frustum with the planes at the near distance.
    static Mat4 Frustum(float left, float right, float bottom, float top, float nearDist, float farDist);

    static Mat4 Ortho(float left, float right, float bottom, float top, float nearDist, float farDist);

    Vec3 TransformPoint(Vec3 p) const;
    // Homogeneous transform: returns clip coordinates (x, y, z, w).
    std::array<float, 4> TransformHomogeneous(Vec3 p) const;
};

Mat4 operator*(const Mat4& a, const Mat4& b);

} // namespace kgl
