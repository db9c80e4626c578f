// Landscape editing in the running editor on a real X server, over the sample
// master and plug-in, driven by mouse events on the render window: a left
// stroke raises the land where it began and Ctrl+Z lowers it again; a texture
// made in the Land Texture dialog and picked in the settings dialog's list
// paints the square under the right button and blends into the next one, a
// second click there records nothing, Ctrl picks a colour into the dialog, and
// the dialog's turn-off ends the editing.
#include "SampleModels.h"
#include "engine/NiNode.h"
#include "engine/NiTriShape.h"
#include "platform/Registry.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/EditorSettingValues.h"
#include "render/RenderWindow.h"
#include "render/UndoList.h"
#include "shell/LandscapeDialogs.h"
#include "shell/ShellState.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ModalAnswers.h"
#include "world/LandTexture.h"
#include "world/VRK.h"
#include "world/VRK3Land.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

using namespace win;
namespace ui = platform::ui::test;

namespace {

constexpr int kCmdLandscapeEditing = 40191;

float LandHeight(float x, float y) {
    float h = -99999.0f;
    TheWorld->GetLandHeightAt(Point3(x, y, 0), h);
    return h;
}

bool Drawn() {
    RenderWindowState* s = GetRenderWindowState();
    return s && !s->dirty;
}

// The texture entry of the square at a point of the land of cell (0, 0).
std::uint16_t SquareTexture(VRK3Land* land, float x, float y) {
    LandLocation at;
    if (!land->LocatePoint(at, Point3(x, y, 0), false)) return 0xFFFE;
    return land->GetTextureIndex(at.block * 16 + at.square);
}

void SetMovementFlags(DWORD flags) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Orvane Ludrix\\VRK3 Editor\\Movement", 0,
                              nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "Flags", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&flags), sizeof flags);
    RegCloseKey(key);
}

VRK3Cell* RenderWindowCell() {
    VRK3Cell* cell = nullptr;
    if (RenderWindow)
        SendMessageA(RenderWindow, EditorMessage::GetCurrentCell, 0, reinterpret_cast<LPARAM>(&cell));
    return cell;
}

void EditLand() {
    ASSERT_TRUE(ui::WaitUntil([] { return ui::IsShown(MainWindow); }, 5000));
    ASSERT_TRUE(RenderWindowOpen);
    ASSERT_TRUE(ui::WaitUntil([] { return RenderWindowCell() != nullptr; }, 5000));
    HWND view = RenderWindow;
    MoveWindow(view, 0, 0, 400, 400, TRUE);
    ui::ProcessEvents(50);
    // Straight down from 3000 units above the middle of cell (0, 0).
    Point3 above(4096, 4096, 3000);
    SendMessageA(view, EditorMessage::MoveCamera, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&above));
    ASSERT_TRUE(ui::WaitUntil(Drawn, 5000));
    RECT client{};
    GetClientRect(view, &client);
    const int cx = client.right / 2, cy = client.bottom / 2;

    // World > Landscape Editing: the settings dialog comes up.
    LandscapeBrushRadius = 4;
    LandscapeFlags = LandscapeFlag::ShowEditRadius;
    SendMessageA(MainWindow, WM_COMMAND, kCmdLandscapeEditing, 0);
    ASSERT_TRUE(LandscapeEditMode);
    ASSERT_TRUE(LandscapeSettingsOpen);
    ASSERT_NE(LandscapeSettingsWindow, nullptr);
    ASSERT_EQ(SendMessageA(view, EditorMessage::GetLandscapeEditMode, 0, 0), 1);
    // The brush circle hangs in the world's object root while the editing is on.
    NiAVObject* disc = TheWorld->GetObjectRoot()->GetObjectByName("land mod rad disc");
    ASSERT_NE(disc, nullptr);
    EXPECT_NE(disc->GetProperty(NiProperty::ZBUFFER), nullptr);

    auto* land = static_cast<VRK3Land*>(VRK3Land::FindLandAt(0, 0));
    ASSERT_NE(land, nullptr);
    ASSERT_TRUE(land->HasArrays());
    // Where the press lands: the anchor is the land under the cursor.
    ui::PressAt(view, cx, cy);
    ASSERT_TRUE(ui::WaitUntil(Drawn, 3000));
    RenderWindowState* s = GetRenderWindowState();
    ASSERT_NE(s, nullptr);
    const float before = LandHeight(4096, 4096);
    for (int step = 1; step <= 4; ++step) {
        ASSERT_TRUE(ui::WaitUntil(Drawn, 3000));
        ui::MoveTo(view, cx, cy - 10 * step, 1);
    }
    ASSERT_TRUE(ui::WaitUntil(Drawn, 3000));
    ui::ReleaseAt(view, cx, cy - 40);
    const float raised = LandHeight(4096, 4096);
    EXPECT_GT(raised, before + 50.0f) << "moving the mouse up raised the land under the press";
    EXPECT_EQ(std::fmod(raised, 8.0f), 0.0f) << "the release snaps to storable heights";
    EXPECT_TRUE(land->IsModified());

    ui::PressKey(view, 'Z', false, true);
    ui::ProcessEvents(50);
    EXPECT_FLOAT_EQ(LandHeight(4096, 4096), before) << "Ctrl+Z puts the land back";

    // A new texture through the Land Texture dialog, then picked in the list.
    HWND texture = OpenLandTextureDialog(LandscapeSettingsWindow, nullptr);
    ASSERT_NE(texture, nullptr);
    SendMessageA(texture, kLandTextureFileMessage, 0, reinterpret_cast<LPARAM>("tx_dirt.tga"));
    SetDlgItemTextA(texture, 1028, "test_sand");
    SendMessageA(texture, WM_COMMAND, IDOK, 0);
    ui::ProcessEvents(50);
    EXPECT_FALSE(IsWindow(texture));
    LandTexture* sand = nullptr;
    HWND list = GetDlgItem(LandscapeSettingsWindow, 1492);
    const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows && !sand; ++row) {
        LVITEMA item;
        item.mask = LVIF_PARAM;
        item.iItem = row;
        SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        auto* candidate = reinterpret_cast<LandTexture*>(item.lParam);
        if (candidate && std::string(candidate->GetID()) == "test_sand") {
            sand = candidate;
            LVITEMA state;
            state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            state.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
        }
    }
    ASSERT_NE(sand, nullptr) << "the new texture is listed";
    ui::ProcessEvents(50);
    ASSERT_EQ(SelectedLandTexture, sand);

    const std::uint16_t grass = SquareTexture(land, 4096 + 700, 4096 + 100);
    ASSERT_TRUE(ui::WaitUntil(Drawn, 3000));
    ui::PressAt(view, cx, cy, 2);
    ui::ReleaseAt(view, cx, cy, 2);
    // The square the nearest vertex names: the one north-east of (4096, 4096).
    EXPECT_EQ(SquareTexture(land, 4096 + 100, 4096 + 100), sand->GetListPosition());
    EXPECT_EQ(SquareTexture(land, 4096 + 700, 4096 + 100), grass) << "the next square keeps its own";
    LandLocation east;
    ASSERT_TRUE(land->LocatePoint(east, Point3(4096 + 700, 4096 + 100, 0), false));
    NiTriShape* shape = land->GetSquareShape(east.block, east.square);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetModelData()->m_colors[10].a, 1.0f) << "its west column shows the new texture";
    EXPECT_EQ(shape->GetModelData()->m_colors[12].a, 0.0f) << "its middle its own";

    // Over land that shows the selected texture already nothing is painted or recorded.
    const std::size_t recorded = TheUndoList->GetEntries().size();
    ASSERT_TRUE(ui::WaitUntil(Drawn, 3000));
    ui::PressAt(view, cx, cy, 2);
    ui::ReleaseAt(view, cx, cy, 2);
    EXPECT_EQ(TheUndoList->GetEntries().size(), recorded);

    // O in the render window switches "Edit Colors" as its box in the dialog does.
    CheckDlgButton(LandscapeSettingsWindow, 1009, BST_CHECKED);
    SendMessageA(LandscapeSettingsWindow, WM_COMMAND, MAKEWPARAM(1009, BN_CLICKED), 0);
    ASSERT_TRUE(LandscapeFlags & LandscapeFlag::Soften);
    for (const bool on : {true, false}) {
        ui::PressKey(view, 'O');
        EXPECT_EQ((LandscapeFlags & LandscapeFlag::EditColors) != 0, on);
        EXPECT_EQ(IsDlgButtonChecked(LandscapeSettingsWindow, 1008), on ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_FALSE(LandscapeFlags & LandscapeFlag::Soften) << "colours are painted, not softened";
        EXPECT_EQ(IsDlgButtonChecked(LandscapeSettingsWindow, 1009), BST_UNCHECKED);
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(LandscapeSettingsWindow, 1009)) != 0, !on);
    }

    // With "Edit Colors", Ctrl and the left button take the colour under the cursor.
    CheckDlgButton(LandscapeSettingsWindow, 1008, BST_CHECKED);
    SendMessageA(LandscapeSettingsWindow, WM_COMMAND, MAKEWPARAM(1008, BN_CLICKED), 0);
    ASSERT_TRUE(LandscapeFlags & LandscapeFlag::EditColors);
    LandscapePaintColorA = 0;
    ASSERT_TRUE(ui::WaitUntil(Drawn, 3000));
    ui::PressAt(view, cx, cy, 1, true);
    ui::ReleaseAt(view, cx, cy, 1, true);
    EXPECT_NE(LandscapePaintColorA, 0u) << "the sample land is light everywhere";
    char red[8] = {};
    GetDlgItemTextA(LandscapeSettingsWindow, 1213, red, sizeof red);
    EXPECT_EQ(std::atoi(red), static_cast<int>(LandscapePaintColorA >> 16)) << "the dialog shows the colour";
    EXPECT_EQ(TheUndoList->GetEntries().size(), recorded) << "a pick paints nothing";

    // Turning the editing off from the dialog closes it after its procedure returned.
    SendMessageA(LandscapeSettingsWindow, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(LandscapeSettingsOpen) << "the turn-off is posted";
    // The driver runs inside the main loop: the posted command is taken from the queue here.
    ASSERT_TRUE(ui::WaitUntil(
        [] {
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            return !LandscapeSettingsOpen;
        },
        3000));
    EXPECT_FALSE(LandscapeEditMode);
    EXPECT_EQ(SendMessageA(view, EditorMessage::GetLandscapeEditMode, 0, 0), 0);
    EXPECT_EQ(TheWorld->GetObjectRoot()->GetObjectByName("land mod rad disc"), nullptr) << "and goes with it";
}

} // namespace

TEST(LandscapeSession, AStrokeRaisesTheLandUndoLowersItAndAPickedTexturePaintsAndBlends) {
    test::SampleGame game;
    // The textures the land and the preview show.
    ASSERT_TRUE(WriteSampleModels(game.dir().path()));
    SetMovementFlags(ViewFlag::RenderWindowCellLoads);
    test::ModalAnswers answers;
    test::RunEditor("Data Files\\Sample.qvp", [&] {
        EditLand();
        // The edits are not kept.
        answers.Answer(IDNO);
        test::CloseEditor();
    });
}
