#pragma once
// A view of one geometry's arrays as the scene graph holds them. The renderer
// uploads it to buffers once per (key, revision) and draws from the buffers.
#include <cstdint>
#include <vector>

namespace kgl {

enum class Primitive : std::uint8_t { Triangles, Lines, Points };

struct MeshView {
    const void* key = nullptr;  // identity of the geometry data (shared data shares buffers)
    std::uint32_t revision = 0; // changes whenever the arrays change
    Primitive primitive = Primitive::Triangles;
    std::uint32_t vertexCount = 0;
    const float* positions = nullptr; // 3 floats per vertex
    const float* normals = nullptr;   // 3 floats per vertex, or none
    const float* colors = nullptr;    // 4 floats (r, g, b, a) per vertex, or none
    const float* uv[2] = {nullptr, nullptr}; // 2 floats per vertex per set, or none
    // Triangles: 3 indices each. Lines: 2 indices each; with no indices, lines
    // follow `lineConnect` (vertex i joins i + 1 where it is non-zero), or
    // every vertex joins the next when that is absent too.
    const std::uint16_t* indices = nullptr;
    std::uint32_t indexCount = 0;
    const std::uint8_t* lineConnect = nullptr;
    // Points (particles): each vertex is a camera-facing square of radius
    // pointRadius x its size (1 without sizes), textured across its face.
    const float* pointSizes = nullptr;
    float pointRadius = 1.0f;
    // Geometry kept in another form (strips, line flags) gives its index list
    // through this when it is uploaded, so the conversion is not paid per frame.
    void (*buildIndices)(const void* key, std::vector<std::uint16_t>& out) = nullptr;
};

} // namespace kgl
