#pragma once
// What the renderer needs of a camera: its world placement and its frustum and
// viewport, in the engine's conventions. The camera looks along the first column
// of its world rotation, with the second column up and the third to the right.
#include "engine/gl/Mat4.h"

namespace kgl {

struct CameraView {
    float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}; // world rotation, row-major
    Vec3 position;
    // Frustum at unit distance in front of the camera.
    float left = -0.5f, right = 0.5f, top = 0.5f, bottom = -0.5f;
    float nearDist = 1.0f, farDist = 5000.0f;
    // Orthographic: the four extents are in world units, not at unit distance.
    bool ortho = false;
    // Viewport as fractions of the target; top 1 is the upper edge.
    float viewLeft = 0.0f, viewRight = 1.0f, viewTop = 1.0f, viewBottom = 0.0f;
};

} // namespace kgl
