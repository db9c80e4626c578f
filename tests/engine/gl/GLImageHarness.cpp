/*
 * Builds small meshes with known geometry and renders them offscreen so tests can compare single
 * pixels. The mesh builders fill an OwnedMesh, whose View lends its arrays to a draw list; Render
 * then sorts and draws the list and returns the pixels read back, which PixelNear compares channel
 * by channel. Faces are wound counter-clockwise as seen from the side they face, because the other
 * side is culled unless a state is two-sided.
 */
#include "GLImageHarness.h"

#include <cmath>
#include <cstdlib>

namespace gltest {

// Lends pointers into this mesh's vectors and uses its address as the key, so the mesh must stay
// in place and unresized while a list refers to it. No revision is set: changing a mesh that has
// already been uploaded under this key would go unnoticed.
kgl::MeshView OwnedMesh::View() const {
    kgl::MeshView v;
    v.key = this;
    v.primitive = primitive;
    v.vertexCount = static_cast<std::uint32_t>(positions.size() / 3);
    v.positions = positions.data();
    v.normals = normals.empty() ? nullptr : normals.data();
    v.colors = colors.empty() ? nullptr : colors.data();
    v.uv[0] = uv.empty() ? nullptr : uv.data();
    v.indices = indices.empty() ? nullptr : indices.data();
    v.indexCount = static_cast<std::uint32_t>(indices.size());
    return v;
}

OwnedMesh Quad(float x0, float z0, float x1, float z1, float y) {
    OwnedMesh m;
    // Top-left, top-right, bottom-right, bottom-left as the camera sees them.
    m.positions = {x0, y, z1, x1, y, z1, x1, y, z0, x0, y, z0};
    m.normals = {0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0};
    m.uv = {0, 0, 1, 0, 1, 1, 0, 1};
    // Top-left, bottom-left, bottom-right, then top-left, bottom-right, top-right: both run
    // counter-clockwise on screen.
    m.indices = {0, 3, 2, 0, 2, 1};
    return m;
}

// Makes (n + 1) squared vertices; for n = 16 that is 289. n must be at least 1, as it divides, and
// at most 255, so that the last index still fits in 16 bits.
OwnedMesh Grid(float x0, float z0, float x1, float z1, float y, int n) {
    OwnedMesh m;
    for (int i = 0; i <= n; ++i)     // rows from the top
        for (int j = 0; j <= n; ++j) { // columns from the left
            const float u = static_cast<float>(j) / static_cast<float>(n);
            const float v = static_cast<float>(i) / static_cast<float>(n);
            m.positions.insert(m.positions.end(), {x0 + (x1 - x0) * u, y, z1 + (z0 - z1) * v});
            m.normals.insert(m.normals.end(), {0, -1, 0});
            m.uv.insert(m.uv.end(), {u, v});
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const auto tl = static_cast<std::uint16_t>(i * (n + 1) + j);
            const auto tr = static_cast<std::uint16_t>(tl + 1), bl = static_cast<std::uint16_t>(tl + n + 1),
                       br = static_cast<std::uint16_t>(bl + 1);
            m.indices.insert(m.indices.end(), {tl, bl, br, tl, br, tr});
        }
    return m;
}

OwnedMesh Box(float h) {
    OwnedMesh m;
    // Corners 0 to 3 go round the bottom and 4 to 7 lie above them. Three faces share each corner,
    // so there are no per-face normals.
    m.positions = {-h, -h, -h, h, -h, -h, h, h, -h, -h, h, -h, -h, -h, h, h, -h, h, h, h, h, -h, h, h};
    // Counter-clockwise seen from outside.
    m.indices = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 2, 3, 7, 2, 7, 6,
                 3, 0, 4, 3, 4, 7, 4, 5, 6, 4, 6, 7, 3, 2, 1, 3, 1, 0};
    return m;
}

OwnedMesh Sphere(float radius, int slices, int stacks) {
    OwnedMesh m;
    const float pi = 3.14159265f;
    for (int i = 0; i <= stacks; ++i) {
        const float theta = pi * static_cast<float>(i) / static_cast<float>(stacks); // from +Z down
        // The last column repeats the first, closing the seam, and each pole is a whole row of
        // coinciding points.
        for (int j = 0; j <= slices; ++j) {
            const float phi = 2 * pi * static_cast<float>(j) / static_cast<float>(slices);
            const float x = std::sin(theta) * std::cos(phi), y = std::sin(theta) * std::sin(phi),
                        z = std::cos(theta);
            m.positions.insert(m.positions.end(), {x * radius, y * radius, z * radius});
            m.normals.insert(m.normals.end(), {x, y, z});
        }
    }
    const int row = slices + 1;
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            const auto a = static_cast<std::uint16_t>(i * row + j), b = static_cast<std::uint16_t>(a + row);
            const auto c = static_cast<std::uint16_t>(b + 1), d = static_cast<std::uint16_t>(a + 1);
            m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
        }
    return m;
}

// Writes one colour per vertex, so the positions must be filled in first.
void SetColor(OwnedMesh& m, float r, float g, float b, float a) {
    m.colors.clear();
    for (std::size_t i = 0; i < m.positions.size() / 3; ++i) m.colors.insert(m.colors.end(), {r, g, b, a});
}

kgl::CameraView FrontCamera(float distance, float nearDist, float farDist) {
    kgl::CameraView c;
    // By columns this holds the view direction (0, 1, 0), up (0, 0, 1) and right (1, 0, 0).
    const float rows[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};
    std::copy(rows, rows + 9, c.rotation);
    c.position = {0, -distance, 0};
    c.nearDist = nearDist;
    c.farDist = farDist;
    return c;
}

std::unique_ptr<kgl::GLRenderer> MakeRenderer(int width, int height) {
    std::string error;
    auto r = kgl::GLRenderer::CreateOffscreen(width, height, 0, &error);
    // ASSERT_NE would not compile in a function that returns a value, so callers must check the
    // pointer themselves.
    EXPECT_NE(r, nullptr) << error;
    return r;
}

Picture Render(kgl::GLRenderer& r, const kgl::CameraView& cam, kgl::DrawList& list,
               const std::vector<kgl::LightData>& lights, kgl::Vec3 background) {
    Picture p;
    list.Sort();
    if (!r.BeginFrame()) {
        ADD_FAILURE() << "BeginFrame failed";
        // The empty picture has width 0, so every PixelNear on it fails as outside.
        return p;
    }
    r.Clear(&cam, background, true, true);
    r.DrawList(cam, list, lights, nullptr);
    r.EndFrame();
    EXPECT_TRUE(r.ReadPixels(p.pixels, p.width, p.height));
    return p;
}

::testing::AssertionResult PixelNear(const Picture& p, int x, int y, std::uint32_t rgb, int tol) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return ::testing::AssertionFailure() << "outside";
    const std::uint32_t c = p.At(x, y);
    const int dr = std::abs(Red(c) - Red(rgb)), dg = std::abs(Green(c) - Green(rgb)),
              db = std::abs(Blue(c) - Blue(rgb));
    if (dr <= tol && dg <= tol && db <= tol) return ::testing::AssertionSuccess();
    char buf[96];
    std::snprintf(buf, sizeof buf, "pixel (%d, %d) is %06X, expected %06X within %d", x, y, c & 0xFFFFFF,
                  rgb & 0xFFFFFF, tol);
    return ::testing::AssertionFailure() << buf;
}

} // namespace gltest
