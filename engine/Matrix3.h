#pragma once
// 3 x 3 rotation matrix, row-major (m[row][col]). It acts on column vectors:
// world point = R * local point, so the columns are the rotated axes. The
// rotation builders follow the engine's convention: Rx rows (1,0,0), (0,c,s),
// (0,-s,c); Ry rows (c,0,-s), (0,1,0), (s,0,c); Rz rows (c,s,0), (-s,c,0), (0,0,1).

#include "engine/Point3.h"

struct Matrix3 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    constexpr Matrix3() = default;
    constexpr Matrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                      float m21, float m22)
        : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}} {}
    // From three columns.
    static Matrix3 FromColumns(const Point3& c0, const Point3& c1, const Point3& c2) {
        return {c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z};
    }

    float* operator[](int r) { return m[r]; }
    const float* operator[](int r) const { return m[r]; }
    float GetEntry(int r, int c) const { return m[r][c]; }
    void SetEntry(int r, int c, float v) { m[r][c] = v; }
    Point3 GetRow(int r) const { return {m[r][0], m[r][1], m[r][2]}; }
    Point3 GetCol(int c) const { return {m[0][c], m[1][c], m[2][c]}; }
    void SetRow(int r, const Point3& p) { m[r][0] = p.x; m[r][1] = p.y; m[r][2] = p.z; }
    void SetCol(int c, const Point3& p) { m[0][c] = p.x; m[1][c] = p.y; m[2][c] = p.z; }

    Matrix3 operator*(const Matrix3& o) const {
        Matrix3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
        return r;
    }
    Point3 operator*(const Point3& p) const {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z,
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z,
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z};
    }
    Matrix3 operator*(float s) const {
        Matrix3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][j] * s;
        return r;
    }
    bool operator==(const Matrix3& o) const {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (m[i][j] != o.m[i][j]) return false;
        return true;
    }
    bool operator!=(const Matrix3& o) const { return !(*this == o); }

    Matrix3 Transpose() const {
        return {m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]};
    }
    // Transpose times a vector: the inverse rotation for orthonormal matrices.
    Point3 TransposeTimes(const Point3& p) const {
        return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z,
                m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z,
                m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z};
    }
    float Determinant() const;
    // General inverse; false (and the matrix unchanged) when singular.
    bool Inverse(Matrix3& out) const;

    void MakeIdentity() { *this = Matrix3(); }
    void MakeZero();
    void MakeXRotation(float angle);
    void MakeYRotation(float angle);
    void MakeZRotation(float angle);
    // Rotation about a unit axis, consistent with the axis builders above.
    void MakeRotation(float angle, const Point3& axis);
    // Rx(ax) * Ry(ay) * Rz(az).
    void FromEulerAnglesXYZ(float ax, float ay, float az);
    // Re-orthonormalises drifting rotations (Gram-Schmidt on the columns).
    void Reorthogonalize();

    static Matrix3 XRotation(float a) { Matrix3 r; r.MakeXRotation(a); return r; }
    static Matrix3 YRotation(float a) { Matrix3 r; r.MakeYRotation(a); return r; }
    static Matrix3 ZRotation(float a) { Matrix3 r; r.MakeZRotation(a); return r; }

    static const Matrix3 IDENTITY;
};

inline constexpr Matrix3 Matrix3::IDENTITY{};
