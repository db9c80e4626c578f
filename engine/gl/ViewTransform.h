#pragma once
// The matrices, clip planes and pixel viewport of one camera on one target.
#include "engine/gl/CameraView.h"
#include "engine/gl/Mat4.h"

namespace kgl {

struct Plane {
    Vec3 n;
    float d = 0; // inside when Dot(n, p) + d >= 0
};

class ViewTransform {
public:
    ViewTransform() = default;
    ViewTransform(const CameraView& camera, int targetWidth, int targetHeight);

    const Mat4& View() const { return view_; }
    const Mat4& Projection() const { return projection_; }
    const Mat4& ViewProjection() const { return viewProjection_; }
    Vec3 Eye() const { return eye_; }
    Vec3 Forward() const { return forward_; }
    float NearDist() const { return near_; }
    float FarDist() const { return far_; }
    // Pixel viewport: x, y from the lower-left corner, width, height.
    const int* Viewport() const { return viewport_; }

    // False only when the sphere lies wholly outside one of the six planes.
    bool SphereVisible(Vec3 centre, float radius) const;
    // Distance of a point in front of the camera along its viewing direction.
    float Depth(Vec3 p) const { return Dot(p - eye_, forward_); }

private:
    Mat4 view_, projection_, viewProjection_;
    Vec3 eye_, forward_{1, 0, 0};
    float near_ = 1, far_ = 5000;
    Plane planes_[6];
    int viewport_[4] = {0, 0, 1, 1};
};

} // namespace kgl
