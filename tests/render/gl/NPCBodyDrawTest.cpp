// A sample NPC in the sample interior as the editor draws it: its body parts
// and the robe it puts on hang on its skeleton, and its idle animation moves
// it away from the rest pose as the clock runs.
#include "SampleModels.h"
#include "SampleRecords.h"
#include "actors/Animation.h"
#include "actors/BodyPartSet.h"
#include "actors/CreatureSounds.h"
#include "engine/gl/NiGLRenderer.h"
#include "platform/ui/UiTest.h"
#include "records/Archives.h"
#include "records/DataHandler.h"
#include "records/EditorSettingValues.h"
#include "records/ModelHelperNodes.h"
#include "records/VRK3File.h"
#include "records/Warnings.h"
#include "render/RenderView.h"
#include "render/RenderWorld.h"
#include "render/RenderWorldServices.h"
#include "render/SceneRoots.h"
#include "render/WindowRenderer.h"
#include "tests/render/RenderTestSupport.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Time stands still until the test adds to it, so the pose on screen depends on the test's own
// steps and not on how long loading or drawing takes.
uint32_t clockNow = 5000;
uint32_t TestClock() {
    return clockNow;
}

class NPCBodyDraw : public ::testing::Test {
protected:
    // The test clock goes in before anything is loaded, so the smith's idle starts on test time.
    // The sample files are written before the archives are opened and the world looks for its
    // master file.
    void SetUp() override {
        previousClock_ = SetAnimationClock(&TestClock);
        ASSERT_TRUE(WriteSampleModels(registry_.dir().path()));
        ASSERT_TRUE(WriteSampleRecords(registry_.dir().path()));
        RegisterAnimationLoadSteps();
        quiet_ = WarningsQuiet;
        WarningsQuiet = true;
        InitArchives();
        SetEditorSettingDefaults();
        // The current render world is kept before the services are installed, because TearDown has
        // to put back what was there.
        previous_ = GetRenderWorld();
        InstallRenderWorldServices();
        CreateEditorSceneRoots(&roots_);
        world_ = std::make_unique<VRK>("Data Files\\", roots_.objectRoot, nullptr, roots_.landscapeRoot,
                                       roots_.directionalLight, roots_.fog);
        // The master is looked up by name and marked as selected first, since the load works on
        // the selected files.
        VRK3File* master = world_->GetDataHandler()->FindFile("Quenlith.qvm");
        ASSERT_NE(master, nullptr);
        master->SetSelected(true);
        ASSERT_TRUE(world_->GetDataHandler()->LoadSelectedFiles());
        // The cast yields null both for a missing cell and for one of another type, so a single
        // check covers the two cases.
        hall_ = dynamic_cast<VRK3Cell*>(world_->GetDataHandler()->FindCell("Sample Hall"));
        ASSERT_NE(hall_, nullptr);
        world_->SetInteriorCell(hall_, {150.0f, -150.0f, 100.0f});
        world_->UpdateLighting(nullptr);
        // Properties and effects are passed down to the geometry, and the last call computes world
        // positions and bounds. The test reads both before and after drawing.
        roots_.sceneRoot->UpdateProperties();
        roots_.sceneRoot->UpdateEffects();
        roots_.sceneRoot->Update(0.0f);
    }
    void TearDown() override {
        // The world goes first because it was built on nodes of the scene roots. The roots follow,
        // and then the global settings return to the values SetUp kept.
        world_.reset();
        ReleaseSceneRootParts(&roots_);
        ReleaseSceneRoots(&roots_);
        SetRenderWorld(previous_);
        ShutdownArchives();
        WarningsQuiet = quiet_;
        SetAnimationClock(previousClock_);
    }

    rendertest::RegistryScope registry_;
    EditorSceneRoots roots_;
    std::unique_ptr<VRK> world_;
    VRK3Cell* hall_ = nullptr;
    RenderWorld previous_;
    bool quiet_ = false;
    AnimationClock previousClock_ = nullptr;
};

TEST_F(NPCBodyDraw, TheSmithDrawsWithHisBodyAndRobeAndHisIdleMovesHim) {
    VRK3Reference* smith = hall_->FindReferenceByObjectID("sample_odrin", true);
    ASSERT_NE(smith, nullptr);
    NiAVObject* node = smith->GetSceneNode();
    ASSERT_NE(node, nullptr);
    BodyPartSet* parts = smith->GetBodyParts();
    Animation* animation = smith->GetAnimation();
    ASSERT_NE(parts, nullptr);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetCurrentGroup(0), 0); // idle started
    // The robe he put on shows on his chest; his own head and hands hang on their bones.
    NiAVObject* robe = parts->GetPartNode(1, 3);
    ASSERT_NE(robe, nullptr);
    EXPECT_NE(parts->GetPartNode(0, 0), nullptr);
    EXPECT_NE(parts->GetPartNode(0, 6), nullptr);
    roots_.sceneRoot->Update(0.0f);

    win::HWND frame = rendertest::MakeWindow(400, 300);
    win::HWND window = rendertest::MakeWindow(200, 150);
    RenderView view;
    ASSERT_TRUE(CreateRenderView(&roots_, &view, frame, window));
    // The view can be created without a renderer, so this is a check of its own and prints the
    // reason.
    ASSERT_NE(view.renderer->GetRenderer(), nullptr) << RendererErrorText;
    // From 400 units in front of him, looking along +y at chest height.
    view.cameraNode->SetRotate(Matrix3());
    view.cameraNode->SetTranslate({150.0f, -150.0f, 105.0f});
    // The camera node moved after the scene's last update. Without its own update the projection
    // below could still use the old place.
    view.cameraNode->Update(0.0f);
    NiGLRenderer* renderer = view.renderer->GetRenderer();
    // The window may not be ready to draw at once, so the test polls until a frame can begin and
    // fails if the limit passes.
    ASSERT_TRUE(platform::ui::test::WaitUntil([&] { return renderer->BeginFrame(); }, 5000));
    const auto draw = [&](std::vector<std::uint32_t>& pixels, unsigned& w, unsigned& h) {
        // Magenta has as much blue as red, so a hole in the robe fails the blue check below: 255
        // is not greater than 2 * 255.
        view.renderer->SetBackgroundColor(1, 0, 1);
        view.renderer->DrawFrame(view.camera);
        return renderer->ReadPixels(pixels, w, h);
    };
    std::vector<std::uint32_t> pixels;
    unsigned w = 0, h = 0;
    ASSERT_TRUE(draw(pixels, w, h));
    float px = 0, py = 0;
    // The centre of the robe's bounding sphere is projected to a pixel, so the test needs no fixed
    // screen position.
    ASSERT_TRUE(view.camera->WorldPtToScreenPt(robe->GetWorldBound().center, px, py));
    const int x = static_cast<int>(std::lround(px)), y = static_cast<int>(std::lround(py));
    // The pixel is read by index next, so a point outside the picture has to stop the test here.
    ASSERT_TRUE(x >= 0 && x < static_cast<int>(w) && y >= 0 && y < static_cast<int>(h)) << x << "," << y;
    // Rows lie one after another: in a picture 200 wide, the point (100, 75) is entry 75 * 200 +
    // 100 = 15100.
    const std::uint32_t colour = pixels[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)];
    // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. A pixel 0xB02010 gives 176,
    // 32 and 16 and passes, as 176 exceeds both 64 and 32.
    const int r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    EXPECT_GT(r, 2 * g) << std::hex << colour; // the red robe
    EXPECT_GT(r, 2 * b) << std::hex << colour;

    // One second into the idle the spine and arms have moved the head.
    NiNode* head = FindNodeNoCase(node, "Bip01 Head");
    ASSERT_NE(head, nullptr);
    // This is a copy, so it keeps the old position while the bone moves on.
    const Point3 rest = head->GetWorldTranslate();
    clockNow += 1000;
    animation->Update(smith, -1.0f, 0.0f, true);
    // World positions are refreshed from the new pose before the head is read again and the second
    // picture is drawn.
    roots_.sceneRoot->Update(0.0f);
    const Point3 moved = head->GetWorldTranslate();
    // The distance counts in every direction together: a shift of (3, 0, 4) has length 5 and would
    // not be enough.
    EXPECT_GT((moved - rest).Length(), 5.0f);
    std::vector<std::uint32_t> after;
    ASSERT_TRUE(draw(after, w, h));
    // Camera and background are the same in both pictures, so a difference comes from the smith's
    // new pose.
    EXPECT_NE(after, pixels);

    // The view draws into the window, so it is released while the window still exists.
    ReleaseRenderView(&view);
    DestroyWindow(window);
    DestroyWindow(frame);
}

} // namespace
