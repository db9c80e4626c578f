/*
 * Builds small scenes in memory, collects them into a draw list and checks the order, shared
 * states, lights and textures that result, with no window involved. A scene is filled first, then
 * finished so that properties, effects and positions reach the shapes, and only then collected.
 * Collecting fills a list and a light vector owned by the test, which can be passed in again for
 * the next frame. The replaced global allocation functions serve the steady-frame test, which also
 * executes the list on a backend that draws nothing, but they apply to the whole program.
 */
#include "engine/gl/SceneCollector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/EngineMessage.h"
#include "engine/NiAlphaProperty.h"
#include "engine/NiAmbientLight.h"
#include "engine/NiCamera.h"
#include "engine/NiMaterialProperty.h"
#include "engine/NiNode.h"
#include "engine/NiPixelData.h"
#include "engine/NiSourceTexture.h"
#include "engine/NiTexturingProperty.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "engine/gl/DrawListRenderer.h"
#include "engine/gl/NiAlphaAccumulator.h"
#include "engine/gl/NullBackend.h"
#include "tests/support/TempDir.h"

// Counts heap allocations made by this program while counting is on.
namespace {
// Atomic because operator new may run on any thread. Both are initialised at compile time, so
// allocations made by static constructors elsewhere find them ready.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
} // namespace

// The default array form of new ends up here too, so arrays and standard containers are counted;
// direct malloc calls are not. A size of zero asks for one byte, because malloc(0) may return null
// while operator new must return a real pointer.
void* operator new(std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Memory from the replaced operator new comes from malloc, so both forms of delete must hand it to
// free. The compiler may choose the sized form when it knows the type.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

RefPtr<NiTriShapeData> Tri() {
    const Point3 v[3] = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}};
    auto d = MakeRef<NiTriShapeData>();
    d->Replace(3, v);
    // The indices are written straight into the member, so MarkAsChanged has to come after them.
    d->m_triangles = {0, 1, 2};
    d->MarkAsChanged();
    return d;
}

// The camera stands at y = -50 and looks along +Y, so the depth of a shape is its y plus 50: a
// shape left at the origin is 50 away.
struct Scene {
    RefPtr<NiNode> root = MakeRef<NiNode>();
    RefPtr<NiCamera> camera = MakeRef<NiCamera>();
    RefPtr<NiAlphaAccumulator> sorter = new NiAlphaAccumulator();

    Scene() {
        Matrix3 r;
        r.SetRow(0, {0, 0, 1});
        r.SetRow(1, {1, 0, 0});
        r.SetRow(2, {0, 1, 0});
        camera->SetRotate(r);
        camera->SetTranslate(0, -50, 0);
        camera->SetRenderTargetSize(64, 64);
        camera->Update(0.0f);
    }
    // Call this after the last attach and before collecting. Without it the shapes would lack what
    // is attached to the root, such as its lights, and their world positions would be out of date.
    void Finish() {
        root->UpdateProperties();
        root->UpdateEffects();
        root->Update(0.0f);
    }
};

} // namespace

TEST(SceneCollector, GivesGeometryWithTheSamePropertiesAndLightsOneState) {
    Scene s;
    auto red = MakeRef<NiMaterialProperty>();
    auto blue = MakeRef<NiMaterialProperty>();
    RefPtr<NiTriShapeData> data = Tri();
    for (int i = 0; i < 6; ++i) {
        auto shape = MakeRef<NiTriShape>(data.Get());
        // Both materials keep their default values, so the two states expected below come from
        // their being separate objects, not from different colours. Shapes 0, 2 and 4 share one
        // state, shapes 1, 3 and 5 the other.
        shape->AttachProperty(i % 2 ? red : blue);
        shape->SetTranslate(float(i), 0, 0);
        s.root->AttachChild(shape);
    }
    auto ambient = MakeRef<NiAmbientLight>();
    s.root->AttachEffect(ambient);
    s.Finish();
    kgl::SceneCollector collector;
    kgl::DrawList list;
    std::vector<kgl::LightData> lights;
    collector.Collect(*s.camera, *s.root, s.sorter, list, lights, nullptr);
    // Sharing a state does not merge draws: six shapes still give six entries. The one light is
    // likewise stored once, though it lights all of them.
    EXPECT_EQ(list.Size(), 6u);
    EXPECT_EQ(list.States().Size(), 2u);
    EXPECT_EQ(lights.size(), 1u);
    EXPECT_EQ(list.States()[0].lightCount, 1u);
}

TEST(SceneCollector, SortsBlendedGeometryAfterOpaqueFarthestFirst) {
    Scene s;
    auto alpha = MakeRef<NiAlphaProperty>();
    alpha->SetAlphaBlending(true);
    RefPtr<NiTriShapeData> data = Tri();
    const float depths[4] = {10, 30, 20, 5}; // along +Y from the camera at y = -50
    for (int i = 0; i < 4; ++i) {
        auto shape = MakeRef<NiTriShape>(data.Get());
        // Shape 3 alone stays opaque. It is also the nearest, so sorting by depth alone would put
        // it last, yet it must be drawn first.
        if (i != 3) shape->AttachProperty(alpha);
        shape->SetTranslate(0, depths[i] - 50, 0);
        s.root->AttachChild(shape);
    }
    s.Finish();
    kgl::SceneCollector collector;
    kgl::DrawList list;
    std::vector<kgl::LightData> lights;
    collector.Collect(*s.camera, *s.root, s.sorter, list, lights, nullptr);
    ASSERT_EQ(list.Size(), 4u);
    const auto order = list.Order();
    // The order holds indices into the list, which follow the order of attaching. With one opaque
    // entry the blended part starts at position 1.
    EXPECT_EQ(list.FirstBlended(), 1u);
    EXPECT_EQ(order[0], 3u); // the opaque one
    EXPECT_EQ(order[1], 1u); // 30
    EXPECT_EQ(order[2], 2u); // 20
    EXPECT_EQ(order[3], 0u); // 10
}

TEST(SceneCollector, HonoursTheNoSorterFlagOnlyWhenTheSorterObservesIt) {
    for (const bool observe : {true, false}) {
        Scene s;
        s.sorter->SetObserveNoSortHint(observe);
        auto alpha = MakeRef<NiAlphaProperty>();
        alpha->SetAlphaBlending(true);
        // The bit is added to the present flags, so what was set before, blending included, is
        // kept.
        alpha->SetFlags(uint16_t(alpha->GetFlags() | 0x2000)); // no sorter
        auto shape = MakeRef<NiTriShape>(Tri().Get());
        shape->AttachProperty(alpha);
        s.root->AttachChild(shape);
        s.Finish();
        kgl::SceneCollector collector;
        kgl::DrawList list;
        std::vector<kgl::LightData> lights;
        collector.Collect(*s.camera, *s.root, s.sorter, list, lights, nullptr);
        ASSERT_EQ(list.States().Size(), 1u);
        EXPECT_EQ(list.States()[0].noSort, observe);
    }
}

namespace {

// An uncompressed 24-bit TGA of the given size holding `pixels` (which may be
// fewer than it needs).
std::string Tga24(char width, char height, const std::string& pixels) {
    // A TGA header is 18 bytes. Only the low bytes of width and height are set and the high ones
    // stay zero, so this suits small sizes. A full picture needs width * height * 3 bytes of
    // pixels: 6 for 2 by 1, 48 for 4 by 4.
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = width;
    tga[14] = height;
    tga[16] = 24;
    return tga + pixels;
}

// One triangle per texture, each texture its base map.
struct TexturedScene {
    Scene s;
    kgl::SceneCollector collector;
    kgl::DrawList list;
    std::vector<kgl::LightData> lights;

    explicit TexturedScene(std::initializer_list<NiSourceTexture*> textures) {
        for (NiSourceTexture* texture : textures) {
            // Each shape gets a texturing property of its own, so states come out one per texture
            // and in the order given. The tests rely on this when they index the states.
            auto texturing = MakeRef<NiTexturingProperty>();
            texturing->SetBaseMap(std::make_unique<NiTexturingProperty::Map>(texture, 0));
            auto shape = MakeRef<NiTriShape>(Tri().Get());
            shape->AttachProperty(texturing);
            s.root->AttachChild(shape);
        }
        s.Finish();
    }
    // May be called repeatedly; the collector, list and lights are kept between calls, as they are
    // from frame to frame.
    void Collect() { collector.Collect(*s.camera, *s.root, s.sorter, list, lights, nullptr); }
};

} // namespace

// A texture whose file was only located (textures not precached) is read when
// the first frame needs it.
TEST(SceneCollector, ReadsADeferredTextureWhenItIsFirstDrawn) {
    test::TempDir dir;
    RefPtr<NiSourceTexture> texture = NiSourceTexture::Create("stone.tga");
    // The length is passed explicitly because the pixels contain zero bytes, at which a plain
    // literal would end. The folder must outlive the first Collect, since the file is not read
    // until then.
    texture->DeferImage(dir.Write("stone.tga", Tga24(2, 1, std::string("\x00\x00\xFF\x00\xFF\x00", 6))));
    ASSERT_EQ(texture->GetImage(), nullptr);
    TexturedScene scene({texture.Get()});
    scene.Collect();
    ASSERT_EQ(scene.list.States().Size(), 1u);
    const kgl::ImageView* image = scene.list.States()[0].base.image;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 2);
    EXPECT_NE(texture->GetImage(), nullptr);
}

// A texture whose file is there but cannot be read (here cut inside its
// pixels) is drawn in the missing-texture colour and reported once; one that
// was never found stays untextured.
TEST(SceneCollector, DrawsAnUnreadableTextureInTheMissingTextureColour) {
    test::TempDir dir;
    RefPtr<NiSourceTexture> unreadable = NiSourceTexture::Create("cut.tga");
    // A row of four pixels takes 12 bytes and only 10 are present, so reading fails inside the
    // first row. That is why the message is expected to name row 1 of 4.
    unreadable->DeferImage(dir.Write("cut.tga", Tga24(4, 4, std::string(10, '\x7F'))));
    RefPtr<NiSourceTexture> missing = NiSourceTexture::Create("gone.tga");
    // The message function is a lambda without captures, so it can reach only a static. Clearing
    // it keeps messages of an earlier run in the same process out of the count.
    static std::vector<std::string> messages;
    messages.clear();
    const NiMessageFunction previous =
        NiSetMessageFunction([](const char* text, const char*) { messages.push_back(text); });
    TexturedScene scene({unreadable.Get(), missing.Get()});
    scene.Collect();
    // The second pass checks that the failure is remembered: another attempt at the file would
    // report a second message.
    scene.Collect();
    // Put back before the assertions, since a failing ASSERT leaves the test at once and would
    // leave this function installed for later tests.
    NiSetMessageFunction(previous);
    ASSERT_EQ(scene.list.States().Size(), 2u);
    const kgl::ImageView* shown = scene.list.States()[0].base.image;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width, 1);
    EXPECT_EQ(shown->height, 1);
    EXPECT_EQ(std::vector<std::uint8_t>(shown->rgba, shown->rgba + 4),
              std::vector<std::uint8_t>(std::begin(kgl::kMissingTextureColor),
                                        std::end(kgl::kMissingTextureColor)));
    EXPECT_EQ(scene.list.States()[1].base.image, nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("row 1 of 4"), std::string::npos) << messages[0];
}

TEST(SceneCollector, AllocatesNothingPerFrameOnceTheSceneIsSteady) {
    Scene s;
    auto pixels = MakeRef<NiPixelData>();
    pixels->m_mipmaps = {{1, 1, 0}};
    pixels->m_pixels = {255, 255, 255, 255};
    auto texturing = MakeRef<NiTexturingProperty>();
    texturing->SetBaseMap(std::make_unique<NiTexturingProperty::Map>(NiSourceTexture::Create(pixels.Get()).Get(), 0));
    auto alpha = MakeRef<NiAlphaProperty>();
    alpha->SetAlphaBlending(true);
    RefPtr<NiTriShapeData> data = Tri();
    for (int i = 0; i < 200; ++i) {
        auto shape = MakeRef<NiTriShape>(data.Get());
        shape->AttachProperty(texturing);
        // Every third shape is blended, 67 of the 200, so the measured frames include sorting as
        // well as opaque drawing.
        if (i % 3 == 0) shape->AttachProperty(alpha);
        shape->SetTranslate(float(i % 20) - 10, 0, float(i / 20) - 5);
        s.root->AttachChild(shape);
    }
    s.root->AttachEffect(MakeRef<NiAmbientLight>().Get());
    s.Finish();

    kgl::NullBackend backend;
    kgl::DrawListRenderer drawer(backend);
    kgl::SceneCollector collector;
    kgl::DrawList list;
    std::vector<kgl::LightData> lights;
    const kgl::ViewTransform view(kgl::SceneCollector::ViewOf(*s.camera), 64, 64);
    auto frame = [&] {
        collector.Collect(*s.camera, *s.root, s.sorter, list, lights, nullptr);
        drawer.Execute(list, view, lights);
        drawer.EndFrame();
    };
    // The first frames may allocate while buffers grow and the texture is created; only what
    // follows them must be free of allocations.
    frame();
    frame();
    // The backend records its draws in a vector whose growth would be counted too. Clearing it
    // keeps the reserved capacity, which is well above the 200 draws of a frame.
    backend.draws.reserve(4096);
    backend.draws.clear();
    // The counter sees allocations at all:
    g_allocations = 0;
    g_counting = true;
    auto probe = std::make_unique<int>(1);
    // Counting stops before the assertion, so that the test framework's own allocations stay out
    // of the number.
    g_counting = false;
    ASSERT_EQ(g_allocations.load(), 1);
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 5; ++i) {
        backend.draws.clear();
        frame();
    }
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    // The draws are cleared before each measured frame, so this is the last frame alone. The
    // texture count is never reset: one creation has to serve all seven frames.
    EXPECT_EQ(backend.draws.size(), 200u);
    EXPECT_EQ(backend.textureCreates, 1);
}
