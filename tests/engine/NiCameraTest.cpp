/*
 * Checks the camera's mapping between window pixels and world rays, and which shapes the culling
 * process keeps. The tests share a rig of root, node and camera, where moving the node moves the
 * view. World transforms come from root->Update, so it has to run after each change and before the
 * camera is asked anything.
 */
#include "engine/NiCamera.h"

#include <gtest/gtest.h>

#include "EngineTestScenes.h"
#include "engine/NiCullingProcess.h"

using enginetest::MakeSquare;

namespace {

// The editor's set-up: a camera node looking along its +Y, the camera under it
// turned so its own x axis (the view direction) is the node's y axis.
struct CameraRig {
    RefPtr<NiNode> root = new NiNode, node = new NiNode;
    RefPtr<NiCamera> camera = new NiCamera;
    CameraRig() {
        root->AttachChild(node);
        node->AttachChild(camera);
        // The columns are the camera's axes in the node's space: x (view) becomes +y, y (up)
        // becomes +z and z (right) becomes +x.
        camera->SetRotate(Matrix3(0, 0, 1, 1, 0, 0, 0, 1, 0));
        NiFrustum f;
        // 1.0 wide by 0.75 high is the 4:3 shape of the 800 by 600 target. With near at 1, the
        // left edge has slope -0.5, which the corner ray test expects.
        f.m_fLeft = -0.5f; f.m_fRight = 0.5f; f.m_fTop = 0.375f; f.m_fBottom = -0.375f;
        f.m_fNear = 1.0f; f.m_fFar = 1000.0f;
        camera->SetViewFrustum(f);
        camera->SetRenderTargetSize(800, 600);
        root->Update(0.0f);
    }
};

}  // namespace

TEST(NiCamera, CentreRayLooksAlongTheCameraNodesY) {
    CameraRig rig;
    Point3 origin, dir;
    ASSERT_TRUE(rig.camera->WindowPointToRay(400, 300, origin, dir));
    EXPECT_NEAR(dir.y, 1.0f, 1e-3f);
    EXPECT_NEAR(dir.x, 0.0f, 1e-3f);
    EXPECT_NEAR(dir.z, 0.0f, 1e-3f);
    // Top-left pixel: to the left (-x) and up (+z) of the node's view.
    ASSERT_TRUE(rig.camera->WindowPointToRay(0, 0, origin, dir));
    EXPECT_LT(dir.x, 0.0f);
    EXPECT_GT(dir.z, 0.0f);
    EXPECT_NEAR(dir.x / dir.y, -0.5f, 1e-2f);

    NiCamera unsized;
    EXPECT_FALSE(unsized.WindowPointToRay(0, 0, origin, dir));
}

TEST(NiCamera, ScreenPointAndRayAgree) {
    CameraRig rig;
    rig.node->SetTranslate(10, -20, 5);
    rig.node->SetRotate(Matrix3::ZRotation(0.4f) * Matrix3::XRotation(0.2f));
    rig.root->Update(0.0f);
    Point3 origin, dir;
    ASSERT_TRUE(rig.camera->WindowPointToRay(123, 456, origin, dir));
    float x = 0, y = 0;
    ASSERT_TRUE(rig.camera->WorldPtToScreenPt(origin + dir * 50.0f, x, y));
    EXPECT_NEAR(x, 123.0f, 1e-2f);
    EXPECT_NEAR(y, 456.0f, 1e-2f);
    EXPECT_FALSE(rig.camera->WorldPtToScreenPt(origin - dir * 50.0f, x, y));  // behind
}

TEST(NiCamera, CullingKeepsWhatIsInViewAndNotHidden) {
    CameraRig rig;
    RefPtr<NiNode> scene = new NiNode;
    rig.root->AttachChild(scene);
    // The view depth runs from 1 to 1000 along +y, so 100 is inside, -100 is behind and 5000 is
    // past the far plane. The hidden square at 50 would be in view but for its app-culled flag.
    RefPtr<NiTriShape> ahead = MakeSquare("ahead", {0, 100, 0});
    RefPtr<NiTriShape> behind = MakeSquare("behind", {0, -100, 0});
    RefPtr<NiTriShape> tooFar = MakeSquare("too far", {0, 5000, 0});
    RefPtr<NiTriShape> hidden = MakeSquare("hidden", {0, 50, 0});
    for (NiAVObject* o : {ahead.Get(), behind.Get(), tooFar.Get(), hidden.Get()}) scene->AttachChild(o);
    hidden->SetAppCulled(true);
    rig.root->Update(0.0f);

    NiCullingProcess culler;
    culler.Process(*rig.camera, *rig.root);
    ASSERT_EQ(culler.GetVisible().size(), 1u);
    EXPECT_EQ(culler.GetVisible()[0], ahead.Get());
    EXPECT_TRUE(scene->GetFlags() & NiAVObject::DISPLAYED);

    // Without a camera only the hidden square drops out. The count of 3 also shows that the list
    // is rebuilt, not added to the earlier 1.
    culler.ProcessAll(*rig.root);
    EXPECT_EQ(culler.GetVisible().size(), 3u);
}
