/*
 * Computes determinants and inverses, builds rotations from angles in radians and makes the
 * columns of a matrix orthonormal again. The axis builders and MakeRotation follow one sign
 * convention, so their results can be multiplied together.
 */
#include "engine/Matrix3.h"

#include <cmath>

float Matrix3::Determinant() const {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

bool Matrix3::Inverse(Matrix3& out) const {
    float det = Determinant();
    // A determinant this close to zero counts as singular, and out is left untouched. Otherwise
    // each entry is a transposed cofactor over the determinant. Pass another matrix as out, since
    // m is still read while out is filled.
    if (std::fabs(det) < 1e-20f) return false;
    float inv = 1.0f / det;
    out.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
    out.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    out.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    out.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
    out.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    out.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    out.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
    out.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    out.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    return true;
}

void Matrix3::MakeZero() {
    for (auto& row : m)
        for (float& v : row) v = 0.0f;
}

void Matrix3::MakeXRotation(float a) {
    float c = std::cos(a), s = std::sin(a);
    *this = Matrix3(1, 0, 0, 0, c, s, 0, -s, c);
}

void Matrix3::MakeYRotation(float a) {
    float c = std::cos(a), s = std::sin(a);
    *this = Matrix3(c, 0, -s, 0, 1, 0, s, 0, c);
}

void Matrix3::MakeZRotation(float a) {
    float c = std::cos(a), s = std::sin(a);
    *this = Matrix3(c, s, 0, -s, c, 0, 0, 0, 1);
}

void Matrix3::MakeRotation(float a, const Point3& axis) {
    // The axis builders are the transposes of the usual right-handed rotations,
    // so this is the transpose of Rodrigues' formula.
    float c = std::cos(a), s = std::sin(a), t = 1.0f - c;
    // The axis must have unit length. For (0, 0, 1) the result is the matrix of MakeZRotation.
    float x = axis.x, y = axis.y, z = axis.z;
    *this = Matrix3(t * x * x + c, t * x * y + s * z, t * x * z - s * y,
                    t * x * y - s * z, t * y * y + c, t * y * z + s * x,
                    t * x * z + s * y, t * y * z - s * x, t * z * z + c);
}

void Matrix3::FromEulerAnglesXYZ(float ax, float ay, float az) {
    *this = XRotation(ax) * YRotation(ay) * ZRotation(az);
}

void Matrix3::Reorthogonalize() {
    Point3 c0 = GetCol(0).UnitVector();
    Point3 c1 = GetCol(1);
    // Removing the part along c0 makes the second column perpendicular to the first, whose
    // direction is kept. The old third column is not used: the cross product replaces it, so a
    // mirrored input loses its mirroring.
    c1 = (c1 - c0 * c0.Dot(c1)).UnitVector();
    Point3 c2 = c0.Cross(c1);
    *this = FromColumns(c0, c1, c2);
}
