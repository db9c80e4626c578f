/*
 * Supplies the vector arithmetic for three floats, plus a small two-float type. The operators work
 * component by component and return new values, while the compound forms and Unitize change the
 * vector in place. Length, Unitize and UnitVector all build on SqrLength.
 */
#pragma once
// Three-float vector: positions, directions and normals of the scene graph.

#include <cmath>

struct Point3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Point3() = default;
    constexpr Point3(float px, float py, float pz) : x(px), y(py), z(pz) {}

    // Any index other than 0 or 1 selects z; there is no range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Point3 operator+(const Point3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Point3 operator-(const Point3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Point3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Point3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Point3 operator-() const { return {-x, -y, -z}; }
    Point3& operator+=(const Point3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Point3& operator-=(const Point3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Point3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Exact comparison without tolerance: 0 equals -0, and a NaN component makes vectors unequal.
    constexpr bool operator==(const Point3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Point3& o) const { return !(*this == o); }

    constexpr float Dot(const Point3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Order matters, as swapping the operands flips the sign: UNIT_X.Cross(UNIT_Y) is UNIT_Z.
    constexpr Point3 Cross(const Point3& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(SqrLength()); }
    // Scales to unit length and returns the old length; a zero vector stays zero.
    float Unitize() {
        float len = Length();
        // (3, 0, 4) returns 5 and becomes about (0.6, 0, 0.8). Lengths up to 1e-20 are set to
        // zero, which keeps the reciprocal finite.
        if (len > 1e-20f) { *this *= 1.0f / len; } else { x = y = z = 0.0f; }
        return len;
    }
    Point3 UnitVector() const { Point3 p = *this; p.Unitize(); return p; }

    static const Point3 ZERO, UNIT_X, UNIT_Y, UNIT_Z;
};

inline constexpr Point3 operator*(float s, const Point3& p) { return p * s; }
// Defined out here because Point3 is still incomplete inside its own class body.
inline constexpr Point3 Point3::ZERO{0, 0, 0};
inline constexpr Point3 Point3::UNIT_X{1, 0, 0};
inline constexpr Point3 Point3::UNIT_Y{0, 1, 0};
inline constexpr Point3 Point3::UNIT_Z{0, 0, 1};

// Two-float texture coordinate.
struct NiPoint2 {
    float x = 0.0f, y = 0.0f;
    constexpr bool operator==(const NiPoint2& o) const { return x == o.x && y == o.y; }
};
