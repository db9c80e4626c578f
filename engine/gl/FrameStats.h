#pragma once
// Where one frame's time went, and what it did.
#include <cstdint>

namespace kgl {

struct FrameStats {
    double cullMs = 0;  // walking the scene, culling, resolving states
    double sortMs = 0;  // ordering the draw list
    double drawMs = 0;  // issuing the draws (and uploads)
    std::uint32_t visited = 0; // geometry objects looked at
    std::uint32_t culled = 0;  // of those, outside the frustum or hidden
    std::uint32_t draws = 0;
    std::uint32_t stateBinds = 0;
    std::uint32_t meshUploads = 0;
    std::uint32_t textureUploads = 0;
};

} // namespace kgl
