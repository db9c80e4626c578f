// The render window on a real X server, driven by mouse and key events as a
// user drives it: a click selects and highlights a reference, a drag moves it
// as one undo group and Ctrl+Z puts it back, a band selects three, Delete and
// undo remove and restore them; the timer draws only when something changed.
// The messages other windows send it are checked here too.
#include "render/RenderWindow.h"
#include "actors/Animation.h"
#include "records/AnimGroupTables.h"
#include "records/StatusHooks.h"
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
#include "platform/MessageBox.h"
#include "records/Warnings.h"
#include "render/AILocationMarker.h"
#include "render/DropToSurface.h"
#include "objects/VRK3ObjectLIGH.h"
#include "render/PickObject.h"
#include "render/RenderHelpers.h"
#include "render/VirtualIndexCheck.h"
#include "world/BuiltInObjects.h"
#include "world/WorldPlacement.h"
#include "render/RenderView.h"
#include "render/RenderWorldServices.h"
#include "render/SceneRoots.h"
#include "render/UndoList.h"
#include "render/WindowRenderer.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/render/gl/RenderWindowFixture.h"
#include "tests/world/WorldTestSupport.h"
#include "world/VRK.h"
#include "world/VRK3Land.h"
#include "world/VRK3PathGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace win;
namespace ui = platform::ui::test;

namespace {

using rendertest::BoxRecorder;
using rendertest::frameHandler;

// Window procedure of the frame that the fixture's CreateWorld is given. Command 40143 runs one
// step of the undo list, but only while TheUndoList exists, so the command does nothing when no
// list is set up.
LRESULT FrameMessages(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && LOWORD(wParam) == 40143 && TheUndoList) TheUndoList->Undo();
    // As an AI package dialog answers: the point it is placing.
    if (msg == EditorMessage::PositionRequest && lParam) *reinterpret_cast<Point3*>(lParam) = Point3(111, 222, 0);
    // Both messages above still reach default processing, so a sender gets its return value from
    // there; the requested point travels back through lParam alone.
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

VRK3Object* NorthMarker() {
    return frameHandler->FindObject("NorthMarker");
}

// The bottom of a crate: a square that faces down only.
RefPtr<NiNode> CrateBottom(float half) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    const Point3 v[4] = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
    data->Replace(4, v);
    // The winding decides the side. With half = 30, the edges from corner 0 to corners 2 and 1 are
    // (60, 60) and (60, 0), whose cross product has z = 60*0 - 60*60 = -3600, so the face looks
    // down. Rays sent down from its own vertices therefore do not stop at the crate itself.
    data->m_triangles = {0, 2, 1, 0, 3, 2};
    data->MarkAsChanged();
    RefPtr<NiNode> root = new NiNode;
    root->AttachChild(new NiTriShape(data));
    return root;
}

// A flat square on the ground, seen from above, glowing in one colour.
RefPtr<NiNode> GroundSquare(float half, const NiColor& colour) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    const Point3 v[4] = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
    data->Replace(4, v);
    // The first two triangles face up and the last two are the same pair with reversed winding, so
    // the square is met from above and from below. DropToSurfaceTable depends on this for its
    // double-sided row.
    data->m_triangles = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    data->MarkAsChanged();
    RefPtr<NiTriShape> shape = new NiTriShape(data);
    RefPtr<NiMaterialProperty> material = new NiMaterialProperty;
    // The colour comes from emittance alone. Ambient and diffuse are black, so scene lighting adds
    // nothing and a drawn square keeps a colour that Blue can recognise.
    material->SetEmittance(colour);
    material->SetAmbientColor({0, 0, 0});
    material->SetDiffuseColor({0, 0, 0});
    shape->AttachProperty(material);
    RefPtr<NiNode> root = new NiNode;
    root->AttachChild(shape);
    return root;
}

// Gives each test a fresh world with four blue squares, an open window and a camera above them,
// with no frame due. Tests work in client pixels: ScreenOf turns a reference into a point to
// click, DragTo moves between points, and PixelAt with Blue checks what was drawn. All of them
// hang on state_->dirty, which is true from the moment a frame is asked for until it is drawn;
// mouse moves that arrive in between are dropped, so a test waits for it to clear before going on.
class RenderWindowTest : public rendertest::RenderWindowFixture {
protected:
    void SetUp() override {
        // The world comes first because the cell, the object and the references below are made
        // through frameHandler. The window is opened last, on a world that is already filled.
        CreateWorld(&FrameMessages);

        // Three squares in a row and a fourth apart, in the exterior cell at the origin.
        cell_ = static_cast<VRK3Cell*>(frameHandler->CreateExteriorCell("", 0, 0));
        object_ = new world_test::TestObject("STAT", "sample_tile");
        // The lambda builds a new node tree at each call, so no two callers share a node and one
        // reference can be moved without the others.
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
            // The order matters to the tests: indexes 0, 1 and 2 are the row at y = 2000 from left
            // to right, and index 3 is the one apart at (2300, 2700).
            references_.push_back(reference);
        }
        world_->JumpToExteriorPosition(Point3(2300, 2300, 0), false);

        OpenWindow();
        // A failed ASSERT inside OpenWindow leaves only OpenWindow, so SetUp has to look for it
        // here or it would go on with a window that is not there.
        if (HasFatalFailure()) return;
        // Straight down from 3000 units above the middle of the squares.
        Point3 above(2300, 2300, 3000);
        // The code -1 places the camera exactly at the given point, looking down. Code 0 would
        // lift it by a further 16384 units, as the table in
        // CameraPlacementAndTheOtherWindowsMessages shows.
        SendMessageA(window_, EditorMessage::MoveCamera, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(&above));
        // World positions have to be current before anything is projected: ScreenOf reads the
        // node's world translation, which Update computes from the parents.
        roots_.sceneRoot->UpdateProperties();
        roots_.sceneRoot->UpdateEffects();
        roots_.sceneRoot->Update(0.0f);
        // The window may not be ready to draw as soon as it is created, so this keeps processing
        // events until a frame can be begun, for at most five seconds.
        ASSERT_TRUE(ui::WaitUntil([&] { return renderer() && renderer()->BeginFrame(); }, 5000));
        // Set by hand, since no message in SetUp chooses a cell. Paste and drop put their new
        // references into this cell, and GetCurrentCell reports it.
        state_->currentCell = cell_;
        // Leaves no frame due, so tests start with a settled frame count and their first mouse
        // move is not dropped.
        DrawNow();
    }
    std::uint32_t Frames() const { return state_->view->renderer->GetFrameCount(); }
    // Waits for the timer to draw what is due.
    void DrawNow() {
        renderwindow::Redraw(*state_);
        // A timeout leaves only this helper: the test is marked as failed, but its caller runs on.
        ASSERT_TRUE(ui::WaitUntil([&] { return !state_->dirty; }, 3000));
    }
    // Where a reference's node shows in the client area.
    POINT ScreenOf(VRK3Reference* reference) {
        float x = 0, y = 0;
        // The reference must already have a scene node, as the pointer is used unchecked, and must
        // lie in view, as the result of the projection is not looked at. Rounding to the nearest
        // pixel keeps the point within half a pixel of the node's origin.
        state_->view->camera->WorldPtToScreenPt(reference->GetSceneNodeIfAny()->GetWorldTranslate(), x, y);
        return {static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
    }
    // Reads back the whole frame for one pixel. A failed read or a point outside the frame gives
    // 0, which is black and which neither Blue nor the red check of the highlight test accepts.
    std::uint32_t PixelAt(POINT p) {
        std::vector<std::uint32_t> pixels;
        unsigned w = 0, h = 0;
        if (!renderer()->ReadPixels(pixels, w, h) || p.x < 0 || p.y < 0 || unsigned(p.x) >= w ||
            unsigned(p.y) >= h)
            return 0;
        // Pixels lie row after row, w to a row: with w = 400, the point (3, 2) is entry 2*400 + 3
        // = 803.
        return pixels[static_cast<std::size_t>(p.y) * w + static_cast<std::size_t>(p.x)];
    }
    static bool Blue(std::uint32_t pixel) {
        // Blue is the low byte, then green, then red. 0x0000FF passes with 255, 0, 0, while white
        // fails on green; the margins leave room for shading and blending.
        return (pixel & 0xFF) > 150 && ((pixel >> 8) & 0xFF) < 80 && ((pixel >> 16) & 0xFF) < 80;
    }
    // Moves the mouse in steps, each after the last frame was drawn.
    void DragTo(POINT from, POINT to, int button) {
        // Multiplying before dividing makes the last step land exactly on the target: from x = 100
        // to 140 the moves go to 110, 120, 130 and 140. The wait comes before each move and not
        // after the last one, so a frame may still be due on return.
        for (int step = 1; step <= 4; ++step) {
            ASSERT_TRUE(ui::WaitUntil([&] { return !state_->dirty; }, 3000));
            ui::MoveTo(window_, from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4,
                       button);
        }
    }

    // The class deletes none of these pointers: the object is handed to frameHandler and the
    // references to the cell.
    VRK3Cell* cell_ = nullptr;
    world_test::TestObject* object_ = nullptr;
    std::vector<VRK3Reference*> references_;
};

TEST_F(RenderWindowTest, TheTimerDrawsOnlyWhenSomethingChanged) {
    const std::uint32_t frames = Frames();
    ui::ProcessEvents(200); // five ticks with nothing to draw
    EXPECT_EQ(Frames(), frames);
    SendMessageA(window_, EditorMessage::Redraw, 0, 1);
    // Waits for exactly one more frame; the idle stretch that follows then shows that the request
    // was used up by it.
    ASSERT_TRUE(ui::WaitUntil([&] { return Frames() == frames + 1; }, 2000));
    ui::ProcessEvents(200);
    EXPECT_EQ(Frames(), frames + 1) << "one change, one frame";
    state_->animating = true; // actors animating draw every tick
    // At least three further frames without any new request show that the animating flag alone
    // keeps the timer drawing.
    ASSERT_TRUE(ui::WaitUntil([&] { return Frames() >= frames + 4; }, 2000));
    state_->animating = false;
}

TEST_F(RenderWindowTest, AFrameThatCannotBeDrawnStaysDueUntilItIs) {
    const std::uint32_t frames = Frames();
    {
        // The display went away: the renderer cannot be made again.
        rendertest::AdapterScope none(RendererAdapterList{});
        ASSERT_FALSE(state_->view->renderer->Recreate());
        SendMessageA(window_, EditorMessage::Redraw, 0, 1);
        ui::ProcessEvents(200); // five ticks that cannot draw
        EXPECT_EQ(Frames(), frames);
        EXPECT_TRUE(state_->dirty) << "the redraw asked for is not lost";
    }
    // With a renderer again the frame asked for is drawn without another change.
    ASSERT_TRUE(state_->view->renderer->Recreate()) << RendererErrorText;
    // No second redraw is sent before this wait: the request made while drawing was impossible has
    // to be what brings the frame.
    ASSERT_TRUE(ui::WaitUntil([&] { return !state_->dirty; }, 3000));
    // The attempts that could not draw are not counted as frames, so the count has gone up by one
    // in all.
    EXPECT_EQ(Frames(), frames + 1);
    EXPECT_TRUE(Blue(PixelAt(ScreenOf(references_[1])))) << "the middle square is drawn";
}

TEST_F(RenderWindowTest, AClickSelectsADragMovesAsOneUndoGroupAndCtrlZPutsItBack) {
    VRK3Reference* tile = references_[1];
    const POINT at = ScreenOf(tile);
    EXPECT_TRUE(Blue(PixelAt(at))) << "the tile shows where its node projects";
    // Picking is checked apart from the click, so that a wrong projection or pick is told from a
    // fault in the mouse handling below.
    EXPECT_EQ(PickVRK3Object(&roots_, state_->view, at.x, at.y), tile) << at.x << "," << at.y;
    // Press and release at one point, with no move between them, make a click: it selects the tile
    // and leaves it where it is.
    ui::PressAt(window_, at.x, at.y);
    ui::ReleaseAt(window_, at.x, at.y);
    ASSERT_TRUE(selection_.Contains(tile));
    EXPECT_EQ(selection_.GetObjects().size(), 1u);
    ASSERT_NE(tile->GetBoundLines(), nullptr) << "the selection is highlighted";
    // Having bound lines is not enough for them to be drawn; they must also hang under a node.
    EXPECT_NE(tile->GetBoundLines()->GetParent(), nullptr);

    const Point3 before = tile->GetStoredPosition();
    // Forty pixels are about 400 units here, at some ten units to the pixel. That takes the tile,
    // which reaches 60 units either side of its centre, clear of its old place, and the neighbour
    // at x = 2600 does not cover that place either.
    const POINT to{at.x + 40, at.y};
    ui::PressAt(window_, at.x, at.y);
    DragTo(at, to, 1);
    // Lets the last step be drawn, so the release comes with no frame due.
    ASSERT_TRUE(ui::WaitUntil([&] { return !state_->dirty; }, 3000));
    ui::ReleaseAt(window_, to.x, to.y);
    EXPECT_GT(tile->GetStoredPosition().x, before.x + 10) << "dragged right: +x under a camera looking down";
    // Two groups of one: the state before and after.
    EXPECT_EQ(undo_.GetEntries().size(), 2u);
    // The current position equals the number of entries, which means it stands past the last one
    // and nothing has been undone yet.
    EXPECT_EQ(undo_.GetCurrent(), 2u);

    DrawNow();
    EXPECT_TRUE(Blue(PixelAt(ScreenOf(tile)))) << "the moved tile is drawn where it went";
    EXPECT_FALSE(Blue(PixelAt(at))) << "and no longer where it was";

    // The last argument holds Ctrl down. One key press has to take back the whole drag, although
    // it was made of four moves.
    ui::PressKey(window_, 'Z', false, true);
    EXPECT_EQ(tile->GetStoredPosition(), before);
    // The node is checked as well as the stored position, since undo has to move both or the tile
    // would be drawn in a place its data does not give.
    EXPECT_EQ(tile->GetSceneNodeIfAny()->GetTranslate(), before);
}

TEST_F(RenderWindowTest, ABandSelectsThreeDeleteRemovesThemAndUndoBringsThemBack) {
    const POINT a = ScreenOf(references_[0]), c = ScreenOf(references_[2]);
    // The margin of 20 pixels starts the press on empty ground, so it opens a band instead of
    // dragging a square, and it takes in both end squares whole. The fourth square is 700 units
    // away in y and stays outside.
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
    // Deleted references must not stay selected, or later commands would act on them.
    EXPECT_TRUE(selection_.IsEmpty());
    // A single Ctrl+Z restores all three, so the delete was recorded as one group.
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
        // The message takes a pointer to a point that can be written, so the constant row is
        // copied first.
        Point3 target = row.at;
        SendMessageA(window_, EditorMessage::MoveCamera, row.code, reinterpret_cast<LPARAM>(&target));
        EXPECT_EQ(state_->view->cameraNode->GetTranslate(), row.camera);
        EXPECT_EQ(state_->view->cameraNode->GetRotate(), Matrix3::XRotation(row.angle));
    }
    // A reference without a scene node leaves the position and the identity orientation.
    auto* bare = new VRK3Reference;
    // The last row left framedView set, which would frame the target instead of placing the camera
    // at it.
    state_->framedView = state_->topView = false;
    Point3 target(5, 6, 7);
    // Here wParam carries the reference itself, which is why 0 and -1 serve as codes: neither is
    // the address of a reference.
    SendMessageA(window_, EditorMessage::MoveCamera, reinterpret_cast<WPARAM>(bare),
                 reinterpret_cast<LPARAM>(&target));
    EXPECT_EQ(state_->view->cameraNode->GetTranslate(), Point3(5, 6, 7));
    EXPECT_EQ(state_->view->cameraNode->GetRotate(), Matrix3());
    // This reference was given to no cell and no handler, so the test has to free it.
    delete bare;

    // The return value is the mode before the call, so switching on gives 0 and switching off then
    // gives 1. The query after them sees the mode off again.
    EXPECT_EQ(SendMessageA(window_, EditorMessage::SetLandscapeEditing, 1, 0), 0) << "the previous mode";
    EXPECT_EQ(SendMessageA(window_, EditorMessage::SetLandscapeEditing, 0, 0), 1);
    EXPECT_EQ(SendMessageA(window_, EditorMessage::GetLandscapeEditMode, 0, 0), 0);

    VRK3Cell* shown = nullptr;
    SendMessageA(window_, EditorMessage::GetCurrentCell, 0, reinterpret_cast<LPARAM>(&shown));
    EXPECT_EQ(shown, cell_);
    SendMessageA(window_, EditorMessage::RenderControl, RenderControlCode::PauseDrawing, 1);
    // A null cell takes the current one away: the title falls back to the plain window name and
    // currentCell becomes null. Drawing is paused around this and resumed afterwards.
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
    // The click selects the tile first, so that the press further down starts a drag of it.
    // DrawNow then lets the highlight be drawn before the drag begins.
    ui::PressAt(window_, at.x, at.y);
    ui::ReleaseAt(window_, at.x, at.y);
    DrawNow();
    ui::PressAt(window_, at.x, at.y);
    ASSERT_TRUE(ui::WaitUntil([&] { return !state_->dirty; }, 3000));
    const float start = tile->GetStoredPosition().x;
    ui::MoveTo(window_, at.x + 10, at.y, 1); // handled: a frame is now due
    const float afterFirst = tile->GetStoredPosition().x;
    ASSERT_GT(afterFirst, start);
    // No wait may stand between this move and the one before it. Once the frame was drawn, this
    // move would be handled and there would be nothing dropped to check.
    ui::MoveTo(window_, at.x + 20, at.y, 1); // dropped while due
    EXPECT_FLOAT_EQ(tile->GetStoredPosition().x, afterFirst);
    ASSERT_TRUE(ui::WaitUntil([&] { return !state_->dirty; }, 3000));
    ui::MoveTo(window_, at.x + 30, at.y, 1); // carries the 20 pixels since the first
    // One pixel moves by the distance to the camera / 300 (about 10 units here).
    const float perPixel = (afterFirst - start) / 10.0f;
    // The dropped move must not be taken as the last mouse position. If it were, the third move
    // would count 30 - 20 = 10 pixels; counted from the first it is 30 - 10 = 20. The scale is
    // measured from the first move, so the check does not depend on the exact camera distance.
    EXPECT_NEAR(tile->GetStoredPosition().x - afterFirst, 20 * perPixel, 0.5f);
    ui::ReleaseAt(window_, at.x + 30, at.y);
}

TEST_F(RenderWindowTest, PastingTwiceGivesIndependentCopiesAndProtectedReferencesStay) {
    selection_.Add(references_[0], true);
    SendMessageA(window_, 40149, 0, 0); // copy
    ASSERT_EQ(clipboard_.GetObjects().size(), 1u);
    SendMessageA(window_, 40188, 0, 0); // paste in place
    // Pasting replaces the selection with the new copy, which is how the test gets hold of each
    // one.
    ASSERT_EQ(selection_.GetObjects().size(), 1u);
    auto* first = static_cast<VRK3Reference*>(selection_.GetObjects().front());
    SendMessageA(window_, 40188, 0, 0);
    auto* second = static_cast<VRK3Reference*>(selection_.GetObjects().front());
    EXPECT_NE(first, references_[0]);
    EXPECT_NE(second, first);
    EXPECT_EQ(clipboard_.GetObjects().front(), references_[0]) << "the clipboard keeps the original";
    // Writes straight into the second copy's placement. If the copies shared one, the first would
    // move too and the next check would fail.
    second->GetPlacement()->position = Point3(9999, 0, 0);
    EXPECT_EQ(first->GetStoredPosition(), references_[0]->GetStoredPosition());
    EXPECT_EQ(first->GetCell(), cell_);

    // A blocked reference is refused by Delete and nothing is recorded.
    selection_.Clear(true);
    references_[3]->SetBlocked(true);
    selection_.Add(references_[3], true);
    // The pastes above may have recorded entries of their own, so the count is compared with this
    // value and not with zero.
    const std::size_t entries = undo_.GetEntries().size();
    std::vector<std::string> boxes;
    // The handler answers the warning with OK so that no real box waits for a user. It writes to a
    // local list by reference, so the previous handler is put back before that list goes out of
    // scope.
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

TEST_F(RenderWindowTest, DroppedObjectsBecomeSelectedReferencesExceptTheProtectedOnes) {
    // Has to run before the door, travel and north markers are looked up below.
    frameHandler->CreateBuiltInObjects();
    auto* crate = new world_test::TestObject("STAT", "sample_crate");
    crate->build = [] { return GroundSquare(20, {0, 1, 0}); };
    crate->SetBounds(Point3(-20, -20, 0), Point3(20, 20, 40));
    auto* player = new world_test::TestObject("NPC_", "Player");
    // Both spellings are refused, so the check for the player takes no account of case.
    auto* lowerPlayer = new world_test::TestObject("NPC_", "player");
    auto* gone = new world_test::TestObject("STAT", "sample_gone");
    gone->SetDeleted(true);
    // The list type is spelled out so that each pointer converts to the base class; these lists
    // hold pointers of more than one type.
    for (VRK3Object* object : std::initializer_list<VRK3Object*>{crate, player, lowerPlayer, gone})
        frameHandler->StoreObject(object);
    // Dropped in this order: only the crate is placed.
    for (VRK3Object* object : std::initializer_list<VRK3Object*>{gone, player, lowerPlayer, GetDoorMarker(),
                                                                  GetTravelMarker(), NorthMarker(), crate})
        selection_.Add(object, false);
    POINT at{210, 170};
    // The message expects the drop point in screen coordinates, as a drag between windows would
    // supply it.
    ClientToScreen(window_, &at);
    BoxRecorder boxes;
    SendMessageA(window_, EditorMessage::DropObjects, 0, reinterpret_cast<LPARAM>(&at));
    // The deleted object is the single one announced with a box; the players and the markers are
    // passed over silently.
    EXPECT_EQ(boxes.captions, std::vector<std::string>{"Object Deleted"});
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Object sample_gone has been deleted."});
    // The dropped objects leave the selection and the new reference takes their place.
    ASSERT_EQ(selection_.GetObjects().size(), 1u);
    auto* placed = static_cast<VRK3Reference*>(selection_.GetObjects().front());
    EXPECT_EQ(placed->GetBaseObject(), crate);
    EXPECT_EQ(placed->GetCell(), cell_);
    EXPECT_TRUE(placed->IsModified());
    ASSERT_NE(placed->GetSceneNodeIfAny(), nullptr);
    EXPECT_EQ(cell_->FindReferenceToObject(NorthMarker(), false), nullptr) << "no north marker outdoors";
    // On the camera ray through the drop point: below the camera, 2.5 x 40 + 60 away.
    EXPECT_NEAR(placed->GetStoredPosition().z, 3000.0f - 160.0f, 1.0f);
    ASSERT_EQ(undo_.GetEntries().size(), 1u) << "one creation group";
    // Sends the undo command to the frame directly, so FrameMessages runs it without a key press
    // in the render window.
    SendMessageA(frame_, WM_COMMAND, 40143, 0);
    EXPECT_TRUE(placed->IsDeleted()) << "undo takes it away";

    // A selection of references is not dropped; nor is anything while busy.
    selection_.Clear(true);
    selection_.Add(references_[0], true);
    SendMessageA(window_, EditorMessage::DropObjects, 0, reinterpret_cast<LPARAM>(&at));
    // Four squares and the crate make five. Undoing the creation marked the crate as deleted but
    // left it in the cell, so it still counts.
    EXPECT_EQ(cell_->GetReferenceCount(), 5u);
    selection_.Clear(true);
    selection_.Add(crate, false);
    // With the crate selected the drop would otherwise go through, so the unchanged count comes
    // from the busy flag alone.
    state_->busy = true;
    SendMessageA(window_, EditorMessage::DropObjects, 0, reinterpret_cast<LPARAM>(&at));
    state_->busy = false;
    EXPECT_EQ(cell_->GetReferenceCount(), 5u);
}

TEST_F(RenderWindowTest, DropToSurfaceTable) {
    auto* crate = new world_test::TestObject("STAT", "sample_crate");
    crate->build = [] { return CrateBottom(30); };
    crate->SetBounds(Point3(-30, -30, 0), Point3(30, 30, 0));
    frameHandler->StoreObject(crate);
    const struct {
        const char* name;
        bool doubleSided; // the tile model: its own top lies under its vertices
        float gap;        // above the tile at (2000, 2000, 0), or elsewhere with nothing below
        bool overTile, hidden;
        bool moved;
        float z;
    } rows[] = {
        {"50 above an object drops by 50", false, 50.0f, true, false, true, 0.0f},
        // Without a land record an exterior cell's ground lies at -2048.
        {"0.05 above is contact: the land decides", false, 0.05f, true, false, true, -2048.0f},
        {"nothing below: down to the land", false, 50.0f, false, false, true, -2048.0f},
        {"hidden geometry has no lowest point", false, 50.0f, true, true, false, 50.0f},
        {"rays that meet the reference itself first find nothing: the land decides", true, 50.0f, true, false,
         true, -2048.0f},
    };
    for (const auto& row : rows) {
        // The height is the gap itself, because the tile lies at z = 0. In the first row the crate
        // starts at 50 and comes down to 0.
        const Point3 at(row.overTile ? 2000.0f : 5000.0f, row.overTile ? 2000.0f : 5000.0f, row.gap);
        VRK3Reference* reference = PlaceReference(cell_, row.doubleSided ? object_ : crate, at, Point3());
        ASSERT_NE(reference, nullptr);
        world_->AttachReference3D(reference, cell_->Get3DNode(), nullptr, 0);
        auto* node = NiDynamicCast<NiNode>(reference->GetSceneNodeIfAny());
        ASSERT_NE(node, nullptr) << row.name;
        // Hides the shape below the root, not the root, so the reference keeps a visible node
        // without visible geometry to measure.
        if (row.hidden) node->GetAt(0)->SetAppCulled(true);
        // The node was just attached, and the rays start from world positions, so these have to be
        // computed before the drop.
        node->Update(0.0f, true, true);
        // Cleared so that the flag checked after the drop tells what the drop did and not what
        // placing the reference did.
        reference->SetModified(false);
        EXPECT_EQ(DropToSurface(state_->pick.get(), reference), row.moved) << row.name;
        EXPECT_NEAR(reference->GetStoredPosition().z, row.z, 0.01f) << row.name;
        // Stored position and node must agree after a drop, and equally when nothing was moved.
        EXPECT_NEAR(node->GetTranslate().z, row.z, 0.01f) << row.name;
        EXPECT_EQ(reference->IsModified(), row.moved) << row.name;
        node->SetAppCulled(true); // out of the picks of the next rows
    }

    // Indoors there is no land to fall back on: nothing below, nothing moves.
    auto* room = static_cast<VRK3Cell*>(frameHandler->CreateInteriorCell("sample_room"));
    world_->SetInteriorCell(room, Point3());
    // The fall-back to land depends on where the world currently is, so the test makes sure the
    // interior is really in force first.
    ASSERT_EQ(world_->GetCurrentInterior(), room);
    VRK3Reference* indoors = PlaceReference(room, crate, Point3(0, 0, 50), Point3());
    world_->AttachReference3D(indoors, room->Get3DNode(), nullptr, 0);
    ASSERT_NE(indoors->GetSceneNodeIfAny(), nullptr);
    indoors->GetSceneNodeIfAny()->Update(0.0f, true, true);
    EXPECT_FALSE(DropToSurface(state_->pick.get(), indoors));
    // A drop that finds nothing has to leave the height exactly as it was, not just report
    // failure.
    EXPECT_FLOAT_EQ(indoors->GetStoredPosition().z, 50.0f);
}

TEST_F(RenderWindowTest, TheFKeyDropsTheSelectionAsOneUndoableMove) {
    auto* crate = new world_test::TestObject("STAT", "sample_crate");
    crate->build = [] { return CrateBottom(30); };
    frameHandler->StoreObject(crate);
    // The crate hangs 80 units above the third square, whose surface is at z = 0, so the drop has
    // a known end.
    VRK3Reference* reference = PlaceReference(cell_, crate, Point3(2600, 2000, 80), Point3());
    world_->AttachReference3D(reference, cell_->Get3DNode(), nullptr, 0);
    reference->GetSceneNodeIfAny()->Update(0.0f, true, true);
    selection_.Add(reference, true);
    ui::PressKey(window_, 'F');
    EXPECT_NEAR(reference->GetStoredPosition().z, 0.0f, 0.01f);
    EXPECT_EQ(undo_.GetEntries().size(), 2u) << "before and after";
    // Both entries belong to one step: a single Ctrl+Z brings the crate from 0 back to 80.
    ui::PressKey(window_, 'Z', false, true);
    EXPECT_NEAR(reference->GetStoredPosition().z, 80.0f, 0.01f);
}

TEST_F(RenderWindowTest, TheReferenceNumberCheckReportsEachSharedNumber) {
    // One number for each of the four squares, the answer given to the opening question, and how
    // many warnings should follow.
    const struct {
        std::uint32_t numbers[4];
        int answer;
        int reports;
    } rows[] = {
        {{1, 2, 3, 4}, IDYES, 0},
        {{7, 7, 3, 4}, IDYES, 2},    // each of the two finds the other
        {{7, 7, 7, 4}, IDYES, 3},    // once per reference
        {{0, 0, 5, 6}, IDYES, 0},    // no number: not checked
        {{7, 7, 3, 4}, IDNO, 0},     // not asked to
    };
    const char* id = object_->GetID();
    // The ID contains a format specifier on purpose. It has to appear unchanged in the report,
    // which shows that the text of an ID is not itself treated as a format.
    object_->SetID("tile_100%d");
    for (const auto& row : rows) {
        for (int i = 0; i < 4; ++i)
            references_[i]->SetReferenceNumber(row.numbers[i]);
        // Each report is a warning box (answered OK).
        BoxRecorder boxes;
        boxes.answer = row.answer;
        CheckVirtualIndexes();
        // The question and the closing box come in every row. For numbers 7, 7, 3, 4 answered with
        // yes, two warnings stand between them, making four boxes.
        ASSERT_EQ(boxes.captions.size(), 2u + static_cast<std::size_t>(row.reports));
        EXPECT_EQ(boxes.captions.front(), "Check indexes?");
        EXPECT_EQ(boxes.texts.back(), "Done") << "in every case";
        EXPECT_EQ(boxes.captions.back(), "Finished Checking");
        if (row.reports) {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix and leaves the rest of the text open. The cell has no name of its own
            // and is shown as Wilderness with its coordinates.
            EXPECT_EQ(boxes.texts[1].rfind("Virtual Index 7 is not unique. It is shared by at least:\n\n'tile_100%d' "
                                           "in cell 'Wilderness' (0, 0)\n\n'tile_100%d' in cell 'Wilderness' (0, 0)",
                                           0),
                      0u)
                << boxes.texts[1];
        }
    }
    object_->SetID(id);
}

TEST_F(RenderWindowTest, TheSelectionHighlightShowsInTheFrame) {
    VRK3Reference* tile = references_[1];
    // A point on the highlight box's top edge along x, near its strong end
    // (the edge is red and fades out towards +x).
    const Point3 corner = tile->GetSceneNodeIfAny()->GetWorldTranslate() + Point3(-50, -60, 1);
    float sx = 0, sy = 0;
    state_->view->camera->WorldPtToScreenPt(corner, sx, sy);
    const POINT edge{static_cast<LONG>(std::lround(sx)), static_cast<LONG>(std::lround(sy))};
    // Looks at a square of 5 by 5 pixels, because a thin line may be rasterised a pixel or two
    // away from its rounded projection.
    const auto redNear = [&] {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                // Red must be strong and blue weak, so neither the blue tile nor a purple blend
                // with it passes for the edge.
                const std::uint32_t pixel = PixelAt({edge.x + dx, edge.y + dy});
                if ((pixel & 0xFF) < 100 && ((pixel >> 16) & 0xFF) > 150) return true;
            }
        return false;
    };
    DrawNow();
    // The same spot is checked before selecting, which ties the red found later to the selection.
    EXPECT_FALSE(redNear()) << "not selected: no highlight";
    const POINT at = ScreenOf(tile);
    ui::PressAt(window_, at.x, at.y);
    ui::ReleaseAt(window_, at.x, at.y);
    ASSERT_TRUE(selection_.Contains(tile));
    DrawNow();
    EXPECT_TRUE(redNear()) << "the highlight box's edge at " << edge.x << "," << edge.y;
    EXPECT_TRUE(Blue(PixelAt(at))) << "the tile itself still shows";
}

TEST_F(RenderWindowTest, CutAndDeleteLeaveDoorAndTravelMarkersToTheirOwners) {
    frameHandler->CreateBuiltInObjects();
    VRK3Reference* door = PlaceReference(cell_, GetDoorMarker(), Point3(100, 100, 0), Point3());
    VRK3Reference* travel = PlaceReference(cell_, GetTravelMarker(), Point3(200, 100, 0), Point3());
    ASSERT_NE(door, nullptr);
    ASSERT_NE(travel, nullptr);
    selection_.Add(references_[0], true);
    selection_.Add(door, false);
    selection_.Add(travel, false);
    {
        // The recorder lives only in this block, so the boxes of the delete further down are
        // collected separately.
        BoxRecorder boxes;
        SendMessageA(window_, 40150, 0, 0); // cut
        // The boxes come in the order in which the markers were selected, one for each kind.
        EXPECT_EQ(boxes.captions, (std::vector<std::string>{"Door Marker Warning", "Travel Marker Warning"}));
    }
    EXPECT_TRUE(references_[0]->IsDeleted());
    EXPECT_FALSE(door->IsDeleted());
    EXPECT_FALSE(travel->IsDeleted());
    ASSERT_EQ(clipboard_.GetObjects().size(), 1u);
    EXPECT_EQ(clipboard_.GetObjects().front(), references_[0]);
    // Only what was cut is in the undo group, so undoing it places no marker again.
    ASSERT_EQ(undo_.GetEntries().size(), 1u);
    EXPECT_EQ(undo_.GetEntries().front().object, references_[0]);
    // The refused markers leave the selection too, although they were not cut.
    EXPECT_TRUE(selection_.IsEmpty());

    // Pasting copies what was cut, never a marker.
    SendMessageA(window_, 40188, 0, 0);
    ASSERT_EQ(selection_.GetObjects().size(), 1u);
    EXPECT_EQ(static_cast<VRK3Reference*>(selection_.GetObjects().front())->GetBaseObject(), object_);

    // Delete refuses the markers with their boxes and records nothing.
    selection_.Clear(true);
    selection_.Add(door, false);
    selection_.Add(travel, false);
    const std::size_t entries = undo_.GetEntries().size();
    {
        BoxRecorder boxes;
        // With nothing but markers selected there is nothing left to delete, and an empty group
        // must not be recorded either.
        ui::PressKey(window_, VK_DELETE);
        EXPECT_EQ(boxes.captions, (std::vector<std::string>{"Door Marker Warning", "Travel Marker Warning"}));
    }
    EXPECT_FALSE(door->IsDeleted());
    EXPECT_FALSE(travel->IsDeleted());
    EXPECT_EQ(undo_.GetEntries().size(), entries);

    // Ctrl+D keeps the originals selected; the copies stay behind.
    selection_.Clear(true);
    selection_.Add(references_[2], true);
    // Counted here because the cut tile, the markers and the pasted copy already make the total
    // differ from the initial four.
    const std::uint32_t before = cell_->GetReferenceCount();
    ui::PressKey(window_, 'D', false, true);
    EXPECT_EQ(cell_->GetReferenceCount(), before + 1);
    ASSERT_EQ(selection_.GetObjects().size(), 1u);
    EXPECT_EQ(selection_.GetObjects().front(), references_[2]);
}

// Lives outside the test because the hook's lambda captures nothing and so has to report to a
// variable it can reach by name.
std::vector<VRK3Reference*> posed;

TEST_F(RenderWindowTest, PrintScreenPutsAnimatedReferencesBackInPlace) {
    // An actor's animation state: only its presence matters here. The
    // reference owns it and deletes it when it is taken away.
    VRK3Reference* actor = references_[3];
    actor->SetAnimation(new Animation());
    // The stored position stays at (2300, 2700, 0), so node and data now differ, in height as
    // well, and putting the actor back can be seen.
    actor->GetSceneNodeIfAny()->SetTranslate(Point3(2400, 2800, 35)); // walked off
    references_[0]->GetSceneNodeIfAny()->SetTranslate(Point3(1, 2, 3)); // not animated: left alone
    // The list outlives a single test run, so it is emptied before the hook starts filling it.
    posed.clear();
    const AnimationRestHook previous =
        SetAnimationRestHook([](VRK3Reference* reference) { posed.push_back(reference); });
    // The switch is global and may stand either way, so the checks compare with this value instead
    // of assuming one.
    const bool inPlace = AnimationsInPlace;
    SendMessageA(window_, WM_KEYUP, VK_SNAPSHOT, 0); // only its release comes
    EXPECT_NE(AnimationsInPlace, inPlace);
    EXPECT_EQ(actor->GetSceneNodeIfAny()->GetTranslate(), actor->GetStoredPosition());
    EXPECT_EQ(references_[0]->GetSceneNodeIfAny()->GetTranslate(), Point3(1, 2, 3));
    // Exactly one call, for the animated reference: the other one is neither moved nor rested.
    EXPECT_EQ(posed, std::vector<VRK3Reference*>{actor});
    SendMessageA(window_, WM_KEYDOWN, VK_SNAPSHOT, 0);
    EXPECT_NE(AnimationsInPlace, inPlace) << "a press does nothing";
    // The second release turns the switch back, which also leaves the global as the test found it.
    SendMessageA(window_, WM_KEYUP, VK_SNAPSHOT, 0);
    EXPECT_EQ(AnimationsInPlace, inPlace);
    SetAnimationRestHook(previous);
    actor->SetAnimation(nullptr);
}

TEST_F(RenderWindowTest, LightRadiusSwitchesEveryLightsRadiusDisplay) {
    auto* lamp = new VRK3ObjectLIGH;
    lamp->SetID("sample_lamp");
    frameHandler->StoreObject(lamp);
    auto* torch = new VRK3ObjectLIGH;
    torch->SetID("sample_torch");
    frameHandler->StoreObject(torch);
    const bool shown = LightRadiusShown;
    // The first press inverts the setting and the second restores it, so the test checks both
    // directions and leaves the global as it was.
    for (bool expected : {!shown, shown}) {
        ui::PressKey(window_, 'L'); // View > Light Radius
        EXPECT_EQ(LightRadiusShown, expected);
        // The flag has to follow on lights that no reference uses: both were merely stored with
        // the handler.
        for (VRK3ObjectLIGH* light : {lamp, torch})
            EXPECT_EQ((light->GetLightData().flags & LightFlag::RadiusShown) != 0, expected) << light->GetID();
    }
}

TEST_F(RenderWindowTest, CAndTFrameTheSelectionOrTheEditedPoint) {
    VRK3Reference* tile = references_[1];
    selection_.Add(tile, true);
    const Point3 at = tile->GetSceneNodeIfAny()->GetTranslate();
    // The same factors as for a fixed radius apply, but with the bound of the selected node, so
    // the camera distance follows the size of the object.
    const float r = tile->GetSceneNodeIfAny()->GetWorldBound().radius;
    // In landscape mode the brush takes the part of the radius, converted to world units at 128 to
    // a step.
    const float brush = static_cast<float>(LandscapeBrushRadius) * 128.0f;
    const struct {
        const char* name;
        int key;
        bool landscape, aiMarker;
        Point3 camera;
        float angle;
    } rows[] = {
        {"C: the selection from the side", 'C', false, false, at + Point3(0, -3 * r, 1.25f * r), 0.39269908f},
        {"T: the selection from above", 'T', false, false, at + Point3(0, 0, 3.25f * r), 1.5707964f},
        // (the camera point is added to the land point under the mouse below)
        {"C in landscape mode: the land under the mouse, by the brush", 'C', true, false,
         Point3(0, -3 * brush, 1.25f * brush), 0.39269908f},
        {"T in AI-marker mode: the marker's point from above", 'T', false, true, Point3(111, 222, 3.25f * 180),
         1.5707964f},
    };
    for (const auto& row : rows) {
        state_->landscapeMode = row.landscape;
        state_->aiMarkerMode = row.aiMarker;
        // The frame plays the dialog that owns the marker: FrameMessages answers the position
        // request with (111, 222, 0). With a radius of 180 the camera then stands at z = 3.25*180
        // = 585.
        state_->aiMarkerOwner = row.aiMarker ? frame_ : nullptr;
        Point3 expected = row.camera;
        if (row.landscape) {
            Point3 land;
            // Repeats the pick that the key press is expected to make, with the mouse position the
            // window last noted. It returns no reference and gives its result through the land
            // point.
            ASSERT_EQ(PickLandPoint(roots_.landscapePick.get(), state_->view->camera, state_->mouseX,
                                    state_->mouseY, &land, false),
                      nullptr);
            expected = expected + land;
        }
        ui::PressKey(window_, row.key);
        EXPECT_EQ(state_->view->cameraNode->GetTranslate(), expected) << row.name;
        EXPECT_EQ(state_->view->cameraNode->GetRotate(), Matrix3::XRotation(row.angle)) << row.name;
        // The keys set these flags for one camera move. Left on, they would frame the next
        // ordinary move as well.
        EXPECT_FALSE(state_->framedView || state_->topView || state_->keepSelection) << "one-shot flags";
        ASSERT_EQ(selection_.GetObjects().size(), 1u) << row.name << ": the selection stays";
    }
    // Shift in an editing mode fixes the orbit's centre at the edited point.
    state_->orbitAnchor = Point3();
    // The last row left AI-marker mode on with the frame as owner, so the centre asked for here is
    // again (111, 222, 0). The anchor was zeroed just before, so the value can only come from this
    // key press.
    SendMessageA(window_, WM_KEYDOWN, VK_SHIFT, 0);
    EXPECT_TRUE(state_->orbitAnchorFixed);
    EXPECT_EQ(state_->orbitAnchor, Point3(111, 222, 0));
    SendMessageA(window_, WM_KEYUP, VK_SHIFT, 0);
    EXPECT_FALSE(state_->orbitAnchorFixed);
    state_->aiMarkerMode = false;
    state_->aiMarkerOwner = nullptr;
}

} // namespace

// Path-grid editing, as the Path Grid dialog hands the window a grid: right
// clicks add points on the ground, Ctrl-click links two, a drag moves the
// selected one and Delete removes it with its links.
TEST_F(RenderWindowTest, PathGridPointsAreAddedConnectedMovedAndDeleted) {
    auto* land = static_cast<VRK3Land*>(cell_->GetLand());
    ASSERT_NE(land, nullptr);
    // The land gets a mesh, a heights flag and its loaded mark, so that it counts as present
    // ground in this mode.
    land->CreateMesh();
    land->SetDataFlags(VRK3Land::DataHeights);
    land->SetDataLoaded(true);
    auto* grid = new VRK3PathGrid();
    // Cell and grid are linked in both directions: the grid takes its world positions from the
    // cell, and the cell holds the grid.
    grid->SetCell(cell_);
    cell_->SetPathGrid(grid);
    // The grid's node is checked after drawing and before the window gets the grid, as the markers
    // are picked through it.
    grid->Draw();
    ASSERT_NE(grid->GetNode(), nullptr);
    SendMessageA(window_, EditorMessage::RenderControl, RenderControlCode::PathGridEdit,
                 reinterpret_cast<LPARAM>(grid));
    ASSERT_TRUE(state_->pathGridMode);

    const auto screen = [&](const Point3& at) {
        float x = 0, y = 0;
        state_->view->camera->WorldPtToScreenPt(at, x, y);
        return POINT{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
    };
    const POINT first = screen(Point3(2300, 2000, 0)), second = screen(Point3(2000, 2000, 0));
    // Button 2 is the right one. Each click adds a point under the mouse and selects it, so the
    // second point is the selected one afterwards.
    ui::ClickAt(window_, first.x, first.y, 2);
    ui::ClickAt(window_, second.x, second.y, 2);
    ASSERT_EQ(grid->GetPointCount(), 2u);
    VRK3PathPoint* a = grid->GetPoint(0);
    VRK3PathPoint* b = grid->GetPoint(1);
    EXPECT_TRUE(a->IsUserPoint());
    // The click was rounded to a whole pixel, and a pixel covers several units from this height,
    // hence the tolerance of 20.
    EXPECT_NEAR(a->GetX(), 2300, 20);
    EXPECT_NEAR(a->GetY(), 2000, 20);
    EXPECT_EQ(a->GetZ(), 0) << "on the tile";
    EXPECT_EQ(state_->pathPoint, b);
    EXPECT_TRUE(b->IsSelected());

    DrawNow();
    // Aims five units above the point, at the body of its marker and not at the ground it stands
    // on.
    const POINT markerA = screen(grid->GetWorldPosition(*a) + Point3(0, 0, 5));
    // The last argument holds Ctrl. The second point is still selected, so this links the first
    // one to it.
    ui::PressAt(window_, markerA.x, markerA.y, 1, true);
    ui::ReleaseAt(window_, markerA.x, markerA.y, 1, true);
    EXPECT_TRUE(a->IsConnectedTo(b));
    // A link is kept in both points, so removing either one later has to clear the other's side.
    EXPECT_TRUE(b->IsConnectedTo(a));
    EXPECT_EQ(state_->pathPoint, b) << "Ctrl links without selecting";

    DrawNow();
    const int startX = b->GetX();
    const POINT markerB = screen(grid->GetWorldPosition(*b) + Point3(0, 0, 5));
    ui::PressAt(window_, markerB.x, markerB.y);
    DragTo(markerB, POINT{markerB.x + 40, markerB.y}, 1);
    ui::ReleaseAt(window_, markerB.x + 40, markerB.y);
    EXPECT_GT(b->GetX(), startX + 10) << "dragged right: +x under a camera looking down";

    // Acts on the selected point, which is the second one. The pointer to it is not used after
    // this, since the grid has removed it.
    ui::PressKey(window_, VK_DELETE);
    ASSERT_EQ(grid->GetPointCount(), 1u);
    EXPECT_EQ(grid->GetPoint(0), a);
    // The survivor must hold no link to the removed point, or it would refer to something that is
    // gone.
    EXPECT_EQ(a->GetConnectionCount(), 0u);
    EXPECT_EQ(state_->pathPoint, nullptr);
    SendMessageA(window_, EditorMessage::RenderControl, RenderControlCode::PathGridOff, 0);
    EXPECT_FALSE(state_->pathGridMode);
}

namespace {

// What an AI package dialog registered with the render window hears from it.
std::vector<Point3> droppedMarkerPoints;
// Collects the points sent to the dialog. In this direction wParam is the address of three floats,
// where messages to the render window carry a code; the values are copied at once and the address
// is not kept.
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
    // The list is shared by the whole file, so what an earlier run left is dropped before
    // counting.
    droppedMarkerPoints.clear();
    RefPtr<NiTriShape> marker = CreateAILocationMarker(2300, 2300, 50);
    AttachAILocationMarker(world_->GetObjectRoot(), marker);
    // Registering a dialog is what turns AI-marker mode on; there is no separate switch.
    SendMessageA(window_, EditorMessage::RenderControl, RenderControlCode::RegisterDialog,
                 reinterpret_cast<LPARAM>(dialog));
    ASSERT_TRUE(state_->aiMarkerMode);
    DrawNow();
    float x = 0, y = 0;
    ASSERT_TRUE(state_->view->camera->WorldPtToScreenPt(marker->GetWorldTranslate(), x, y));
    const POINT at{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
    // Remembered to show that pressing and dragging in this mode leaves the selection alone.
    const std::size_t selected = selection_.GetObjects().size();

    ui::PressAt(window_, at.x, at.y);
    DragTo(at, {at.x + 40, at.y}, 1);
    ASSERT_TRUE(ui::WaitUntil([&] { return !state_->dirty; }, 3000));
    ui::ReleaseAt(window_, at.x + 40, at.y);
    // The drag made four moves but the dialog heard once, so it is told at the end and not along
    // the way.
    ASSERT_EQ(droppedMarkerPoints.size(), 1u);
    EXPECT_GT(droppedMarkerPoints[0].x, 2310.0f) << "dragged right: +x under a camera looking down";
    // The dialog must be told the very place where the marker was left.
    EXPECT_EQ(droppedMarkerPoints[0], marker->GetTranslate());
    EXPECT_EQ(selection_.GetObjects().size(), selected) << "no selection in AI-marker mode";

    // Pressing beside the marker drags nothing and tells nobody.
    ui::PressAt(window_, 5, 5);
    ui::ReleaseAt(window_, 5, 5);
    EXPECT_EQ(droppedMarkerPoints.size(), 1u);

    // A null dialog ends the mode. It comes before the window is destroyed, so the render window
    // does not keep the handle of a dialog that is gone.
    SendMessageA(window_, EditorMessage::RenderControl, RenderControlCode::RegisterDialog, 0);
    EXPECT_FALSE(state_->aiMarkerMode);
    DetachAILocationMarker(marker);
    DestroyWindow(dialog);
}

} // namespace

namespace {

// Receives the text of the first status part. The handler's lambda captures nothing and needs a
// variable with a fixed place.
std::string statusPart0;

// While actors animate, the status bar names the selected actor's group and
// the one queued after it; otherwise only its ID.
TEST_F(RenderWindowTest, TheStatusBarNamesTheGroupASelectedActorPlays) {
    const StatusTextHandler previous = SetStatusTextHandler([](int part, const char* text) {
        if (part == 0) statusPart0 = text ? text : "";
    });
    VRK3Reference* actor = references_[3];
    auto* animation = new Animation();
    // Group 0 is set as playing and group 1 as queued, which is why the expected text uses the
    // first two entries of AnimGroupNames.
    animation->SetLayerGroup(0, -1, 0.0f, 0);
    animation->SetQueuedGroup(1);
    actor->SetAnimation(animation);
    objectCollection->Clear(true);
    objectCollection->Add(actor, true);
    const std::string id = actor->GetBaseObject()->GetID();
    struct Case {
        bool animating;
        std::string shown;
    };
    // Both cases use the same actor with the same animation; the window's animating flag alone
    // decides whether the groups are named, as in ID - playing (queued).
    for (const Case& c : {Case{false, id}, Case{true, id + " - " + AnimGroupNames[0] + " (" + AnimGroupNames[1] + ")"}}) {
        state_->animating = c.animating;
        // Emptied before each frame, so text from the previous case cannot satisfy the check.
        statusPart0.clear();
        DrawNow();
        EXPECT_EQ(statusPart0, c.shown) << c.animating;
    }
    state_->animating = false;
    objectCollection->Clear(true);
    // The handler is global, so the previous one is put back for the tests that follow.
    SetStatusTextHandler(previous);
}

} // namespace
