// The renderer bound to a window of the platform layer by its handle.
#include <gtest/gtest.h>

#include "engine/NiMaterialProperty.h"
#include "engine/NiNode.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "engine/gl/NiGLRenderer.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinStyles.h"
#include "platform/ui/Windows.h"

using namespace win;

namespace {

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd, msg, wParam, lParam); }

// The tests share one window class, so the static flag registers it on the first call only. The
// width and height are those of the whole window with its frame, not of the area drawn into. A
// failed creation comes back as null, which callers check before going on.
HWND MakeWindow(int width, int height) {
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXA wc;
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "GLRendererTestWindow";
        RegisterClassExA(&wc);
        registered = true;
    }
    HWND hwnd = CreateWindowExA(0, "GLRendererTestWindow", "Render", WS_OVERLAPPEDWINDOW, 0, 0, width, height,
                                nullptr, nullptr, nullptr, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}

} // namespace

TEST(NiGLRendererWindow, DrawsIntoTheClientAreaOfAWindowGivenByItsHandle) {
    HWND hwnd = MakeWindow(120, 90);
    ASSERT_NE(hwnd, nullptr);
    std::string error;
    RefPtr<NiGLRenderer> renderer = NiGLRenderer::Create(hwnd, 0, &error);
    ASSERT_TRUE(renderer) << error;
    // BeginFrame is polled until it returns true. The size checks and the drawing below depend on
    // a frame having begun.
    ASSERT_TRUE(platform::ui::test::WaitUntil([&] { return renderer->BeginFrame(); }, 5000));
    // An overlapped window's frame and caption take part of the 120 by 90, so the expected size is
    // asked of the window instead of being written here.
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(renderer->GetWidth(), unsigned(client.right - client.left));
    EXPECT_EQ(renderer->GetHeight(), unsigned(client.bottom - client.top));

    auto root = MakeRef<NiNode>();
    const Point3 v[4] = {{-50, 0, 50}, {50, 0, 50}, {50, 0, -50}, {-50, 0, -50}};
    auto data = MakeRef<NiTriShapeData>();
    data->Replace(4, v);
    // Seen from the camera at y = -10, both triangles run counterclockwise: top left, bottom left,
    // bottom right, then top left, bottom right, top right.
    data->m_triangles = {0, 3, 2, 0, 2, 1};
    data->MarkAsChanged();
    auto shape = MakeRef<NiTriShape>(data.Get());
    auto material = MakeRef<NiMaterialProperty>();
    // Only the emittance has colour, so the quad comes out pure green without any light in the
    // scene.
    material->SetEmittance({0, 1, 0});
    material->SetAmbientColor({0, 0, 0});
    material->SetDiffuseColor({0, 0, 0});
    shape->AttachProperty(material);
    root->AttachChild(shape);
    root->UpdateProperties();
    root->UpdateEffects();
    root->Update(0.0f);
    auto camera = MakeRef<NiCamera>();
    Matrix3 r;
    r.SetRow(0, {0, 0, 1});
    r.SetRow(1, {1, 0, 0});
    r.SetRow(2, {0, 1, 0});
    camera->SetRotate(r);
    camera->SetTranslate(0, -10, 0);
    NiViewport left;
    // The scene is confined to the left half of the target, while the clear below covers all of
    // it. A quad that ignored the viewport would also cover the right half.
    left.m_right = 0.5f;
    camera->SetViewPort(left);
    camera->Update(0.0f);

    renderer->SetBackgroundColor({1, 0, 0});
    renderer->ClearBuffer(nullptr, NiGLRenderer::CLEAR_ALL);
    ASSERT_TRUE(renderer->DrawScene(*camera, root));
    renderer->DisplayFrame();
    std::vector<std::uint32_t> pixels;
    unsigned w = 0, h = 0;
    ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
    // Both samples lie on the middle row, one in the centre of each half: at a width of 120 they
    // are x = 30 and x = 90. The mask drops the top byte, leaving red in bits 16 to 23.
    EXPECT_EQ(pixels[(h / 2) * w + w / 4] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(pixels[(h / 2) * w + 3 * w / 4] & 0xFFFFFF, 0xFF0000u);

    DestroyWindow(hwnd);
    // The events are processed first so that the renderer can learn of the destruction. After that
    // it must refuse frames and have let go of the geometry cached by DrawScene.
    platform::ui::test::ProcessEvents();
    EXPECT_FALSE(renderer->BeginFrame()); // the window is gone: nothing to draw into
    EXPECT_EQ(renderer->GetCachedGeometryCount(), 0u);
}

TEST(NiGLRendererWindow, RefusesAHandleThatIsNoWindow) {
    std::string error;
    EXPECT_FALSE(NiGLRenderer::Create(nullptr, 0, &error));
    EXPECT_FALSE(error.empty());
}

TEST(NiGLRendererWindow, CanBeMadeAgainForTheSameWindow) {
    HWND hwnd = MakeWindow(64, 48);
    ASSERT_NE(hwnd, nullptr);
    std::string error;
    for (int round = 0; round < 3; ++round) {
        RefPtr<NiGLRenderer> renderer = NiGLRenderer::Create(hwnd, 0, &error);
        ASSERT_TRUE(renderer) << error;
        ASSERT_TRUE(platform::ui::test::WaitUntil([&] { return renderer->BeginFrame(); }, 5000)) << round;
        // A different grey each round keeps a picture left from an earlier renderer from passing.
        // The rounds expect 64, 128 and 191, and since all channels are equal the low byte is
        // enough to compare.
        const float shade = 0.25f * float(round + 1);
        renderer->SetBackgroundColor({shade, shade, shade});
        renderer->ClearBuffer(nullptr, NiGLRenderer::CLEAR_ALL);
        renderer->DisplayFrame();
        std::vector<std::uint32_t> pixels;
        unsigned w = 0, h = 0;
        ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
        const unsigned expected = unsigned(shade * 255.0f + 0.5f);
        EXPECT_NEAR(double(pixels[(h / 2) * w + w / 2] & 0xFF), double(expected), 2.0) << round;
    } // each round's renderer goes, and its child window with it
    DestroyWindow(hwnd);
}
