// An NPC's AI through the real windows of the running editor on an X server:
// the sample NPC's "AI" button opens the AI Data dialog; a travel package is
// added and edited, its location marker dragged in the render window; a
// wander package and a travel destination are added; and what the dialogs
// saved is in the plug-in when it is loaded again.
#include "SampleModels.h"
#include "actors/AIPackages.h"
#include "actors/TravelDestinations.h"
#include "engine/NiCamera.h"
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditDialogHooks.h"
#include "records/EditorMessages.h"
#include "records/LinkList.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "render/RenderView.h"
#include "render/RenderWindow.h"
#include "render/RenderWindowHost.h"
#include "shell/ShellHooks.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

using namespace win;
namespace ui = platform::ui::test;

namespace {

constexpr int kCmdSave = 40127;
constexpr int AIButton = 1205, PackageList = 1572, AddPackage = 1571;
constexpr int XEdit = 1000, YEdit = 1001, ZEdit = 1002, ViewLocation = 3;
constexpr int DistanceEdit = 1525, FirstCellChoice = 1551, TravelRows = 4;

float Field(HWND dialog, int id) {
    char text[64] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return std::strtof(text, nullptr);
}

WanderPack* LastWander(VRK3Object* actor) {
    LinkList* packages = actor ? actor->GetAIPackList() : nullptr;
    for (LinkListNode* node = packages ? packages->Tail() : nullptr; node; node = node->prev)
        if (node->As<AIPack>()->type == AIPack::Wander) return node->As<WanderPack>();
    return nullptr;
}

std::uint32_t DestinationCount(VRK3Object* actor) {
    AIData* data = actor ? actor->GetAIData() : nullptr;
    return data && data->destinations ? data->destinations->Count() : 0;
}

// Chooses the add-package entry of the type as the list reports a choice.
void AddPackageOfType(HWND ai, int type) {
    SendMessageA(GetDlgItem(ai, AddPackage), CB_SETCURSEL, static_cast<WPARAM>(type), 0);
    SendMessageA(ai, WM_COMMAND, MAKEWPARAM(AddPackage, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(ai, AddPackage)));
    ui::ProcessEvents(20);
}

bool ViewSettled() {
    RenderWindowState* state = GetRenderWindowState();
    return state && !state->dirty;
}

// In the travel package's dialog: "View Location" shows the marker and puts
// the camera over it; the marker is dragged 40 pixels to the right in the
// render window, and the dialog's fields follow it. Returns the new point.
Point3 DragTheMarker(HWND package) {
    ui::Click(GetDlgItem(package, ViewLocation));
    ui::ProcessEvents(50);
    RenderWindowState* state = GetRenderWindowState();
    if (!state || !state->view || !state->view->camera) {
        ADD_FAILURE() << "no render view";
        return {};
    }
    EXPECT_TRUE(state->aiMarkerMode) << "the package dialog registered with the render window";
    const Point3 before(Field(package, XEdit), Field(package, YEdit), Field(package, ZEdit));
    EXPECT_TRUE(ui::WaitUntil(&ViewSettled, 3000));
    float x = 0, y = 0;
    EXPECT_TRUE(state->view->camera->WorldPtToScreenPt(before, x, y));
    const POINT at{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))};
    ui::PressAt(RenderWindow, at.x, at.y);
    for (int step = 1; step <= 4; ++step) {
        EXPECT_TRUE(ui::WaitUntil(&ViewSettled, 3000));
        ui::MoveTo(RenderWindow, at.x + 10 * step, at.y, 1);
    }
    EXPECT_TRUE(ui::WaitUntil(&ViewSettled, 3000));
    ui::ReleaseAt(RenderWindow, at.x + 40, at.y);
    ui::ProcessEvents(20);
    const Point3 after(Field(package, XEdit), Field(package, YEdit), Field(package, ZEdit));
    EXPECT_GT(std::fabs(after.x - before.x) + std::fabs(after.y - before.y), 10.0f)
        << "the marker moved, and the fields with it";
    return after;
}

} // namespace

TEST(AIDataSession, PackagesAndADestinationMadeInTheAIDialogSurviveSavingAndReloading) {
    test::SampleGame game;
    ASSERT_TRUE(WriteSampleModels(game.dir().path())) << "the sample's models";
    test::RunEditor("Data Files\\Sample.qvp", [&] {
        ASSERT_TRUE(ui::WaitUntil([] { return ui::IsShown(MainWindow) && RenderWindowOpen; }, 5000));
        DataHandler* handler = DataHandler::Current();
        ASSERT_NE(handler, nullptr);
        VRK3Object* odrin = handler->FindObject("sample_odrin");
        ASSERT_NE(odrin, nullptr);
        const float position[3] = {1000.0f, 2000.0f, 0.0f};
        GetRenderViewHooks().jumpTo(position, nullptr);
        ui::ProcessEvents(50);
        // The actors' travel markers are shown while the dialogs are open; the
        // travel point's cell may have no path grid: both are only reported.
        test::ModalAnswers answers;
        answers.AnswerWith([](const platform::ModalRequest& request) {
            platform::ModalAnswer answer;
            answer.result = request.caption == "Warning" ? IDYES : request.defaultResult;
            return answer;
        });

        HWND npc = OpenEditDialog(MainWindow, MakeTag("NPC_"), odrin);
        ASSERT_NE(npc, nullptr);
        ui::Click(GetDlgItem(npc, AIButton));
        ui::ProcessEvents(20);
        HWND ai =
            FindWindowExA(nullptr, nullptr, nullptr, (std::string("AI Data - ") + odrin->GetID()).c_str());
        ASSERT_NE(ai, nullptr);
        EXPECT_TRUE(ui::IsShown(ai));
        HWND list = GetDlgItem(ai, PackageList);
        const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));

        // Added: the new package starts in front of the camera and is saved as it is.
        ui::SetDialogDriver([](HWND package) { ui::Click(GetDlgItem(package, IDOK)); });
        AddPackageOfType(ai, AIPack::Travel);
        ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), rows + 1);

        // Edited: a double click on its row, the marker placed by dragging it.
        Point3 placed;
        ui::SetDialogDriver([&placed](HWND package) {
            placed = DragTheMarker(package);
            ui::Click(GetDlgItem(package, IDOK));
        });
        NMITEMACTIVATE click{};
        click.hdr.hwndFrom = list;
        click.hdr.idFrom = PackageList;
        click.hdr.code = NM_DBLCLK;
        click.iItem = rows;
        SendMessageA(ai, WM_NOTIFY, PackageList, reinterpret_cast<LPARAM>(&click));
        ui::ProcessEvents(20);
        // A wander package with its distance typed, and a travel destination
        // in a cell chosen on the first free row.
        ui::SetDialogDriver([](HWND package) {
            HWND distance = GetDlgItem(package, DistanceEdit);
            ui::Focus(distance);
            ui::Type(distance, "300");
            ui::Click(GetDlgItem(package, IDOK));
        });
        AddPackageOfType(ai, AIPack::Wander);
        ui::SetDialogDriver(nullptr);
        ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), rows + 2);
        const std::uint32_t destinations = DestinationCount(odrin);
        ASSERT_LT(destinations, static_cast<std::uint32_t>(TravelRows));
        const int row = FirstCellChoice + static_cast<int>(destinations);
        ASSERT_GT(SendDlgItemMessageA(ai, row, CB_GETCOUNT, 0, 0), 1);
        SendDlgItemMessageA(ai, row, CB_SETCURSEL, 1, 0);
        SendMessageA(ai, WM_COMMAND, MAKEWPARAM(row, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(ai, row)));
        ui::ProcessEvents(20);
        EXPECT_EQ(static_cast<int>(odrin->GetAIPackList()->Count()), rows)
            << "nothing is written before Save";
        EXPECT_EQ(DestinationCount(odrin), destinations);

        ui::Click(GetDlgItem(ai, IDOK)); // "Save"
        ui::ProcessEvents(20);
        EXPECT_FALSE(IsWindow(ai));
        ui::Click(GetDlgItem(npc, IDOK));
        ui::ProcessEvents(20);
        EXPECT_FALSE(IsWindow(npc));
        EXPECT_EQ(DestinationCount(odrin), destinations + 1);
        ASSERT_NE(odrin->GetAIPackList()->Tail(), nullptr);
        LinkListNode* written = odrin->GetAIPackList()->Tail()->prev;
        ASSERT_NE(written, nullptr);
        ASSERT_EQ(written->As<AIPack>()->type, AIPack::Travel);
        auto* travel = written->As<TravelPack>();
        EXPECT_NEAR(travel->x, placed.x, 0.01f);
        EXPECT_NEAR(travel->y, placed.y, 0.01f);
        EXPECT_NEAR(travel->z, placed.z, 0.01f);

        SendMessageA(MainWindow, WM_COMMAND, kCmdSave, 0);
        ui::ProcessEvents(50);
        EXPECT_EQ(test::MainTitle().find(" *"), std::string::npos) << "saved";
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Sample.qvp"));
        ui::ProcessEvents(100);
        VRK3Object* again = DataHandler::Current()->FindObject("sample_odrin");
        ASSERT_NE(again, nullptr);
        ASSERT_EQ(static_cast<int>(again->GetAIPackList()->Count()), rows + 2);
        EXPECT_EQ(DestinationCount(again), destinations + 1);
        WanderPack* wander = LastWander(again);
        ASSERT_NE(wander, nullptr);
        EXPECT_EQ(wander->distance, 300);
        // The travel package comes before the wander package added after it.
        LinkListNode* last = again->GetAIPackList()->Tail();
        ASSERT_TRUE(last && last->prev);
        ASSERT_EQ(last->prev->As<AIPack>()->type, AIPack::Travel);
        auto* loaded = last->prev->As<TravelPack>();
        EXPECT_NEAR(loaded->x, placed.x, 0.01f);
        EXPECT_NEAR(loaded->y, placed.y, 0.01f);
        EXPECT_NEAR(loaded->z, placed.z, 0.01f);
        test::CloseEditor();
    });
}
