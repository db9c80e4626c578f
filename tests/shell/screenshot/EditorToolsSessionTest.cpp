// The editor-wide tools on a real X server, driven through their windows over
// the sample master and its models: Go To Cell through "Enter a string",
// Preferences and the toolbar's snap buttons, the Use Report and its jump,
// Text Search, Search & Replace in the current cell and then everywhere, Find
// Next and Find Prev across three cells, and the exterior door test.
#include "SampleModels.h"
#include "actors/VRK3Actor.h"
#include "platform/ModalHook.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/EditorSettingValues.h"
#include "records/ObjectCollection.h"
#include "records/PtrList.h"
#include "render/RenderView.h"
#include "shell/ObjectCommands.h"
#include "shell/ShellState.h"
#include "tests/shell/EditorSession.h"
#include "tests/shell/PlacedCounts.h"
#include "tests/support/ModalAnswers.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"
#include "world/WorldPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

// SendMessageA returns only after the command's handler has run, so a window it opened can be
// looked up as soon as this returns. The events pumped afterwards let posted work and repaints
// settle.
void Command(int id) {
    SendMessageA(MainWindow, WM_COMMAND, static_cast<WPARAM>(id), 0);
    ui::ProcessEvents(50);
}

// A jump to a reference puts the camera a little back from it.
bool CameraNear(float x, float y) {
    // Height is left out and no camera counts as not near. For a reference at (700, 900), a camera
    // at (700, 500) is 400 units off and passes, while one at (700, 388) is exactly 512 off and
    // fails.
    float camera[3], turn[9];
    return GetRenderViewCamera(camera, turn) && std::hypot(camera[0] - x, camera[1] - y) < 512.0f;
}

// Comparing floats with == works here because the expected cell centres are whole numbers that a
// float holds exactly.
bool CameraAt(float x, float y) {
    float camera[3], turn[9];
    return GetRenderViewCamera(camera, turn) && camera[0] == x && camera[1] == y;
}

// Text for failure messages. gtest evaluates what is streamed after an expectation only when it
// fails.
std::string Camera() {
    float camera[3], turn[9];
    if (!GetRenderViewCamera(camera, turn)) return "no camera";
    return std::to_string(camera[0]) + ", " + std::to_string(camera[1]) + ", " + std::to_string(camera[2]);
}

// Gives an object only when it is the sole one selected. With no collection, nothing selected or
// several selected it returns null, so comparing the result with a reference also proves that
// nothing else is selected.
VRK3Object* Selected() {
    if (!objectCollection || objectCollection->GetObjects().size() != 1) return nullptr;
    return objectCollection->GetObjects().front();
}

// The row travels in wParam, so the item carries just the column and the buffer. The buffer starts
// zeroed and holds 255 characters at most; longer text would be cut.
std::string ItemText(HWND list, int row, int column) {
    char text[256] = {};
    LVITEMA item;
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

int Rows(HWND list) {
    return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
}

// Compares the whole text, case included, and returns the first match. Callers check for -1 before
// they use the row.
int RowWith(HWND list, int column, const std::string& text) {
    for (int row = 0; row < Rows(list); ++row)
        if (ItemText(list, row, column) == text) return row;
    return -1;
}

// A user's double-click on the row.
void DoubleClickRow(HWND list, int row) {
    RECT rect{};
    // LVM_GETITEMRECT reads from rect.left which rectangle is wanted, then overwrites the whole
    // structure with the answer. LVIR_BOUNDS asks for the entire row, so the click lands in its
    // middle.
    rect.left = LVIR_BOUNDS;
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    ui::DoubleClickAt(list, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    ui::ProcessEvents(50);
}

// World > Go To Cell through the real "Enter a string" dialog.
void GoToCell(const std::string& text) {
    // An installed modal handler is put aside for the call, so that the dialog itself opens and
    // the driver meets it. Both hooks get their earlier values back at the end.
    const platform::ModalHandler handler = platform::SetModalHandler(nullptr);
    const ui::DialogDriver driver = ui::SetDialogDriver([&](HWND dialog) {
        EXPECT_EQ(ui::DialogTemplateId(dialog), 174);
        ui::Focus(GetDlgItem(dialog, 1000));
        ui::Type(GetDlgItem(dialog, 1000), text);
        ui::Click(GetDlgItem(dialog, IDOK));
    });
    // The dialog is modal, so this returns only after the driver has clicked OK. The driver must
    // therefore be in place beforehand, and the text it captures by reference is still alive while
    // it runs.
    Command(40196);
    ui::SetDialogDriver(driver);
    platform::SetModalHandler(handler);
}

void CheckGoToCell(DataHandler* handler) {
    ASSERT_NE(handler->CreateExteriorCell("", -2, 5), nullptr);
    GoToCell("-2,5");
    // A cell is 8192 units wide and the camera goes to its middle: -2 * 8192 + 4096 = -12288 and 5
    // * 8192 + 4096 = 45056.
    EXPECT_TRUE(CameraAt(-12288.0f, 45056.0f)) << Camera();
    GoToCell("0,0");
    EXPECT_TRUE(CameraAt(4096.0f, 4096.0f)) << Camera();
}

void CheckPreferencesSnap() {
    // The flag and the toolbar button both start off, so the checks at the end can pass only
    // through the dialog. This comes before the dialog opens because the single click on its box
    // has to turn snapping on.
    ViewFlags &= ~(ViewFlag::SnapToGrid | ViewFlag::DataFilesOnCD);
    SendMessageA(MainToolbar, TB_CHECKBUTTON, 40134, 0);
    Command(40136);
    HWND dialog = FindWindowA(nullptr, "Preferences");
    ASSERT_NE(dialog, nullptr);
    ui::Focus(GetDlgItem(dialog, 1104));
    ui::Type(GetDlgItem(dialog, 1104), "256");
    ui::Click(GetDlgItem(dialog, 1105)); // snap to grid
    ui::Click(GetDlgItem(dialog, IDOK));
    ui::ProcessEvents(50);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(SnapGrid, 256);
    EXPECT_TRUE(ViewFlags & ViewFlag::SnapToGrid);
    EXPECT_GT(SendMessageA(MainToolbar, TB_ISBUTTONCHECKED, 40134, 0), 0) << "the toolbar's button follows";
}

void CheckUseReport(DataHandler* handler) {
    VRK3Object* rat = handler->FindObject("sample_rat");
    auto* crossing = dynamic_cast<VRK3Cell*>(handler->FindExteriorCell(0, 0));
    ASSERT_TRUE(rat && crossing);
    // The hall holds a rat already; this one gives the report a second cell to list and the jump a
    // known target.
    VRK3Reference* outside = PlaceReference(crossing, rat, Point3(1500, 2500, 0), Point3());
    HWND report = OpenUseReport(rat);
    ASSERT_NE(report, nullptr);
    ui::ProcessEvents(50);
    HWND cells = GetDlgItem(report, 1638);
    ASSERT_EQ(Rows(cells), 2) << "the hall and the crossing";
    EXPECT_NE(RowWith(cells, 0, "Sample Hall"), -1);
    const int row = RowWith(cells, 1, "0, 0");
    ASSERT_NE(row, -1);
    DoubleClickRow(cells, row);
    EXPECT_TRUE(CameraNear(outside->GetPosition().x, outside->GetPosition().y)) << Camera();
    ui::Close(report);
    ui::ProcessEvents(50);
}

void CheckTextSearch() {
    Command(40254);
    HWND dialog = FindWindowA(nullptr, "Text Search");
    ASSERT_NE(dialog, nullptr);
    ui::Focus(GetDlgItem(dialog, 1000));
    ui::Type(GetDlgItem(dialog, 1000), "quiet");
    ui::Click(GetDlgItem(dialog, 1016));
    ui::ProcessEvents(50);
    // The objects' tab.
    HWND tabs = GetDlgItem(dialog, 1111);
    // The index counts from zero, so 2 is the third tab. It is clicked rather than set with
    // TCM_SETCURSEL, because that message sends no change notification and the page would not
    // follow.
    RECT tab{};
    SendMessageA(tabs, TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&tab));
    ui::ClickAt(tabs, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    ui::ProcessEvents(50);
    HWND records = GetDlgItem(dialog, 1018);
    EXPECT_TRUE(ui::IsShown(records));
    EXPECT_NE(RowWith(records, 1, "sample_book"), -1) << "the book's text holds the word";
    ui::Click(GetDlgItem(dialog, IDCANCEL));
    ui::ProcessEvents(50);
}

using test::Carried;
using test::CountPlaced;

// Runs Search & Replace of the tongs by the picks; the final message's text.
std::string SearchAndReplace(bool currentCellOnly) {
    Command(40179);
    HWND dialog = FindWindowA(nullptr, "Search & Replace");
    // The function returns a string, so a fatal gtest assertion cannot be used in it. This text
    // matches no expected message and fails the caller's comparison instead.
    if (!dialog) return "no dialog";
    EXPECT_TRUE(ui::PickEntry(GetDlgItem(dialog, 1439), "sample_tongs"));
    EXPECT_TRUE(ui::PickEntry(GetDlgItem(dialog, 1440), "sample_pick"));
    // The box is expected to come up ticked, so it is clicked only for the run over everything.
    // The next check confirms the starting state as well as the effect of the click.
    if (!currentCellOnly) ui::Click(GetDlgItem(dialog, 1006));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1006), currentCellOnly ? BST_CHECKED : BST_UNCHECKED);
    test::ModalAnswers answers;
    // The answer is queued before OK is clicked, so that the final message finds it waiting.
    answers.Answer(IDOK);
    ui::Click(GetDlgItem(dialog, IDOK));
    ui::ProcessEvents(50);
    EXPECT_FALSE(IsWindow(dialog));
    // Only the last message is the result. The test for empty comes first because back() on an
    // empty list is undefined.
    return answers.asked().empty() ? "no message" : answers.asked().back().text;
}

void CheckSearchReplace(DataHandler* handler) {
    VRK3Object* tongs = handler->FindObject("sample_tongs");
    VRK3Object* pick = handler->FindObject("sample_pick");
    VRK3Object* smith = handler->FindObject("sample_odrin");
    auto* crossing = dynamic_cast<VRK3Cell*>(handler->FindExteriorCell(0, 0));
    auto* hall = dynamic_cast<VRK3Cell*>(handler->FindCell("Sample Hall"));
    ASSERT_TRUE(tongs && pick && smith && crossing && hall);
    // The render window shows the crossing; tongs lie there and in the hall.
    GoToCell("0,0");
    PlaceReference(crossing, tongs, Point3(2000, 2000, 0), Point3());
    PlaceReference(crossing, tongs, Point3(2100, 2000, 0), Point3());
    PlaceReference(hall, tongs, Point3(5, 5, 0), Point3());
    // These counts are taken after the placing and before the first run. They are the baselines
    // for both runs, and the hall's may include tongs that the sample itself put there.
    const int inHall = CountPlaced(hall, tongs);
    const int carried = Carried(smith, tongs);
    // Without any tongs in the inventory, the later checks on it would pass while proving nothing.
    ASSERT_GT(carried, 0);
    const int carriedPicks = Carried(smith, pick);

    EXPECT_EQ(SearchAndReplace(true), "Replaced 2 Objects");
    EXPECT_EQ(CountPlaced(crossing, tongs), 0);
    EXPECT_EQ(CountPlaced(crossing, pick), 2);
    EXPECT_EQ(CountPlaced(hall, tongs), inHall) << "other cells are left alone";
    EXPECT_EQ(Carried(smith, tongs), carried) << "and so are inventories";

    // The first run has emptied the crossing, which leaves the hall's references and one more for
    // the smith, counted once however many tongs he carries. With 1 in the hall and 3 carried, the
    // message says 2.
    EXPECT_EQ(SearchAndReplace(false), "Replaced " + std::to_string(inHall + 1) + " Objects");
    EXPECT_EQ(CountPlaced(hall, tongs), 0);
    EXPECT_EQ(Carried(smith, tongs), 0);
    // The new picks join those he had: 1 pick and 3 tongs end as 4 picks.
    EXPECT_EQ(Carried(smith, pick), carriedPicks + carried);
}

void CheckFindAcrossThreeCells(DataHandler* handler) {
    VRK3Object* sign = handler->FindObject("sample_sign");
    auto* hall = dynamic_cast<VRK3Cell*>(handler->FindCell("Sample Hall"));
    auto* west = dynamic_cast<VRK3Cell*>(handler->FindExteriorCell(-1, 0));
    ASSERT_TRUE(sign && hall && west);
    PlaceReference(hall, sign, Point3(10, 10, 0), Point3());
    // The position must lie inside the cell: -4000 / 8192 rounds down to -1 and 100 / 8192 to 0,
    // which is cell (-1, 0).
    PlaceReference(west, sign, Point3(-4000, 100, 0), Point3());
    // The expected order: the cells' list order, each cell's references in turn.
    std::vector<VRK3Reference*> order;
    std::vector<VRK3Cell*> cellsVisited;
    for (PtrListNode* node = handler->GetCells()->Head(); node; node = node->next)
        if (auto* cell = dynamic_cast<VRK3Cell*>(static_cast<VRK3Form*>(node->item)))
            for (VRK3Object* o = cell->GetOtherReferences().First(); o; o = o->GetNext())
                if (auto* r = dynamic_cast<VRK3Reference*>(o);
                    r && static_cast<VRK3Object*>(r->GetBase()) == sign) {
                    order.push_back(r);
                    // Comparing with the last cell alone is enough, since all references of a cell
                    // are walked in one go.
                    if (cellsVisited.empty() || cellsVisited.back() != cell) cellsVisited.push_back(cell);
                }
    // Besides the three cells, this guarantees that the order is not empty, which order[0] and
    // order.size() - 1 below depend on.
    ASSERT_EQ(cellsVisited.size(), 3u);

    Command(40101);
    HWND dialog = FindWindowA(nullptr, "Find Object");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(ui::PickEntry(GetDlgItem(dialog, 1439), "sample_sign"));
    ui::Click(GetDlgItem(dialog, IDOK));
    ui::ProcessEvents(50);
    EXPECT_EQ(Selected(), order[0]);
    for (std::size_t i = 1; i < order.size(); ++i) {
        Command(40192); // Find Next, F3
        EXPECT_EQ(Selected(), order[i]) << i;
    }
    // The last sign is already selected, so the decrement in the condition makes the first step
    // expect the one before it. With three signs, i takes the values 1 and 0.
    for (std::size_t i = order.size() - 1; i-- > 0;) {
        Command(40193); // Find Prev, F2
        EXPECT_EQ(Selected(), order[i]) << i;
    }
}

void CheckDoorTest(DataHandler* handler) {
    VRK3Object* door = handler->FindObject("sample_door");
    auto* crossing = dynamic_cast<VRK3Cell*>(handler->FindExteriorCell(0, 0));
    ASSERT_TRUE(door && crossing);
    // This door is given no destination, so it is the one the report has to list.
    PlaceReference(crossing, door, Point3(700, 900, 0), Point3());
    Command(40230);
    HWND report = FindWindowA(nullptr, "Ex Door w/o Teleport");
    ASSERT_NE(report, nullptr);
    HWND list = GetDlgItem(report, 1018);
    ASSERT_EQ(Rows(list), 1) << "the sample's load door leads somewhere";
    EXPECT_EQ(ItemText(list, 0, 0), "sample_door");
    DoubleClickRow(list, 0);
    EXPECT_TRUE(CameraNear(700.0f, 900.0f)) << Camera();
    ui::Close(report);
}

TEST(EditorToolsSession, TheToolsWorkThroughTheirWindows) {
    test::SampleGame game;
    ASSERT_TRUE(WriteSampleModels(game.dir().path()));
    test::RunEditor("", [] {
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
        ui::ProcessEvents(50);
        DataHandler* handler = DataHandler::Current();
        // An ASSERT here would leave the lambda before the editor is closed, so a missing handler
        // is reported and the checks are skipped instead.
        EXPECT_NE(handler, nullptr);
        if (handler) {
            // The checks share one session and run in this order over the same data, so what one
            // places is there for the next. A fatal assertion leaves only the helper it stands in;
            // the following checks and the closing still run.
            CheckGoToCell(handler);
            CheckPreferencesSnap();
            CheckUseReport(handler);
            CheckTextSearch();
            CheckSearchReplace(handler);
            CheckFindAcrossThreeCells(handler);
            CheckDoorTest(handler);
        }
        test::ModalAnswers answers;
        // The checks have changed the data, so the refusal to save has to be ready before the
        // editor is closed.
        test::DeclineSaving(answers);
        test::CloseEditor();
    });
}

} // namespace
