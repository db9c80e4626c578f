// The Object Window: its tabs and lists, switching types with Tab, sorting by
// a column, shared column widths, the messages of the load path, adding an
// object, the Preview Window's model, and the pop-up menus' commands.
#include "tests/shell/ObjectWindowFixture.h"

#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3ObjectSPEL.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MenuData.h"
#include "platform/ui/VirtualKeys.h"
#include "records/ObjectTypes.h"
#include "records/VRK3File.h"
#include "shell/ObjectListColumns.h"
#include "shell/ObjectWindowDrag.h"
#include "shell/ObjectTypeCollection.h"
#include "tests/support/ModalAnswers.h"

#include <algorithm>

using namespace object_window_test;

namespace {

// The tab control answers -1 when no tab is selected.
int CurrentTab(HWND tabs) {
    return static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
}

// Positions in the type list, which are also the positions of the tabs. They have to follow the
// order of ObjectTypeNames.
constexpr int kStatic = 14;
constexpr int kArmor = 2;
constexpr int kWeapon = 15;
constexpr int kSpell = 19;

TEST_F(ObjectWindowTest, OpensWithATabPerTypeAndTheActivatorsByID) {
    Add<VRK3ObjectACTI>("lever");
    Add<VRK3ObjectACTI>("Anvil");
    // A static among the activators: it must not appear in the first list, which shows activators
    // only.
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
    // The column after the last expected one has no header, so there are exactly seven.
    EXPECT_EQ(Header(static_cast<int>(headers.size())), "");
    for (int type = 0; type < ObjectTypeCount; ++type)
        EXPECT_EQ(ObjectWindowSortKey(type), 1) << "every type starts by ID, ascending";
}

TEST_F(ObjectWindowTest, TabAndShiftTabWrapAroundTheTypes) {
    Static("rock");
    ASSERT_NE(Open(), nullptr);
    ui::Focus(List());
    // The last argument holds Shift down. From type 0 the step back wraps to 22, the last of the
    // 23 types, and the plain Tab that follows wraps forward to 0 again.
    ui::PressKey(List(), VK_TAB, true);
    EXPECT_EQ(ObjectWindowCurrentType(), 22);
    EXPECT_EQ(CurrentTab(Tabs()), 22);
    EXPECT_EQ(Header(2), "All <= PC");
    ui::PressKey(List(), VK_TAB);
    EXPECT_EQ(ObjectWindowCurrentType(), 0);
    // Fourteen steps forward from type 0 lead to type 14, the statics.
    for (int i = 0; i < kStatic; ++i)
        ui::PressKey(List(), VK_TAB);
    EXPECT_EQ(CurrentTab(Tabs()), kStatic);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"rock"}));
    EXPECT_EQ(Header(2), "Model");
}

TEST_F(ObjectWindowTest, AColumnSortsAscendingThenDescendingAndAnotherColumnAscending) {
    // The model names run against the IDs: by model the order is c (1), b (2), a (3). A list
    // sorted by the wrong column therefore gives a different result.
    Static("b", "x\\2.nif");
    Static("a", "x\\3.nif");
    Static("c", "x\\1.nif");
    ASSERT_NE(Open(), nullptr);
    ShowObjectWindowType(kStatic);
    ClickColumn(2); // Model
    EXPECT_EQ(Column(0), (std::vector<std::string>{"c", "b", "a"}));
    ClickColumn(2);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b", "c"}));
    // Ascending by ID looks the same as the descending model order before it, so this check alone
    // cannot tell whether the click had an effect. The next click settles it: it gives the
    // descending order, which a second click on the same column does.
    ClickColumn(0); // ID, ascending again
    EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b", "c"}));
    ClickColumn(0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"c", "b", "a"}));
    // For the ID column the key is 1 when ascending and 0 when descending.
    EXPECT_EQ(ObjectWindowSortKey(kStatic), 0);
    // Each type keeps its own key.
    EXPECT_EQ(ObjectWindowSortKey(0), 1);
}

TEST_F(ObjectWindowTest, AColumnKeepsTheWidthTheUserGaveItInEveryTypeThatShowsIt) {
    // The widths live outside the window and outlast it, and so would reach other tests in the
    // same process. They are set to the defaults here and again at the end.
    ResetObjectColumnWidths();
    ASSERT_NE(Open(), nullptr);
    ShowObjectWindowType(kArmor);
    // Column 3 has to be the name in both types, otherwise the two widths would belong to
    // different columns and comparing them would say nothing.
    ASSERT_EQ(Header(3), "Name");
    EXPECT_EQ(ColumnWidth(3), 100);
    SendMessageA(List(), LVM_SETCOLUMNWIDTH, 3, 170);
    ShowObjectWindowType(kWeapon);
    ASSERT_EQ(Header(3), "Name");
    EXPECT_EQ(ColumnWidth(3), 170);
    // The ID column was not touched and keeps its own 160: a width belongs to one column, not to
    // the whole list.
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
    // The window itself stays open. Its tabs, columns, rows and collections go, so asking for a
    // collection now gives null.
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
    // The list is back at the first type, so the lever shows and the rock, a static, does not.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"lever"}));
}

TEST_F(ObjectWindowTest, WithoutAStoreTheWindowShowsItsTabsAndAnEmptyList) {
    // Has to happen before Open: the main window's procedure hands out this global, so the Object
    // Window then gets a null store.
    TheDataHandler = nullptr;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(SendMessageA(Tabs(), TCM_GETITEMCOUNT, 0, 0), ObjectTypeCount);
    EXPECT_EQ(Count(), 0);
    SendMessageA(ObjectWindow, EditorMessage::RefillObjectLists, 0, 0);
    EXPECT_EQ(Count(), 0);
    // The store is put back so that TearDown closes the window with it in place, as after the
    // other tests.
    TheDataHandler = handler_.get();
}

TEST_F(ObjectWindowTest, AnAddedObjectJoinsItsListWhichIsSortedAgain) {
    Static("b");
    Static("d");
    // Made by hand and not with Static, so the window can be offered the object while it is closed
    // and before the store has it.
    auto* later = new VRK3ObjectSTAT();
    later->SetID("c");
    EXPECT_FALSE(AddObjectToObjectWindow(later)) << "the window is closed";
    ASSERT_NE(Open(), nullptr);
    ShowObjectWindowType(kStatic);
    handler_->StoreObject(later);
    EXPECT_TRUE(AddObjectToObjectWindow(later));
    // "c" stands between "b" and "d", so the row was sorted in and not just put at the end.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(ObjectWindowCollection(kStatic)->GetObjects().size(), 3u);
    // One of a type that is not shown only joins its collection.
    auto* lever = new VRK3ObjectACTI();
    lever->SetID("lever");
    handler_->StoreObject(lever);
    EXPECT_TRUE(AddObjectToObjectWindow(lever));
    // The list on the screen still has the three statics; the lever is found in the collection of
    // type 0 alone.
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(ObjectWindowCollection(0)->GetObjects().size(), 1u);
    // Not one of the 23 types.
    VRK3Object other;
    EXPECT_FALSE(AddObjectToObjectWindow(&other));
}

// A stand-in Preview Window that notes the model paths it is given.
std::vector<std::string> previewed;
// A window procedure is a plain function without captures, so the paths go to a global. The text
// behind lParam is copied at once, as it need not outlive the message.
LRESULT PreviewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == EditorMessage::PreviewModel) {
        previewed.push_back(reinterpret_cast<const char*>(lParam));
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(ObjectWindowTest, SelectingAnObjectShowsItsModelInAnOpenPreviewWindow) {
    Static("rock", "x\\rock.nif");
    // An object without a model still sends a path, the empty one, so the Preview Window can drop
    // the model it showed before.
    Static("void");
    ASSERT_NE(Open(), nullptr);
    ShowObjectWindowType(kStatic);
    WNDCLASSA wc;
    wc.lpfnWndProc = &PreviewProc;
    wc.lpszClassName = "ObjectWindowTestPreview";
    RegisterClassA(&wc);
    // The vector is global and keeps its contents between runs of the test.
    previewed.clear();
    Select(0); // closed: nothing is sent
    // The item is unselected again so that selecting it later is a change; the list reports
    // changes of state, not a state that stays the same.
    Select(0, false);
    PreviewWindow = CreateWindowExA(0, "ObjectWindowTestPreview", "Preview", WS_OVERLAPPEDWINDOW, 0, 0, 10,
                                    10, nullptr, nullptr, nullptr, nullptr);
    PreviewWindowOpen = true;
    Select(Find("rock"));
    Select(Find("rock"), false);
    Select(Find("void"));
    // The flag goes down before the window is destroyed, so at no time does it vouch for a dead
    // handle.
    PreviewWindowOpen = false;
    DestroyWindow(PreviewWindow);
    PreviewWindow = nullptr;
    UnregisterClassA("ObjectWindowTestPreview", nullptr);
    // The list reports the selection and the focus apart; each report names the model.
    previewed.erase(std::unique(previewed.begin(), previewed.end()), previewed.end());
    // Merging neighbours turns rock, rock, "", "" into rock, "". Equal paths that are not next to
    // each other would stay, so a wrong order still shows.
    EXPECT_EQ(previewed, (std::vector<std::string>{"x\\rock.nif", ""}));
}

TEST_F(ObjectWindowTest, EveryPopupMenusDeleteDeletesTheSelectedObjects) {
    auto* spell = Add<VRK3ObjectSPEL>("sparks");
    ASSERT_NE(Open(), nullptr);
    ShowObjectWindowType(kSpell);
    Select(0);
    test::ModalAnswers answers;
    // Stored in advance: the question comes up while the menu command is handled, and the test
    // cannot answer it at that moment.
    answers.Answer(IDYES);
    // The spell menu's "Delete" carries its own command.
    platform::ui::PopupChooser previous = platform::ui::SetPopupChooser([](HMENU menu, POINT) -> UINT {
        // The item is found by its label and its command number is returned, so the test holds
        // whatever number this menu gives to "Delete".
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
    // The chooser is global, so the earlier one is put back before the checks, which may end the
    // test early.
    platform::ui::SetPopupChooser(previous);
    // Must stop the test when it fails, since the next line reads the first question.
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, "Delete object 'sparks'?");
    EXPECT_TRUE(spell->IsDeleted());
    // The deleted object stays in the list: its use count is 0, the star marks it as changed and
    // the D as deleted.
    EXPECT_EQ(Cell(0, 1), "0 * D");
}

} // namespace

namespace {

// Packs four characters into a number with the first in the lowest byte, which is why the loop
// runs from the last to the first: "STAT" (53 54 41 54 in hex) becomes 0x54415453. It reads four
// characters whatever the text holds, so shorter names are filled up, as in "NPC_". The cast keeps
// a character above 127 from being widened with its sign.
std::uint32_t Tag(const char* text) {
    std::uint32_t tag = 0;
    for (int i = 3; i >= 0; --i)
        tag = tag << 8 | static_cast<unsigned char>(text[i]);
    return tag;
}

// Stand-ins of the windows objects are dropped on, noting the drops they get.
std::vector<std::string> drops;
// Records who received the drop, by caption, and not what was dropped; the dropped objects are
// read from the selection instead.
LRESULT DropTargetProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == EditorMessage::DropObjects) {
        char caption[64] = {};
        GetWindowTextA(hwnd, caption, sizeof caption);
        drops.push_back(caption);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Adds windows to drop on to the Object Window's surroundings. TearDown runs in reverse: the
// targets go first, their child controls with them, then their class, and the base class closes
// the rest.
class ObjectDragTest : public ObjectWindowTest {
protected:
    void SetUp() override {
        ObjectWindowTest::SetUp();
        WNDCLASSA wc;
        wc.lpfnWndProc = &DropTargetProc;
        wc.lpszClassName = "ObjectDragTestTarget";
        RegisterClassA(&wc);
        drops.clear();
    }
    void TearDown() override {
        for (HWND window : made_)
            DestroyWindow(window);
        // These globals were pointed at a target that no longer exists, so they are cleared for
        // the next test.
        RenderWindowOpen = false;
        RenderWindow = nullptr;
        UnregisterClassA("ObjectDragTestTarget", nullptr);
        ObjectWindowTest::TearDown();
    }
    // A window with the caption and a child control of the id; the control.
    HWND Target(const char* caption, int control, int x = 0) {
        HWND window = CreateWindowExA(0, "ObjectDragTestTarget", caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x,
                                      0, 200, 150, nullptr, nullptr, nullptr, nullptr);
        made_.push_back(window);
        // "Static" here is the Windows control class and not the kind of object. For a child
        // window the menu parameter carries the control's ID. The child fills its parent, so a
        // point in the middle lies on the child, and the parent has to be found from there.
        return CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 150, window,
                               reinterpret_cast<HMENU>(static_cast<std::intptr_t>(control)), nullptr, nullptr);
    }
    std::vector<HWND> made_;
};

TEST_F(ObjectDragTest, OnlyObjectsWhoseModelIsThereAreDraggedExceptTheKindsWithoutOne) {
    // The file's case and slashes differ from the model path "X\\rock.nif" below, so finding it
    // requires a lookup that ignores case and accepts both separators.
    game_.dir().Write("Data Files/Meshes/x/Rock.NIF", "model");
    VRK3ObjectSTAT* found = Static("rock", "X\\rock.nif");
    VRK3ObjectSTAT* missing = Static("ghost", "x\\ghost.nif");
    VRK3ObjectSTAT* none = Static("nothing");
    // Spell and enchantment both have no model. The spell can be dragged all the same, the
    // enchantment cannot.
    VRK3ObjectSPEL spell;
    spell.SetID("sparks");
    VRK3ObjectENCH enchantment;
    enchantment.SetID("glow");
    EXPECT_TRUE(CanDragObject(found));
    EXPECT_FALSE(CanDragObject(missing));
    EXPECT_FALSE(CanDragObject(none));
    EXPECT_TRUE(CanDragObject(&spell));
    EXPECT_FALSE(CanDragObject(&enchantment));
    EXPECT_FALSE(CanDragObject(nullptr));
}

TEST_F(ObjectDragTest, TheCaptionOfADialogDecidesWhichKindsItsListsTake) {
    struct Case {
        const char* caption;
        int control;
        const char* tag;
        bool takes;
    };
    // Control 1018 occurs under several captions and takes different kinds each time, so the
    // number alone does not decide. The last two rows fail on one half each: a known control under
    // the caption "Static", and a known caption with the control 1000.
    const Case cases[] = {
        {"Leveled Creature", 1018, "CREA", true},   {"Leveled Creature", 1018, "LEVC", true},
        {"Leveled Creature", 1018, "STAT", false},  {"Leveled Item", 1018, "WEAP", true},
        {"Birthsign", 1485, "SPEL", true},          {"Birthsign", 1485, "WEAP", false},
        {"Container", 1003, "MISC", true},          {"NPC", 1593, "ARMO", true},
        {"Race", 1018, "SPEL", true},               {"AI Package: Escort", 1003, "NPC_", true},
        {"Static", 1018, "STAT", false},            {"Container", 1000, "MISC", false},
    };
    for (const Case& c : cases) {
        HWND control = Target(c.caption, c.control);
        const std::uint32_t tag = Tag(c.tag);
        // The receiver is the dialog around the control, not the control itself; a refusal gives
        // null.
        EXPECT_EQ(FindObjectDropReceiver(control, tag), c.takes ? GetParent(control) : nullptr)
            << c.caption << " " << c.tag;
    }
    // The render window places every kind but spells, enchantments and leveled items.
    HWND render = GetParent(Target("Render Window", 0));
    RenderWindow = render;
    RenderWindowOpen = true;
    HWND inside = GetDlgItem(render, 0);
    // The accepted kinds are tried from the child control and the refused ones from the render
    // window itself, so both starting points are covered.
    for (const char* tag : {"STAT", "LEVC", "CREA"})
        EXPECT_EQ(FindObjectDropReceiver(inside, Tag(tag)), render);
    for (const char* tag : {"SPEL", "ENCH", "LEVI"})
        EXPECT_EQ(FindObjectDropReceiver(render, Tag(tag)), nullptr);
}

TEST_F(ObjectDragTest, ADragCarriesTheSelectedObjectsThatCanBeDraggedToTheWindowUnderTheRelease) {
    // One file serves both a_rock and c_rock. The model of b_ghost is never written, so that
    // object cannot be dragged.
    game_.dir().Write("Data Files/Meshes/x/rock.nif", "model");
    Static("a_rock", "x\\rock.nif");
    Static("b_ghost", "x\\ghost.nif");
    Static("c_rock", "x\\rock.nif");
    ASSERT_NE(Open(), nullptr);
    ShowObjectWindowType(kStatic);
    for (int i = 0; i < 3; ++i)
        Select(i);
    // Placed 900 pixels to the right, so that it does not lie under the Object Window when the
    // release point is looked up.
    HWND render = GetParent(Target("Render Window", 0, 900));
    RenderWindow = render;
    RenderWindowOpen = true;
    ui::ProcessEvents(50);
    // Plays a whole drag: the list's report that one began, then the release of the button. The
    // release goes to the Object Window wherever the pointer is, so its position must be in that
    // window's client coordinates.
    auto drag = [&](int item, HWND over) {
        NMLISTVIEW begin;
        begin.hdr.hwndFrom = List();
        begin.hdr.idFrom = ObjectWindowControl::List;
        begin.hdr.code = LVN_BEGINDRAG;
        begin.iItem = item;
        SendMessageA(ObjectWindow, WM_NOTIFY, ObjectWindowControl::List, reinterpret_cast<LPARAM>(&begin));
        RECT r;
        GetWindowRect(over ? over : ObjectWindow, &r);
        // Over a target the point is its centre: a window from 900 to 1100 gives 1000. Without a
        // target it lies 5 pixels outside the Object Window's upper left corner.
        POINT at{over ? (r.left + r.right) / 2 : r.left - 5, over ? (r.top + r.bottom) / 2 : r.top - 5};
        ScreenToClient(ObjectWindow, &at);
        // Left of or above the client area the coordinates are negative. MAKELPARAM keeps the low
        // 16 bits of each, so -5 travels as 0xFFFB and has to be read back as signed.
        SendMessageA(ObjectWindow, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    };
    // A drag that starts on an object whose model is missing does nothing.
    drag(1, render);
    EXPECT_TRUE(drops.empty());
    drag(0, render);
    // Two objects are carried, but the target gets a single message.
    EXPECT_EQ(drops, (std::vector<std::string>{"Render Window"}));
    std::vector<std::string> carried;
    for (VRK3Object* object : selection_)
        carried.push_back(object->GetID());
    // b_ghost was selected as well and is left out because its model is missing.
    EXPECT_EQ(carried, (std::vector<std::string>{"a_rock", "c_rock"}));
    // Released over nothing that takes them: the selection is emptied.
    drag(2, nullptr);
    // Still the one drop from before, so the last release reached no target.
    EXPECT_EQ(drops.size(), 1u);
    EXPECT_TRUE(selection_.IsEmpty());
}

} // namespace
