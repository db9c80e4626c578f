// The renderer drawing into a window: a Qt OpenGL child that fills the window.
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "GLImageHarness.h"
#include "engine/gl/GLRenderer.h"

using namespace kgl;
using namespace gltest;

namespace {

// Pumps events until the target can draw (the window system shows it), at most a few seconds.
bool WaitUntilDrawable(GLRenderer& r) {
    // Time is measured instead of counting rounds, since a round can end well before its 20 ms
    // when no event is waiting.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Success leaves a frame open: the caller goes on without another BeginFrame and closes it
        // with EndFrame.
        if (r.BeginFrame()) return true;
    }
    return false;
}

} // namespace

TEST(GLWidgetTarget, WaitsForTheWindowThenDrawsIntoIt) {
    QWidget window;
    window.resize(80, 60);
    std::string error;
    auto r = GLRenderer::CreateForWidget(&window, 0, &error);
    ASSERT_TRUE(r) << error;
    EXPECT_FALSE(r->BeginFrame()); // not shown yet: nothing to draw into

    window.show();
    ASSERT_TRUE(WaitUntilDrawable(*r));
    EXPECT_EQ(r->Width(), 80);
    EXPECT_EQ(r->Height(), 60);
    OwnedMesh quad = Quad(-50, -50, 50, 50, 0);
    SetColor(quad, 0, 0, 1, 1);
    RenderState s;
    s.vertexMode = 1;
    s.lightingMode = 0;
    DrawList list;
    list.Add(quad.View(), Mat4::Identity(), 1, list.States().Add(s), 0);
    list.Sort();
    CameraView cam = FrontCamera(10);
    // Half of the 80 columns is 0 to 39, so the sample at column 20 falls inside the view and the
    // one at column 60 outside it.
    cam.viewRight = 0.5f; // left half
    // No camera is passed, so white covers the whole target and the right half still shows it
    // after the draw.
    r->Clear(nullptr, {1, 1, 1}, true, true);
    r->DrawList(cam, list, {}, nullptr);
    r->EndFrame();
    Picture p;
    ASSERT_TRUE(r->ReadPixels(p.pixels, p.width, p.height));
    ASSERT_EQ(p.width, 80);
    EXPECT_TRUE(PixelNear(p, 20, 30, 0x0000FF, 3));
    EXPECT_TRUE(PixelNear(p, 60, 30, 0xFFFFFF, 3));
}

TEST(GLWidgetTarget, FollowsTheWindowsSize) {
    QWidget window;
    window.resize(64, 64);
    std::string error;
    auto r = GLRenderer::CreateForWidget(&window, 0, &error);
    ASSERT_TRUE(r) << error;
    window.show();
    ASSERT_TRUE(WaitUntilDrawable(*r));
    // Closes the frame that the first wait opened, so the resize happens between frames.
    r->EndFrame();
    window.resize(100, 40);
    QCoreApplication::processEvents();
    // The size is read inside a frame begun after the resize.
    ASSERT_TRUE(WaitUntilDrawable(*r));
    EXPECT_EQ(r->Width(), 100);
    EXPECT_EQ(r->Height(), 40);
    r->EndFrame();
}

TEST(GLWidgetTarget, SurvivesItsWindowClosingFirst) {
    std::string error;
    // Declared outside the block so that it outlives the window, which is destroyed at the closing
    // brace.
    std::unique_ptr<GLRenderer> r;
    {
        QWidget window;
        window.resize(32, 32);
        r = GLRenderer::CreateForWidget(&window, 0, &error);
        ASSERT_TRUE(r) << error;
        window.show();
        ASSERT_TRUE(WaitUntilDrawable(*r));
        OwnedMesh quad = Quad(-4, -4, 4, 4, 0);
        DrawList list;
        list.Add(quad.View(), Mat4::Identity(), 1, list.States().Add(RenderState{}), 0);
        list.Sort();
        r->DrawList(FrontCamera(10), list, {}, nullptr);
        r->EndFrame();
        // One mesh is cached at this point, so the zero after the window has gone shows that it
        // was dropped, not that it was never stored.
        EXPECT_EQ(r->CachedMeshes(), 1u);
    }
    EXPECT_FALSE(r->BeginFrame());
    EXPECT_EQ(r->CachedMeshes(), 0u);
    r.reset(); // no crash, no GL call without a context
}

TEST(GLWidgetTarget, LeavesMouseAndKeysToTheWindow) {
    QWidget window;
    window.resize(40, 40);
    std::string error;
    auto r = GLRenderer::CreateForWidget(&window, 0, &error);
    ASSERT_TRUE(r) << error;
    window.show();
    ASSERT_TRUE(WaitUntilDrawable(*r));
    r->EndFrame();
    // The search is recursive, so a count of one means a single added widget with nothing nested
    // in it.
    const QList<QWidget*> children = window.findChildren<QWidget*>();
    ASSERT_EQ(children.size(), 1);
    EXPECT_TRUE(children[0]->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(children[0]->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window.childAt(20, 20), nullptr); // a click lands on the window itself
}
