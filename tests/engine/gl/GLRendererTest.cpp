/*
 * Draws small scenes into an offscreen target and checks chosen pixels against colours worked out
 * by hand. A test fills a RenderState, adds it with a mesh to a DrawList, and lets Render sort,
 * draw and read back; tests that need control of the frame call BeginFrame, Clear, DrawList and
 * EndFrame themselves. With FrontCamera(10) a unit at y = 0 covers 6.4 pixels and the origin falls
 * at pixel 32, so a quad from -4 to 4 spans about pixels 6 to 58. Meshes and images are lent to
 * the list and must outlive the drawing.
 */
#include "engine/gl/GLRenderer.h"

#include <gtest/gtest.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>

#include "GLImageHarness.h"

using namespace kgl;
using namespace gltest;

namespace {

constexpr Vec3 kGrey{0.5f, 0.5f, 0.5f};
constexpr std::uint32_t kGreyPixel = 0x808080;
constexpr int kTol = 3;

// Unlit: the vertex colours give the emissive colour and lighting is off.
RenderState Flat() {
    RenderState s;
    s.vertexMode = 1;
    s.lightingMode = 0;
    return s;
}

// Ambient is black and emissive equals diffuse, so the given colour reaches the pixel unchanged
// and alpha is the one thing left to blend or test.
RenderState Material(Vec3 diffuse, float alpha = 1.0f) {
    RenderState s;
    s.ambient = {0, 0, 0};
    s.diffuse = diffuse;
    s.emissive = diffuse; // no lights: the emissive colour shows
    s.lightingMode = 1;
    s.alpha = alpha;
    return s;
}

// depth is worked out by the caller as distance along the view: with the camera at y = -10, a quad
// at y = -2 gets 8.
void Add(DrawList& list, const OwnedMesh& m, const RenderState& s, float depth = 0) {
    list.Add(m.View(), Mat4::Identity(), 1, list.States().Add(s), depth);
}

// A green square of 8 units round the origin, flat-shaded, in a sorted list.
struct GreenSquare {
    // The colours go in before Add, because the list keeps pointers to the mesh as it is then.
    // Those pointers, and the mesh key, refer to this object's quad, so a GreenSquare must be used
    // where it was built, not copied. Sorting here lets tests draw the list through a const
    // reference.
    GreenSquare() : quad(Quad(-4, -4, 4, 4, 0)) {
        SetColor(quad, 0, 1, 0, 1);
        Add(list, quad, Flat());
        list.Sort();
    }
    OwnedMesh quad;
    DrawList list;
};

} // namespace

TEST(GLRenderer, ReportsTheAdapterOfItsContext) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->Adapter().renderer.empty());
    EXPECT_FALSE(r->Adapter().version.empty());
    ASSERT_FALSE(r->Adapter().multisampleCounts.empty());
    EXPECT_EQ(r->Adapter().multisampleCounts.front(), 0);
    EXPECT_FALSE(r->Adapter().modes.empty());
}

TEST(GLRenderer, ClearsToTheBackgroundColour) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    DrawList list;
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, or 33, 66 and 99 in hex; opposite corners show
    // that the clear reached across the target.
    const Picture p = Render(*r, FrontCamera(10), list, {}, {0.2f, 0.4f, 0.6f});
    EXPECT_TRUE(PixelNear(p, 0, 0, 0x336699, kTol));
    EXPECT_TRUE(PixelNear(p, 63, 63, 0x336699, kTol));
}

TEST(GLRenderer, DrawsAColouredTriangleOnTheBackground) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    OwnedMesh tri;
    tri.positions = {-4, 0, -4, 4, 0, -4, 0, 0, 4};
    SetColor(tri, 1, 0, 0, 1);
    DrawList list;
    Add(list, tri, Flat());
    const Picture p = Render(*r, FrontCamera(10), list, {}, kGrey);
    EXPECT_TRUE(PixelNear(p, 32, 40, 0xFF0000, kTol)); // inside, below the centre
    EXPECT_TRUE(PixelNear(p, 4, 4, kGreyPixel, kTol)); // top-left corner: outside
    EXPECT_TRUE(PixelNear(p, 60, 4, kGreyPixel, kTol));
}

TEST(GLRenderer, DoesNotDrawTheBackOfATriangle) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    OwnedMesh tri;
    tri.positions = {-4, 0, -4, 0, 0, 4, 4, 0, -4}; // clockwise as seen
    SetColor(tri, 1, 0, 0, 1);
    DrawList list;
    Add(list, tri, Flat());
    const Picture p = Render(*r, FrontCamera(10), list, {}, kGrey);
    EXPECT_TRUE(PixelNear(p, 32, 40, kGreyPixel, kTol));

    // The same mesh with culling off shows that its winding, not its place, hid it above.
    DrawList twoSided;
    RenderState s = Flat();
    s.twoSided = true;
    Add(twoSided, tri, s);
    EXPECT_TRUE(PixelNear(Render(*r, FrontCamera(10), twoSided, {}, kGrey), 32, 40, 0xFF0000, kTol));
}

TEST(GLRenderer, DrawsATexturedQuadWithTheImageTopRowAtTheTop) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    // 2 x 2: red, green / blue, white.
    static const std::uint8_t texels[16] = {255, 0, 0,   255, 0,   255, 0,   255,
                                            0,   0, 255, 255, 255, 255, 255, 255};
    ImageView image = RgbaImage(texels, 2, 2, texels);
    OwnedMesh quad = Quad(-4, -4, 4, 4, 0);
    RenderState s;
    s.lightingMode = 0;
    s.emissive = {1, 1, 1};
    s.base.image = &image;
    s.base.filterMode = 0;
    s.base.clampMode = 0;
    DrawList list;
    Add(list, quad, s);
    // Pixels 20 and 44 lie about a quarter and three quarters across the quad, near the middle of
    // a texel, so each reads one pure colour. A picture upside down would show blue at the top
    // left.
    const Picture p = Render(*r, FrontCamera(10), list, {}, kGrey);
    EXPECT_TRUE(PixelNear(p, 20, 20, 0xFF0000, kTol));
    EXPECT_TRUE(PixelNear(p, 44, 20, 0x00FF00, kTol));
    EXPECT_TRUE(PixelNear(p, 20, 44, 0x0000FF, kTol));
    EXPECT_TRUE(PixelNear(p, 44, 44, 0xFFFFFF, kTol));
    EXPECT_TRUE(PixelNear(p, 2, 2, kGreyPixel, kTol));
}

TEST(GLRenderer, ModulatesTheTextureByTheLitColour) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    static const std::uint8_t white[4] = {255, 255, 255, 255};
    ImageView image = RgbaImage(white, 1, 1, white);
    OwnedMesh quad = Quad(-4, -4, 4, 4, 0);
    RenderState s;
    s.lightingMode = 0;
    // White times green is green; a texture that replaced the lit colour instead would give white.
    s.emissive = {0, 1, 0};
    s.base.image = &image;
    s.applyMode = ApplyMode::Modulate;
    DrawList list;
    Add(list, quad, s);
    EXPECT_TRUE(PixelNear(Render(*r, FrontCamera(10), list, {}, kGrey), 32, 32, 0x00FF00, kTol));
}

TEST(GLRenderer, BlendsATransparentQuadOverTheOpaqueOneBehindIt) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    OwnedMesh back = Quad(-4, -4, 4, 4, 0);
    OwnedMesh front = Quad(-4, -4, 0, 4, -2); // covers the left half only
    RenderState glass = Material({1, 0, 0}, 0.5f);
    glass.blend = true;
    DrawList list;
    Add(list, front, glass, 8); // handed in first: the list must still draw it last
    Add(list, back, Material({0, 0, 1}), 10);
    // At distance 8 a unit is 8 pixels, so the glass covers pixels 0 to 32. Pixel 20 gets half red
    // over blue, (0.5, 0, 0.5); pixel 44 misses the glass and stays blue.
    const Picture p = Render(*r, FrontCamera(10), list, {}, kGrey);
    EXPECT_TRUE(PixelNear(p, 20, 32, 0x800080, 4));
    EXPECT_TRUE(PixelNear(p, 44, 32, 0x0000FF, kTol));
}

TEST(GLRenderer, DrawsTransparentQuadsFarthestFirst) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    OwnedMesh back = Quad(-4, -4, 4, 4, 0);
    OwnedMesh nearQuad = Quad(-4, -4, 4, 4, -4);
    OwnedMesh farQuad = Quad(-4, -4, 4, 4, -2);
    RenderState red = Material({1, 0, 0}, 0.5f), green = Material({0, 1, 0}, 0.5f);
    red.blend = green.blend = true;
    DrawList list;
    // The nearer quad is added first on purpose. Blended in that order the result would be (0.25,
    // 0.5, 0.25), so the two orders cannot be confused.
    Add(list, nearQuad, red, 6);
    Add(list, farQuad, green, 8);
    Add(list, back, Material({0, 0, 1}), 10);
    // Green over blue, then red over that: (0.5, 0.25, 0.25).
    EXPECT_TRUE(PixelNear(Render(*r, FrontCamera(10), list, {}, kGrey), 32, 32, 0x804040, 4));
}

TEST(GLRenderer, DiscardsPixelsThatFailTheAlphaTest) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    OwnedMesh quad = Quad(-4, -4, 4, 4, 0);
    // Alpha 0.25 is about 64 of 255, not greater than 128, so the quad vanishes; 0.75 is about 191
    // and passes. Blending is not asked for, so a pixel that passes shows full red.
    RenderState s = Material({1, 0, 0}, 0.25f);
    s.alphaTest = true;
    s.alphaFunc = 4; // greater
    s.alphaRef = 128;
    DrawList list;
    Add(list, quad, s);
    EXPECT_TRUE(PixelNear(Render(*r, FrontCamera(10), list, {}, kGrey), 32, 32, kGreyPixel, kTol));
    DrawList pass;
    s.alpha = 0.75f;
    Add(pass, quad, s);
    EXPECT_TRUE(PixelNear(Render(*r, FrontCamera(10), pass, {}, kGrey), 32, 32, 0xFF0000, kTol));
}

TEST(GLRenderer, DrawsAWireframeCubeAsEdgesOnly) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    OwnedMesh cube = Box(2);
    SetColor(cube, 1, 1, 0, 1);
    RenderState s = Flat();
    s.wireframe = true;
    DrawList list;
    Add(list, cube, s);
    const Picture p = Render(*r, FrontCamera(10), list, {}, kGrey);
    // The front face spans x = -2..2 at distance 8: pixels 16..48. Its left edge:
    bool edge = false;
    // Which column the line lands on depends on rasterisation, so five columns are searched with a
    // wide tolerance. On row 40 the face's diagonal crosses near pixel 24, out of this range.
    for (int x = 14; x <= 18; ++x)
        edge = edge || PixelNear(p, x, 40, 0xFFFF00, 40);
    EXPECT_TRUE(edge);
    // Inside the face, away from both diagonals: background.
    EXPECT_TRUE(PixelNear(p, 38, 30, kGreyPixel, kTol));
    // Drawn solid, the same pixel is yellow, which proves that it lies inside the face.
    DrawList solid;
    Add(solid, cube, Flat());
    EXPECT_TRUE(PixelNear(Render(*r, FrontCamera(10), solid, {}, kGrey), 38, 30, 0xFFFF00, kTol));
}

TEST(GLRenderer, LightsASphereBrightestWhereItFacesTheLight) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    OwnedMesh ball = Sphere(4, 48, 24);
    RenderState s;
    s.ambient = {1, 1, 1};
    s.diffuse = {1, 0, 0};
    s.emissive = {0, 0, 0};
    s.lightCount = 2;
    // These are indices into the light list given to Render: 0 is the sun, 1 the ambient light.
    s.lights[0] = 0;
    s.lights[1] = 1;
    LightData sun;
    sun.type = LightType::Directional;
    sun.diffuse = {1, 1, 1};
    sun.direction = {0, 1, 0}; // travelling away from the camera
    LightData ambient;
    ambient.type = LightType::Ambient;
    ambient.ambient = {0, 0, 0.2f};
    DrawList list;
    Add(list, ball, s);
    // At the centre the normal points against the sunlight, giving full red, and the ambient light
    // adds 0.2 of 255 = 51 = 0x33 blue across the ball.
    const Picture p = Render(*r, FrontCamera(10), list, {sun, ambient}, kGrey);
    // The sphere's silhouette is a little wider than its radius in perspective.
    EXPECT_TRUE(PixelNear(p, 32, 32, 0xFF0033, 6));
    // At distance 10 the outline lies about 28 pixels from the centre, so 24 is still on the ball.
    // The normal there is turned away enough to leave a cosine near 0.74, or red about 188, while
    // the ambient blue does not change.
    const std::uint32_t rim = p.At(32 + 24, 32);
    EXPECT_LT(Red(rim), 200);
    EXPECT_GT(Red(rim), 10);
    EXPECT_NEAR(Blue(rim), 0x33, 6);
    EXPECT_TRUE(PixelNear(p, 2, 2, kGreyPixel, kTol));
}

TEST(GLRenderer, AttenuatesAPointLightWithDistance) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    // Lit per vertex, so the plane needs vertices where it is measured.
    OwnedMesh quad = Grid(-4, -4, 4, 4, 0, 16);
    RenderState s;
    // With no ambient term and a black background, the red measured below comes from the lamp.
    s.ambient = {0, 0, 0};
    s.diffuse = {1, 1, 1};
    s.lightCount = 1;
    LightData lamp;
    lamp.type = LightType::Point;
    lamp.diffuse = {1, 1, 1};
    lamp.position = {0, -1, 0};
    lamp.attenuation = {0, 1, 0}; // 1 / d
    DrawList list;
    Add(list, quad, s);
    const Picture p = Render(*r, FrontCamera(10), list, {lamp}, {0, 0, 0});
    // Centre: d = 1, facing the lamp: full. At x = 3 (6.4 pixels a unit): d = sqrt(10),
    // cos = 1 / d, so 1 / 10 of full.
    EXPECT_GT(Red(p.At(32, 32)), 240);
    EXPECT_NEAR(Red(p.At(51, 32)), 25, 4);
}

TEST(GLRenderer, FadesDistantGeometryIntoTheFog) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    OwnedMesh nearQuad = Quad(-4, -4, 0, 4, -5);  // distance 5, left half of the view
    OwnedMesh farQuad = Quad(0, -40, 80, 40, 80); // distance 90, right half
    RenderState s = Flat();
    s.fog = true;
    s.fogDepth = 0.5f; // begins halfway between near (1) and far (100): 50.5
    s.fogColor = {0, 0, 1};
    SetColor(nearQuad, 1, 0, 0, 1);
    SetColor(farQuad, 1, 0, 0, 1);
    DrawList list;
    // Both quads share one state, so the fog treats them differently by distance alone. The near
    // one, at 5, lies before the fog starts and keeps its red.
    const std::uint32_t state = list.States().Add(s);
    list.Add(nearQuad.View(), Mat4::Identity(), 1, state, 5);
    list.Add(farQuad.View(), Mat4::Identity(), 1, state, 90);
    const Picture p = Render(*r, FrontCamera(10, 1, 100), list, {}, kGrey);
    EXPECT_TRUE(PixelNear(p, 16, 32, 0xFF0000, kTol));
    // (100 - 90) / (100 - 50.5) = 0.2 of the red is left.
    EXPECT_TRUE(PixelNear(p, 48, 32, 0x3300CC, 8));
}

TEST(GLRenderer, DrawsLinesWithTheirVertexColours) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    OwnedMesh line;
    line.primitive = Primitive::Lines;
    line.positions = {-5, 0, 0, 5, 0, 0, 0, 0, -5, 0, 0, 5};
    line.colors = {0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 1, 1, 0, 1, 1};
    // Each pair of indices is one segment: 0 and 1 the horizontal green one, 2 and 3 the vertical
    // magenta one.
    line.indices = {0, 1, 2, 3};
    DrawList list;
    Add(list, line, Flat());
    const Picture p = Render(*r, FrontCamera(10), list, {}, kGrey);
    // A thin line through the centre may fall on either side of pixel 32, so a band of five is
    // searched; probing at 10 keeps clear of the crossing.
    bool green = false, magenta = false;
    for (int y = 30; y <= 34; ++y)
        green = green || PixelNear(p, 10, y, 0x00FF00, 8);
    for (int x = 30; x <= 34; ++x)
        magenta = magenta || PixelNear(p, x, 10, 0xFF00FF, 8);
    EXPECT_TRUE(green);
    EXPECT_TRUE(magenta);
}

TEST(GLRenderer, DrawsOnlyIntoTheCamerasViewport) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    OwnedMesh quad = Quad(-50, -50, 50, 50, 0);
    SetColor(quad, 1, 0, 0, 1);
    CameraView cam = FrontCamera(10);
    cam.viewLeft = 0.5f; // right half only
    DrawList list;
    Add(list, quad, Flat());
    list.Sort();
    ASSERT_TRUE(r->BeginFrame());
    // Render would pass the camera to Clear; null clears the whole target, including the half
    // outside the viewport.
    r->Clear(nullptr, kGrey, true, true);
    r->DrawList(cam, list, {}, nullptr);
    r->EndFrame();
    Picture p;
    ASSERT_TRUE(r->ReadPixels(p.pixels, p.width, p.height));
    EXPECT_TRUE(PixelNear(p, 16, 32, kGreyPixel, kTol));
    EXPECT_TRUE(PixelNear(p, 48, 32, 0xFF0000, kTol));
}

TEST(GLRenderer, ReusesBuffersAcrossFramesAndResizes) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    const GreenSquare square;
    const DrawList& list = square.list;
    FrameStats first, second;
    ASSERT_TRUE(r->BeginFrame());
    r->DrawList(FrontCamera(10), list, {}, &first);
    r->EndFrame();
    // The resize changes the target but must keep the uploaded mesh, so the second frame counts no
    // uploads; pixel 16 is now the centre.
    ASSERT_TRUE(r->Resize(32, 32));
    ASSERT_TRUE(r->BeginFrame());
    r->Clear(nullptr, kGrey, true, true);
    r->DrawList(FrontCamera(10), list, {}, &second);
    r->EndFrame();
    EXPECT_EQ(first.meshUploads, 1u);
    EXPECT_EQ(second.meshUploads, 0u);
    Picture p;
    ASSERT_TRUE(r->ReadPixels(p.pixels, p.width, p.height));
    EXPECT_EQ(p.width, 32);
    EXPECT_TRUE(PixelNear(p, 16, 16, 0x00FF00, kTol));
}

// Between the calls of a frame the caller may handle events, and Qt makes
// another context current to put an OpenGL widget on the screen: one that
// shares our buffers but not our vertex arrays. The frame still goes to our
// target, and the meshes it uploaded draw in every later frame too.
TEST(GLRenderer, AFrameDrawsIntoItsTargetWhateverContextWasMadeCurrentMeanwhile) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    const GreenSquare square;
    const DrawList& list = square.list;
    ASSERT_TRUE(r->BeginFrame());
    // BeginFrame leaves the renderer's own context current, which is how the test gets hold of it.
    QOpenGLContext* ours = QOpenGLContext::currentContext();
    ASSERT_NE(ours, nullptr);
    QOffscreenSurface surface;
    surface.setFormat(ours->format());
    surface.create();
    QOpenGLContext other;
    other.setFormat(ours->format());
    // Sharing has to be set before create() to take effect.
    other.setShareContext(ours);
    ASSERT_TRUE(other.create());
    ASSERT_TRUE(other.makeCurrent(&surface));
    // Frame 0 was begun before the switch, so it goes straight to Clear; frame 1 begins after it.
    // Green at the centre shows that the mesh still draws, and grey in the corner shows that Clear
    // reached the same target.
    for (int frame = 0; frame < 2; ++frame) {
        if (frame > 0) {
            ASSERT_TRUE(r->BeginFrame());
        }
        r->Clear(nullptr, kGrey, true, true);
        r->DrawList(FrontCamera(10), list, {}, nullptr);
        r->EndFrame();
        Picture p;
        ASSERT_TRUE(r->ReadPixels(p.pixels, p.width, p.height));
        EXPECT_TRUE(PixelNear(p, 32, 32, 0x00FF00, kTol)) << "frame " << frame;
        EXPECT_TRUE(PixelNear(p, 2, 2, kGreyPixel, kTol)) << "frame " << frame;
    }
}

TEST(GLRenderer, DrawsACompressedTextureWithItsOwnMipLevels) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    // One 4 x 4 DXT1 block: both end colours pure green (RGB565 0x07E0), every index 0.
    static const std::uint8_t block[8] = {0xE0, 0x07, 0xE0, 0x07, 0, 0, 0, 0};
    ImageView image;
    image.key = block;
    image.format = PixelFormat::DXT1;
    image.width = image.height = 4;
    image.rgba = block;
    image.levelCount = 1;
    // A 4 x 4 image has levels of 4, 2 and 1, but one is supplied. OpenGL treats a texture with an
    // incomplete chain as unusable under a mipmapped filter, so green here means that the chain
    // was made complete.
    image.levels[0] = {4, 4, block, sizeof block};
    OwnedMesh quad = Quad(-4, -4, 4, 4, 0);
    RenderState s;
    s.lightingMode = 0;
    s.emissive = {1, 1, 1};
    s.base.image = &image;
    s.base.filterMode = 2; // trilinear: needs a complete chain
    DrawList list;
    Add(list, quad, s);
    EXPECT_TRUE(PixelNear(Render(*r, FrontCamera(10), list, {}, kGrey), 32, 32, 0x00FF00, 4));
}

// The level states its byte count, 8, so the shortfall can be found without touching texels;
// magenta is what such an image shows as.
TEST(GLRenderer, ShowsAnImageShortOfItsSizeAsMissingWithoutReadingIt) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    static const std::uint8_t bytes[8] = {0};
    ImageView image;
    image.key = bytes;
    image.width = image.height = 64;
    image.rgba = bytes;
    image.levelCount = 1;
    image.levels[0] = {64, 64, bytes, sizeof bytes}; // 64 x 64 RGBA needs 16384 bytes
    OwnedMesh quad = Quad(-4, -4, 4, 4, 0);
    RenderState s;
    s.lightingMode = 0;
    s.emissive = {1, 1, 1};
    s.base.image = &image;
    DrawList list;
    Add(list, quad, s);
    EXPECT_TRUE(PixelNear(Render(*r, FrontCamera(10), list, {}, kGrey), 32, 32, 0xFF00FF, kTol));
}

TEST(GLRenderer, LaysTheDecalMapOverTheBaseMapByItsAlpha) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    static const std::uint8_t blue[4] = {0, 0, 255, 255};
    // Left texel opaque red, right texel fully transparent.
    static const std::uint8_t decalTexels[8] = {255, 0, 0, 255, 255, 0, 0, 0};
    ImageView base = RgbaImage(blue, 1, 1, blue);
    ImageView decal = RgbaImage(decalTexels, 2, 1, decalTexels);
    OwnedMesh quad = Quad(-4, -4, 4, 4, 0);
    RenderState s;
    s.lightingMode = 0;
    s.emissive = {1, 1, 1};
    s.base.image = &base;
    s.decal.image = &decal;
    s.decal.filterMode = 0;
    s.decal.clampMode = 0;
    DrawList list;
    Add(list, quad, s);
    // The right texel is red too, so a blend that ignored alpha would show red there instead of
    // the base map's blue.
    const Picture p = Render(*r, FrontCamera(10), list, {}, kGrey);
    EXPECT_TRUE(PixelNear(p, 20, 32, 0xFF0000, kTol));
    EXPECT_TRUE(PixelNear(p, 44, 32, 0x0000FF, kTol));
}

TEST(GLRenderer, WeighsTheDecalMapByTheVertexAlpha) {
    static const std::uint8_t blue[4] = {0, 0, 255, 255};
    static const std::uint8_t red[4] = {255, 0, 0, 255};
    ImageView base = RgbaImage(blue, 1, 1, blue);
    ImageView decal = RgbaImage(red, 1, 1, red);
    for (const float weight : {0.0f, 0.5f, 1.0f}) {
        auto r = MakeRenderer(); // a renderer of its own: each quad is a new mesh at the same place
        ASSERT_TRUE(r);
        // View takes the mesh's address as its key and sets no revision, so a shared renderer
        // could take the second quad for the first and keep its old alpha.
        OwnedMesh quad = Quad(-4, -4, 4, 4, 0);
        SetColor(quad, 1, 1, 1, weight);
        RenderState s;
        s.lightingMode = 0;
        s.vertexMode = 1; // the vertex colour is the emissive white
        s.base.image = &base;
        s.base.filterMode = 0;
        s.decal.image = &decal;
        s.decal.filterMode = 0;
        DrawList list;
        Add(list, quad, s);
        const Picture p = Render(*r, FrontCamera(10), list, {}, kGrey);
        // For weight 0.5 the level is 127.5 + 0.5 = 128, so the expected colour is red 128 and
        // blue 127.
        const auto level = static_cast<std::uint32_t>(weight * 255.0f + 0.5f);
        EXPECT_TRUE(PixelNear(p, 32, 32, level << 16 | (255 - level), kTol)) << "weight " << weight;
    }
}

TEST(GLRenderer, WrapsOrClampsTextureCoordinatesAsTheSlotSays) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    static const std::uint8_t texels[8] = {255, 0, 0, 255, 0, 255, 0, 255}; // red | green
    ImageView image = RgbaImage(texels, 2, 1, texels);
    OwnedMesh quad = Quad(-4, -4, 4, 4, 0);
    for (float& t : quad.uv)
        t *= 2; // u and v from 0 to 2
    for (const bool wrap : {true, false}) {
        RenderState s;
        s.lightingMode = 0;
        s.emissive = {1, 1, 1};
        s.base.image = &image;
        s.base.filterMode = 0;
        // Mode 3 repeats the image and 0 holds its edge texel. The image is one row high, so v
        // makes no difference.
        s.base.clampMode = wrap ? 3 : 0;
        DrawList list;
        Add(list, quad, s);
        const Picture p = Render(*r, FrontCamera(10), list, {}, kGrey);
        // Third quarter across: u = 1.25. Wrapped it is the red texel again; clamped, the last (green).
        EXPECT_TRUE(PixelNear(p, 37, 20, wrap ? 0xFF0000 : 0x00FF00, kTol)) << "wrap " << wrap;
    }
}

TEST(GLRenderer, AddsSpecularHighlightsOnlyWithTheSpecularSwitch) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    OwnedMesh quad = Grid(-4, -4, 4, 4, 0, 16);
    LightData lamp;
    lamp.type = LightType::Directional;
    lamp.specular = {1, 1, 1};
    lamp.direction = {0, 1, 0};
    for (const bool on : {false, true}) {
        RenderState s;
        // Ambient and diffuse are black, so red can come from the highlight alone. Lamp and camera
        // both face the quad head on, which puts the highlight's peak at the centre.
        s.ambient = {0, 0, 0};
        s.diffuse = {0, 0, 0};
        s.specular = {1, 1, 1};
        s.glossiness = 4;
        s.specularOn = on;
        s.lightCount = 1;
        DrawList list;
        Add(list, quad, s);
        const Picture p = Render(*r, FrontCamera(10), list, {lamp}, {0, 0, 0});
        if (on)
            EXPECT_GT(Red(p.At(32, 32)), 200);
        else
            EXPECT_TRUE(PixelNear(p, 32, 32, 0x000000, kTol));
    }
}

TEST(GLRenderer, DrawsThroughAnOrthographicCamera) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    OwnedMesh nearQuad = Quad(-2, -2, 2, 2, -5);
    OwnedMesh farQuad = Quad(2, -2, 6, 2, 50);
    SetColor(nearQuad, 1, 0, 0, 1);
    SetColor(farQuad, 0, 1, 0, 1);
    CameraView cam = FrontCamera(10);
    cam.ortho = true;
    cam.left = -8;
    cam.right = 8;
    cam.top = 8;
    cam.bottom = -8;
    DrawList list;
    Add(list, nearQuad, Flat());
    Add(list, farQuad, Flat());
    // 16 units go across 64 pixels. The far square spans pixels 40 to 56; under perspective, at
    // distance 60, it would shrink to about 34 to 38 and pixel 48 would be grey.
    const Picture p = Render(*r, cam, list, {}, kGrey);
    // 4 pixels a unit whatever the distance: both squares are 16 pixels across.
    EXPECT_TRUE(PixelNear(p, 32, 32, 0xFF0000, kTol));
    EXPECT_TRUE(PixelNear(p, 48, 32, 0x00FF00, kTol));
    EXPECT_TRUE(PixelNear(p, 58, 32, kGreyPixel, kTol));
}

TEST(GLRenderer, SamplesOnlyTheLargestLevelWithMipmappingOff) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    // 16 x 16 red, then 8 x 8, 4 x 4, 2 x 2, 1 x 1 all green: a small quad shows the smaller levels.
    std::vector<std::uint8_t> red(16 * 16 * 4), green(8 * 8 * 4);
    for (std::size_t i = 0; i < red.size(); i += 4)
        red[i] = red[i + 3] = 255;
    for (std::size_t i = 0; i < green.size(); i += 4)
        green[i + 1] = green[i + 3] = 255;
    ImageView image;
    image.key = red.data();
    image.width = image.height = 16;
    image.rgba = red.data();
    image.levelCount = 5;
    image.levels[0] = {16, 16, red.data(), red.size()};
    // The four smaller levels share one buffer, sized for the largest of them, 8 x 8.
    for (int l = 1; l < 5; ++l)
        image.levels[l] = {16 >> l, 16 >> l, green.data(), green.size()};
    OwnedMesh quad = Quad(-0.3f, -0.3f, 0.3f, 0.3f, 0); // about 4 pixels across
    RenderState s;
    s.lightingMode = 0;
    s.emissive = {1, 1, 1};
    s.base.image = &image;
    s.base.filterMode = 2; // trilinear
    DrawList list;
    Add(list, quad, s);
    // 16 texels over about 3.8 pixels is some 4.2 texels a pixel, which selects about level 2, a
    // green one.
    EXPECT_TRUE(PixelNear(Render(*r, FrontCamera(10), list, {}, kGrey), 32, 32, 0x00FF00, 8));
    // The texture is already uploaded by now, so the switch has to change how an existing texture
    // is sampled.
    r->SetMipmapping(false);
    EXPECT_TRUE(PixelNear(Render(*r, FrontCamera(10), list, {}, kGrey), 32, 32, 0xFF0000, 8));
}

TEST(GLRenderer, FogsByDistanceFromTheEyeWhenAskedTo) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    // A wide plane 40 deep: at its edge the eye is farther away than at its centre.
    OwnedMesh plane = Grid(-40, -40, 40, 40, 30, 16);
    SetColor(plane, 1, 0, 0, 1);
    // Function 0 fogs by depth along the view, equal across the plane, and 1 by distance from the
    // eye. At the centre the two agree, so the edge pixel tells them apart.
    for (const std::uint8_t function : {std::uint8_t(0), std::uint8_t(1)}) {
        RenderState s = Flat();
        s.fog = true;
        s.fogFunction = function;
        // The start is far minus fogDepth times the range: 100 - 0.7 * 99 = 30.7, which leaves
        // 69.3 to fade over.
        s.fogDepth = 0.7f; // from 30.7 to 100
        s.fogColor = {0, 0, 1};
        DrawList list;
        Add(list, plane, s);
        const Picture p = Render(*r, FrontCamera(10, 1, 100), list, {}, kGrey);
        // Centre: 40 away, (100 - 40) / 69.3 of the red left: 221. The pixel at the
        // edge is at x = -18.4: 40 deep but 44 away, so 206 by distance.
        EXPECT_NEAR(Red(p.At(32, 32)), 221, 4);
        // int() makes the message print a number; a uint8_t would be streamed as a character.
        EXPECT_NEAR(Red(p.At(2, 32)), function == 0 ? 221 : 206, 4) << "function " << int(function);
    }
}

TEST(GLRenderer, DrawsParticlesAsSquaresOfTheirRadiusFacingTheCamera) {
    auto r = MakeRenderer();
    ASSERT_TRUE(r);
    OwnedMesh particles;
    particles.primitive = Primitive::Points;
    particles.positions = {-2, 0, 0, 2, 0, 0};
    SetColor(particles, 1, 1, 0, 1);
    const float sizes[2] = {1.0f, 0.25f};
    // Added by hand, since Add makes its own view and would leave out the radius and sizes. sizes
    // holds one factor per point, multiplied by pointRadius: 0.25 * 1.0 * 6.4 = 1.6 pixels from
    // centre to side.
    MeshView view = particles.View();
    view.pointRadius = 1.0f; // 6.4 pixels a unit at distance 10: 12.8 and 3.2 pixels across
    view.pointSizes = sizes;
    DrawList list;
    list.Add(view, Mat4::Identity(), 1, list.States().Add(Flat()), 0);
    const Picture p = Render(*r, FrontCamera(10), list, {}, kGrey);
    EXPECT_TRUE(PixelNear(p, 19, 32, 0xFFFF00, kTol));   // the big one's centre
    EXPECT_TRUE(PixelNear(p, 14, 32, 0xFFFF00, kTol));   // 5 pixels out: inside its 6.4
    EXPECT_TRUE(PixelNear(p, 45, 32, 0xFFFF00, kTol));   // the small one
    EXPECT_TRUE(PixelNear(p, 40, 32, kGreyPixel, kTol)); // 5 pixels out: past its 1.6
}
