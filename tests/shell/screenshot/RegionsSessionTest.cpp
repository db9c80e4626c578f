// Regions in the running editor on a real X server, over the sample master
// and plug-in: World > Regions... opens the dialog, the sample's vale gets a
// new name, chances and colour typed as a user would, Region Paint opens the
// painter, a drag paints a moors cell into the vale, and the plug-in is
// saved. A second run loads the plug-in again: the edits hold.
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "shell/RegionPainter.h"
#include "shell/RegionsDialog.h"
#include "shell/ShellState.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ModalAnswers.h"
#include "world/RegionMap.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Region.h"

#include <gtest/gtest.h>

#include <string>

using namespace win;
namespace ui = platform::ui::test;
namespace C = RegionsControl;

namespace {

// Takes region edits from the user's input to the file and back. Fields typed in the dialog change
// the region itself, a press in the painter assigns a cell to it, and the save command writes both
// to the plug-in. EditTheVale does all of this in the first run and checks the live records as it
// goes. The second run looks its records up afresh, so only what was saved can satisfy its checks.
constexpr int kCmdSave = 40127;
// The vale's colour 0x0040A0C0 with red typed as 200.
constexpr std::uint32_t kNewColor = 0x0040A0C8;

// Null means either that no data is loaded or that the ID is unknown.
VRK3Region* Region(const char* id) {
    return TheDataHandler ? static_cast<VRK3Region*>(TheDataHandler->FindRegion(id)) : nullptr;
}

// Takes grid coordinates, which may be negative: (-1, 0) is the cell just west of (0, 0).
VRK3Cell* Exterior(int x, int y) {
    return TheDataHandler ? static_cast<VRK3Cell*>(TheDataHandler->FindExteriorCell(x, y)) : nullptr;
}

// Holds up to 63 characters; the longest caption compared here has 32. The zeroed buffer gives an
// empty string if nothing is copied.
std::string Caption(HWND window) {
    char text[64] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

void TypeInto(HWND dialog, int id, const std::string& text) {
    HWND field = GetDlgItem(dialog, id);
    ui::Focus(field);
    ui::Type(field, text);
    ui::LeaveControl(field);
}

// Picks the row of the painter's region list that holds the region.
void ChoosePaintRegion(HWND painter, VRK3Region* region) {
    HWND list = GetDlgItem(painter, 1678);
    LVFINDINFOA find;
    // Matches the row by the region pointer stored in it, not by its text. The -1 below starts the
    // search at the first row.
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(region);
    const auto row =
        SendMessageA(list, LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find));
    // The search gives -1 when no row matches. A failure returns from this helper only; the caller
    // notices through its own check of the chosen region.
    ASSERT_GE(row, 0);
    RECT item{};
    // LVM_GETITEMRECT reads the wanted part from item.left and then overwrites the struct with the
    // rectangle, so this must be set before the call.
    item.left = LVIR_BOUNDS;
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    ui::ClickAt(list, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
    ui::ProcessEvents(20);
}

// A failed ASSERT leaves only this function, so the caller still goes on to close the editor.
void EditTheVale() {
    ASSERT_TRUE(ui::WaitUntil([] { return ui::IsShown(MainWindow); }, 5000));
    VRK3Region* vale = Region("Sample Vale");
    VRK3Cell* west = Exterior(-1, 0);
    ASSERT_NE(vale, nullptr);
    ASSERT_NE(west, nullptr);
    // The cell must start in another region, or finding it in the vale later would not prove that
    // painting worked.
    ASSERT_STREQ(west->GetRegion()->GetID(), "Sample Moors");

    SendMessageA(MainWindow, WM_COMMAND, kCmdRegions, 0);
    HWND dialog = GetRegionsDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(ui::WaitUntil([dialog] { return ui::IsShown(dialog); }, 3000));
    ASSERT_TRUE(ui::PickEntry(GetDlgItem(dialog, C::RegionList), "Sample Vale"));
    ASSERT_EQ(GetRegionsDialogRegion(dialog), vale);
    EXPECT_EQ(ui::ShownText(GetDlgItem(dialog, C::Name)), "The Sample Vale");
    TypeInto(dialog, C::Name, "The Green Vale");
    TypeInto(dialog, C::FirstChance, "45");
    // The 45 puts the total out by 5, shown as -5. The 25 typed into the next chance makes up that
    // 5 and the warning goes.
    EXPECT_EQ(Caption(GetDlgItem(dialog, C::ChanceGroup)), "Weather Chances - INVALID (-5) -");
    TypeInto(dialog, C::FirstChance + 1, "25");
    EXPECT_EQ(Caption(GetDlgItem(dialog, C::ChanceGroup)), "Weather Chances");
    // Red is the low byte of the colour: 200 is 0xC8, so 0xC0 becomes 0xC8 while green and blue
    // keep their values.
    TypeInto(dialog, C::Red, "200");
    // These checks come before OK is clicked: the region already holds each value once its field
    // has been left.
    EXPECT_EQ(vale->GetName(), std::string("The Green Vale"));
    EXPECT_EQ(vale->GetWeatherChance(0), 45);
    EXPECT_EQ(vale->GetWeatherChance(1), 25);
    EXPECT_EQ(vale->GetMapColor(), kNewColor);
    EXPECT_EQ(ui::ShownText(GetDlgItem(dialog, C::RegionList)), "Sample Vale *");

    ui::Click(GetDlgItem(dialog, C::RegionPaint));
    HWND painter = FindWindowA(nullptr, "Region Painter");
    ASSERT_NE(painter, nullptr);
    ASSERT_TRUE(ui::WaitUntil([painter] { return ui::IsShown(painter); }, 3000));
    ChoosePaintRegion(painter, vale);
    ASSERT_EQ(ui::ShownText(GetDlgItem(painter, 1679)), "Sample Vale");
    // The western column's middle square, (-1, 0): a press and a move there.
    const RegionMap* map = GetRegionPainterMap(painter);
    ASSERT_NE(map, nullptr);
    // The arguments count squares within the map, not grid coordinates: column 0 is x = -1, and
    // row 1 is y = 0.
    const RegionMapSquare square = map->SquareOf(0, 1);
    // On the map itself, as the user points at it.
    HWND mapWindow = GetDlgItem(painter, 101);
    const int x = square.left + square.size / 2, y = square.top + square.size / 2;
    ui::MoveTo(mapWindow, x, y, 0);
    // Confirms that the point lies over the intended cell before anything is painted.
    EXPECT_EQ(ui::ShownText(GetDlgItem(painter, 1677)), std::string(west->GetID()) + " ( -1, 0 )");
    // Pressing and releasing at one point is enough to paint a single cell.
    ui::PressAt(mapWindow, x, y);
    ui::ReleaseAt(mapWindow, x, y);
    EXPECT_EQ(west->GetRegion(), vale);
    EXPECT_TRUE(west->IsModified());
    // The painted square shows the colour typed in the dialog, so the painter draws with the
    // edited value.
    EXPECT_EQ(
        GetPixel(GetRegionPainterImage(painter), square.left + square.size / 2, square.top + square.size / 2),
        COLORREF(kNewColor));
    ui::Click(GetDlgItem(painter, IDOK));
    ui::Click(GetDlgItem(dialog, IDOK));
    EXPECT_EQ(GetRegionsDialog(), nullptr);

    // Saves only after both windows have closed on OK.
    SendMessageA(MainWindow, WM_COMMAND, kCmdSave, 0);
}

} // namespace

TEST(RegionsSession, RegionEditsAndPaintedCellsHoldThroughASaveAndAReload) {
    test::SampleGame game;
    test::RunEditor("Data Files\\Sample.qvp", [&] {
        EditTheVale();
        test::ModalAnswers answers;
        // If EditTheVale returned early, its edits may be unsaved and closing may ask about them,
        // so an answer is ready.
        test::DeclineSaving(answers);
        test::CloseEditor();
    });
    test::RunEditor("Data Files\\Sample.qvp", [&] {
        ASSERT_TRUE(ui::WaitUntil([] { return ui::IsShown(MainWindow); }, 5000));
        VRK3Region* vale = Region("Sample Vale");
        ASSERT_NE(vale, nullptr);
        EXPECT_EQ(vale->GetName(), std::string("The Green Vale"));
        EXPECT_EQ(vale->GetWeatherChance(0), 45);
        EXPECT_EQ(vale->GetWeatherChance(1), 25);
        EXPECT_EQ(vale->GetMapColor(), kNewColor);
        // Data that was not edited must come through the save as well.
        ASSERT_EQ(vale->GetSounds().Count(), 1u) << "the sounds stay";
        VRK3Cell* west = Exterior(-1, 0);
        ASSERT_NE(west, nullptr);
        EXPECT_EQ(west->GetRegion(), vale);
        EXPECT_STREQ(Exterior(-1, 1)->GetRegion()->GetID(), "Sample Moors") << "the unpainted cells stay";
        // No answers are queued, as this run changes nothing that would need saving.
        test::CloseEditor();
    });
}
