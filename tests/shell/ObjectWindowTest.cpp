// The Object Window: its tabs and lists, switching types with Tab, sorting by
// a column, shared column widths, the messages of the load path, adding an
// object, the Preview Window's model, and the pop-up menus' commands.
#include "tests/shell/ObjectWindowFixture.h"

#include "objects/VRK3ObjectSPEL.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuData.h"
#include "platform/ui/VirtualKeys.h"
#include "records/ObjectTypes.h"
#include "records/VRK3File.h"
#include "shell/ObjectListColumns.h"
#include "shell/ObjectTypeCollection.h"
#include "tests/support/ModalAnswers.h"

#include <algorithm>

using namespace object_window_test;

namespace {

int CurrentTab(HWND tabs) {
    return static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
}

constexpr int kStatic = 14;
constexpr int kArmor = 2;
constexpr int kWeapon = 15;
constexpr int kSpell = 19;

TEST_F(ObjectWindowTest, OpensWithATabPerTypeAndTheActivatorsByID) {
    Add<VRK3ObjectACTI>("lever");
    Add<VRK3ObjectACTI>("Anvil");
    Static("rock");
    Add<VRK3ObjectACTI>("crate");
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(ObjectWindowOpen);
    EXPECT_EQ(ObjectWindow, window_);
    ASSERT_EQ(SendMessageA(Tabs(), TCM_GETITEMCOUNT, 0, 0), ObjectTypeCount);
    char text[64];
    TCITEMA tab;
    tab.mask = TCIF_TEXT;
    tab.pszText = text;
    tab.cchTextMax = sizeof text;
    for (int i = 0; i < ObjectTypeCount; ++i) {
        SendMessageA(Tabs(), TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tab));
        EXPECT_STREQ(text, ObjectTypeNames[i]);
    }
    EXPECT_EQ(CurrentTab(Tabs()), 0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Anvil", "crate", "lever"}));
    const std::vector<std::string> headers = {"ID",    "Count",    "Name",   "Script",
                                              "Model", "Persists", "Blocked"};
    for (size_t i = 0; i < headers.size(); ++i)
        EXPECT_EQ(Header(static_cast<int>(i)), headers[i]);
    EXPECT_EQ(Header(static_cast<int>(headers.size())), "");
    for (int type = 0; type < ObjectTypeCount; ++type)
        EXPECT_EQ(ObjectWindowSortKey(type), 1) << "every type starts by ID, ascending";
}

TEST_F(ObjectWindowTest, TabAndShiftTabWrapAroundTheTypes) {
    Static("rock");
    ASSERT_NE(Open(), nullptr);
    ui::Focus(List());
    ui::PressKey(List(), VK_TAB, true);
    EXPECT_EQ(ObjectWindowCurrentType(), 22);
    EXPECT_EQ(CurrentTab(Tabs()), 22);
    EXPECT_EQ(Header(2), "All <= PC");
    ui::PressKey(List(), VK_TAB);
    EXPECT_EQ(ObjectWindowCurrentType(), 0);
    for (int i = 0; i < kStatic; ++i)
        ui::PressKey(List(), VK_TAB);
    EXPECT_EQ(CurrentTab(Tabs()), kStatic);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"rock"}));
    EXPECT_EQ(Header(2), "Model");
}

TEST_F(ObjectWindowTest, AColumnSortsAscendingThenDescendingAndAnotherColumnAscending) {
    Static("b", "x\\2.nif");
    Static("a", "x\\3.nif");
    Static("c", "x\\1.nif");
    ASSERT_NE(Open(), nullptr);
    ShowObjectWindowType(kStatic);
    ClickColumn(2); // Model
    EXPECT_EQ(Column(0), (std::vector<std::string>{"c", "b", "a"}));
    ClickColumn(2);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b", "c"}));
    ClickColumn(0); // ID, ascending again
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b", "c"}));
    ClickColumn(0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(ObjectWindowSortKey(kStatic), 0);
    // Each type keeps its own key.
    EXPECT_EQ(ObjectWindowSortKey(0), 1);
}

TEST_F(ObjectWindowTest, AColumnKeepsTheWidthTheUserGaveItInEveryTypeThatShowsIt) {
    ResetObjectColumnWidths();
    ASSERT_NE(Open(), nullptr);
    ShowObjectWindowType(kArmor);
    ASSERT_EQ(Header(3), "Name");
    EXPECT_EQ(ColumnWidth(3), 100);
    SendMessageA(List(), LVM_SETCOLUMNWIDTH, 3, 170);
    ShowObjectWindowType(kWeapon);
    ASSERT_EQ(Header(3), "Name");
    EXPECT_EQ(ColumnWidth(3), 170);
    EXPECT_EQ(ColumnWidth(0), 160);
    // Closing and opening the window again keeps it too; only a new start of
    // the editor begins with the defaults.
    DestroyWindow(ObjectWindow);
    ASSERT_NE(Open(), nullptr);
    ShowObjectWindowType(kArmor);
    EXPECT_EQ(ColumnWidth(3), 170);
    ResetObjectColumnWidths();
}

TEST_F(ObjectWindowTest, ForgettingTheDataLeavesNoTabsUntilTheWindowIsBuiltAgain) {
    Static("rock");
    Add<VRK3ObjectACTI>("lever");
    ASSERT_NE(Open(), nullptr);
    SendMessageA(ObjectWindow, EditorMessage::ForgetLoadedData, 0, 0);
    EXPECT_TRUE(IsWindow(ObjectWindow));
    EXPECT_TRUE(ObjectWindowOpen);
    EXPECT_EQ(SendMessageA(Tabs(), TCM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Header(0), "");
    EXPECT_EQ(ObjectWindowCollection(0), nullptr);
    // The load path builds it again, then refills it.
    SendMessageA(ObjectWindow, WM_INITDIALOG, 0, 0);
    SendMessageA(ObjectWindow, EditorMessage::RefillObjectLists, 0, 0);
    EXPECT_EQ(SendMessageA(Tabs(), TCM_GETITEMCOUNT, 0, 0), ObjectTypeCount);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"lever"}));
}

TEST_F(ObjectWindowTest, WithoutAStoreTheWindowShowsItsTabsAndAnEmptyList) {
    TheDataHandler = nullptr;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(SendMessageA(Tabs(), TCM_GETITEMCOUNT, 0, 0), ObjectTypeCount);
    EXPECT_EQ(Count(), 0);
    SendMessageA(ObjectWindow, EditorMessage::RefillObjectLists, 0, 0);
    EXPECT_EQ(Count(), 0);
    TheDataHandler = handler_.get();
}

TEST_F(ObjectWindowTest, AnAddedObjectJoinsItsListWhichIsSortedAgain) {
    Static("b");
    Static("d");
    auto* later = new VRK3ObjectSTAT();
    later->SetID("c");
    EXPECT_FALSE(AddObjectToObjectWindow(later)) << "the window is closed";
    ASSERT_NE(Open(), nullptr);
    ShowObjectWindowType(kStatic);
    handler_->StoreObject(later);
    EXPECT_TRUE(AddObjectToObjectWindow(later));
    EXPECT_EQ(Column(0), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(ObjectWindowCollection(kStatic)->GetObjects().size(), 3u);
    // One of a type that is not shown only joins its collection.
    auto* lever = new VRK3ObjectACTI();
    lever->SetID("lever");
    handler_->StoreObject(lever);
    EXPECT_TRUE(AddObjectToObjectWindow(lever));
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(ObjectWindowCollection(0)->GetObjects().size(), 1u);
    // Not one of the 23 types.
    VRK3Object other;
    EXPECT_FALSE(AddObjectToObjectWindow(&other));
}

// A stand-in Preview Window that notes the model paths it is given.
std::vector<std::string> previewed;
LRESULT PreviewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == EditorMessage::PreviewModel) {
        previewed.push_back(reinterpret_cast<const char*>(lParam));
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(ObjectWindowTest, SelectingAnObjectShowsItsModelInAnOpenPreviewWindow) {
    Static("rock", "x\\rock.nif");
    Static("void");
    ASSERT_NE(Open(), nullptr);
    ShowObjectWindowType(kStatic);
    WNDCLASSA wc;
    wc.lpfnWndProc = &PreviewProc;
    wc.lpszClassName = "ObjectWindowTestPreview";
    RegisterClassA(&wc);
    previewed.clear();
    Select(0); // closed: nothing is sent
    Select(0, false);
    PreviewWindow = CreateWindowExA(0, "ObjectWindowTestPreview", "Preview", WS_OVERLAPPEDWINDOW, 0, 0, 10,
                                    10, nullptr, nullptr, nullptr, nullptr);
    PreviewWindowOpen = true;
    Select(Find("rock"));
    Select(Find("rock"), false);
    Select(Find("void"));
    PreviewWindowOpen = false;
    DestroyWindow(PreviewWindow);
    PreviewWindow = nullptr;
    UnregisterClassA("ObjectWindowTestPreview", nullptr);
    // The list reports the selection and the focus apart; each report names the model.
    previewed.erase(std::unique(previewed.begin(), previewed.end()), previewed.end());
    EXPECT_EQ(previewed, (std::vector<std::string>{"x\\rock.nif", ""}));
}

TEST_F(ObjectWindowTest, EveryPopupMenusDeleteDeletesTheSelectedObjects) {
    auto* spell = Add<VRK3ObjectSPEL>("sparks");
    ASSERT_NE(Open(), nullptr);
    ShowObjectWindowType(kSpell);
    Select(0);
    test::ModalAnswers answers;
    answers.Answer(IDYES);
    // The spell menu's "Delete" carries its own command.
    platform::ui::PopupChooser previous = platform::ui::SetPopupChooser([](HMENU menu, POINT) -> UINT {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[32] = {};
            GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            if (std::string(text) == "Delete") return GetMenuItemID(menu, i);
        }
        return 0;
    });
    NMITEMACTIVATE click;
    click.hdr.hwndFrom = List();
    click.hdr.idFrom = ObjectWindowControl::List;
    click.hdr.code = NM_RCLICK;
    click.iItem = 0;
    SendMessageA(ObjectWindow, WM_NOTIFY, ObjectWindowControl::List, reinterpret_cast<LPARAM>(&click));
    ui::ProcessEvents(50);
    platform::ui::SetPopupChooser(previous);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, "Delete object 'sparks'?");
    EXPECT_TRUE(spell->IsDeleted());
    EXPECT_EQ(Cell(0, 1), "0 * D");
}

} // namespace
