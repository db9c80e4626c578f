#pragma once
// The resolved drawing state of one piece of geometry: the values of the
// properties that apply to it and the lights that affect it. Enumerations keep
// the engine's numbering (see the model file notes) so values pass straight through.
#include <cstdint>

#include "engine/gl/ImageView.h"
#include "engine/gl/Mat4.h"

namespace kgl {

enum class ApplyMode : std::uint8_t { Replace = 0, Decal = 1, Modulate = 2, Hilight = 3, Hilight2 = 4 };
// Clamp modes: 0 clamp S and T, 1 clamp S / wrap T, 2 wrap S / clamp T, 3 wrap both.
// Filter modes: 0 nearest, 1 bilinear, 2 trilinear, 3 nearest/nearest-mip,
// 4 nearest/linear-mip, 5 bilinear/nearest-mip, 6 anisotropic.
// Blend factors: 0 one, 1 zero, 2 src colour, 3 1-src colour, 4 dst colour,
// 5 1-dst colour, 6 src alpha, 7 1-src alpha, 8 dst alpha, 9 1-dst alpha, 10 src alpha saturate.
// Test functions (alpha and depth): 0 always, 1 less, 2 equal, 3 less-or-equal,
// 4 greater, 5 not-equal, 6 greater-or-equal, 7 never.

struct TextureSlot {
    const ImageView* image = nullptr; // none: slot unused
    std::uint8_t clampMode = 3;
    std::uint8_t filterMode = 2;
    std::uint8_t uvSet = 0;
};

enum class LightType : std::uint8_t { Ambient, Directional, Point };

// One light in world space, dimmer already applied to its colours.
struct LightData {
    LightType type = LightType::Directional;
    Vec3 ambient, diffuse, specular;
    Vec3 direction{1, 0, 0}; // directional: the way the light travels
    Vec3 position;           // point
    Vec3 attenuation{0, 1, 0}; // constant, linear, quadratic
};

constexpr int kMaxLights = 8;

struct RenderState {
    // Material.
    Vec3 ambient{1, 1, 1}, diffuse{1, 1, 1}, specular{1, 1, 1}, emissive{0, 0, 0};
    float glossiness = 10.0f;
    float alpha = 1.0f;
    // Vertex colours: 0 ignored, 1 emissive, 2 ambient and diffuse. Lighting: 0 emissive only, 1 full.
    std::uint8_t vertexMode = 2;
    std::uint8_t lightingMode = 1;
    bool specularOn = false;
    // Texturing.
    ApplyMode applyMode = ApplyMode::Modulate;
    TextureSlot base, decal;
    // Alpha.
    bool blend = false;
    std::uint8_t srcBlend = 6, dstBlend = 7;
    bool alphaTest = false;
    std::uint8_t alphaFunc = 4;
    std::uint8_t alphaRef = 128;
    bool noSort = false;
    // Depth buffer.
    bool depthTest = true, depthWrite = true;
    std::uint8_t depthFunc = 3;
    // Rasterisation.
    bool wireframe = false;
    bool twoSided = false;   // draw both faces
    bool cullFront = false;  // draw only the faces that turn away (clockwise ones)
    // Stencil. Functions: 0 never, 1 less, 2 equal, 3 less-or-equal, 4 greater,
    // 5 not-equal, 6 greater-or-equal, 7 always (reference against buffer).
    // Actions: 0 keep, 1 zero, 2 replace, 3 increment, 4 decrement, 5 invert.
    bool stencil = false;
    std::uint8_t stencilFunc = 4;
    std::uint32_t stencilRef = 0;
    std::uint32_t stencilMask = 0xFFFFFFFFu;
    std::uint8_t stencilFail = 0, stencilDepthFail = 0, stencilPass = 3;
    // Fog. Depth 1.0 starts the fog at the near plane, 0.5 halfway to the far plane.
    bool fog = false;
    std::uint8_t fogFunction = 0; // 0 by depth along the view, 1 by distance from the eye, 2 as 0
    float fogDepth = 1.0f;
    Vec3 fogColor;
    // Lights, as indices into the frame's light table.
    std::uint8_t lightCount = 0;
    std::uint16_t lights[kMaxLights] = {};
};

} // namespace kgl
