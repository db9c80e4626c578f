#pragma once
// Helpers for the pixel tests: an offscreen renderer, a camera looking along +Y
// with +Z up and +X right, small owned meshes, and pixel comparisons with a tolerance.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gl/GLRenderer.h"

namespace gltest {

constexpr int kSize = 64;

struct Picture {
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    // x from the left, y from the top.
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct OwnedMesh {
    std::vector<float> positions, normals, colors, uv;
    std::vector<std::uint16_t> indices;
    kgl::Primitive primitive = kgl::Primitive::Triangles;
    kgl::MeshView View() const;
};

// A rectangle in the plane y = `y`, spanning x0..x1 and z0..z1, facing -Y (the camera).
OwnedMesh Quad(float x0, float z0, float x1, float z1, float y);
// The same, split into n x n cells.
OwnedMesh Grid(float x0, float z0, float x1, float z1, float y, int n);
// A box with its 12 triangles, facing outwards.
OwnedMesh Box(float half);
// A UV sphere with normals.
OwnedMesh Sphere(float radius, int slices, int stacks);
void SetColor(OwnedMesh& m, float r, float g, float b, float a);

// A camera at (0, -distance, 0) looking along +Y.
kgl::CameraView FrontCamera(float distance, float nearDist = 1.0f, float farDist = 1000.0f);

std::unique_ptr<kgl::GLRenderer> MakeRenderer(int width = kSize, int height = kSize);

// Clears to `background`, draws the list, reads the picture back.
Picture Render(kgl::GLRenderer& r, const kgl::CameraView& cam, kgl::DrawList& list,
               const std::vector<kgl::LightData>& lights, kgl::Vec3 background);

::testing::AssertionResult PixelNear(const Picture& p, int x, int y, std::uint32_t rgb, int tolerance);

inline int Red(std::uint32_t c) { return (c >> 16) & 0xFF; }
inline int Green(std::uint32_t c) { return (c >> 8) & 0xFF; }
inline int Blue(std::uint32_t c) { return c & 0xFF; }

} // namespace gltest
