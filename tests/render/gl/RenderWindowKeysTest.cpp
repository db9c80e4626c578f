// The render window's keys on a real X server, pressed as a user presses
// them (modifier and held keys go down first and up last): one table row per
// key and condition, each checked for what the key did, and the rows whose
// condition fails for doing nothing or the next meaning of the key.
#include "actors/Animation.h"
#include "engine/NiNode.h"
#include "engine/NiTriShape.h"
#include "engine/NiTriShapeData.h"
#include "engine/gl/NiGLRenderer.h"
#include "platform/ModalHook.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinStyles.h"
#include "platform/ui/WinUser.h"
#include "records/AnimGroupParser.h"
#include "records/BrowserWindows.h"
#include "records/EditorMessages.h"
#include "records/EditorSettingValues.h"
#include "records/ObjectCollection.h"
#include "records/Warnings.h"
#include "render/RenderView.h"
#include "render/RenderWindow.h"
#include "render/RenderWorldServices.h"
#include "render/SceneRoots.h"
#include "render/UndoList.h"
#include "render/WindowRenderer.h"
#include "tests/actors/AnimationFixtures.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/render/gl/RenderWindowFixture.h"
#include "tests/world/WorldTestSupport.h"
#include "world/BuiltInObjects.h"
#include "world/VRK.h"
#include "world/VRK3Land.h"
#include "world/VRK3PathGrid.h"
#include "world/WorldPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// The frame's menu carries an item with this id, because F4 sets and clears the check mark on it.
constexpr int kCmdCollision = 40189;

using rendertest::BoxRecorder;
using rendertest::frameHandler;
std::vector<int> mainCommands; // what reached the main window

// A command from a menu or shortcut has a zero lParam, while a control's notification carries its
// window handle there and is left out. The low word of wParam is the command id.
LRESULT FrameMessages(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && lParam == 0) mainCommands.push_back(LOWORD(wParam));
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The square lies flat in the x-y plane, facing the camera that looks straight down. With half at
// 60 it is 120 units wide. The node around it serves as the root of an object's model.
RefPtr<NiNode> Square(float half) {
    RefPtr<NiTriShapeData> data = new NiTriShapeData;
    const Point3 v[4] = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
    data->Replace(4, v);
    // Both windings are listed, so the square shows from above and from below.
    data->m_triangles = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    data->MarkAsChanged();
    RefPtr<NiNode> root = new NiNode;
    root->AttachChild(new NiTriShape(data));
    return root;
}

bool Near(const Matrix3& a, const Matrix3& b) {
    // One counter walks all nine entries: 5 gives row 1 and column 2. The small tolerance allows
    // for rounding in products of rotations.
    for (int i = 0; i < 9; ++i)
        if (std::fabs(a.GetEntry(i / 3, i % 3) - b.GetEntry(i / 3, i % 3)) > 1e-5f) return false;
    return true;
}

// A key, the keys held around it (pressed in order, released in reverse) and Alt.
struct Stroke {
    // The defaults let a table row name just the key. Alt is not part of the held list: it goes
    // along as a modifier of the events and gets no press of its own.
    Stroke(int k, std::vector<int> h = {}, bool withAlt = false) : key(k), held(std::move(h)), alt(withAlt) {}
    int key;
    std::vector<int> held;
    bool alt;
};

class RenderWindowKeysTest : public rendertest::RenderWindowFixture {
protected:
    void SetUp() override {
        CreateWorld(&FrameMessages);
        // The menu is attached before the render window opens, so the F4 rows have a real item to
        // check and uncheck.
        HMENU bar = CreateMenu();
        HMENU view = CreatePopupMenu();
        AppendMenuA(view, MF_STRING, kCmdCollision, "Collision");
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "View");
        SetMenu(frame_, bar);

        // The cell at (0, 0) reaches from 0 to 8192 on both axes, so the tiles and the camera's
        // spot at 2300 all lie in it.
        cell_ = static_cast<VRK3Cell*>(frameHandler->CreateExteriorCell("", 0, 0));
        object_ = new world_test::TestObject("STAT", "sample_tile");
        // The object builds its model in memory, so no model file is needed for the tiles. The
        // bounds below match the square's size.
        object_->build = [] { return Square(60); };
        object_->SetBounds(Point3(-60, -60, 0), Point3(60, 60, 1));
        frameHandler->StoreObject(object_);
        // The tiles stand 600 units apart, and the camera's x of 2300 is midway between 2000 and
        // 2600.
        for (const Point3& at : {Point3(2000, 2000, 0), Point3(2600, 2000, 0)})
            tiles_.push_back(PlaceReference(cell_, object_, at, Point3()));
        world_->JumpToExteriorPosition(Point3(2300, 2300, 0), false);

        OpenWindow();
        // A failed ASSERT inside OpenWindow leaves that function alone, so SetUp has to stop by
        // itself before it uses the window's state.
        if (HasFatalFailure()) return;
        // The renderer may be null at first, so the pointer is tested on each try before a frame
        // is begun.
        ASSERT_TRUE(ui::WaitUntil([&] { return renderer() && renderer()->BeginFrame(); }, 5000));
        // The current cell is set by hand, so keys that work on it find the cell with the tiles.
        // Commands sent while the window opened are dropped.
        state_->currentCell = cell_;
        mainCommands.clear();
    }
    NiNode* camera() const { return state_->view->cameraNode; }

    // Straight down from above the tiles, nothing due to draw.
    void ResetCamera() {
        // The message carries the address of a local. That works because SendMessageA returns
        // after the message has been handled.
        Point3 above(2300, 2300, 3000);
        SendMessageA(window_, EditorMessage::MoveCamera, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(&above));
        // A pending redraw would make the plain arrow keys do nothing, so the flag is cleared
        // after the move.
        state_->dirty = false;
    }

    // Keys other than Shift and Control give 0, which changes nothing when it is combined or
    // removed.
    static int ModifierOf(int key) {
        return key == VK_SHIFT ? ui::ShiftKey : key == VK_CONTROL ? ui::ControlKey : 0;
    }
    // The events arrive one after another with no timer tick between them,
    // as keys pressed together do.
    void Press(const Stroke& stroke) {
        // For R with Space, Shift and Ctrl held, Space goes down with no modifier, Shift with
        // Shift, and Ctrl and R with both. Then Ctrl comes up with both, Shift with Shift alone,
        // and Space with none.
        int modifiers = stroke.alt ? ui::AltKey : 0;
        for (int key : stroke.held) {
            modifiers |= ModifierOf(key);
            ui::KeyDown(window_, key, modifiers);
        }
        ui::KeyDown(window_, stroke.key, modifiers);
        ui::KeyUp(window_, stroke.key, modifiers);
        for (auto it = stroke.held.rbegin(); it != stroke.held.rend(); ++it) {
            // The release still carries the key's own modifier, which is removed afterwards for
            // the next key.
            ui::KeyUp(window_, *it, modifiers);
            modifiers &= ~ModifierOf(*it);
        }
    }
    // The old selection is cleared first, so at most one reference is selected afterwards. Null
    // leaves nothing selected.
    void Select(VRK3Reference* reference) {
        selection_.Clear(true);
        if (reference) selection_.Add(reference, true);
    }
    // An actor's animation with the lower-body groups "Idle" and
    // "WalkForward" and the attack group "WeaponOneHand".
    Animation* AnimateTile(VRK3Reference* reference) {
        // Skeleton, key frames and groups are kept by the fixture and not by the animation. The
        // test has to take the animation off the reference before they go.
        auto* animation = new Animation();
        skeleton_ = anim_test::MakeSkeleton();
        keyframes_ = anim_test::MakeKeyframes("Male Base Anim");
        // Each entry is a group number with its key times: 0 is the idle, 53 the walk and 141 the
        // weapon attack. The actor test expects these numbers.
        groups_ = anim_test::MakeGroups(
            {{0, {0, 30, 0, 30}}, {53, {0, 15, 0, 15}}, {141, {0, 30, 0, 5, 10, 15, 20, 25, 30}}});
        // This is an EXPECT because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(animation->Attach(keyframes_.get(), skeleton_.root.Get(), true, AnimKind::MaleBase));
        animation->AddAnimGroup(groups_, AnimKind::MaleBase);
        reference->SetAnimation(animation);
        return animation;
    }

    anim_test::ClockScope clock_;
    VRK3Cell* cell_ = nullptr;
    world_test::TestObject* object_ = nullptr;
    std::vector<VRK3Reference*> tiles_;
    anim_test::Skeleton skeleton_;
    std::unique_ptr<KeyframeEntry> keyframes_;
    VRK3AnimGroup* groups_ = nullptr;

public:
    // The destructor runs after TearDown, so the world is already gone when the groups are freed.
    ~RenderWindowKeysTest() override { DeleteAnimGroupList(groups_); }
};

TEST_F(RenderWindowKeysTest, MenuShortcutsReachTheMainWindowAndOnlyThen) {
    // The last four rows press the same letters without Ctrl. They show that the shortcut depends
    // on Ctrl and not on the letter alone.
    const struct {
        const char* name;
        Stroke stroke;
        int command; // 0: none
    } rows[] = {
        {"A: View > Bright Light", {'A'}, 40208},
        {"H: World > Landscape Editing", {'H'}, 40190},
        {"F2: Edit > Find Prev", {VK_F2}, 40193},
        {"F3: Edit > Find Next", {VK_F3}, 40192},
        {"Ctrl+F: Edit > Find", {'F', {VK_CONTROL}}, 40101},
        {"Ctrl+S: File > Save", {'S', {VK_CONTROL}}, 40146},
        {"Ctrl+Y: Edit > Redo", {'Y', {VK_CONTROL}}, 40164},
        {"Ctrl+Z: Edit > Undo", {'Z', {VK_CONTROL}}, 40143},
        {"F without Ctrl drops instead", {'F'}, 0},
        {"S without Ctrl only holds", {'S'}, 0},
        {"Y without Ctrl only holds", {'Y'}, 0},
        {"Z without Ctrl only holds", {'Z'}, 0},
    };
    for (const auto& row : rows) {
        mainCommands.clear();
        Press(row.stroke);
        // The whole list is compared, so a command sent twice fails as well as a wrong or missing
        // one.
        EXPECT_EQ(mainCommands, row.command ? std::vector<int>{row.command} : std::vector<int>{}) << row.name;
        // A shortcut such as Ctrl+S must not leave the hold flag of its letter or of Ctrl set once
        // the keys are up.
        EXPECT_FALSE(state_->holdS || state_->holdY || state_->holdZ || state_->ctrlHeld) << row.name;
    }
}

TEST_F(RenderWindowKeysTest, CameraKeysMoveAndTurnTheCamera) {
    // Each row gives the expected change from the reset camera. A zero move and axis 0 mean that
    // the camera must stay as it is.
    const struct {
        const char* name;
        Stroke stroke;
        bool pending; // a redraw was due already
        Point3 moved;
        int axis; // 0: no turn; 6, 7, 8: about y, x, z
        float turn;
    } rows[] = {
        {"Left slides along -x", {VK_LEFT}, false, {-4096, 0, 0}, 0, 0},
        {"Right slides along +x", {VK_RIGHT}, false, {4096, 0, 0}, 0, 0},
        {"Up slides along +y", {VK_UP}, false, {0, 4096, 0}, 0, 0},
        {"Down slides along -y", {VK_DOWN}, false, {0, -4096, 0}, 0, 0},
        {"an arrow waits for the frame that is due", {VK_LEFT}, true, {}, 0, 0},
        {"Shift+Left turns about z", {VK_LEFT, {VK_SHIFT}}, false, {}, 8, -0.1f},
        {"Shift+Right turns about z", {VK_RIGHT, {VK_SHIFT}}, false, {}, 8, 0.1f},
        {"Shift+Up pitches", {VK_UP, {VK_SHIFT}}, false, {}, 7, 0.1f},
        {"Shift+Down pitches", {VK_DOWN, {VK_SHIFT}}, false, {}, 7, -0.1f},
        {"Shift turns even while a frame is due", {VK_DOWN, {VK_SHIFT}}, true, {}, 7, -0.1f},
        {"Page Up rolls", {VK_PRIOR}, false, {}, 6, -0.1f},
        {"Home rolls back", {VK_HOME}, false, {}, 6, 0.1f},
    };
    for (const auto& row : rows) {
        // Every row starts from the same place, so moves and turns of earlier rows don't add up.
        ResetCamera();
        const Point3 before = camera()->GetTranslate();
        // The expected rotation is computed before the key is pressed, with the turn on the right
        // of the current rotation. Matrix products depend on the order, so swapping the two would
        // generally describe another turn.
        const Matrix3 turned = row.axis == 6   ? camera()->GetRotate() * Matrix3::YRotation(row.turn)
                               : row.axis == 7 ? camera()->GetRotate() * Matrix3::XRotation(row.turn)
                               : row.axis == 8 ? camera()->GetRotate() * Matrix3::ZRotation(row.turn)
                                               : camera()->GetRotate();
        // This has to follow the reset, which clears the flag. With it set, a plain arrow is
        // ignored but a Shift turn still works.
        state_->dirty = row.pending;
        Press(row.stroke);
        // From (2300, 2300, 3000), Left must end at (-1796, 2300, 3000). Whole numbers of this
        // size are exact in a float, so no tolerance is needed.
        EXPECT_EQ(camera()->GetTranslate(), before + row.moved) << row.name;
        EXPECT_TRUE(Near(camera()->GetRotate(), turned)) << row.name;
        EXPECT_EQ(camera()->GetWorldTranslate(), before + row.moved) << row.name << ": the node is updated";
        // This holds for the ignored arrow too, since the redraw that blocked it is still due.
        EXPECT_TRUE(state_->dirty) << row.name << ": a redraw is asked for";
        EXPECT_FALSE(state_->shiftOrbit) << row.name;
    }
}

TEST_F(RenderWindowKeysTest, SelectionAndDisplayKeysFollowTheirConditions) {
    auto* land = static_cast<VRK3Land*>(cell_->GetLand());
    ASSERT_NE(land, nullptr);
    // The cell gets land with a mesh and loaded heights, because the height query below and the
    // key that puts the camera above the ground need them.
    land->CreateMesh();
    land->SetDataFlags(VRK3Land::DataHeights);
    land->SetDataLoaded(true);
    auto* room = static_cast<VRK3Cell*>(frameHandler->CreateInteriorCell("sample_room"));
    // The settings dialog's "Edit Colors" box, as the O key finds it.
    HWND settings = CreateWindowExA(0, "RenderWindowTestFrame", "Landscape Edit Settings",
                                    WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    // A child window's id is passed in the menu argument. The checks read the box back under the
    // id 1008.
    HWND editColors = CreateWindowExA(0, "BUTTON", "Edit Colors", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 5,
                                      5, 100, 20, settings, reinterpret_cast<HMENU>(1008), nullptr, nullptr);
    ASSERT_NE(editColors, nullptr);
    VRK3Reference* tile = tiles_[0];
    HMENU menu = GetMenu(frame_);
    // A search by command also looks into submenus, so the handle of the bar is enough.
    const auto collisionChecked = [&] {
        return (GetMenuState(menu, kCmdCollision, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    // The ground height is asked from the world instead of being assumed, and the camera row adds
    // its 512 to this value.
    float ground = 0.0f;
    ASSERT_TRUE(world_->GetLandHeightAt(Point3(2300, 2300, 0), ground));

    // An empty arrange step keeps the state the row before it left, so the rows form a sequence
    // and can't be reordered freely.
    struct Row {
        const char* name;
        std::function<void()> arrange;
        Stroke stroke;
        std::function<void()> check;
    };
    const std::vector<Row> rows = {
        {"D clears the selection and its highlight",
         [&] { Select(tile); },
         {'D'},
         [&] {
             EXPECT_TRUE(selection_.IsEmpty());
             // The highlight counts as gone if its lines were never made or if they hang on no
             // node.
             EXPECT_TRUE(!tile->GetBoundLines() || !tile->GetBoundLines()->GetParent());
         }},
        {"D during a drag does nothing",
         [&] { Select(tile), state_->selectionDrag = true; },
         {'D'},
         [&] {
             EXPECT_TRUE(selection_.Contains(tile));
             // The check also undoes the mode its row set, so the next row starts without a drag.
             // Later rows do the same for landscape mode.
             state_->selectionDrag = false;
         }},
        {"Ctrl+D duplicates and keeps the originals selected",
         [&] { Select(tile); },
         {'D', {VK_CONTROL}},
         [&] {
             // Two tiles and one duplicate make three. The selection must still hold the original
             // and not the new copy.
             EXPECT_EQ(cell_->GetReferenceCount(), 3u);
             // A failed ASSERT in a check leaves that check alone, and the loop goes on with the
             // next row.
             ASSERT_EQ(selection_.GetObjects().size(), 1u);
             EXPECT_EQ(selection_.GetObjects().front(), tile);
         }},
        {"Shift+C hides the objects",
         nullptr,
         {'C', {VK_SHIFT}},
         [&] {
             // The window's flag and the culling of the object root have to change together, as
             // the second is what keeps the objects from being drawn.
             EXPECT_TRUE(state_->objectsHidden);
             EXPECT_TRUE(roots_.objectRoot->GetAppCulled());
         }},
        {"Shift+C again shows them",
         nullptr,
         {'C', {VK_SHIFT}},
         [&] {
             EXPECT_FALSE(state_->objectsHidden);
             EXPECT_FALSE(roots_.objectRoot->GetAppCulled());
         }},
        {"C with Z held puts the camera above the ground",
         [&] { ResetCamera(); },
         {'C', {'Z'}},
         [&] {
             // The camera's x and y stay where they were and just the height changes, from 3000 to
             // 512 above the ground.
             EXPECT_EQ(camera()->GetTranslate(), Point3(2300, 2300, ground + 512));
             EXPECT_EQ(camera()->GetWorldTranslate().z, ground + 512);
         }},
        {"B shows the land bounds outside",
         nullptr,
         {'B'},
         [&] { EXPECT_TRUE(world_->IsShowingLandBounds()); }},
        {"B again hides them", nullptr, {'B'}, [&] { EXPECT_FALSE(world_->IsShowingLandBounds()); }},
        {"B in an interior does nothing",
         [&] { world_->SetInteriorCell(room, Point3()); },
         {'B'},
         [&] {
             EXPECT_FALSE(world_->IsShowingLandBounds());
             // The world goes back outside, because the rows that follow work on the exterior
             // cell.
             world_->SetExteriorPosition(Point3(2300, 2300, 0));
         }},
        {"F4 shows collision and checks View > Collision",
         nullptr,
         {VK_F4},
         [&] {
             EXPECT_TRUE(world_->IsShowingCollision());
             EXPECT_TRUE(collisionChecked());
         }},
        {"F4 in landscape mode does nothing",
         [&] { state_->landscapeMode = true; },
         {VK_F4},
         [&] {
             // Collision was switched on by the row before, so "nothing" means here that it stays
             // shown and checked.
             EXPECT_TRUE(world_->IsShowingCollision());
             EXPECT_TRUE(collisionChecked());
             state_->landscapeMode = false;
         }},
        {"F4 again hides it",
         nullptr,
         {VK_F4},
         [&] {
             EXPECT_FALSE(world_->IsShowingCollision());
             EXPECT_FALSE(collisionChecked());
         }},
        {"O outside landscape mode does nothing",
         [&] { LandscapeFlags = LandscapeFlag::Soften; },
         {'O'},
         [&] { EXPECT_EQ(LandscapeFlags, LandscapeFlag::Soften); }},
        {"O in landscape mode turns Edit Colors on (no softening with it)",
         [&] {
             // The key needs landscape mode, and with the settings window known and marked as open
             // it can set the box there as well.
             state_->landscapeMode = true;
             LandscapeSettingsOpen = true;
             LandscapeSettingsWindow = settings;
         },
         {'O'},
         [&] {
             // The row before left softening on. Comparing the whole value shows that the key set
             // one flag and also removed the other.
             EXPECT_EQ(LandscapeFlags, LandscapeFlag::EditColors);
             EXPECT_EQ(IsDlgButtonChecked(settings, 1008), static_cast<UINT>(BST_CHECKED));
         }},
        {"O again turns it off",
         nullptr,
         {'O'},
         [&] {
             EXPECT_EQ(LandscapeFlags, 0u);
             EXPECT_EQ(IsDlgButtonChecked(settings, 1008), static_cast<UINT>(BST_UNCHECKED));
             state_->landscapeMode = false;
             LandscapeSettingsOpen = false;
             LandscapeSettingsWindow = nullptr;
         }},
        {"Delete with Shift held deletes nothing",
         [&] { Select(tiles_[1]); },
         {VK_DELETE, {VK_SHIFT}},
         [&] { EXPECT_FALSE(tiles_[1]->IsDeleted()); }},
        {"Delete in landscape mode deletes nothing",
         [&] { state_->landscapeMode = true; },
         {VK_DELETE},
         [&] {
             EXPECT_FALSE(tiles_[1]->IsDeleted());
             state_->landscapeMode = false;
         }},
        {"Delete deletes the selection",
         nullptr,
         {VK_DELETE},
         [&] {
             // The reference object stays in place and is just marked as deleted, so it can still
             // be asked here and restored by the Backspace row.
             EXPECT_TRUE(tiles_[1]->IsDeleted());
             EXPECT_TRUE(selection_.IsEmpty());
         }},
        {"Backspace undoes the deletion", nullptr, {VK_BACK}, [&] { EXPECT_FALSE(tiles_[1]->IsDeleted()); }},
        {"Ctrl+C copies the selection",
         [&] { Select(tile); },
         {'C', {VK_CONTROL}},
         [&] {
             // The clipboard holds the original reference itself. A new reference appears when
             // pasting.
             ASSERT_EQ(clipboard_.GetObjects().size(), 1u);
             EXPECT_EQ(clipboard_.GetObjects().front(), tile);
         }},
        {"Ctrl+Shift+V pastes in place",
         nullptr,
         {'V', {VK_SHIFT, VK_CONTROL}},
         [&] {
             // Pasting makes the new copy the selection, which is how the test gets hold of it.
             ASSERT_EQ(selection_.GetObjects().size(), 1u);
             auto* copy = static_cast<VRK3Reference*>(selection_.GetObjects().front());
             EXPECT_NE(copy, tile);
             EXPECT_EQ(copy->GetStoredPosition(), tile->GetStoredPosition());
         }},
        {"Ctrl+V pastes in front of the camera",
         [&] { ResetCamera(); },
         {'V', {VK_CONTROL}},
         [&] {
             ASSERT_EQ(selection_.GetObjects().size(), 1u);
             auto* copy = static_cast<VRK3Reference*>(selection_.GetObjects().front());
             EXPECT_NE(copy, tile);
             // The exact place depends on the camera, so the test asks just that the copy does not
             // stand where the original does.
             EXPECT_NE(copy->GetStoredPosition(), tile->GetStoredPosition());
             EXPECT_FALSE(state_->holdV) << "no zoom with Ctrl";
         }},
        {"Ctrl+X cuts the selection",
         [&] { Select(tiles_[1]); },
         {'X', {VK_CONTROL}},
         [&] {
             // The cut reference is marked as deleted but stays on the clipboard.
             EXPECT_TRUE(tiles_[1]->IsDeleted());
             ASSERT_EQ(clipboard_.GetObjects().size(), 1u);
             EXPECT_EQ(clipboard_.GetObjects().front(), tiles_[1]);
         }},
        {"F5 reloads the exterior cells",
         [&] { roots_.objectRoot->DetachChild(cell_->Get3DNode()); },
         {VK_F5},
         [&] { EXPECT_EQ(cell_->Get3DNode()->GetParent(), roots_.objectRoot.Get()); }},
        {"F5 reattaches the current interior",
         [&] {
             // Attaching and then removing the room's node by hand leaves a gap that the reload
             // has to close.
             world_->SetInteriorCell(room, Point3());
             roots_.objectRoot->DetachChild(room->Get3DNode());
         },
         {VK_F5},
         [&] {
             EXPECT_EQ(room->Get3DNode()->GetParent(), roots_.objectRoot.Get());
             world_->SetExteriorPosition(Point3(2300, 2300, 0));
         }},
        {"a key without a meaning only asks for a redraw",
         [&] { Select(tile), ResetCamera(); },
         {'Q'},
         [&] {
             EXPECT_TRUE(state_->dirty);
             EXPECT_TRUE(selection_.Contains(tile));
             EXPECT_TRUE(mainCommands.empty());
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.arrange) row.arrange();
        // Commands are dropped after arranging, so what is in the list at the check came from the
        // keys.
        mainCommands.clear();
        Press(row.stroke);
        row.check();
    }
    DestroyWindow(settings);
}

// The keys held for the mouse (and Ctrl and Shift) set their flag from
// press to release; a flag set by another means is left to its own key.
TEST_F(RenderWindowKeysTest, HeldKeysLastFromPressToRelease) {
    // A row names its flag by a pointer to a member, so the loop can read the flag of one row and
    // those of all the others from the same state.
    const struct {
        const char* name;
        int key, modifiers;
        bool RenderWindowState::*flag;
    } rows[] = {
        {"Space pans", VK_SPACE, 0, &RenderWindowState::pan},
        {"Shift orbits", VK_SHIFT, ui::ShiftKey, &RenderWindowState::shiftOrbit},
        {"Ctrl is held", VK_CONTROL, ui::ControlKey, &RenderWindowState::ctrlHeld},
        {"S picks the scaling drag", 'S', 0, &RenderWindowState::holdS},
        {"V zooms by the mouse", 'V', 0, &RenderWindowState::holdV},
        {"X locks the x axis", 'X', 0, &RenderWindowState::holdX},
        {"Y locks the y axis", 'Y', 0, &RenderWindowState::holdY},
        {"Z locks the z axis", 'Z', 0, &RenderWindowState::holdZ},
    };
    for (const auto& row : rows) {
        ui::KeyDown(window_, row.key, row.modifiers);
        EXPECT_TRUE(state_->*row.flag) << row.name;
        for (const auto& other : rows) {
            // The row's own flag is skipped, and the remaining seven must stay clear: holding S,
            // for example, must not also lock the z axis.
            if (other.flag != row.flag) {
                EXPECT_FALSE(state_->*other.flag) << row.name << " leaves " << other.name;
            }
        }
        ui::KeyUp(window_, row.key, row.modifiers);
        EXPECT_FALSE(state_->*row.flag) << row.name;
    }
}

// The selected tile stands in for an actor by getting an animation. The rows run as one sequence,
// since many start from the group or time the row before left.
TEST_F(RenderWindowKeysTest, ActorTestKeysPlayTheSelectedActorsGroups) {
    VRK3Reference* actor = tiles_[0];
    Animation* animation = AnimateTile(actor);
    Select(actor);
    struct Row {
        const char* name;
        std::function<void()> arrange;
        Stroke stroke;
        int lower;  // the lower body's next group: the queued one, else the one playing
        int upper;  // the upper body's group, -1: not checked
        float time; // the lower layer's time, -1: not checked
    };
    // The actor plays the group now, at its start.
    const auto playing = [&](std::uint8_t group) {
        // The group is captured by value because the returned function runs later, when the
        // parameter is gone. The animation and the actor outlive the rows and are captured by
        // reference.
        return [&, group] {
            // The group is started and then updated to time 0, so it is playing and not merely
            // requested when the key arrives.
            animation->PlayGroup(group, AnimLayer::Lower, 1, -1);
            animation->Update(actor, 0.0f, -1.0f, true);
        };
    };
    const auto lower = [&] {
        // After 5 on an idle actor, group 53 may still wait while 0 plays. Looking at the queue
        // first gives 53, the group the key asked for.
        const std::uint8_t queued = animation->GetQueuedGroup();
        return static_cast<int>(queued != NoAnimGroup ? queued
                                                      : animation->GetCurrentGroup(AnimLayer::Lower));
    };
    // Stepping on from 53 meets the attack 141, skips it and wraps to 0. Stepping back from 0
    // wraps to 141, skips it and lands on 53. A posed frame lasts 1/15 of a second, so going back
    // from 0.02 would give about -0.047 and is held at 0.
    const std::vector<Row> rows = {
        {"5 without animation running does nothing", playing(0), {'5'}, 0, -1, -1},
        {"Scroll Lock starts the animation", nullptr, {VK_SCROLL}, 0, -1, -1},
        {"5 walks an idle actor", nullptr, {'5'}, 53, -1, -1},
        {"5 stands a walking one still", playing(53), {'5'}, 0, -1, -1},
        {"5 in path-grid mode does nothing", [&] { state_->pathGridMode = true; }, {'5'}, 0, -1, -1},
        {"0 swings the weapon", [&] { state_->pathGridMode = false; }, {'0'}, 0, 141, -1},
        {"Pause steps on to the next group", playing(0), {VK_PAUSE}, 53, -1, -1},
        // 53 is queued now: the step starts there and passes the attacks to "Idle".
        {"Pause steps on from the queued group", nullptr, {VK_PAUSE}, 0, -1, -1},
        {"Pause skips the attack groups and wraps round", playing(53), {VK_PAUSE}, 0, -1, -1},
        {"Shift+Pause steps back past them", playing(0), {VK_PAUSE, {VK_SHIFT}}, 53, -1, -1},
        {"Alt+Right poses a frame later", playing(0), {VK_RIGHT, {}, true}, 0, -1, 1.0f / 15},
        {"Alt+Right again, two frames", nullptr, {VK_RIGHT, {}, true}, 0, -1, 2.0f / 15},
        {"Alt+Left a frame back", nullptr, {VK_LEFT, {}, true}, 0, -1, 1.0f / 15},
        {"Alt+Left never goes below 0",
         [&] { animation->Update(actor, 0.02f, -1.0f, true); },
         {VK_LEFT, {}, true},
         0,
         -1,
         0.0f},
        {"Alt+Left in landscape mode does nothing",
         [&] {
             // The time is set to 0.5 before the key, and an ignored key must leave exactly that.
             // The next row ends landscape mode.
             animation->Update(actor, 0.5f, -1.0f, true);
             state_->landscapeMode = true;
         },
         {VK_LEFT, {}, true},
         0,
         -1,
         0.5f},
        {"Scroll Lock stops the animation", [&] { state_->landscapeMode = false; }, {VK_SCROLL}, 0, -1, -1},
        {"Pause without animation running does nothing", playing(0), {VK_PAUSE}, 0, -1, -1},
        {"0 without animation running does nothing",
         [&] { animation->PlayGroup(0, AnimLayer::Upper, 1, -1); },
         {'0'},
         0,
         0,
         -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.arrange) row.arrange();
        // The state is read after arranging and before the key. Scroll Lock must flip it, and the
        // other keys must leave it alone.
        const bool animating = state_->animating;
        Press(row.stroke);
        EXPECT_EQ(lower(), row.lower);
        if (row.upper >= 0) {
            EXPECT_EQ(animation->GetCurrentGroup(AnimLayer::Upper), row.upper);
        }
        if (row.time >= 0) {
            EXPECT_NEAR(animation->GetLayerTime(AnimLayer::Lower), row.time, 1e-5f);
        }
        EXPECT_EQ(state_->animating, row.stroke.key == VK_SCROLL ? !animating : animating);
    }
    // The animation is stopped and taken off the actor while the skeleton and key frames it was
    // attached to still exist.
    state_->animating = false;
    actor->SetAnimation(nullptr);
}

TEST_F(RenderWindowKeysTest, DiagnosticBoxesAskFirstAndNeedTheirModifiers) {
    VRK3Reference* tile = tiles_[1];
    // The box prints this number in decimal: 0x01000007 is 16777216 + 7 = 16777223. The local
    // number is printed separately as 7.
    tile->SetReferenceNumber(0x01000007);
    tile->SetLocalNumber(7);
    // The fractions are exact in binary, so the two printed decimals involve no rounding: 2600.5
    // appears as 2600.50.
    tile->SetPlacement(Point3(2600.5f, 2000, 12.25f), Point3(0.5f, 0, 1.25f));
    // The tile was made by the test and comes from no data file, which the text reports as 'NONE'.
    const std::string reference = "Selected reference 'sample_tile':\n\nPOS: (2600.50, 2000.00, 12.25)\nROT: "
                                  "(0.50, 0.00, 1.25)\n\nFile: "
                                  "'NONE'\nVirtIndex: 16777223\nPhysIndex: 7";
    // The captions are listed in the order the boxes appear, and an empty list means no box at
    // all. An empty first text is not compared.
    const struct {
        const char* name;
        Stroke stroke;
        bool selected;
        int answer;
        std::vector<std::string> captions;
        std::string firstText;
    } rows[] = {
        {"Ctrl+Space+Shift+R shows the reference",
         {'R', {VK_SPACE, VK_SHIFT, VK_CONTROL}},
         true,
         IDOK,
         {"Reference Data"},
         reference},
        {"R without the reference selected shows nothing",
         {'R', {VK_SPACE, VK_SHIFT, VK_CONTROL}},
         false,
         IDOK,
         {},
         ""},
        {"R without pan shows nothing", {'R', {VK_SHIFT, VK_CONTROL}}, true, IDOK, {}, ""},
        {"R alone shows nothing", {'R'}, true, IDOK, {}, ""},
        {"Space+I asks, then counts the objects",
         {'I', {VK_SPACE}},
         true,
         IDOK,
         {"Get Data?", "Object Data"},
         "Get data about Objects?"},
        {"Cancel counts nothing",
         {'I', {VK_SPACE}},
         true,
         IDCANCEL,
         {"Get Data?"},
         "Get data about Objects?"},
        {"I alone asks nothing", {'I'}, true, IDOK, {}, ""},
        {"Ctrl+I asks, then counts the references",
         {'I', {VK_CONTROL}},
         true,
         IDOK,
         {"Get Data?", "Reference Data"},
         "Get data about References?"},
        {"Ctrl+Space+I is still the references",
         {'I', {VK_SPACE, VK_CONTROL}},
         true,
         IDOK,
         {"Get Data?", "Reference Data"},
         "Get data about References?"},
        {"Ctrl+Space+Shift+I checks the reference numbers",
         {'I', {VK_SPACE, VK_SHIFT, VK_CONTROL}},
         true,
         IDNO,
         {"Check indexes?", "Finished Checking"},
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Select(row.selected ? tile : nullptr);
        // The recorder has to exist before the keys are pressed, since a real box would wait for a
        // user. It gives the row's answer to each box and ends with the row, so captions don't
        // carry over.
        BoxRecorder boxes(row.answer);
        Press(row.stroke);
        EXPECT_EQ(boxes.captions, row.captions);
        // The list is tested first because front() needs an entry. A missing box has already
        // failed the caption check.
        if (!row.firstText.empty() && !boxes.texts.empty()) {
            EXPECT_EQ(boxes.texts.front(), row.firstText);
        }
        EXPECT_FALSE(state_->pan || state_->shiftOrbit || state_->ctrlHeld) << "all released";
    }
}

TEST_F(RenderWindowKeysTest, CellTourPathGridCleanUpAndTheEditedPointAsAnchor) {
    // A path grid whose two points stand on one spot: the repair removes one.
    auto* grid = new VRK3PathGrid();
    // The link is set both ways: the grid needs its cell for world positions, and the cell needs
    // its grid for the repair key.
    grid->SetCell(cell_);
    cell_->SetPathGrid(grid);
    for (int i = 0; i < 2; ++i) {
        auto* point = new VRK3PathPoint();
        point->SetPosition(100, 200, 100);
        ASSERT_TRUE(grid->AddPoint(point, false));
    }
    // Both points must really be in the grid, or the repair would have nothing to remove and the
    // later comparisons with 2 would mean nothing.
    ASSERT_EQ(grid->GetPointCount(), 2u);
    // More cells, so that the tour's first step does not end it.
    for (int x = 1; x <= 2; ++x)
        frameHandler->CreateExteriorCell("", x, 0);

    struct Row {
        const char* name;
        std::function<void()> arrange;
        Stroke stroke;
        std::function<void(const CapturedWarnings&)> check;
    };
    const std::vector<Row> rows = {
        {"Ctrl+F10 in landscape mode does nothing",
         [&] { state_->landscapeMode = true; },
         {VK_F10, {VK_CONTROL}},
         [&](const CapturedWarnings&) {
             // The flag can be tested at once: the key starts or stops the tour directly, and the
             // test runs no timer step in between.
             EXPECT_FALSE(world_->IsCellTestRunning());
             state_->landscapeMode = false;
         }},
        {"Ctrl+F10 starts the cell tour",
         nullptr,
         {VK_F10, {VK_CONTROL}},
         [&](const CapturedWarnings&) { EXPECT_TRUE(world_->IsCellTestRunning()); }},
        {"Ctrl+F10 again stops it",
         nullptr,
         {VK_F10, {VK_CONTROL}},
         [&](const CapturedWarnings&) { EXPECT_FALSE(world_->IsCellTestRunning()); }},
        {"Alt+F11 without Ctrl does nothing",
         nullptr,
         {VK_F11, {}, true},
         [&](const CapturedWarnings& warnings) {
             // Neither a message nor a changed point count may follow. Two points left also means
             // the next row still has a duplicate to repair.
             EXPECT_EQ(warnings.Count(), 0u);
             EXPECT_EQ(grid->GetPointCount(), 2u);
         }},
        {"Ctrl+Alt+F11 repairs the current cell's grid and says how much",
         nullptr,
         {VK_F11, {VK_CONTROL}, true},
         [&](const CapturedWarnings& warnings) {
             // The row accepts any smaller count and takes the expected message from it: one point
             // left means that one was fixed.
             ASSERT_LT(grid->GetPointCount(), 2u) << "the duplicate is gone";
             ASSERT_GT(warnings.Count(), 0u);
             const std::string said =
                 "FixInvalidPoints fixed " + std::to_string(2 - grid->GetPointCount()) + " PathGrid points.";
             // The summary has to be the last warning, whatever came before it. The check above
             // makes sure that the count minus one is a valid index.
             EXPECT_EQ(warnings.At(warnings.Count() - 1), said);
         }},
        {"Ctrl+Alt+F11 in a cell without a grid says nothing",
         [&] {
             // A new room without a grid becomes the current cell for this row alone. The check
             // switches back to the cell with the grid.
             state_->currentCell = static_cast<VRK3Cell*>(frameHandler->CreateInteriorCell("sample_hall"));
         },
         {VK_F11, {VK_CONTROL}, true},
         [&](const CapturedWarnings& warnings) {
             EXPECT_EQ(warnings.Count(), 0u);
             state_->currentCell = cell_;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.arrange) row.arrange();
        CapturedWarnings warnings;
        {
            // The capture covers just the key press and ends before the check runs. Each row has
            // its own list, so an earlier warning can't satisfy a later row.
            WarningCapture capture(&warnings);
            Press(row.stroke);
        }
        row.check(warnings);
    }

    // Shift in path-grid mode turns the orbit about the selected point, in
    // world coordinates (the cell's corner added to the stored point).
    SendMessageA(window_, EditorMessage::RenderControl, RenderControlCode::PathGridEdit,
                 reinterpret_cast<LPARAM>(grid));
    ASSERT_TRUE(state_->pathGridMode);
    // A new point with three different coordinates is used, so a mixed-up axis would show in the
    // anchor.
    auto* moved = new VRK3PathPoint();
    moved->SetPosition(300, 400, 50);
    ASSERT_TRUE(grid->AddPoint(moved, false));
    state_->pathPoint = moved;
    auto* far = static_cast<VRK3Cell*>(frameHandler->CreateExteriorCell("", 2, -1));
    // The grid is told it lies in another cell, as at (0, 0) the corner adds nothing and a missing
    // offset would go unseen. The negative y also checks the sign.
    grid->SetCell(far);
    // The key is pressed and released separately here, because the anchor holds just while Shift
    // is down.
    ui::KeyDown(window_, VK_SHIFT, ui::ShiftKey);
    EXPECT_TRUE(state_->orbitAnchorFixed);
    // The corner of cell (2, -1) is (16384, -8192). With the stored point (300, 400, 50) added,
    // the anchor is (16684, -7792, 50), the height unchanged.
    EXPECT_EQ(state_->orbitAnchor, Point3(2 * 8192 + 300, -8192 + 400, 50));
    ui::KeyUp(window_, VK_SHIFT);
    EXPECT_FALSE(state_->orbitAnchorFixed);
    // The grid still belongs to the first cell, so its cell is put back before the mode is
    // switched off and the world is taken down.
    grid->SetCell(cell_);
    SendMessageA(window_, EditorMessage::RenderControl, RenderControlCode::PathGridOff, 0);
}

} // namespace
