// The Use Report over the loaded sample: who refers to a record, the cells
// that hold it with their counts, the orders of both lists, and the jump of a
// double-click on a cell.
#include "platform/AsciiCase.h"
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "shell/ObjectCommands.h"
#include "shell/ShellState.h"
#include "shell/UseReportDialog.h"
#include "shell/UseReportRows.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ModalAnswers.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"
#include "render/RenderView.h"
#include "world/WorldPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

std::vector<std::string> UserIDs(const UseReportRows& rows) {
    std::vector<std::string> ids;
    for (VRK3Form* user : rows.users)
        ids.push_back(user->GetID());
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::string ListText(HWND list, int row, int column) {
    char text[128] = {};
    LVITEMA item;
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

void ClickColumn(HWND dialog, int listId, int column) {
    NMLISTVIEW click;
    click.hdr.hwndFrom = GetDlgItem(dialog, listId);
    click.hdr.idFrom = static_cast<UINT_PTR>(listId);
    click.hdr.code = LVN_COLUMNCLICK;
    click.iSubItem = column;
    SendMessageA(dialog, WM_NOTIFY, static_cast<WPARAM>(listId), reinterpret_cast<LPARAM>(&click));
}

void CheckUseReports() {
    DataHandler* handler = DataHandler::Current();
    ASSERT_NE(handler, nullptr);
    VRK3Object* rat = handler->FindObject("sample_rat");
    VRK3Object* firebolt = handler->FindObject("sample_firebolt");
    VRK3Form* leverScript = handler->FindScript("sample_lever_script");
    auto* hall = dynamic_cast<VRK3Cell*>(handler->FindCell("Sample Hall"));
    auto* crossing = dynamic_cast<VRK3Cell*>(handler->FindExteriorCell(0, 0));
    ASSERT_TRUE(rat && firebolt && leverScript && hall && crossing);

    // A spell: the actors that cast it, and no cells.
    UseReportRows rows = FindUseReportRows(handler, firebolt);
    EXPECT_EQ(UserIDs(rows), (std::vector<std::string>{"sample_odrin", "sample_rat"}));
    EXPECT_TRUE(rows.cells.empty());
    // A script: the objects that run it, and no cells.
    rows = FindUseReportRows(handler, leverScript);
    EXPECT_EQ(UserIDs(rows), (std::vector<std::string>{"sample_door", "sample_lever"}));
    EXPECT_TRUE(rows.cells.empty());
    // An item: who carries it.
    rows = FindUseReportRows(handler, handler->FindObject("sample_tongs"));
    EXPECT_EQ(UserIDs(rows), (std::vector<std::string>{"sample_odrin"}));

    // The creature stands once in the hall; two more there and one outside,
    // and a deleted one that does not count.
    rows = FindUseReportRows(handler, rat);
    ASSERT_EQ(rows.cells.size(), 1u);
    EXPECT_EQ(rows.cells[0].cell, hall);
    EXPECT_EQ(rows.cells[0].count, 1);
    PlaceReference(hall, rat, Point3(10, 20, 0), Point3());
    PlaceReference(hall, rat, Point3(30, 20, 0), Point3());
    PlaceReference(crossing, rat, Point3(1000, 1200, 0), Point3())->SetDeleted(true);
    VRK3Reference* outside = PlaceReference(crossing, rat, Point3(1100, 1200, 0), Point3());
    rows = FindUseReportRows(handler, rat);
    ASSERT_EQ(rows.cells.size(), 2u);
    for (const UseReportCell& row : rows.cells)
        EXPECT_EQ(row.count, row.cell == hall ? 3 : 1) << row.cell->GetID();

    // The window: its lists and their orders.
    HWND dialog = OpenUseReport(rat);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(ui::IsShown(dialog));
    HWND cells = GetDlgItem(dialog, 1638);
    ASSERT_EQ(SendMessageA(cells, LVM_GETITEMCOUNT, 0, 0), 2);
    // Code 0: the greater name first.
    const std::string first = ListText(cells, 0, 0), second = ListText(cells, 1, 0);
    EXPECT_GT(platform::CompareNoCase(first, second), 0);
    ClickColumn(dialog, 1638, 2); // by count: the smaller first
    EXPECT_EQ(ListText(cells, 0, 2), "1");
    EXPECT_EQ(ListText(cells, 1, 2), "3");
    EXPECT_EQ(ListText(cells, 1, 1), "Interior");
    EXPECT_EQ(ListText(cells, 0, 1), "0, 0");
    ClickColumn(dialog, 1638, 2); // again: reversed
    EXPECT_EQ(ListText(cells, 0, 2), "3");
    ClickColumn(dialog, 1638, 1); // by grid text, descending: "Interior" before "0, 0"
    EXPECT_EQ(ListText(cells, 0, 1), "Interior");

    // A double-click on the exterior row shows the crossing at the first
    // reference there that is not deleted.
    const int crossingRow = ListText(cells, 0, 1) == "0, 0" ? 0 : 1;
    NMITEMACTIVATE activate;
    activate.hdr.hwndFrom = cells;
    activate.hdr.idFrom = 1638;
    activate.hdr.code = NM_DBLCLK;
    activate.iItem = crossingRow;
    SendMessageA(dialog, WM_NOTIFY, 1638, reinterpret_cast<LPARAM>(&activate));
    ui::ProcessEvents(50);
    float camera[3], turn[9];
    ASSERT_TRUE(GetRenderViewCamera(camera, turn));
    EXPECT_FLOAT_EQ(camera[0], outside->GetPosition().x);
    EXPECT_FLOAT_EQ(camera[1], outside->GetPosition().y);
    ui::Click(GetDlgItem(dialog, IDOK));
    ui::ProcessEvents(20);
    EXPECT_FALSE(IsWindow(dialog));
}

TEST(UseReport, ListsUsersAndCellsSortsThemAndJumpsToACell) {
    test::SampleGame game;
    test::RunEditor("", [] {
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
        CheckUseReports();
        // The placed references are not kept.
        test::ModalAnswers answers;
        answers.Answer(IDNO);
        test::CloseEditor();
    });
}

// The object list's orders: by type name and by ID, the greater first; the
// counts do not order.
TEST(UseReport, UserOrdersCompareTypeNamesAndIDsWithoutCase) {
    struct Fake : VRK3Form {
        Fake(const char* tag, const char* id) : id_(id) { SetTag(MakeTag4(tag)); }
        const char* GetID() override { return id_; }
        static std::uint32_t MakeTag4(const char* t) {
            return static_cast<std::uint32_t>(t[0]) | static_cast<std::uint32_t>(t[1]) << 8 |
                   static_cast<std::uint32_t>(t[2]) << 16 | static_cast<std::uint32_t>(t[3]) << 24;
        }
        const char* id_;
    };
    Fake sword("WEAP", "b_sword"), rat("CREA", "A_rat"), other("WEAP", "B_SWORD");
    const auto lp = [](Fake& f) { return reinterpret_cast<LPARAM>(static_cast<VRK3Form*>(&f)); };
    EXPECT_LT(CompareUseReportUsers(lp(sword), lp(rat), 2), 0) << "b before a";
    EXPECT_GT(CompareUseReportUsers(lp(sword), lp(rat), 3), 0) << "reversed";
    EXPECT_EQ(CompareUseReportUsers(lp(sword), lp(other), 2), 1) << "equal IDs";
    EXPECT_EQ(CompareUseReportUsers(lp(sword), lp(other), 3), -1);
    EXPECT_EQ(CompareUseReportUsers(lp(sword), lp(rat), 4), 1) << "counts do not order";
    EXPECT_EQ(CompareUseReportUsers(lp(rat), lp(sword), 4), 1);
}

} // namespace
