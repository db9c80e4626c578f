/*
 * Pins down the conventions of Matrix3, NiQuaternion and NiTransform: the sign layout of the
 * rotation builders, matrices acting on column vectors, and parent * child as the order of
 * composition. Results that pass through several float operations are compared component by
 * component with a tolerance.
 */
#include "engine/Matrix3.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/NiQuaternion.h"
#include "engine/NiTransform.h"

namespace {

void ExpectNear(const Point3& a, const Point3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(Matrix3, RotationBuildersHaveTheEngineRows) {
    const float a = 0.3f, c = std::cos(a), s = std::sin(a);
    EXPECT_EQ(Matrix3::XRotation(a), Matrix3(1, 0, 0, 0, c, s, 0, -s, c));
    EXPECT_EQ(Matrix3::YRotation(a), Matrix3(c, 0, -s, 0, 1, 0, s, 0, c));
    EXPECT_EQ(Matrix3::ZRotation(a), Matrix3(c, s, 0, -s, c, 0, 0, 0, 1));
}

TEST(Matrix3, ColumnsAreTheRotatedAxes) {
    Matrix3 r = Matrix3::ZRotation(0.7f);
    // Multiplying by a unit axis picks out a column. With the rows above, ZRotation(a) takes +x to
    // (cos a, -sin a, 0), so a positive angle turns clockwise seen from +z.
    ExpectNear(r * Point3::UNIT_X, r.GetCol(0));
    ExpectNear(r * Point3::UNIT_Y, r.GetCol(1));
    EXPECT_NEAR(r.Determinant(), 1.0f, 1e-6f);
}

TEST(Matrix3, InverseUndoesAndSingularIsRefused) {
    Matrix3 m(2, 1, 0, 0, 1, 3, 1, 0, 1), inv;
    ASSERT_TRUE(m.Inverse(inv));
    ExpectNear((m * inv) * Point3(1, 2, 3), Point3(1, 2, 3), 1e-4f);
    // The second row is twice the first, so the determinant is 0 and no inverse exists.
    Matrix3 singular(1, 2, 3, 2, 4, 6, 0, 0, 1), out;
    EXPECT_FALSE(singular.Inverse(out));
}

TEST(Matrix3, AxisRotationAgreesWithTheAxisBuilders) {
    Matrix3 m;
    m.MakeRotation(0.4f, Point3::UNIT_Z);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(m[r][c], Matrix3::ZRotation(0.4f)[r][c], 1e-6f);
}

TEST(Matrix3, QuaternionRoundTripsTheRotation) {
    Matrix3 m = Matrix3::XRotation(0.5f) * Matrix3::YRotation(-1.1f) * Matrix3::ZRotation(2.0f), back;
    NiQuaternion q;
    // q and -q describe the same rotation, so the test compares matrices, where the sign of q
    // makes no difference.
    q.FromRotation(m);
    q.ToRotation(back);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(back[r][c], m[r][c], 1e-5f);
}

TEST(NiTransform, ComposesParentTimesChild) {
    NiTransform parent{Matrix3::ZRotation(0.5f), {10, 0, 0}, 2.0f};
    NiTransform child{Matrix3::XRotation(0.2f), {1, 2, 3}, 0.5f};
    Point3 p(0.3f, -0.4f, 0.5f);
    ExpectNear((parent * child) * p, parent * (child * p), 1e-4f);
    ExpectNear(parent.Inverse() * (parent * p), p, 1e-5f);
}
