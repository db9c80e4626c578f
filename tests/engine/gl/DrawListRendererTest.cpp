/*
 * Runs DrawListRenderer against a backend that records calls, to pin down when it uploads, binds,
 * draws and frees. Fixture bundles the backend, the renderer, a draw list and a view; a test adds
 * items, calls Frame, then looks at the returned counts and the backend's own. Caches live in the
 * renderer across frames, so several tests call Frame more than once.
 */
#include "engine/gl/DrawListRenderer.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/gl/NullBackend.h"

using namespace kgl;

namespace {

float kTri[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
std::uint8_t kPixel[4] = {255, 0, 0, 255};

// Member order matters: drawer refers to backend, so it is declared after it and destroyed before
// it, while the backend can still take the calls that free cached meshes.
struct Fixture {
    NullBackend backend;
    DrawListRenderer drawer{backend};
    DrawList list;
    ViewTransform view{CameraView{}, 64, 64};

    // The id alone tells states apart here, so a test that wants two states must pass two
    // different addresses.
    std::uint32_t State(const void* id, const ImageView* texture = nullptr) {
        StateKey key;
        key.ids[0] = id;
        return list.States().Intern(key, [&](RenderState& s) { s.base.image = texture; });
    }
    void Add(const void* meshKey, std::uint32_t revision, std::uint32_t state, float x = 0) {
        MeshView m;
        m.key = meshKey;
        m.revision = revision;
        m.vertexCount = 3;
        m.positions = kTri;
        Mat4 world;
        world.At(0, 3) = x;
        list.Add(m, world, 1, state, 0);
    }
    // The list is sorted before Execute walks it and is not cleared afterwards, so a second Frame
    // draws the same items again.
    PassCounts Frame() {
        list.Sort();
        const PassCounts c = drawer.Execute(list, view, {});
        drawer.EndFrame();
        return c;
    }
};

// Net holds per source address. The map outlives a test, so the tests that read it clear it first.
std::map<const void*, int> g_refs;
void Retain(const void* k) { ++g_refs[k]; }
void Release(const void* k) { --g_refs[k]; }

} // namespace

TEST(DrawListRenderer, UploadsGeometryOnceAndAgainOnlyWhenItsRevisionChanges) {
    Fixture f;
    int data = 0, state = 0;
    f.Add(&data, 1, f.State(&state));
    f.Add(&data, 1, f.State(&state), 5); // shared data: one buffer
    EXPECT_EQ(f.Frame().meshUploads, 1u);
    EXPECT_EQ(f.backend.meshCreates, 1);
    EXPECT_EQ(f.backend.draws.size(), 2u);
    EXPECT_EQ(f.Frame().meshUploads, 0u); // same list, same revision

    f.list.Clear();
    f.Add(&data, 2, f.State(&state));
    EXPECT_EQ(f.Frame().meshUploads, 1u);
    EXPECT_EQ(f.backend.meshCreates, 1);
    EXPECT_EQ(f.backend.meshUpdates, 1);
}

TEST(DrawListRenderer, UploadsEachImageOnceForEveryStateThatUsesIt) {
    Fixture f;
    ImageView image = RgbaImage(&kPixel, 1, 1, kPixel);
    int s1 = 0, s2 = 0, m = 0;
    f.Add(&m, 0, f.State(&s1, &image));
    f.Add(&m, 0, f.State(&s2, &image));
    const PassCounts c = f.Frame();
    EXPECT_EQ(c.textureUploads, 1u);
    EXPECT_EQ(f.backend.textureCreates, 1);
    ASSERT_EQ(f.backend.draws.size(), 2u);
    // Without this check two zero handles would pass the equality below.
    EXPECT_NE(f.backend.draws[0].baseTexture, 0u);
    EXPECT_EQ(f.backend.draws[0].baseTexture, f.backend.draws[1].baseTexture);
}

TEST(DrawListRenderer, IgnoresAnImageWithoutPixels) {
    Fixture f;
    ImageView empty = RgbaImage(&kPixel, 0, 0, nullptr);
    int s = 0, m = 0;
    f.Add(&m, 0, f.State(&s, &empty));
    f.Frame();
    EXPECT_EQ(f.backend.textureCreates, 0);
    ASSERT_EQ(f.backend.draws.size(), 1u);
    EXPECT_EQ(f.backend.draws[0].baseTexture, 0u);
}

TEST(DrawListRenderer, BindsEachStateOncePerRunOfItems) {
    Fixture f;
    int s1 = 0, s2 = 0, m1 = 0, m2 = 0;
    // Items alternate between two states; sorting gathers them into two runs of five, hence two
    // binds for ten draws.
    for (int i = 0; i < 10; ++i) f.Add(i % 2 ? &m1 : &m2, 0, f.State(i % 2 ? &s1 : &s2));
    const PassCounts c = f.Frame();
    EXPECT_EQ(c.draws, 10u);
    EXPECT_EQ(c.stateBinds, 2u);
}

TEST(DrawListRenderer, SkipsGeometryWithoutVertices) {
    Fixture f;
    int s = 0, m = 0;
    MeshView empty;
    empty.key = &m;
    f.list.Add(empty, {}, 1, f.State(&s), 0);
    EXPECT_EQ(f.Frame().draws, 0u);
    EXPECT_EQ(f.backend.meshCreates, 0);
}

TEST(DrawListRenderer, HoldsCachedSourcesAliveUntilTheyAreEvicted) {
    g_refs.clear();
    Fixture f;
    f.drawer.SetLifetimes({Retain, Release}, {Retain, Release});
    int data = 0, s = 0;
    f.Add(&data, 0, f.State(&s));
    f.Frame();
    EXPECT_EQ(g_refs[&data], 1);
    f.list.Clear();
    // Nothing refers to the mesh after Clear, so it ages frame by frame; 128 frames beyond kMaxAge
    // leave room for an eviction that comes late.
    for (std::uint32_t i = 0; i < DrawListRenderer::kMaxAge + 128; ++i) f.Frame();
    EXPECT_EQ(g_refs[&data], 0);
    EXPECT_EQ(f.backend.meshDestroys, 1);
    EXPECT_EQ(f.drawer.CachedMeshes(), 0u);
}

TEST(DrawListRenderer, ReleasesEveryCachedSourceWhenDestroyed) {
    g_refs.clear();
    int data = 0, s = 0;
    {
        Fixture f;
        f.drawer.SetLifetimes({Retain, Release}, {Retain, Release});
        f.Add(&data, 0, f.State(&s));
        f.Frame();
        EXPECT_EQ(g_refs[&data], 1);
    }
    EXPECT_EQ(g_refs[&data], 0);
}
