// The render window on a real X server, driven by mouse and key events as a
// user drives it: a click selects and highlights a reference, a drag moves it
// as one undo group and Ctrl+Z puts it back, a band selects three, Delete and
// undo remove and restore them; the timer draws only when something changed.
// The messages other windows send it are checked here too.
#include "render/RenderWindow.h"
#include "engine/NiDirectionalLight.h"
#include "engine/NiFogProperty.h"
#include "engine/NiMaterialProperty.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "engine/gl/NiGLRenderer.h"
#include "platform/ModalHook.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinStyles.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/EditorMessages.h"
#include "records/EditorSettingValues.h"
#include "records/ObjectCollection.h"
#include "render/AILocationMarker.h"
#include "render/PickObject.h"
#include "render/RenderView.h"
#include "render/RenderWorldServices.h"
#include "render/SceneRoots.h"
#include "render/UndoList.h"
#include "render/WindowRenderer.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/world/WorldTestSupport.h"
#include "world/VRK.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace win;
namespace ui = platform::ui::test;

namespace {

EditorSceneRoots* frameRoots = nullptr;
DataHandler* frameHandler = nullptr;

LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == EditorMessage::GetSceneRoots) return reinterpret_cast<LRESULT>(frameRoots);
    if (msg == EditorMessage::GetDataHandler) return reinterpret_cast<LRESULT>(frameHandler);
    if (msg == WM_COMMAND && LOWORD(wParam) == 40143 && TheUndoList) TheUndoList->Undo();
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A flat square on the ground, seen from above, glowing in one colour.
RefPtr<NiNode> GroundSquare(float half, const NiColor& colour) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    const Point3 v[4] = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
    data->Replace(4, v);
    data->m_triangles = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    data->MarkAsChanged();
    RefPtr<NiTriShape> shape = new NiTriShape(data);
    RefPtr<NiMaterialProperty> material = new NiMaterialProperty;
    material->SetEmittance(colour);
    material->SetAmbientColor({0, 0, 0});
    material->SetDiffuseColor({0, 0, 0});
    shape->AttachProperty(material);
    RefPtr<NiNode> root = new NiNode;
    root->AttachChild(shape);
    return root;
}

class RenderWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterObjectKinds();
        RegisterWorldKinds();
        InstallRenderWorldServices();
        SetEditorSettingDefaults();
        ViewFlags &= ~(ViewFlag::SnapToGrid | ViewFlag::SnapToAngle | ViewFlag::RenderWindowCellLoads);
        CreateEditorSceneRoots(&roots_);
        world_ = std::make_unique<VRK>(nullptr, roots_.objectRoot, nullptr, roots_.landscapeRoot,
                                       roots_.directionalLight, roots_.fog);
        frameRoots = &roots_;
        frameHandler = world_->GetDataHandler();
        objectCollection = &selection_;
        clipboardCollection = &clipboard_;
        TheUndoList = &undo_;
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXA wc;
            wc.lpfnWndProc = FrameProc;
            wc.lpszClassName = "RenderWindowTestFrame";
            RegisterClassExA(&wc);
            registered = true;
        }
        frame_ = CreateWindowExA(0, "RenderWindowTestFrame", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 900, 700,
                                 nullptr, nullptr, nullptr, nullptr);
        ShowWindow(frame_, SW_SHOW);
        MainWindow = frame_;

        // Three squares in a row and a fourth apart, in the exterior cell at the origin.
        cell_ = static_cast<VRK3Cell*>(frameHandler->CreateExteriorCell("", 0, 0));
        object_ = new world_test::TestObject("STAT", "sample_tile");
        object_->build = [] { return GroundSquare(60, {0, 0, 1}); };
        object_->SetBounds(Point3(-60, -60, 0), Point3(60, 60, 1));
        frameHandler->StoreObject(object_);
        for (const Point3& at :
             {Point3(2000, 2000, 0), Point3(2300, 2000, 0), Point3(2600, 2000, 0), Point3(2300, 2700, 0)}) {
            auto* reference = new VRK3Reference;
            VRK3Reference::Placement placement;
            placement.baseObject = object_;
            placement.position = placement.appliedPosition = at;
            reference->SetBaseObject(&placement);
            cell_->AddReference(reference);
            references_.push_back(reference);
        }
        world_->JumpToExteriorPosition(Point3(2300, 2300, 0), false);

        window_ = OpenRenderWindow(frame_);
        ASSERT_NE(window_, nullptr);
        MoveWindow(window_, 0, 0, 420, 340, TRUE);
        state_ = GetRenderWindowState();
        ASSERT_NE(state_, nullptr);
        // Straight down from 3000 units above the middle of the squares.
        Point3 above(2300, 2300, 3000);
        SendMessageA(window_, EditorMessage::MoveCamera, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(&above));
        roots_.sceneRoot->UpdateProperties();
        roots_.sceneRoot->UpdateEffects();
        roots_.sceneRoot->Update(0.0f);
        ASSERT_TRUE(ui::WaitUntil([&] { return renderer() && renderer()->BeginFrame(); }, 5000));
        state_->currentCell = cell_;
        DrawNow();
    }
    void TearDown() override {
        if (IsWindow(window_)) DestroyWindow(window_);
        DestroyWindow(frame_);
        MainWindow = nullptr;
        undo_.Clear();
        selection_.Clear(false);
        clipboard_.Clear(false);
        objectCollection = clipboardCollection = nullptr;
        TheUndoList = nullptr;
        world_.reset();
        ReleaseSceneRootParts(&roots_);
        ReleaseSceneRoots(&roots_);
    }

    NiGLRenderer* renderer() const {
        return state_ && state_->view && state_->view->renderer ? state_->view->renderer->GetRenderer()
                                                                : nullptr;
    }
    std::uint32_t Frames() const { return state_->view->renderer->GetFrameCount(); }
    // Waits for the timer to draw what is due.
    void DrawNow() {
        renderwindow::Redraw(*state_);
        ASSERT_TRUE(ui::WaitUntil([&] { return !state_->dirty; }, 3000));
    }
    // Where a reference's node shows in the client area.
    POINT ScreenOf(VRK3Reference* reference) {
        float x = 0, y = 0;
        state_->view->camera->WorldPtToScreenPt(reference->GetSceneNodeIfAny()->GetWorldTranslate(), x, y);
        return {static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
    }
    std::uint32_t PixelAt(POINT p) {
        std::vector<std::uint32_t> pixels;
        unsigned w = 0, h = 0;
        if (!renderer()->ReadPixels(pixels, w, h) || p.x < 0 || p.y < 0 || unsigned(p.x) >= w ||
            unsigned(p.y) >= h)
            return 0;
        return pixels[static_cast<std::size_t>(p.y) * w + static_cast<std::size_t>(p.x)];
    }
    static bool Blue(std::uint32_t pixel) {
        return (pixel & 0xFF) > 150 && ((pixel >> 8) & 0xFF) < 80 && ((pixel >> 16) & 0xFF) < 80;
    }
    // Moves the mouse in steps, each after the last frame was drawn.
    void DragTo(POINT from, POINT to, int button) {
        for (int step = 1; step <= 4; ++step) {
            ASSERT_TRUE(ui::WaitUntil([&] { return !state_->dirty; }, 3000));
            ui::MoveTo(window_, from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4,
                       button);
        }
    }

    rendertest::RegistryScope registry_;
    EditorSceneRoots roots_;
    std::unique_ptr<VRK> world_;
    ObjectCollection selection_, clipboard_;
    UndoList undo_;
    HWND frame_ = nullptr, window_ = nullptr;
    RenderWindowState* state_ = nullptr;
    VRK3Cell* cell_ = nullptr;
    world_test::TestObject* object_ = nullptr;
    std::vector<VRK3Reference*> references_;
};

TEST_F(RenderWindowTest, TheTimerDrawsOnlyWhenSomethingChanged) {
    const std::uint32_t frames = Frames();
    ui::ProcessEvents(200); // five ticks with nothing to draw
    EXPECT_EQ(Frames(), frames);
    SendMessageA(window_, EditorMessage::Redraw, 0, 1);
    ASSERT_TRUE(ui::WaitUntil([&] { return Frames() == frames + 1; }, 2000));
    ui::ProcessEvents(200);
    EXPECT_EQ(Frames(), frames + 1) << "one change, one frame";
    state_->animating = true; // actors animating draw every tick
    ASSERT_TRUE(ui::WaitUntil([&] { return Frames() >= frames + 4; }, 2000));
    state_->animating = false;
}

TEST_F(RenderWindowTest, AClickSelectsADragMovesAsOneUndoGroupAndCtrlZPutsItBack) {
    VRK3Reference* tile = references_[1];
    const POINT at = ScreenOf(tile);
    EXPECT_TRUE(Blue(PixelAt(at))) << "the tile shows where its node projects";
    EXPECT_EQ(PickVRK3Object(&roots_, state_->view, at.x, at.y), tile) << at.x << "," << at.y;
    ui::PressAt(window_, at.x, at.y);
    ui::ReleaseAt(window_, at.x, at.y);
    ASSERT_TRUE(selection_.Contains(tile));
    EXPECT_EQ(selection_.GetObjects().size(), 1u);
    ASSERT_NE(tile->GetBoundLines(), nullptr) << "the selection is highlighted";
    EXPECT_NE(tile->GetBoundLines()->GetParent(), nullptr);

    const Point3 before = tile->GetStoredPosition();
    const POINT to{at.x + 40, at.y};
    ui::PressAt(window_, at.x, at.y);
    DragTo(at, to, 1);
    ASSERT_TRUE(ui::WaitUntil([&] { return !state_->dirty; }, 3000));
    ui::ReleaseAt(window_, to.x, to.y);
    EXPECT_GT(tile->GetStoredPosition().x, before.x + 10) << "dragged right: +x under a camera looking down";
    // Two groups of one: the state before and after.
    EXPECT_EQ(undo_.GetEntries().size(), 2u);
    EXPECT_EQ(undo_.GetCurrent(), 2u);

    DrawNow();
    EXPECT_TRUE(Blue(PixelAt(ScreenOf(tile)))) << "the moved tile is drawn where it went";
    EXPECT_FALSE(Blue(PixelAt(at))) << "and no longer where it was";

    ui::PressKey(window_, 'Z', false, true);
    EXPECT_EQ(tile->GetStoredPosition(), before);
    EXPECT_EQ(tile->GetSceneNodeIfAny()->GetTranslate(), before);
}

TEST_F(RenderWindowTest, ABandSelectsThreeDeleteRemovesThemAndUndoBringsThemBack) {
    const POINT a = ScreenOf(references_[0]), c = ScreenOf(references_[2]);
    const POINT from{a.x - 20, a.y - 20}, to{c.x + 20, c.y + 20};
    ui::PressAt(window_, from.x, from.y);
    DragTo(from, to, 1);
    ASSERT_TRUE(ui::WaitUntil([&] { return !state_->dirty; }, 3000));
    ui::ReleaseAt(window_, to.x, to.y);
    ASSERT_EQ(selection_.GetObjects().size(), 3u);
    EXPECT_FALSE(selection_.Contains(references_[3]));

    ui::PressKey(window_, VK_DELETE);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(references_[i]->IsDeleted()) << i;
    EXPECT_FALSE(references_[3]->IsDeleted());
    EXPECT_TRUE(selection_.IsEmpty());
    ui::PressKey(window_, 'Z', false, true);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(references_[i]->IsDeleted()) << i;
}

TEST_F(RenderWindowTest, CameraPlacementAndTheOtherWindowsMessages) {
    const struct {
        WPARAM code;
        bool framed, top;
        Point3 at;
        Point3 camera;
        float angle; // about x
    } rows[] = {
        {0, false, false, {10, 20, 30}, {10, 20, 30 + 16384}, 1.5707964f},
        {static_cast<WPARAM>(-1), false, false, {10, 20, 30}, {10, 20, 30}, 1.5707964f},
        {0, true, true, {0, 0, 0}, {0, 0, 3.25f * 740}, 1.5707964f},
        {0, true, false, {0, 0, 0}, {0, -3 * 740.0f, 1.25f * 740}, 0.39269908f},
    };
    for (const auto& row : rows) {
        state_->framedView = row.framed;
        state_->topView = row.top;
        Point3 target = row.at;
        SendMessageA(window_, EditorMessage::MoveCamera, row.code, reinterpret_cast<LPARAM>(&target));
        EXPECT_EQ(state_->view->cameraNode->GetTranslate(), row.camera);
        EXPECT_EQ(state_->view->cameraNode->GetRotate(), Matrix3::XRotation(row.angle));
    }
    // A reference without a scene node leaves the position and the identity orientation.
    auto* bare = new VRK3Reference;
    state_->framedView = state_->topView = false;
    Point3 target(5, 6, 7);
    SendMessageA(window_, EditorMessage::MoveCamera, reinterpret_cast<WPARAM>(bare),
                 reinterpret_cast<LPARAM>(&target));
    EXPECT_EQ(state_->view->cameraNode->GetTranslate(), Point3(5, 6, 7));
    EXPECT_EQ(state_->view->cameraNode->GetRotate(), Matrix3());
    delete bare;

    EXPECT_EQ(SendMessageA(window_, EditorMessage::SetLandscapeEditing, 1, 0), 0) << "the previous mode";
    EXPECT_EQ(SendMessageA(window_, EditorMessage::SetLandscapeEditing, 0, 0), 1);
    EXPECT_EQ(SendMessageA(window_, EditorMessage::GetLandscapeEditMode, 0, 0), 0);

    VRK3Cell* shown = nullptr;
    SendMessageA(window_, EditorMessage::GetCurrentCell, 0, reinterpret_cast<LPARAM>(&shown));
    EXPECT_EQ(shown, cell_);
    SendMessageA(window_, EditorMessage::RenderControl, RenderControlCode::PauseDrawing, 1);
    SendMessageA(window_, EditorMessage::RenderControl, RenderControlCode::RefreshCell, 0);
    char title[64] = {};
    GetWindowTextA(window_, title, sizeof title);
    EXPECT_STREQ(title, "Render Window");
    EXPECT_EQ(state_->currentCell, nullptr);
    SendMessageA(window_, EditorMessage::RenderControl, RenderControlCode::PauseDrawing, 0);

    WindowRenderer* out = nullptr;
    SendMessageA(window_, EditorMessage::GetWindowRenderer, 0, reinterpret_cast<LPARAM>(&out));
    EXPECT_EQ(out, state_->view->renderer);
    SendMessageA(window_, EditorMessage::PointAtDistance, 100, 0); // no out: nothing happens
}

TEST_F(RenderWindowTest, MouseMovesWhileAFrameIsDueWaitAndLoseNothing) {
    VRK3Reference* tile = references_[1];
    const POINT at = ScreenOf(tile);
    ui::PressAt(window_, at.x, at.y);
    ui::ReleaseAt(window_, at.x, at.y);
    DrawNow();
    ui::PressAt(window_, at.x, at.y);
    ASSERT_TRUE(ui::WaitUntil([&] { return !state_->dirty; }, 3000));
    const float start = tile->GetStoredPosition().x;
    ui::MoveTo(window_, at.x + 10, at.y, 1); // handled: a frame is now due
    const float afterFirst = tile->GetStoredPosition().x;
    ASSERT_GT(afterFirst, start);
    ui::MoveTo(window_, at.x + 20, at.y, 1); // dropped while due
    EXPECT_FLOAT_EQ(tile->GetStoredPosition().x, afterFirst);
    ASSERT_TRUE(ui::WaitUntil([&] { return !state_->dirty; }, 3000));
    ui::MoveTo(window_, at.x + 30, at.y, 1); // carries the 20 pixels since the first
    // One pixel moves by the distance to the camera / 300 (about 10 units here).
    const float perPixel = (afterFirst - start) / 10.0f;
    EXPECT_NEAR(tile->GetStoredPosition().x - afterFirst, 20 * perPixel, 0.5f);
    ui::ReleaseAt(window_, at.x + 30, at.y);
}

TEST_F(RenderWindowTest, PastingTwiceGivesIndependentCopiesAndProtectedReferencesStay) {
    selection_.Add(references_[0], true);
    SendMessageA(window_, 40149, 0, 0); // copy
    ASSERT_EQ(clipboard_.GetObjects().size(), 1u);
    SendMessageA(window_, 40188, 0, 0); // paste in place
    ASSERT_EQ(selection_.GetObjects().size(), 1u);
    auto* first = static_cast<VRK3Reference*>(selection_.GetObjects().front());
    SendMessageA(window_, 40188, 0, 0);
    auto* second = static_cast<VRK3Reference*>(selection_.GetObjects().front());
    EXPECT_NE(first, references_[0]);
    EXPECT_NE(second, first);
    EXPECT_EQ(clipboard_.GetObjects().front(), references_[0]) << "the clipboard keeps the original";
    second->GetPlacement()->position = Point3(9999, 0, 0);
    EXPECT_EQ(first->GetStoredPosition(), references_[0]->GetStoredPosition());
    EXPECT_EQ(first->GetCell(), cell_);

    // A blocked reference is refused by Delete and nothing is recorded.
    selection_.Clear(true);
    references_[3]->SetBlocked(true);
    selection_.Add(references_[3], true);
    const std::size_t entries = undo_.GetEntries().size();
    std::vector<std::string> boxes;
    const platform::ModalHandler previous =
        platform::SetModalHandler([&](const platform::ModalRequest& request) {
            boxes.push_back(request.caption);
            platform::ModalAnswer answer;
            answer.result = IDOK;
            return answer;
        });
    ui::PressKey(window_, VK_DELETE);
    platform::SetModalHandler(previous);
    EXPECT_EQ(boxes, std::vector<std::string>{"Blocked Reference Warning"});
    EXPECT_FALSE(references_[3]->IsDeleted());
    EXPECT_EQ(undo_.GetEntries().size(), entries);
}

} // namespace

namespace {

// What an AI package dialog registered with the render window hears from it.
std::vector<Point3> droppedMarkerPoints;
LRESULT PackageDialogStandIn(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == EditorMessage::RenderControl && wParam) {
        const auto* point = reinterpret_cast<const float*>(wParam);
        droppedMarkerPoints.push_back(Point3(point[0], point[1], point[2]));
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(RenderWindowTest, InAIMarkerModeTheLeftButtonDragsTheMarkerAndTellsTheDialog) {
    WNDCLASSA wc;
    wc.lpfnWndProc = &PackageDialogStandIn;
    wc.lpszClassName = "AIPackageStandIn";
    RegisterClassA(&wc);
    HWND dialog = CreateWindowExA(0, "AIPackageStandIn", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    droppedMarkerPoints.clear();
    RefPtr<NiTriShape> marker = CreateAILocationMarker(2300, 2300, 50);
    AttachAILocationMarker(world_->GetObjectRoot(), marker);
    SendMessageA(window_, EditorMessage::RenderControl, RenderControlCode::RegisterDialog,
                 reinterpret_cast<LPARAM>(dialog));
    ASSERT_TRUE(state_->aiMarkerMode);
    DrawNow();
    float x = 0, y = 0;
    ASSERT_TRUE(state_->view->camera->WorldPtToScreenPt(marker->GetWorldTranslate(), x, y));
    const POINT at{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
    const std::size_t selected = selection_.GetObjects().size();

    ui::PressAt(window_, at.x, at.y);
    DragTo(at, {at.x + 40, at.y}, 1);
    ASSERT_TRUE(ui::WaitUntil([&] { return !state_->dirty; }, 3000));
    ui::ReleaseAt(window_, at.x + 40, at.y);
    ASSERT_EQ(droppedMarkerPoints.size(), 1u);
    EXPECT_GT(droppedMarkerPoints[0].x, 2310.0f) << "dragged right: +x under a camera looking down";
    EXPECT_EQ(droppedMarkerPoints[0], marker->GetTranslate());
    EXPECT_EQ(selection_.GetObjects().size(), selected) << "no selection in AI-marker mode";

    // Pressing beside the marker drags nothing and tells nobody.
    ui::PressAt(window_, 5, 5);
    ui::ReleaseAt(window_, 5, 5);
    EXPECT_EQ(droppedMarkerPoints.size(), 1u);

    SendMessageA(window_, EditorMessage::RenderControl, RenderControlCode::RegisterDialog, 0);
    EXPECT_FALSE(state_->aiMarkerMode);
    DetachAILocationMarker(marker);
    DestroyWindow(dialog);
}

} // namespace
