// World > World Testing over the loaded sample: each report lists the
// records that fail its check, sorts by column, takes the user there on a
// double-click and keeps its place between openings.
#include "platform/AsciiCase.h"
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "render/RenderView.h"
#include "scripting/VRK3Dialogue.h"
#include "shell/ShellState.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ModalAnswers.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"
#include "world/VRK3Reference.h"
#include "world/WorldPlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

HWND OpenReport(int command, const char* title) {
    SendMessageA(MainWindow, WM_COMMAND, static_cast<WPARAM>(command), 0);
    ui::ProcessEvents(20);
    return FindWindowA(nullptr, title);
}

HWND List(HWND report) {
    return GetDlgItem(report, 1018);
}

int Rows(HWND report) {
    return static_cast<int>(SendMessageA(List(report), LVM_GETITEMCOUNT, 0, 0));
}

std::string Text(HWND report, int row, int column) {
    char text[128] = {};
    LVITEMA item;
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(List(report), LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

std::vector<std::string> Column(HWND report, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < Rows(report); ++row)
        texts.push_back(Text(report, row, column));
    return texts;
}

bool Lists(HWND report, const std::string& text, int column = 0) {
    const auto texts = Column(report, column);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

void Notify(HWND report, UINT code, int item, int column) {
    NMITEMACTIVATE notice;
    notice.hdr.hwndFrom = List(report);
    notice.hdr.idFrom = 1018;
    notice.hdr.code = code;
    notice.iItem = item;
    notice.iSubItem = column;
    SendMessageA(report, WM_NOTIFY, 1018, reinterpret_cast<LPARAM>(&notice));
    ui::ProcessEvents(20);
}

void CheckReports() {
    DataHandler* handler = DataHandler::Current();
    ASSERT_NE(handler, nullptr);
    auto* crossing = dynamic_cast<VRK3Cell*>(handler->FindExteriorCell(0, 0));
    auto* hall = dynamic_cast<VRK3Cell*>(handler->FindCell("Sample Hall"));
    VRK3Object* door = handler->FindObject("sample_door");
    ASSERT_TRUE(crossing && hall && door);

    // Exterior doors: the crossing's load door is not listed; two more of the
    // same door without a destination are, once each.
    HWND report = OpenReport(40230, "Ex Door w/o Teleport");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(Rows(report), 0);
    ui::Close(report);
    VRK3Reference* loose = PlaceReference(crossing, door, Point3(100, 200, 0), Point3());
    PlaceReference(crossing, door, Point3(300, 200, 0), Point3());
    report = OpenReport(40230, "Ex Door w/o Teleport");
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(Rows(report), 2);
    EXPECT_EQ(Column(report, 0), (std::vector<std::string>{"sample_door", "sample_door"}));
    EXPECT_EQ(Text(report, 0, 1), crossing->GetID());
    // A double-click takes the view to the door.
    Notify(report, NM_DBLCLK, 0, 0);
    float camera[3], turn[9];
    ASSERT_TRUE(GetRenderViewCamera(camera, turn));
    EXPECT_TRUE(camera[0] == 100.0f || camera[0] == 300.0f) << camera[0];
    EXPECT_FLOAT_EQ(camera[1], 200.0f);
    (void)loose;
    // Its place is kept for the next opening.
    MoveWindow(report, 40, 50, 333, 222, TRUE);
    ui::ProcessEvents(20);
    RECT moved{};
    GetWindowRect(report, &moved);
    ui::Close(report);
    report = OpenReport(40230, "Ex Door w/o Teleport");
    RECT placed{};
    GetWindowRect(report, &placed);
    EXPECT_EQ(placed.right - placed.left, moved.right - moved.left);
    EXPECT_EQ(placed.bottom - placed.top, moved.bottom - moved.top);
    ui::Close(report);

    // A new interior with no references fails both interior tests; a
    // double-click on it goes nowhere.
    auto* empty = dynamic_cast<VRK3Cell*>(handler->CreateInteriorCell("Empty Vault"));
    ASSERT_NE(empty, nullptr);
    for (const auto& test : {std::pair{40238, "Int w/o Teleport Door"}, std::pair{40250, "Int w/o North Marker"}}) {
        report = OpenReport(test.first, test.second);
        ASSERT_NE(report, nullptr) << test.second;
        EXPECT_TRUE(Lists(report, "Empty Vault")) << test.second;
        EXPECT_FALSE(Lists(report, crossing->GetID())) << "exterior cells are not tested";
        const auto names = Column(report, 0);
        const int row = static_cast<int>(std::find(names.begin(), names.end(), "Empty Vault") - names.begin());
        VRK3Form* before = TheWorld->GetCurrentCell();
        Notify(report, NM_DBLCLK, row, 0);
        EXPECT_EQ(TheWorld->GetCurrentCell(), before) << test.second;
        // Sorted by name ascending, then reversed by a click on the column.
        auto sorted = names;
        std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
            return platform::CompareNoCase(a, b) < 0;
        });
        EXPECT_EQ(names, sorted);
        Notify(report, LVN_COLUMNCLICK, -1, 0);
        std::reverse(sorted.begin(), sorted.end());
        EXPECT_EQ(Column(report, 0), sorted);
        ui::Close(report);
    }

    // Dialogue conflicts: a topic named like an object in another case.
    auto* topic = new VRK3Dialogue();
    topic->SetID("SAMPLE_SWORD");
    handler->AddDialogue(topic);
    report = OpenReport(40234, "Dialogue Name Conflicts");
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(Lists(report, "sample_sword"));
    const auto ids = Column(report, 0);
    const int row = static_cast<int>(std::find(ids.begin(), ids.end(), "sample_sword") - ids.begin());
    EXPECT_EQ(Text(report, row, 1), "Weapon");
    ui::Close(report);

    // The land test: the sample's lands meet their neighbours.
    report = OpenReport(40233, "Cells with Bad Land");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(Rows(report), 0);
    ui::Close(report);
}

TEST(WorldTestReports, ListTheWorldsFaultsSortThemAndTakeTheUserThere) {
    test::SampleGame game;
    test::RunEditor("", [] {
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
        CheckReports();
        test::ModalAnswers answers;
        answers.Answer(IDNO); // the test's additions are not saved
        test::CloseEditor();
    });
}

} // namespace
