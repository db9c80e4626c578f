#pragma once
// Where one frame's time went, and what it did.
#include <cstdint>

namespace kgl {

struct FrameStats {
    double cullMs = 0;  // walking the scene, culling, resolving states
    double sortMs = 0;  // ordering the draw list
    double drawMs = 0;  // issuing the draws (and uploads)
    std::uint32_t visible = 0; // geometry objects that passed culling
    std::uint32_t draws = 0;
    std::uint32_t stateBinds = 0;
    std::uint32_t meshUploads = 0;
    std::uint32_t textureUploads = 0;
};

} // namespace kgl
