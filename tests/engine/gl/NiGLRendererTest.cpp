/*
 * Draws small scenes off screen and compares single pixels, and the renderer's frame and cache
 * counters, with values worked out by hand. Most tests hang squares under the root of a
 * SceneFixture and call Draw, which updates the scene, clears to grey, renders and reads the image
 * back. The camera is 10 units from the plane y = 0 and sees 10 units across 64 pixels there, so a
 * unit is 6.4 pixels, x = 0 is column 32 and larger z is a smaller row. Each test builds its own
 * fixture and checks its renderer before using it.
 */
#include "engine/gl/NiGLRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/NiAlphaProperty.h"
#include "engine/NiAmbientLight.h"
#include "engine/NiDirectionalLight.h"
#include "engine/NiLines.h"
#include "engine/NiMaterialProperty.h"
#include "engine/NiNode.h"
#include "engine/NiParticles.h"
#include "engine/NiParticlesData.h"
#include "engine/NiPixelData.h"
#include "engine/NiSourceTexture.h"
#include "engine/NiStencilProperty.h"
#include "engine/NiTexturingProperty.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "engine/NiVertexColorProperty.h"
#include "engine/NiWireframeProperty.h"
#include "engine/NiZBufferProperty.h"

namespace {

constexpr unsigned kSize = 64;

// Pixels are stored row by row from the top. At drops the top byte, so expected values are plain
// 0xRRGGBB, and it does not check its range.
struct Picture {
    std::vector<std::uint32_t> pixels;
    unsigned width = 0, height = 0;
    std::uint32_t At(unsigned x, unsigned y) const { return pixels[y * width + x] & 0xFFFFFF; }
};

// Compares the three low bytes one by one, so a large error in one channel cannot hide behind the
// others. The tolerance is inclusive: 0x7F007F is near 0x800080 for any tolerance from 1 up.
bool Near(std::uint32_t a, std::uint32_t b, int tol) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tol) return false;
    return true;
}

// A square in the plane y = `y` facing -Y, spanning x and z from -h to h, centred at (cx, y, cz).
RefPtr<NiTriShapeData> Square(float h, float y = 0, float cx = 0, float cz = 0) {
    // Corners run from top left to top right, bottom right and bottom left as the camera sees
    // them.
    const Point3 v[4] = {{cx - h, y, cz + h}, {cx + h, y, cz + h}, {cx + h, y, cz - h}, {cx - h, y, cz - h}};
    const Point3 n[4] = {{0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, -1, 0}};
    const NiPoint2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    auto data = MakeRef<NiTriShapeData>();
    data->Replace(4, v, n, nullptr, uv, 1);
    // Both triangles wind counter-clockwise seen from -Y, which agrees with the normals. They
    // share the edge from corner 0 to corner 2, so the diagonal runs from top left to bottom
    // right.
    data->m_triangles = {0, 3, 2, 0, 2, 1};
    // The triangles were assigned directly to the member, so the change has to be announced by
    // hand.
    data->MarkAsChanged();
    return data;
}

// Ambient and diffuse are black, so the emittance alone gives the colour and the scene needs no
// light.
RefPtr<NiMaterialProperty> Emissive(float r, float g, float b, float alpha = 1.0f) {
    auto m = MakeRef<NiMaterialProperty>();
    m->SetAmbientColor({0, 0, 0});
    m->SetDiffuseColor({0, 0, 0});
    m->SetEmittance({r, g, b});
    m->SetAlpha(alpha);
    return m;
}

// A scene root with a camera at (0, -10, 0) looking along +Y, square frustum of ±0.5.
struct SceneFixture {
    RefPtr<NiGLRenderer> renderer;
    RefPtr<NiNode> root = MakeRef<NiNode>();
    RefPtr<NiCamera> camera = MakeRef<NiCamera>();

    SceneFixture() {
        std::string error;
        renderer = NiGLRenderer::CreateOffscreen(kSize, kSize, 0, &error);
        // A constructor cannot use ASSERT, which returns from the function. A failure is only
        // recorded here and renderer stays null, so each test asserts it again before going on.
        EXPECT_TRUE(renderer) << error;
        if (renderer) renderer->SetSorter(new NiAlphaAccumulator());
        NiFrustum f;
        f.m_fLeft = -0.5f;
        f.m_fRight = 0.5f;
        f.m_fTop = 0.5f;
        f.m_fBottom = -0.5f;
        f.m_fNear = 1;
        f.m_fFar = 1000;
        camera->SetViewFrustum(f);
        Matrix3 r;
        // The columns are the camera's axes: look (0, 1, 0), up (0, 0, 1), right (1, 0, 0).
        r.SetRow(0, {0, 0, 1});
        r.SetRow(1, {1, 0, 0});
        r.SetRow(2, {0, 1, 0});
        camera->SetRotate(r);
        camera->SetTranslate(0, -10, 0);
        // The camera is not under root, so the update in Draw does not reach it; a test that moves
        // it must update it again.
        camera->Update(0.0f);
    }
    // The returned pointer is not an owner: root holds the shape, and the pointer is good only
    // while the shape stays attached. The order of calls matters too, since opaque shapes with
    // different states are drawn in the order they were added.
    NiTriShape* Add(NiTriShapeData* data, NiProperty* p1 = nullptr, NiProperty* p2 = nullptr) {
        auto shape = MakeRef<NiTriShape>(data);
        if (p1) shape->AttachProperty(p1);
        if (p2) shape->AttachProperty(p2);
        root->AttachChild(shape);
        return shape;
    }
    // Properties, effects and transforms are brought up to date first, so a test may change the
    // scene freely between two calls. The counters read afterwards belong to this one frame.
    Picture Draw() {
        root->UpdateProperties();
        root->UpdateEffects();
        root->Update(0.0f);
        Picture p;
        renderer->SetBackgroundColor({0.5f, 0.5f, 0.5f});
        renderer->ClearBuffer(camera, NiGLRenderer::CLEAR_BACKBUFFER | NiGLRenderer::CLEAR_ZBUFFER);
        EXPECT_TRUE(renderer->DrawScene(*camera, root));
        renderer->DisplayFrame();
        EXPECT_TRUE(renderer->ReadPixels(p.pixels, p.width, p.height));
        return p;
    }
};

// The background colour set in Draw, 0.5 in each channel; the two must change together.
constexpr std::uint32_t kGrey = 0x808080;

} // namespace

TEST(NiGLRenderer, DrawsGeometryInItsMaterialColourThroughTheCamera) {
    SceneFixture s;
    ASSERT_TRUE(s.renderer);
    s.Add(Square(2), Emissive(1, 0, 0));
    const Picture p = s.Draw();
    // The square is 4 units wide, 25.6 pixels, and covers columns 19.2 to 44.8. The middle is
    // inside and the corner at (2, 2) is outside.
    EXPECT_TRUE(Near(p.At(32, 32), 0xFF0000, 3));
    EXPECT_TRUE(Near(p.At(2, 2), kGrey, 3));
    EXPECT_EQ(s.renderer->GetFrameStats().draws, 1u);
}

TEST(NiGLRenderer, FollowsTheWorldTransformOfTheNodesAbove) {
    SceneFixture s;
    ASSERT_TRUE(s.renderer);
    auto node = MakeRef<NiNode>();
    auto shape = MakeRef<NiTriShape>(Square(1).Get());
    shape->AttachProperty(Emissive(0, 1, 0));
    node->AttachChild(shape);
    node->SetTranslate(-3, 0, 3); // upper left
    node->SetScale(0.5f);
    s.root->AttachChild(node);
    const Picture p = s.Draw();
    // Centre at x = -3, z = 3: 6.4 pixels a unit from the middle; half a unit across.
    EXPECT_TRUE(Near(p.At(13, 13), 0x00FF00, 3));
    EXPECT_TRUE(Near(p.At(32, 32), kGrey, 3));
    // At half size the square reaches 3.2 pixels from its centre at 12.8, so it ends at row 16 and
    // row 19 is background.
    EXPECT_TRUE(Near(p.At(13, 19), kGrey, 3));
}

TEST(NiGLRenderer, SkipsHiddenObjectsAndThoseOutsideTheFrustum) {
    SceneFixture s;
    ASSERT_TRUE(s.renderer);
    // This one would cover the middle pixel if the flag set next were ignored.
    NiTriShape* hidden = s.Add(Square(2), Emissive(1, 0, 0));
    hidden->SetAppCulled(true);
    // The view reaches only 5 units to each side at this distance.
    s.Add(Square(1, 0, 500, 0), Emissive(0, 1, 0)); // far to the right
    // The camera is at y = -10 and looks along +Y, so y = -20 is 10 units behind it.
    s.Add(Square(1, -20), Emissive(0, 0, 1));       // behind the camera
    const Picture p = s.Draw();
    EXPECT_TRUE(Near(p.At(32, 32), kGrey, 3));
    EXPECT_EQ(s.renderer->GetFrameStats().draws, 0u);
}

TEST(NiGLRenderer, DrawsATransparentSquareOverTheOpaqueOneBehindIt) {
    SceneFixture s;
    ASSERT_TRUE(s.renderer);
    auto alpha = MakeRef<NiAlphaProperty>();
    alpha->SetFlags(0x00ED); // blend, source alpha / one minus source alpha, no test
    // Added first but expected on top, so the renderer has to hold it back until the opaque square
    // is drawn. It is 8 units from the camera, where a unit is 8 pixels, and covers columns 8 to
    // 40.
    s.Add(Square(2, -2, -1, 0), Emissive(1, 0, 0, 0.5f), alpha); // in front, left
    s.Add(Square(3), Emissive(0, 0, 1));
    const Picture p = s.Draw();
    // Half red over full blue gives 0.5 in both channels, 0x80 each.
    EXPECT_TRUE(Near(p.At(24, 32), 0x800080, 4));
    // Column 44 is right of the transparent square but still within the blue one, which ends at
    // 51.2.
    EXPECT_TRUE(Near(p.At(44, 32), 0x0000FF, 3));
}

TEST(NiGLRenderer, LightsGeometryWithTheLightsOfItsNodes) {
    SceneFixture s;
    ASSERT_TRUE(s.renderer);
    auto lit = MakeRef<NiNode>();
    auto dark = MakeRef<NiNode>();
    auto material = MakeRef<NiMaterialProperty>();
    material->SetAmbientColor({0, 0, 0});
    material->SetDiffuseColor({0, 1, 0});
    auto a = MakeRef<NiTriShape>(Square(1, 0, -2, 0).Get());
    auto b = MakeRef<NiTriShape>(Square(1, 0, 2, 0).Get());
    a->AttachProperty(material);
    b->AttachProperty(material);
    lit->AttachChild(a);
    dark->AttachChild(b);
    s.root->AttachChild(lit);
    s.root->AttachChild(dark);
    auto sun = MakeRef<NiDirectionalLight>();
    sun->SetDiffuseColor({1, 1, 1});
    Matrix3 along;
    along.SetRow(0, {0, -1, 0});
    along.SetRow(1, {1, 0, 0});
    along.SetRow(2, {0, 0, 1});
    sun->SetRotate(along); // first column (0, 1, 0): shines away from the camera
    s.root->AttachChild(sun);
    // The light hangs under root, but only this node takes it as an effect, so the square under
    // the other node stays unlit.
    lit->AttachEffect(sun);
    const Picture p = s.Draw();
    // The light runs along +Y, straight against the square's normal (0, -1, 0), so the diffuse
    // colour comes through in full.
    EXPECT_TRUE(Near(p.At(19, 32), 0x00FF00, 4));
    // Black and not grey: the square is drawn, only without light.
    EXPECT_TRUE(Near(p.At(45, 32), 0x000000, 4));
}

TEST(NiGLRenderer, TexturesFromAnImageSharedByTwoProperties) {
    SceneFixture s;
    ASSERT_TRUE(s.renderer);
    auto pixels = MakeRef<NiPixelData>();
    pixels->m_format = NiPixelData::FORMAT_RGBA;
    pixels->m_mipmaps = {{1, 1, 0}};
    // One pixel, four bytes in RGBA order: no red, full green, full blue, opaque.
    pixels->m_pixels = {0, 255, 255, 255};
    auto texture = NiSourceTexture::Create(pixels.Get());
    auto t1 = MakeRef<NiTexturingProperty>();
    t1->SetBaseMap(std::make_unique<NiTexturingProperty::Map>(texture.Get(), 0));
    // The texture replaces the shaded colour, so these shapes need neither a material nor a light.
    t1->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
    auto t2 = MakeRef<NiTexturingProperty>();
    t2->SetBaseMap(std::make_unique<NiTexturingProperty::Map>(texture.Get(), 0));
    t2->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
    s.Add(Square(1, 0, -2, 0), t1);
    s.Add(Square(1, 0, 2, 0), t2);
    const Picture p = s.Draw();
    EXPECT_TRUE(Near(p.At(19, 32), 0x00FFFF, 3));
    EXPECT_TRUE(Near(p.At(45, 32), 0x00FFFF, 3));
    // Two properties with separate maps lead to the same texture object, so one cached copy and
    // one upload must serve both squares.
    EXPECT_EQ(s.renderer->GetCachedTextureCount(), 1u);
    EXPECT_EQ(s.renderer->GetFrameStats().textureUploads, 1u);
}

TEST(NiGLRenderer, UploadsGeometryAgainOnlyWhenItsDataChanges) {
    SceneFixture s;
    ASSERT_TRUE(s.renderer);
    RefPtr<NiTriShapeData> data = Square(2);
    s.Add(data, Emissive(1, 1, 0));
    s.Draw();
    EXPECT_EQ(s.renderer->GetFrameStats().meshUploads, 1u);
    s.Draw();
    // Nothing changed since the last frame, so the cached mesh is used again.
    EXPECT_EQ(s.renderer->GetFrameStats().meshUploads, 0u);
    // The square moves to x from 18 to 22, beyond the view's edge at 5. A stale copy of the mesh
    // would still show yellow in the middle.
    for (Point3& v : data->m_vertices) v.x += 20; // off to the side
    data->MarkAsChanged(NiGeometryData::VERTEX_MASK);
    const Picture p = s.Draw();
    EXPECT_EQ(s.renderer->GetFrameStats().meshUploads, 1u);
    EXPECT_TRUE(Near(p.At(32, 32), kGrey, 3));
}

TEST(NiGLRenderer, KeepsCachedGeometryAliveAfterTheSceneDropsIt) {
    SceneFixture s;
    ASSERT_TRUE(s.renderer);
    RefPtr<NiTriShapeData> data = Square(2);
    s.Add(data, Emissive(1, 1, 0));
    s.Draw();
    // The holders at this point include the local pointer, the shape and the renderer's cache.
    const unsigned before = data->GetRefCount();
    // Root was the shape's only owner, so this destroys the shape and releases its hold on the
    // data.
    s.root->RemoveAllChildren();
    EXPECT_EQ(data->GetRefCount(), before - 1); // the shape let go; the cache still holds one
    EXPECT_GE(data->GetRefCount(), 2u);
    // Destroying the renderer empties its cache and leaves the local pointer as the last holder.
    s.renderer = nullptr;
    EXPECT_EQ(data->GetRefCount(), 1u);
}

TEST(NiGLRenderer, DrawsWireframeWhenTheWireframePropertyIsOn) {
    SceneFixture s;
    ASSERT_TRUE(s.renderer);
    auto wire = MakeRef<NiWireframeProperty>();
    wire->SetWireframe(true);
    s.Add(Square(3), Emissive(1, 1, 1), wire);
    const Picture p = s.Draw();
    // The diagonal runs where column equals row, so (40, 26) is 14 pixels away from it and well
    // inside the outline from 12.8 to 51.2.
    EXPECT_TRUE(Near(p.At(40, 26), kGrey, 3)); // inside, off the diagonal
    int lit = 0;
    // Which column a thin line lands on depends on rasterization, so five columns around the edge
    // are searched with a wide tolerance. Row 40 keeps the diagonal, at column 40, out of the
    // search.
    for (unsigned x = 10; x <= 14; ++x) lit += Near(p.At(x, 40), 0xFFFFFF, 40) ? 1 : 0;
    EXPECT_GT(lit, 0); // the left edge at x = 12.8
}

TEST(NiGLRenderer, HonoursTheZBufferProperty) {
    // Opaque states draw in the order the scene first shows them: the far square comes second.
    for (const bool test : {true, false}) {
        SceneFixture s;
        ASSERT_TRUE(s.renderer);
        auto z = MakeRef<NiZBufferProperty>();
        z->SetZBufferTest(test);
        s.Add(Square(2, -2), Emissive(1, 0, 0)); // near, red
        s.Add(Square(2, 5), Emissive(0, 0, 1), z); // far, blue
        const Picture p = s.Draw();
        // Both squares cover the middle. With the test on, the blue one fails against the nearer
        // red depth; with it off, blue is drawn second and overwrites red.
        EXPECT_TRUE(Near(p.At(32, 32), test ? 0xFF0000 : 0x0000FF, 3)) << "depth test " << test;
    }
}

TEST(NiGLRenderer, ClearsOnlyTheCamerasViewport) {
    SceneFixture s;
    ASSERT_TRUE(s.renderer);
    s.renderer->SetBackgroundColor({0, 0, 0});
    // No camera means the whole target, so the left half has a known colour before the second
    // clear.
    s.renderer->ClearBuffer(nullptr, NiGLRenderer::CLEAR_ALL);
    NiViewport half;
    // The viewport now starts at column 32 of 64, between the two samples at 10 and 54.
    half.m_left = 0.5f;
    s.camera->SetViewPort(half);
    s.renderer->SetBackgroundColor({1, 1, 1});
    s.renderer->ClearBuffer(s.camera, NiGLRenderer::CLEAR_ALL);
    // Draw is not used here because it would clear to grey and hide what is being checked.
    s.renderer->DisplayFrame();
    Picture p;
    ASSERT_TRUE(s.renderer->ReadPixels(p.pixels, p.width, p.height));
    EXPECT_TRUE(Near(p.At(10, 32), 0x000000, 2));
    EXPECT_TRUE(Near(p.At(54, 32), 0xFFFFFF, 2));
}

TEST(NiGLRenderer, DrawsLineGeometryInItsVertexColours) {
    SceneFixture s;
    ASSERT_TRUE(s.renderer);
    const Point3 v[3] = {{-4, 0, -4}, {4, 0, -4}, {4, 0, 4}};
    const NiColorA c[3] = {{1, 1, 0, 1}, {1, 1, 0, 1}, {1, 1, 0, 1}};
    // A true flag joins a point to the next one. The last is false, so the line ends at the third
    // point instead of going on.
    const bool connect[3] = {true, true, false};
    auto lines = MakeRef<NiLines>(3, v, c, connect);
    auto vc = MakeRef<NiVertexColorProperty>();
    // Vertex colours feed the emissive term and only that term is used, so the lines show yellow
    // without any light.
    vc->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    vc->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    lines->AttachProperty(vc);
    s.root->AttachChild(lines);
    const Picture p = s.Draw();
    // The bottom edge at z = -4: row 57.6; the right edge at x = 4: column 57.6.
    auto anyNear = [&](unsigned x0, unsigned y0, bool alongX) {
        // Looks at three pixels across the line, 56 to 58 for an edge at 57.6. Along x it scans
        // down column 32 and ignores x0; otherwise it scans across row 32 and ignores y0.
        for (unsigned k = 0; k < 3; ++k)
            if (Near(alongX ? p.At(32, y0 + k) : p.At(x0 + k, 32), 0xFFFF00, 40)) return true;
        return false;
    };
    EXPECT_TRUE(anyNear(0, 56, true));
    EXPECT_TRUE(anyNear(56, 0, false));
    EXPECT_TRUE(Near(p.At(20, 20), kGrey, 3)); // the open side draws nothing
}

TEST(NiGLRenderer, TakesAmbientAndDiffuseFromVertexColoursByDefault) {
    SceneFixture s;
    ASSERT_TRUE(s.renderer);
    RefPtr<NiTriShapeData> data = Square(2);
    // Blue vertices against a red material show which source is used. No vertex colour property is
    // attached, so the renderer's default decides.
    data->m_colors.assign(4, NiColorA{0, 0, 1, 1});
    data->MarkAsChanged(NiGeometryData::COLOR_MASK);
    auto material = MakeRef<NiMaterialProperty>();
    material->SetDiffuseColor({1, 0, 0});
    material->SetAmbientColor({1, 0, 0});
    s.Add(data, material);
    auto ambient = MakeRef<NiAmbientLight>();
    ambient->SetAmbientColor({1, 1, 1});
    s.root->AttachChild(ambient);
    s.root->AttachEffect(ambient);
    const Picture p = s.Draw();
    EXPECT_TRUE(Near(p.At(32, 32), 0x0000FF, 3));
}

TEST(NiGLRenderer, LeavesOutVertexArraysOfTheWrongLength) {
    SceneFixture s;
    ASSERT_TRUE(s.renderer);
    RefPtr<NiTriShapeData> data = Square(2);
    data->m_colors.assign(2, NiColorA{0, 0, 1, 1}); // two colours for four vertices
    // One normal for four vertices is too short as well. The only light is ambient, which needs no
    // normals, so leaving them out does not change the colour.
    data->m_normals.resize(1);
    data->MarkAsChanged();
    auto material = MakeRef<NiMaterialProperty>();
    material->SetAmbientColor({1, 0, 0});
    material->SetDiffuseColor({0, 0, 0});
    s.Add(data, material);
    auto ambient = MakeRef<NiAmbientLight>();
    ambient->SetAmbientColor({1, 1, 1});
    s.root->AttachChild(ambient);
    s.root->AttachEffect(ambient);
    const Picture p = s.Draw();
    // Lit by the material's own colour: the short colour array is not used.
    EXPECT_TRUE(Near(p.At(32, 32), 0xFF0000, 3));
}

TEST(NiGLRenderer, DrawsOnlyWhereTheStencilTestPasses) {
    SceneFixture s;
    ASSERT_TRUE(s.renderer);
    // The mask: a small square that writes 1 into the stencil buffer and no colour.
    auto write = MakeRef<NiStencilProperty>();
    write->SetStencilOn(true);
    write->m_test = NiStencilProperty::TEST_ALWAYS;
    // The same reference value is written here and compared below; the second square passes only
    // where the mask left it.
    write->m_ref = 1;
    write->m_passAction = NiStencilProperty::ACTION_REPLACE;
    auto test = MakeRef<NiStencilProperty>();
    test->SetStencilOn(true);
    test->m_test = NiStencilProperty::TEST_EQUAL;
    test->m_ref = 1;
    test->m_passAction = NiStencilProperty::ACTION_KEEP;
    // The mask lies nearer, at y = -1, and would hide the large square in the depth test. Turning
    // that test off leaves the stencil to decide alone.
    auto noDepth = MakeRef<NiZBufferProperty>();
    noDepth->SetZBufferTest(false);
    noDepth->SetZBufferWrite(false);
    // It has to be added first, since the mask must be in the stencil buffer before the second
    // square is tested. At 9 units from the camera it covers about columns 25 to 39.
    s.Add(Square(1, -1), Emissive(0, 0, 0), write); // first: black square in the middle
    NiTriShape* big = s.Add(Square(4), Emissive(0, 1, 0), test);
    big->AttachProperty(noDepth);
    const Picture p = s.Draw();
    EXPECT_TRUE(Near(p.At(32, 32), 0x00FF00, 3)); // inside the mask
    // The large square spans columns 6.4 to 57.6, so only the stencil test can keep it from column
    // 10.
    EXPECT_TRUE(Near(p.At(10, 32), kGrey, 3));    // outside it
}

TEST(NiGLRenderer, CountsOnlyWhatPassesCulling) {
    SceneFixture s;
    ASSERT_TRUE(s.renderer);
    // One material object is shared by all three shapes, which lets the two visible ones be drawn
    // with a single state bind.
    RefPtr<NiMaterialProperty> red = Emissive(1, 0, 0);
    s.Add(Square(1), red);
    s.Add(Square(1, 0, 2, 0), red);
    s.Add(Square(1, 0, 900, 0), red); // far outside
    s.Draw();
    EXPECT_EQ(s.renderer->GetFrameStats().visible, 2u);
    EXPECT_EQ(s.renderer->GetFrameStats().draws, 2u);
    EXPECT_EQ(s.renderer->GetFrameStats().stateBinds, 1u);
}

TEST(NiGLRenderer, DrawsOnlyTheActiveParticles) {
    SceneFixture s;
    ASSERT_TRUE(s.renderer);
    auto data = MakeRef<NiParticlesData>();
    const Point3 v[3] = {{-2, 0, 0}, {2, 0, 0}, {0, 0, 3}};
    data->Replace(3, v);
    data->m_particleRadius = 0.5f;
    data->m_numParticles = 3;
    // Only the first two entries count as active, although three are stored.
    data->m_numActive = 2;
    data->MarkAsChanged();
    auto particles = MakeRef<NiParticles>();
    particles->SetModelData(data);
    particles->AttachProperty(Emissive(0, 1, 1));
    s.root->AttachChild(particles);
    const Picture p = s.Draw();
    EXPECT_TRUE(Near(p.At(19, 32), 0x00FFFF, 3));
    EXPECT_TRUE(Near(p.At(45, 32), 0x00FFFF, 3));
    // The third particle would be centred at column 32, row 12.8, with a radius of 3.2 pixels, so
    // this pixel would be cyan if it were drawn.
    EXPECT_TRUE(Near(p.At(32, 13), kGrey, 3)); // the third is not active
}
