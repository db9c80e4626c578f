/*
 * Derives a camera's matrices, clip planes and pixel viewport once, in the constructor. The planes
 * come from the combined matrix and so lie in world space, which is where SphereVisible expects
 * its centres. Empty or reversed ranges are replaced before they can cause a division by zero.
 */
#include "engine/gl/ViewTransform.h"

#include <algorithm>
#include <cmath>

namespace kgl {

namespace {

Plane MakePlane(float a, float b, float c, float d) {
    const float len = std::sqrt(a * a + b * b + c * c);
    // A plane without a direction gets distance 1 everywhere, so it rejects no sphere.
    if (len <= 0) return {{0, 0, 0}, 1};
    return {{a / len, b / len, c / len}, d / len};
}

} // namespace

ViewTransform::ViewTransform(const CameraView& cam, int targetWidth, int targetHeight) {
    const float* r = cam.rotation;
    const Vec3 look{r[0], r[3], r[6]};
    const Vec3 up{r[1], r[4], r[7]};
    const Vec3 right{r[2], r[5], r[8]};
    eye_ = cam.position;
    forward_ = Normalized(look);

    // OpenGL eye space: x right, y up, looking down -z.
    const Vec3 rows[3] = {right, up, look * -1.0f};
    for (int i = 0; i < 3; ++i) {
        view_.At(i, 0) = rows[i].x;
        view_.At(i, 1) = rows[i].y;
        view_.At(i, 2) = rows[i].z;
        // Moves the eye to the origin, measured along each rotated axis.
        view_.At(i, 3) = -Dot(rows[i], eye_);
    }

    near_ = cam.nearDist > 0 ? cam.nearDist : 0.1f;
    // With a near distance of 10 and a far distance of 5, far becomes 20.
    far_ = cam.farDist > near_ ? cam.farDist : near_ * 2;
    const float l = cam.left, rt = cam.right != cam.left ? cam.right : cam.left + 1;
    const float b = cam.bottom, t = cam.top != cam.bottom ? cam.top : cam.bottom + 1;
    projection_ = cam.ortho ? Mat4::Ortho(l, rt, b, t, near_, far_)
                            : Mat4::Frustum(l * near_, rt * near_, b * near_, t * near_, near_, far_);
    viewProjection_ = projection_ * view_;

    // Clip planes from the rows of the combined matrix.
    const Mat4& m = viewProjection_;
    auto row = [&](int i, int j) { return m.At(i, j); };
    // Each pass gives two opposite planes: left and right, bottom and top, near and far.
    for (int k = 0; k < 3; ++k) {
        planes_[2 * k] = MakePlane(row(3, 0) + row(k, 0), row(3, 1) + row(k, 1), row(3, 2) + row(k, 2),
                                   row(3, 3) + row(k, 3));
        planes_[2 * k + 1] = MakePlane(row(3, 0) - row(k, 0), row(3, 1) - row(k, 1), row(3, 2) - row(k, 2),
                                       row(3, 3) - row(k, 3));
    }

    const float w = static_cast<float>(std::max(targetWidth, 1));
    const float h = static_cast<float>(std::max(targetHeight, 1));
    viewport_[0] = static_cast<int>(std::lround(cam.viewLeft * w));
    viewport_[1] = static_cast<int>(std::lround(cam.viewBottom * h));
    // At least one pixel remains, even for an empty viewport.
    viewport_[2] = std::max(1, static_cast<int>(std::lround((cam.viewRight - cam.viewLeft) * w)));
    viewport_[3] = std::max(1, static_cast<int>(std::lround((cam.viewTop - cam.viewBottom) * h)));
}

bool ViewTransform::SphereVisible(Vec3 centre, float radius) const {
    for (const Plane& p : planes_)
        if (Dot(p.n, centre) + p.d < -radius) return false;
    return true;
}

} // namespace kgl
