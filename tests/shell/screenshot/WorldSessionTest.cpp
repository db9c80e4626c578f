// The world in the running editor on a real X server, over the sample master
// and plug-in: the main window makes it and the render window shows its cells;
// a double-click on a placed reference opens its base object's dialog, and the
// Cell View's jump moves the camera.
#include "SampleModels.h"
#include "dialogs/ObjectDialogState.h"
#include "engine/NiNode.h"
#include "platform/Registry.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditDialogHooks.h"
#include "records/EditorMessages.h"
#include "records/EditorSettingValues.h"
#include "records/ObjectCollection.h"
#include "records/ObjectList.h"
#include "render/DropToSurface.h"
#include "render/RenderView.h"
#include "render/RenderWindow.h"
#include "render/RenderWindowHost.h"
#include "render/SceneRoots.h"
#include "render/UndoList.h"
#include "shell/ShellHooks.h"
#include "shell/ShellState.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ModalAnswers.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// What the edit-dialog opener was last asked for, and the dialog it gave.
struct OpenedDialog {
    std::uint32_t tag = 0;
    VRK3Object* object = nullptr;
    VRK3Object* reference = nullptr;
    void* placement = nullptr;
    HWND dialog = nullptr;
};
OpenedDialog opened;
EditDialogOpener realOpener = nullptr;

HWND RecordingOpener(HWND owner, std::uint32_t tag, VRK3Object* object, VRK3Object* reference,
                     void* placement) {
    opened = {tag, object, reference, placement, nullptr};
    opened.dialog = realOpener ? realOpener(owner, tag, object, reference, placement) : nullptr;
    return opened.dialog;
}

void SetMovementFlags(DWORD flags) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane Ludrix\\VRK3 Editor\\Movement", 0,
                              nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "Flags", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&flags), sizeof flags);
    RegCloseKey(key);
}

bool IsUnder(NiAVObject* node, NiNode* root) {
    for (NiAVObject* at = node; at; at = at->GetParent())
        if (at == root) return true;
    return false;
}

VRK3Cell* RenderWindowCell() {
    VRK3Cell* cell = nullptr;
    if (RenderWindow)
        SendMessageA(RenderWindow, EditorMessage::GetCurrentCell, 0, reinterpret_cast<LPARAM>(&cell));
    return cell;
}

void CheckWorldAndDialogs() {
    ASSERT_TRUE(ui::WaitUntil([] { return ui::IsShown(MainWindow); }, 5000));
    // The main window made the world, and the loaded data is the world's.
    ASSERT_NE(TheWorld, nullptr);
    EXPECT_EQ(VRK::Current(), TheWorld);
    EXPECT_EQ(TheDataHandler, TheWorld->GetDataHandler());
    EXPECT_NE(TheGameSettings, nullptr);
    DataHandler* handler = DataHandler::Current();
    ASSERT_EQ(handler, TheDataHandler);
    auto* crossing = static_cast<VRK3Cell*>(handler->FindExteriorCell(0, 0));
    ASSERT_NE(crossing, nullptr);

    // The render window shows the cell the world is in: the start position's.
    ASSERT_TRUE(RenderWindowOpen);
    ASSERT_TRUE(ui::WaitUntil([] { return RenderWindowCell() != nullptr; }, 5000));
    EXPECT_EQ(RenderWindowCell(), TheWorld->GetCurrentCell());
    EXPECT_EQ(RenderWindowCell(), crossing);
    EXPECT_TRUE(TheWorld->IsCellLoaded(crossing, true));
    VRK3Reference* sign = crossing->FindReferenceByObjectID("sample_sign", true);
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(IsUnder(crossing->Get3DNodeIfAny(), TheSceneRoots->objectRoot.Get()))
        << "the cell hangs in the scene";

    // A double-click on the reference: its base object's dialog with the
    // reference panel on its placement.
    VRK3Object* base = sign->GetBase();
    ASSERT_NE(base, nullptr);
    ASSERT_NE(GetRenderWindowHost().openReferenceDialog, nullptr);
    realOpener = SetEditDialogOpener(&RecordingOpener);
    GetRenderWindowHost().openReferenceDialog(MainWindow, sign);
    SetEditDialogOpener(realOpener);
    ui::ProcessEvents(50);
    EXPECT_EQ(opened.tag, base->GetTag());
    EXPECT_EQ(opened.object, base);
    EXPECT_EQ(opened.reference, sign);
    EXPECT_EQ(opened.placement, sign->GetPlacement());
    ASSERT_NE(opened.dialog, nullptr);
    EXPECT_TRUE(ui::IsShown(opened.dialog));
    ObjectDialogState* state = ObjectDialogStateOf(opened.dialog);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->params.object, base);
    EXPECT_NE(state->referencePanel, nullptr);
    DestroyWindow(opened.dialog);
    ui::ProcessEvents(50);

    // The door in the crossing: its panel's "Select Marker" shows the hall the
    // door leads into, with the camera at the marker; "Select Door" comes back.
    VRK3Reference* door = crossing->FindReferenceByObjectID("sample_door", true);
    ASSERT_NE(door, nullptr);
    ASSERT_NE(door->GetDoorDestination(), nullptr);
    VRK3Reference* marker = door->GetDoorDestination()->marker;
    VRK3Cell* hall = door->GetDoorDestination()->cell;
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(hall, nullptr);
    ASSERT_TRUE(hall->IsInterior());
    realOpener = SetEditDialogOpener(&RecordingOpener);
    GetRenderWindowHost().openReferenceDialog(MainWindow, door);
    SetEditDialogOpener(realOpener);
    ui::ProcessEvents(50);
    ASSERT_NE(opened.dialog, nullptr);
    HWND panel = ObjectDialogStateOf(opened.dialog)->referencePanel;
    ASSERT_NE(panel, nullptr);
    ui::Click(GetDlgItem(panel, 1487));
    ui::ProcessEvents(50);
    EXPECT_EQ(TheWorld->GetCurrentCell(), hall);
    EXPECT_EQ(RenderWindowCell(), hall);
    float camera[3], turn[9];
    ASSERT_TRUE(GetRenderViewCamera(camera, turn));
    const Point3 markerAt = marker->GetPlacement()->position;
    EXPECT_LT(std::hypot(camera[0] - markerAt.x, camera[1] - markerAt.y), 2000.0f) << "the view is at the marker";
    ui::Click(GetDlgItem(panel, 1487));
    ui::ProcessEvents(50);
    EXPECT_EQ(TheWorld->GetCurrentCell(), crossing);
    EXPECT_EQ(RenderWindowCell(), crossing);
    DestroyWindow(opened.dialog);
    ui::ProcessEvents(50);

    // Edit > Duplicate copies the selection and pastes it in place: one more sign.
    auto countSigns = [&] {
        int count = 0;
        for (VRK3Object* o = crossing->GetOtherReferences().First(); o; o = o->GetNext())
            if (auto* r = dynamic_cast<VRK3Reference*>(o); r && r->GetBase() == sign->GetBase() && !r->IsDeleted())
                ++count;
        return count;
    };
    const int signs = countSigns();
    objectCollection->Clear(true);
    objectCollection->Add(sign, true);
    SendMessageA(MainWindow, WM_COMMAND, 40185, 0);
    ui::ProcessEvents(50);
    EXPECT_EQ(countSigns(), signs + 1);
    objectCollection->Clear(true);

    // The Cell View's jump to a point: the camera goes above it.
    ASSERT_NE(GetRenderViewHooks().jumpTo, nullptr);
    const float position[3] = {1000.0f, 2000.0f, 0.0f};
    GetRenderViewHooks().jumpTo(position, nullptr);
    ui::ProcessEvents(50);
    float translation[3], rotation[9];
    ASSERT_TRUE(GetRenderViewCamera(translation, rotation));
    EXPECT_FLOAT_EQ(translation[0], 1000.0f);
    EXPECT_FLOAT_EQ(translation[1], 2000.0f);
    EXPECT_GT(translation[2], 0.0f) << "looking down from above";
}

// An object dropped from a list onto the render window becomes a selected
// reference; F puts it down on the land below, and one undo lifts it back.
// (The sign's model is the sample house.)
void DropOntoTheLand() {
    ASSERT_TRUE(ui::WaitUntil([] { return ui::IsShown(MainWindow) && RenderWindowCell() != nullptr; }, 5000));
    DataHandler* handler = DataHandler::Current();
    VRK3Object* crate = handler->FindObject("sample_sign");
    ASSERT_NE(crate, nullptr);
    const float position[3] = {1000.0f, 2000.0f, 0.0f};
    GetRenderViewHooks().jumpTo(position, nullptr);
    ui::ProcessEvents(50);
    RenderWindowState* state = GetRenderWindowState();
    ASSERT_NE(state, nullptr);
    state->busy = false;

    // The Object Window's drag leaves the objects in the selection.
    objectCollection->Clear(true);
    objectCollection->Add(crate, false);
    RECT client{};
    GetClientRect(RenderWindow, &client);
    POINT at{client.right / 2, client.bottom / 2};
    ClientToScreen(RenderWindow, &at);
    SendMessageA(RenderWindow, EditorMessage::DropObjects, 0, reinterpret_cast<LPARAM>(&at));
    ASSERT_EQ(objectCollection->GetObjects().size(), 1u);
    auto* placed = static_cast<VRK3Reference*>(objectCollection->GetObjects().front());
    ASSERT_NE(placed, crate) << "a new reference";
    EXPECT_EQ(placed->GetBaseObject(), crate);
    ASSERT_NE(placed->GetSceneNodeIfAny(), nullptr);
    float land = 0;
    ASSERT_TRUE(TheWorld->GetLandHeightAt(placed->GetStoredPosition(), land));
    const float dropped = placed->GetStoredPosition().z;
    EXPECT_GT(dropped, land + 100.0f) << "on the camera ray, above the land";

    ui::PressKey(RenderWindow, 'F');
    // Its lowest points came down; the one nearest the land sits on it.
    NiAVObject* node = placed->GetSceneNodeIfAny();
    node->UpdateWorldVertices();
    std::vector<Point3> bottom;
    CollectVerticesNearZ(node, LowestVertexZ(node), bottom);
    node->FreeWorldVertices();
    ASSERT_FALSE(bottom.empty());
    float nearest = 1e9f;
    for (const Point3& v : bottom)
        if (TheWorld->GetLandHeightAt(v, land)) nearest = std::min(nearest, std::fabs(land - v.z));
    EXPECT_LT(nearest, 0.5f) << "the sign sits on the land";
    EXPECT_LT(placed->GetStoredPosition().z, dropped - 100.0f);
    ui::PressKey(RenderWindow, 'Z', false, true);
    EXPECT_NEAR(placed->GetStoredPosition().z, dropped, 0.01f) << "undo lifts it back";
}

} // namespace

TEST(WorldSession, AnObjectDroppedOnTheViewIsPutDownOnTheLand) {
    test::SampleGame game;
    ASSERT_TRUE(WriteSampleModels(std::filesystem::current_path())) << "the sample's models";
    SetMovementFlags(ViewFlag::RenderWindowCellLoads | ViewFlag::ShowMarkers);
    test::RunEditor("Data Files\\Sample.qvp", [&] {
        DropOntoTheLand();
        test::ModalAnswers answers;
        answers.Answer(IDNO); // the new reference is not saved
        test::CloseEditor();
    });
}

TEST(WorldSession, TheEditorMakesTheWorldAndTheRenderWindowOpensAReferencesDialog) {
    test::SampleGame game;
    // Pasted references are set up on their models.
    ASSERT_TRUE(WriteSampleModels(game.dir().path()));
    // The load shows the start cell (by default the editor leaves that to the
    // first jump): cells load as the camera moves, markers shown.
    SetMovementFlags(ViewFlag::RenderWindowCellLoads | ViewFlag::ShowMarkers);
    test::RunEditor("Data Files\\Sample.qvp", [&] {
        CheckWorldAndDialogs();
        // Whatever failed above, the editor ends, without saving the pasted sign.
        test::ModalAnswers answers;
        test::DeclineSaving(answers);
        test::CloseEditor();
    });
    EXPECT_EQ(TheWorld, nullptr);
    EXPECT_EQ(VRK::Current(), nullptr) << "destroyed at shutdown";
}
