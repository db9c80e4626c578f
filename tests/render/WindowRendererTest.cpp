// The window renderer and the render view: the frustum, the first start's
// settings, recreating the renderer (and failing to), the cameras' scene,
// and the view's camera node under the scene root.
#include "render/WindowRenderer.h"

#include "engine/gl/NiGLRenderer.h"
#include "platform/RegistryKey.h"
#include "platform/ui/UiTest.h"
#include "records/EditorSettingValues.h"
#include "render/RenderView.h"
#include "render/SceneRoots.h"
#include "tests/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace win;
using rendertest::AdapterScope;
using rendertest::MakeWindow;

namespace {

class WindowRendererTest : public ::testing::Test {
protected:
    // Runs after the locals of the test body are gone, so a renderer held there is destroyed
    // before the window it draws in.
    void TearDown() override {
        for (HWND w : windows_)
            DestroyWindow(w);
    }
    HWND Window(int width, int height) {
        windows_.push_back(MakeWindow(width, height));
        return windows_.back();
    }

    rendertest::RegistryScope registry_;
    AdapterScope adapters_;
    std::vector<HWND> windows_;
};

} // namespace

TEST_F(WindowRendererTest, TheFrustumHasTheWindowsProportionsAndANearPlaneTheDepthRangeAllows) {
    struct Case {
        int width, height;
        float far, top, nearPlane;
    };
    // The top is half the height divided by the width: 0.5 * 500 / 1000 = 0.25. The near plane
    // fits a ten-thousandth of the far one, but not below 12: 200000 gives 20, while 40960 would
    // give about 4 and so stays at 12. A window of size 0 is treated as square, without a division
    // by zero.
    const Case cases[] = {
        {1000, 500, 40960.0f, 0.25f, 12.0f},
        {1000, 500, 200000.0f, 0.25f, 20.0f},
        {400, 400, 2048.0f, 0.5f, 12.0f},
        {0, 0, 40960.0f, 0.5f, 12.0f}, // a window shrunk to nothing
    };
    // No window is needed, since SetFrustum takes the width and height as arguments.
    WindowRenderer renderer(nullptr, nullptr);
    RefPtr<NiNode> root = new NiNode;
    renderer.SetSceneRoot(root);
    RefPtr<NiCamera> camera;
    renderer.NewCamera(camera);
    // One camera goes through all cases, so each call must replace every value left by the one
    // before.
    for (const Case& c : cases) {
        renderer.SetFrustum(camera, c.width, c.height, c.far);
        const NiFrustum& f = camera->GetViewFrustum();
        EXPECT_FLOAT_EQ(f.m_fLeft, -0.5f) << c.width;
        EXPECT_FLOAT_EQ(f.m_fRight, 0.5f) << c.width;
        EXPECT_FLOAT_EQ(f.m_fTop, c.top) << c.width;
        EXPECT_FLOAT_EQ(f.m_fBottom, -c.top) << c.width;
        EXPECT_FLOAT_EQ(f.m_fNear, c.nearPlane) << c.far;
        EXPECT_FLOAT_EQ(f.m_fFar, c.far);
    }
    EXPECT_EQ(camera->GetViewPort(), (NiViewport{0.0f, 1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(camera->GetScene(), root.Get());
}

TEST_F(WindowRendererTest, WithoutASizeWindowTheSettingsStayDefaultAndTheRegistryUntouched) {
    HWND render = Window(320, 240);
    // The null first argument makes the difference: the renderer still starts, but it keeps
    // fullscreen and 32 bits, where the next test passes a frame and gets a window at 16 bits.
    WindowRenderer renderer(nullptr, render);
    EXPECT_TRUE(renderer.IsInitialised());
    EXPECT_TRUE(renderer.GetFullscreen());
    EXPECT_EQ(renderer.GetScreenDepth(), 32u);
    EXPECT_TRUE(renderer.GetRegistryKey().empty());
    EXPECT_FALSE(platform::RegistryKey(HKEY_LOCAL_MACHINE, kRendererSettingsKey, false));
}

TEST_F(WindowRendererTest, AFirstStartDrawsInAWindowAt16BitsAndSavesEverySetting) {
    HWND frame = Window(640, 480);
    HWND render = Window(320, 240);
    WindowRenderer renderer(frame, render);
    ASSERT_TRUE(renderer.IsInitialised()) << RendererErrorText;
    EXPECT_TRUE(RendererExists);
    ASSERT_NE(renderer.GetRenderer(), nullptr);
    RECT client{};
    GetClientRect(render, &client);
    // A separate settings object, so the values checked must have come through the registry and
    // not from the renderer's memory.
    RendererSettings stored;
    stored.SetRegistryKey(kRendererSettingsKey);
    EXPECT_TRUE(stored.LoadFromRegistry()) << "the full set was saved";
    EXPECT_FALSE(stored.GetFullscreen());
    EXPECT_EQ(stored.GetScreenDepth(), 16u);
    // The saved size is that of the client area, so it is measured instead of being taken as 320
    // by 240.
    EXPECT_EQ(stored.GetScreenWidth(), unsigned(client.right - client.left));
    EXPECT_EQ(stored.GetScreenHeight(), unsigned(client.bottom - client.top));

    // The next start takes what was saved.
    WindowRenderer second(frame, render);
    EXPECT_FALSE(second.GetFullscreen());
    EXPECT_EQ(second.GetScreenDepth(), 16u);
}

TEST_F(WindowRendererTest, RecreateAfterAFailureLeavesTheCamerasWithoutARendererAndSaysWhy) {
    HWND render = Window(320, 240);
    WindowRenderer renderer(nullptr, render);
    RefPtr<NiNode> root = new NiNode;
    renderer.SetSceneRoot(root);
    RefPtr<NiCamera> first, second;
    renderer.NewCamera(first);
    renderer.NewCamera(second);
    ASSERT_NE(renderer.GetCameraRenderer(first), nullptr);
    EXPECT_EQ(renderer.GetCameraRenderer(first), renderer.GetRenderer());
    {
        // The empty adapter list holds only inside these braces; afterwards an adapter is found
        // again and the second Recreate can succeed.
        AdapterScope none(RendererAdapterList{}); // the display went away
        // Clears any older text, so the message checked below was set by this Recreate.
        SetRendererError("");
        EXPECT_FALSE(renderer.Recreate());
        EXPECT_STREQ(RendererErrorText, "System description not found");
    }
    EXPECT_FALSE(RendererExists);
    // The old renderer is given up even though no new one could be made. The cameras stay known to
    // the window renderer, which is how the later success can reach them again.
    EXPECT_EQ(renderer.GetRenderer(), nullptr);
    EXPECT_EQ(renderer.GetCameraRenderer(first), nullptr);
    EXPECT_EQ(renderer.GetCameraRenderer(second), nullptr);
    const std::uint32_t frames = renderer.GetFrameCount();
    EXPECT_FALSE(renderer.DrawFrame(first));
    EXPECT_EQ(renderer.GetFrameCount(), frames) << "nothing is drawn without a renderer";

    ASSERT_TRUE(renderer.Recreate()) << RendererErrorText;
    EXPECT_NE(renderer.GetRenderer(), nullptr);
    EXPECT_EQ(renderer.GetCameraRenderer(first), renderer.GetRenderer());
    EXPECT_EQ(renderer.GetCameraRenderer(second), renderer.GetRenderer());
    // Recreating changes the renderer only; the camera keeps the scene it was given.
    EXPECT_EQ(second->GetScene(), root.Get());
}

TEST_F(WindowRendererTest, ReleaseLetsGoOfTheScenesTheCamerasHold) {
    HWND render = Window(320, 240);
    // Held by pointer so that it can be destroyed in the middle of the test, while the camera and
    // the root live on.
    auto renderer = std::make_unique<WindowRenderer>(nullptr, render);
    RefPtr<NiNode> root = new NiNode;
    renderer->SetSceneRoot(root);
    RefPtr<NiCamera> camera;
    renderer->NewCamera(camera);
    // The root now holds the camera as a child and the camera holds the root as its scene. With
    // reference counts this ring would never free itself; destroying the renderer has to break it.
    root->AttachChild(camera);
    EXPECT_EQ(camera->GetScene(), root.Get());
    renderer->SetBackgroundColor(0.1f, 0.2f, 0.3f);
    EXPECT_EQ(renderer->GetRenderer()->GetBackgroundColor(), (NiColor{0.1f, 0.2f, 0.3f}));
    renderer->ResetBackgroundColor();
    EXPECT_EQ(renderer->GetRenderer()->GetBackgroundColor(), (NiColor{0.5f, 0.5f, 0.5f}));
    renderer.reset();
    EXPECT_EQ(camera->GetScene(), nullptr) << "no cycle keeps the scene alive";
    // The local pointer is the last holder: the renderer and the camera have both let go of the
    // root.
    EXPECT_EQ(root->GetRefCount(), 1u);
}

TEST_F(WindowRendererTest, TheRenderViewHangsItsCameraNodeUnderTheSceneRootLookingAlongItsY) {
    HWND render = Window(1000, 500);
    EditorSceneRoots roots;
    CreateEditorSceneRoots(&roots);
    // CreateRenderView takes the far distance from this global, and 200000 gives the near plane of
    // 20 checked below. The usual value is put back right after the call, as the global outlasts
    // this test.
    ClipDistance = 200000.0f;
    RenderView view;
    ASSERT_TRUE(CreateRenderView(&roots, &view, nullptr, render));
    ClipDistance = 40960.0f;
    ASSERT_NE(view.renderer, nullptr);
    ASSERT_NE(view.camera, nullptr);
    EXPECT_EQ(view.cameraNode->GetParent(), roots.sceneRoot.Get());
    EXPECT_EQ(view.camera->GetParent(), view.cameraNode.Get());
    EXPECT_EQ(view.renderer->GetSceneRoot(), roots.sceneRoot.Get());
    EXPECT_FLOAT_EQ(view.camera->GetViewFrustum().m_fNear, 20.0f);
    RECT outer{};
    // The proportions come from the outer rectangle, borders included, so they can differ slightly
    // from 500 / 1000.
    GetWindowRect(render, &outer);
    EXPECT_FLOAT_EQ(view.camera->GetViewFrustum().m_fTop,
                    0.5f * float(outer.bottom - outer.top) / float(outer.right - outer.left))
        << "the render window's outer proportions";

    // The camera looks along the node's y, its up is the node's z.
    view.cameraNode->SetTranslate(10, 20, 30);
    // The world transforms follow a changed translation only after Update, and the camera is read
    // through them.
    view.cameraNode->Update(0.0f);
    const Point3 dir = view.camera->GetWorldDirection(), up = view.camera->GetWorldUpVector();
    EXPECT_NEAR(dir.y, 1.0f, 1e-6f);
    EXPECT_NEAR(up.z, 1.0f, 1e-6f);
    EXPECT_NEAR(view.camera->GetWorldRightVector().x, 1.0f, 1e-6f);
    EXPECT_EQ(view.camera->GetWorldLocation(), (Point3{10, 20, 30}));

    // The two camera functions below work on this global view; with null, GetRenderViewCamera
    // returns false.
    TheRenderView = &view;
    // Three rows of three. The node's y axis is the middle column, (0, 0, -1), so a camera looking
    // along it looks straight down.
    const float rotation[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
    SetRenderViewCameraRotation(rotation);
    float translation[3], read[9];
    ASSERT_TRUE(GetRenderViewCamera(translation, read));
    EXPECT_EQ(translation[2], 30.0f);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(read[i], rotation[i]) << i;
    EXPECT_NEAR(view.camera->GetWorldDirection().z, -1.0f, 1e-6f) << "the start direction looks down";
    TheRenderView = nullptr;
    EXPECT_FALSE(GetRenderViewCamera(translation, read));

    // An extra reference keeps the node alive after the release, so its missing parent can still
    // be checked.
    RefPtr<NiNode> node = view.cameraNode;
    ASSERT_TRUE(ReleaseRenderView(&view));
    EXPECT_EQ(view.renderer, nullptr);
    EXPECT_EQ(view.cameraNode, nullptr);
    EXPECT_EQ(node->GetParent(), nullptr) << "a view made again does not find the old node in the scene";
    ReleaseSceneRootParts(&roots);
    ReleaseSceneRoots(&roots);
}
