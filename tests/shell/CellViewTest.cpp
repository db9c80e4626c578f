// The Cell View over cells and references of the test's own: what its lists
// show and how they sort, selecting and double-clicking cells, renaming and
// deleting them, and closing the window.
#include "shell/CellView.h"

#include "objects/VRK3ObjectACTI.h"
#include "objects/VRK3ObjectSTAT.h"
#include "shell/BrowserCommands.h"
#include "shell/CellViewText.h"
#include "shell/MainCommands.h"
#include "shell/ShellHooks.h"
#include "tests/shell/ObjectWindowFixture.h"
#include "tests/support/ModalAnswers.h"
#include "world/VRK3Cell.h"
#include "world/VRK3ItemData.h"
#include "world/VRK3Reference.h"
#include "world/WorldKinds.h"
#include "world/WorldPlacement.h"

#include <array>

namespace object_window_test {
namespace {

// What the render view was asked to do.
struct Jump {
    // The three numbers are copied out of the pointer the hook receives, so they stay readable
    // after the call, and an array can be compared with == in one step.
    std::array<float, 3> position;
    // Null when the view was sent to a cell; a double-click on a reference passes that reference.
    VRK3Object* reference;
};
// This and the three variables below are at namespace scope because the hook lambdas capture
// nothing. SetUp resets them, so what a test counts starts from zero.
std::vector<Jump> jumps;
// Null means the world is outdoors. The hooks read it and also change it, and a test may set it
// directly to begin inside a cell.
VRK3Form* currentInterior = nullptr;
std::vector<VRK3Form*> interiorsEntered;
int exteriorReturns = 0;

// Fixture that opens the real dialog but swaps the render view and world hooks for recorders,
// which TearDown takes out again. Its helpers either send the dialog the notification a list would
// send, or act on the list itself and let it notify; the two differ in whether the list's own
// selection changes.
class CellViewTest : public ObjectWindowTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the steps of this class run
        // while the base's state exists.
        ObjectWindowTest::SetUp();
        RegisterWorldKinds();
        WNDCLASSA viewer;
        // The standard dialog class is copied and registered under the name that CountViewers
        // searches for, so windows of that class keep the system's dialog behaviour. The structure
        // is filled only when the call succeeds, hence the registration inside the condition.
        if (GetClassInfoA(nullptr, WC_DIALOG, &viewer)) {
            viewer.lpszClassName = "ViewerClass";
            RegisterClassA(&viewer);
        }
        jumps.clear();
        interiorsEntered.clear();
        exteriorReturns = 0;
        currentInterior = nullptr;
        // Both sets of hooks are saved before either is replaced, so that TearDown can put back
        // exactly what was found here.
        previousRender_ = GetRenderViewHooks();
        previousWorld_ = GetWorldHooks();
        // Starting from a copy keeps the remaining hooks as they were; jumpTo alone is exchanged.
        RenderViewHooks render = previousRender_;
        render.jumpTo = [](const float position[3], VRK3Object* reference) {
            jumps.push_back({{position[0], position[1], position[2]}, reference});
        };
        SetRenderViewHooks(render);
        WorldHooks world = previousWorld_;
        // The interior and the current cell get the same answer, so outdoors this world reports no
        // current cell at all, and the view has to find the cell from the position.
        world.currentInterior = [](VRK*) { return currentInterior; };
        world.currentCell = [](VRK*) { return currentInterior; };
        // Entering a cell is recorded and also takes effect. A later double-click on an exterior
        // therefore starts from inside, which is what makes the return to the exterior observable.
        world.setInteriorCell = [](VRK*, VRK3Form* cell, const float*) {
            interiorsEntered.push_back(cell);
            currentInterior = cell;
        };
        // The position is ignored: the tests care that the world was brought out, and how often.
        world.setExteriorPosition = [](VRK*, const float*) {
            ++exteriorReturns;
            currentInterior = nullptr;
        };
        SetWorldHooks(world);
    }
    void TearDown() override {
        // The window goes before the hooks are restored and before its class is unregistered. A
        // test may have closed it already, so both the flag and the handle are checked.
        if (CellViewOpen && IsWindow(CellViewWindow)) DestroyWindow(CellViewWindow);
        // Reset even when no window had to be destroyed, so the next test begins with the view
        // closed.
        CellViewOpen = false;
        CellViewWindow = nullptr;
        SetRenderViewHooks(previousRender_);
        SetWorldHooks(previousWorld_);
        // Windows refuses to unregister a class that still has windows, so this has to follow
        // DestroyWindow.
        UnregisterClassA("ViewerClass", nullptr);
        ObjectWindowTest::TearDown();
    }

    VRK3Cell* Interior(const char* name) {
        return static_cast<VRK3Cell*>(handler_->CreateInteriorCell(name));
    }
    // x and y count grid squares of 8192 units, not world units: a point at x 8292 lies in square
    // 1, one at x -10 in square -1.
    VRK3Cell* Exterior(const char* name, int x, int y) {
        return static_cast<VRK3Cell*>(handler_->CreateExteriorCell(name, x, y));
    }
    // The height is fixed at 0, which is why the jump to a reference is expected to end in 0.
    VRK3Reference* Place(VRK3Cell* cell, VRK3Object* object, float x = 0, float y = 0) {
        return PlaceReference(cell, object, Point3(x, y, 0), Point3(0, 0, 0));
    }

    // Creates the dialog directly, without the menu command. The helpers below reach it through
    // CellViewWindow rather than through the handle returned here, so that variable must be set by
    // the time creation ends.
    HWND OpenView() {
        return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kCellViewTemplate), MainWindow, &CellViewDlgProc,
                                  0);
    }
    // Looked up at each call instead of being kept, so the handle belongs to the window open now,
    // even after a close and a second opening.
    HWND Cells() const { return GetDlgItem(CellViewWindow, CellViewControl::Cells); }
    HWND References() const { return GetDlgItem(CellViewWindow, CellViewControl::References); }
    static int Items(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }
    static std::string Text(HWND list, int item, int column) {
        char text[300] = {};
        LVITEMA query;
        query.iSubItem = column;
        query.pszText = text;
        // The size includes the terminating zero, so up to 299 characters come back; the buffer is
        // zeroed first and reads as an empty string if nothing is written.
        query.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&query));
        return text;
    }
    // Reads the rows from top to bottom as they are shown, so one comparison with a vector checks
    // the number of rows, their texts and their order.
    static std::vector<std::string> ColumnOf(HWND list, int column) {
        std::vector<std::string> out;
        for (int i = 0; i < Items(list); ++i)
            out.push_back(Text(list, i, column));
        return out;
    }
    std::string Label() const {
        char text[200] = {};
        GetDlgItemTextA(CellViewWindow, CellViewControl::Label, text, sizeof text);
        return text;
    }
    // Rows are looked up by name because sorting and refilling move them. The match is exact and
    // case-sensitive, the first of equal names wins, and -1 means there is no such row.
    static int ItemOf(HWND list, const char* text) {
        for (int i = 0; i < Items(list); ++i)
            if (Text(list, i, 0) == text) return i;
        return -1;
    }
    // Sends the dialog the message a list would send to its parent. The list takes no part in it,
    // so its selection stays as it was. One structure serves for clicks on items and on headers,
    // since the item and the column lie at the same place in both notifications.
    void Notify(HWND list, UINT code, int item, int column = 0) {
        NMITEMACTIVATE n;
        n.hdr.hwndFrom = list;
        n.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
        n.hdr.code = code;
        n.iItem = item;
        n.iSubItem = column;
        SendMessageA(CellViewWindow, WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
    }
    // A header click concerns no row, so the item is -1 and the column travels in iSubItem, as the
    // list control itself reports it.
    void ClickHeader(HWND list, int column) { Notify(list, LVN_COLUMNCLICK, -1, column); }
    void DoubleClick(HWND list, int item) { Notify(list, NM_DBLCLK, item); }
    // Works on the list, not on the dialog: the list changes the row's state and then notifies its
    // parent, as it does for a user's click. With on false, the mask still names both bits, so
    // both are cleared.
    void SelectItem(HWND list, int item, bool on = true) {
        LVITEMA state;
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = on ? LVIS_SELECTED | LVIS_FOCUSED : 0;
        SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
    }
    // The notification carries a key and no row. What the key acts on must therefore be selected
    // beforehand with SelectItem.
    void PressKey(HWND list, WORD key) {
        NMLVKEYDOWN down;
        down.hdr.hwndFrom = list;
        down.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(list));
        down.hdr.code = LVN_KEYDOWN;
        down.wVKey = key;
        SendMessageA(CellViewWindow, WM_NOTIFY, down.hdr.idFrom, reinterpret_cast<LPARAM>(&down));
    }
    // The end of a label edit of the cell's item; the window's answer.
    bool Rename(VRK3Cell* cell, const char* text) {
        // pszText is not const, so the text goes into a local string, which lives until
        // SendMessageA has returned.
        std::string buffer = text;
        NMLVDISPINFOA info;
        info.hdr.hwndFrom = Cells();
        info.hdr.idFrom = CellViewControl::Cells;
        info.hdr.code = LVN_ENDLABELEDITA;
        // The edited item is identified by the cell pointer in lParam; no row index is filled in.
        info.item.mask = LVIF_TEXT | LVIF_PARAM;
        info.item.pszText = buffer.data();
        info.item.lParam = reinterpret_cast<LPARAM>(cell);
        SendMessageA(CellViewWindow, WM_NOTIFY, CellViewControl::Cells, reinterpret_cast<LPARAM>(&info));
        // A dialog procedure leaves its answer to a notification in this slot. For the end of a
        // label edit, nonzero tells the list to keep the typed text and zero to drop it.
        return GetWindowLongPtrA(CellViewWindow, DWLP_MSGRESULT) != 0;
    }

private:
    RenderViewHooks previousRender_;
    WorldHooks previousWorld_;
};

// Calls the text functions directly, with no window open, so each flag can be set just before its
// text is compared.
TEST_F(CellViewTest, CellAndReferenceColumnsShowWhatTheRecordsHold) {
    VRK3Cell* hall = Interior("Quiet Hall");
    VRK3Cell* field = Exterior("Field", -3, 7);
    VRK3ObjectSTAT* rock = Static("rock");
    auto* bell = Add<VRK3ObjectACTI>("bell");
    VRK3Reference* placed = Place(field, rock);
    VRK3Reference* owned = Place(field, bell);
    VRK3Reference* guildOwned = Place(field, bell);
    // Only the references of the other list count: an actor list entry does not.
    field->GetMobileReferences().Append(Place(hall, rock));
    // Place put the reference into this list too. Taking it out leaves it in the field's mobile
    // list alone, so the hall must count 0 and the field 3, for the three references placed above.
    hall->GetOtherReferences().Remove(hall->GetOtherReferences().First());
    // Created with new and not handed to the handler, so the test itself must delete it at the
    // end.
    auto* guild = new VRK3ObjectSTAT();
    guild->SetID("Guild");
    // The tag, not the C++ class, decides the owner text: this static tagged FACT appears as
    // "Faction - Guild", while the static rock appears as plain "rock".
    guild->SetTag(MakeTag("FACT"));
    owned->GetOrCreateItemData()->owner = rock;
    guildOwned->GetOrCreateItemData()->owner = guild;
    // The flags are set explicitly because new records differ: in the sorting test a fresh
    // interior shows the star and a fresh exterior does not.
    placed->SetModified(false);
    owned->SetModified(true);
    hall->SetModified(false);
    field->SetModified(true);
    field->SetDeleted(true);

    struct Row {
        VRK3Cell* cell;
        std::array<const char*, 4> texts;
    };
    // The marks follow the grid text: the hall, unmodified, reads "Interior", and the field,
    // modified and deleted, reads "-3, 7 * D".
    for (const Row& row :
         {Row{hall, {"Quiet Hall", "Interior", "0", "N"}}, Row{field, {"Field", "-3, 7 * D", "3", "N"}}})
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(CellViewCellText(row.cell, column), row.texts[static_cast<size_t>(column)])
                << row.texts[0] << " column " << column;

    struct ReferenceRow {
        VRK3Reference* reference;
        std::array<const char*, 3> texts;
        int image;
    };
    for (const ReferenceRow& row :
         {ReferenceRow{placed, {"rock", "Static", ""}, 14},
          ReferenceRow{owned, {"bell *", "Activator", "rock"}, 0},
          ReferenceRow{guildOwned, {"bell *", "Activator", "Faction - Guild"}, 0}}) {
        if (row.reference == guildOwned) row.reference->SetModified(true);
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(CellViewReferenceText(row.reference, column), row.texts[static_cast<size_t>(column)])
                << row.texts[0] << " column " << column;
        EXPECT_EQ(CellViewReferenceImage(row.reference), row.image);
    }
    // The label leaves out the marks. The field is modified and deleted here, yet its label has no
    // star and no D.
    EXPECT_EQ(CellViewLabel(hall), "Quiet Hall Objects");
    EXPECT_EQ(CellViewLabel(field), "Field (-3, 7) Objects");
    EXPECT_EQ(CellViewLabel(nullptr), "No Cell Selected");
    // The references stay in their cell after the guild is freed, so their owner pointers are
    // cleared first; otherwise one would point at a deleted object.
    for (VRK3Reference* reference : {owned, guildOwned})
        reference->GetItemData()->owner = nullptr;
    delete guild;
}

TEST_F(CellViewTest, SortingByGridPutsInteriorsFirstThenXDownAndASecondClickReverses) {
    Exterior("a", 1, 0);
    Interior("Cellar");
    Exterior("b", 4, -2);
    Exterior("c", 4, 3);
    Interior("Attic");
    Exterior("d", -5, 9);
    ASSERT_NE(OpenView(), nullptr);
    // The list opens sorted by name without regard to case: in byte order "Attic" would come
    // before "a".
    EXPECT_EQ(ColumnOf(Cells(), 0), (std::vector<std::string>{"a", "Attic", "b", "c", "Cellar", "d"}));
    ClickHeader(Cells(), CellViewColumn::Grid);
    // Exteriors with equal x go by y downwards, so 4, 3 stands before 4, -2.
    EXPECT_EQ(ColumnOf(Cells(), 1),
              (std::vector<std::string>{"Interior *", "Interior *", "4, 3", "4, -2", "1, 0", "-5, 9"}));
    ClickHeader(Cells(), CellViewColumn::Grid);
    EXPECT_EQ(ColumnOf(Cells(), 1),
              (std::vector<std::string>{"-5, 9", "1, 0", "4, -2", "4, 3", "Interior *", "Interior *"}));
    // Equal items keep their order: the two interiors by name both ways.
    const std::vector<std::string> names = ColumnOf(Cells(), 0);
    // Turning the finished list round would put Cellar ahead of Attic. Attic first shows that the
    // comparison is reversed instead, which leaves equal rows alone.
    EXPECT_EQ(names[4], "Attic");
    EXPECT_EQ(names[5], "Cellar");
    // A column of its own sorts anew ascending.
    ClickHeader(Cells(), CellViewColumn::CellName);
    EXPECT_EQ(ColumnOf(Cells(), 0), (std::vector<std::string>{"a", "Attic", "b", "c", "Cellar", "d"}));
    // The order is a true order: a before b excludes b before a.
    VRK3Cell* cellar = static_cast<VRK3Cell*>(handler_->GetCell(0));
    for (std::int32_t key : {1, 2, 3, 4, -2})
        for (std::uint32_t i = 0; i < handler_->GetCellCount(); ++i) {
            auto* other = static_cast<VRK3Cell*>(handler_->GetCell(i));
            // The loop also meets the cell itself, where the result must be 0, the one number
            // equal to its own negative.
            EXPECT_EQ(CompareCellViewCells(cellar, other, key), -CompareCellViewCells(other, cellar, key));
        }
}

TEST_F(CellViewTest, SelectingACellShowsItsReferencesAndClearsTheRenderSelection) {
    VRK3Cell* field = Exterior("Field", 2, 2);
    VRK3ObjectSTAT* rock = Static("rock");
    VRK3ObjectSTAT* gone = Static("gone");
    // Three references are placed: one to be listed, one deleted itself, and one whose object is
    // deleted afterwards.
    Place(field, rock);
    Place(field, rock)->SetDeleted(true);
    Place(field, gone);
    gone->SetDeleted(true);
    ASSERT_NE(OpenView(), nullptr);
    EXPECT_EQ(Label(), "No Cell Selected");
    // Something must be selected beforehand, or the empty selection checked below would prove
    // nothing.
    selection_.Add(rock, false);
    SelectItem(Cells(), ItemOf(Cells(), "Field"));
    EXPECT_TRUE(selection_.IsEmpty());
    EXPECT_EQ(CellViewCurrentCell(), field);
    EXPECT_EQ(Label(), "Field (2, 2) Objects");
    // Deleted references and references of deleted objects are not listed.
    EXPECT_EQ(ColumnOf(References(), 0), (std::vector<std::string>{"rock *"}));
    // Selecting a reference selects it in the render window; unselecting takes it out.
    SelectItem(References(), 0);
    ASSERT_EQ(selection_.GetObjects().size(), 1u);
    // What is selected is the placed reference, not the static itself, so the static is reached
    // through its base object.
    EXPECT_EQ(selection_.GetObjects().front()->GetBaseObject(), rock);
    SelectItem(References(), 0, false);
    EXPECT_TRUE(selection_.IsEmpty());
}

TEST_F(CellViewTest, APositionSelectsItsCellAndKeepsTheRenderSelection) {
    VRK3Cell* west = Exterior("West", -1, 0);
    VRK3Cell* east = Exterior("East", 1, 0);
    VRK3Cell* hall = Interior("Hall");
    VRK3ObjectSTAT* rock = Static("rock");
    ASSERT_NE(OpenView(), nullptr);
    selection_.Add(rock, false);
    // 8292 divided by 8192 rounds down to 1, and 50 to 0, which is the square of East.
    const float inEast[3] = {8192.0f + 100.0f, 50.0f, 0.0f};
    UpdateCellViewForPosition(inEast, false);
    EXPECT_EQ(CellViewCurrentCell(), east);
    EXPECT_EQ(Label(), "East (1, 0) Objects");
    // Negative coordinates must round down as well: -10 belongs to square -1, where cutting off
    // the fraction would give 0. 8000 is still below 8192, so y stays 0.
    const float inWest[3] = {-10.0f, 8000.0f, 0.0f};
    UpdateCellViewForPosition(inWest, false);
    EXPECT_EQ(CellViewCurrentCell(), west);
    EXPECT_FALSE(selection_.IsEmpty());
    // A cell made since the list was filled is listed first.
    VRK3Cell* north = Exterior("North", 0, 5);
    // 5 * 8192 + 10 is 40970, which lies in square 5; x 10 lies in square 0.
    const float inNorth[3] = {10.0f, 5.0f * 8192.0f + 10.0f, 0.0f};
    UpdateCellViewForPosition(inNorth, false);
    EXPECT_EQ(Items(Cells()), 4);
    EXPECT_EQ(CellViewCurrentCell(), north);
    // Inside an interior the interior is the cell, wherever the point lies.
    currentInterior = hall;
    // The same point selected East above, so the different result comes from the interior alone.
    UpdateCellViewForPosition(inEast, false);
    EXPECT_EQ(CellViewCurrentCell(), hall);
    currentInterior = nullptr;
    // A point without a cell selects nothing else and empties the current cell.
    const float nowhere[3] = {50000.0f, 50000.0f, 0.0f};
    // 50000 / 8192 is about 6.1, so the point lies in square 6, 6, where the test made no cell.
    UpdateCellViewForPosition(nowhere, false);
    EXPECT_EQ(CellViewCurrentCell(), nullptr);
    EXPECT_EQ(Label(), "No Cell Selected");
    const int selected =
        static_cast<int>(SendMessageA(Cells(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    // The highlighted row and the current cell are separate states: Hall keeps its highlight
    // although the current cell is now null.
    EXPECT_EQ(Text(Cells(), selected, 0), "Hall");
    EXPECT_FALSE(selection_.IsEmpty());
}

TEST_F(CellViewTest, DoubleClickingACellOrAReferenceMovesTheView) {
    VRK3Cell* far = Exterior("Far", -3, 7);
    VRK3Cell* hall = Interior("Hall");
    VRK3ObjectSTAT* rock = Static("rock");
    VRK3Reference* inHall = Place(hall, rock, 120.0f, -40.0f);
    ASSERT_NE(OpenView(), nullptr);
    DoubleClick(Cells(), ItemOf(Cells(), "Far"));
    ASSERT_EQ(jumps.size(), 1u);
    // The target is the middle of the square: -3 * 8192 + 4096 = -20480 and 7 * 8192 + 4096 =
    // 61440.
    EXPECT_EQ(jumps[0].position, (std::array<float, 3>{-20480.0f, 61440.0f, 0.0f}));
    EXPECT_EQ(jumps[0].reference, nullptr);
    EXPECT_EQ(CellViewCurrentCell(), far);
    EXPECT_TRUE(interiorsEntered.empty());

    // An interior becomes the world's current cell, at the grid origin's centre.
    DoubleClick(Cells(), ItemOf(Cells(), "Hall"));
    ASSERT_EQ(jumps.size(), 2u);
    EXPECT_EQ(jumps[1].position, (std::array<float, 3>{4096.0f, 4096.0f, 0.0f}));
    EXPECT_EQ(interiorsEntered, (std::vector<VRK3Form*>{hall}));
    // The list was filled again and shows the cell once more.
    EXPECT_EQ(CellViewCurrentCell(), hall);
    EXPECT_EQ(Label(), "Hall Objects");

    // A reference: the view goes to it and selects it.
    DoubleClick(References(), 0);
    ASSERT_EQ(jumps.size(), 3u);
    // The reference's own position from Place, not the middle of its cell.
    EXPECT_EQ(jumps[2].position, (std::array<float, 3>{120.0f, -40.0f, 0.0f}));
    EXPECT_EQ(jumps[2].reference, inHall);

    // Going to an exterior from inside brings the world back out.
    DoubleClick(Cells(), ItemOf(Cells(), "Far"));
    // The count covers the whole test, so 1 also shows that the first move to Far, made from
    // outside, did not call the hook.
    EXPECT_EQ(exteriorReturns, 1);
}

TEST_F(CellViewTest, RenamingACellRefusesIDsOfObjectsAndOfInteriors) {
    VRK3Cell* field = Exterior("", 0, 0);
    VRK3Cell* hall = Interior("Hall");
    Static("rock");
    ASSERT_NE(OpenView(), nullptr);
    // Cleared so that the checks below can tell a refused name from an accepted one: a refusal
    // leaves the flag alone.
    field->SetModified(false);
    EXPECT_FALSE(Rename(field, "rock"));
    // The interior is named "Hall", so the search for names in use ignores case.
    EXPECT_FALSE(Rename(field, "HALL"));
    EXPECT_STREQ(field->GetName(), "");
    EXPECT_FALSE(field->IsModified());
    EXPECT_TRUE(Rename(field, "Meadow"));
    EXPECT_STREQ(field->GetName(), "Meadow");
    EXPECT_TRUE(field->IsModified());
    // A name longer than a cell holds is cut to 63 characters.
    EXPECT_TRUE(Rename(field, std::string(80, 'm').c_str()));
    // Cutting is not refusing: the answer is true although 17 of the 80 characters are lost.
    EXPECT_EQ(std::string(field->GetName()), std::string(63, 'm'));

    // An interior takes its new name itself; the edit is not taken as typed.
    hall->SetModified(false);
    // The cell's own name is no change, so the record is not marked as modified.
    EXPECT_FALSE(Rename(hall, "Hall"));
    EXPECT_FALSE(hall->IsModified());
    // False here does not mean that the renaming failed, as the next line shows. It tells the list
    // not to put in the typed text itself.
    EXPECT_FALSE(Rename(hall, "Great Hall"));
    EXPECT_STREQ(hall->GetID(), "Great Hall");
}

TEST_F(CellViewTest, DeleteRestoresADeletedCellAndNeverDeletesTheCurrentInterior) {
    VRK3Cell* hall = Interior("Hall");
    VRK3Cell* cellar = Interior("Cellar");
    VRK3Cell* ruin = Interior("Ruin");
    ruin->SetDeleted(true);
    ASSERT_NE(OpenView(), nullptr);
    currentInterior = hall;
    // Answers message boxes in the order queued and keeps what was asked. The list of questions
    // grows through the whole test, so the sizes checked below are running totals.
    test::ModalAnswers answers;
    answers.Answer(IDOK);
    SelectItem(Cells(), ItemOf(Cells(), "Hall"));
    PressKey(Cells(), VK_DELETE);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, "Can not delete the current cell.");
    EXPECT_EQ(answers.asked()[0].caption, "Delete Error");
    EXPECT_FALSE(hall->IsDeleted());

    SelectItem(Cells(), ItemOf(Cells(), "Ruin"));
    PressKey(Cells(), VK_DELETE);
    // Still one: bringing a deleted cell back asks for no confirmation.
    EXPECT_EQ(answers.asked().size(), 1u);
    EXPECT_FALSE(ruin->IsDeleted());
    EXPECT_TRUE(ruin->IsModified());

    // The first press of Delete gets No, the second Yes.
    answers.Answer(IDNO).Answer(IDYES);
    SelectItem(Cells(), ItemOf(Cells(), "Cellar"));
    PressKey(Cells(), VK_DELETE);
    EXPECT_FALSE(cellar->IsDeleted());
    SelectItem(Cells(), ItemOf(Cells(), "Cellar"));
    PressKey(Cells(), VK_DELETE);
    // The refusal for Hall and two confirmations for Cellar make three.
    ASSERT_EQ(answers.asked().size(), 3u);
    EXPECT_EQ(answers.asked()[2].text, "Are you sure you want to delete cell 'Cellar'?");
    EXPECT_EQ(answers.asked()[2].caption, "Delete Confirm");
    EXPECT_TRUE(cellar->IsDeleted());
    // A deleted cell stays in the list and gains the D, which is what lets Delete restore it
    // later.
    EXPECT_EQ(Text(Cells(), ItemOf(Cells(), "Cellar"), 1), "Interior * D");
}

// The windows of the Cell View's class there are.
int CountViewers() {
    int count = 0;
    // With no parent given, the search runs over top-level windows, and each call continues after
    // the window found last. The count does not rely on CellViewWindow, so a second window that
    // variable does not hold would still be noticed.
    for (HWND window = FindWindowExA(nullptr, nullptr, "ViewerClass", nullptr); window;
         window = FindWindowExA(nullptr, window, "ViewerClass", nullptr))
        ++count;
    return count;
}

TEST_F(CellViewTest, ClosingDestroysTheWindowAndOpeningAgainMakesOnlyOne) {
    Interior("Hall");
    // Needed before the lookup below, which finds the command by its number.
    RegisterBrowserWindowCommands();
    const MainCommand open = FindMainCommand(kCmdCellView);
    ASSERT_NE(open, nullptr);
    open(MainWindow, kCmdCellView, 0);
    ASSERT_TRUE(CellViewOpen);
    // Kept aside because closing sets CellViewWindow to null, and the old handle is still to be
    // tested.
    HWND first = CellViewWindow;
    ASSERT_TRUE(IsWindow(first));
    EXPECT_EQ(CountViewers(), 1);
    SendMessageA(first, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(CellViewOpen);
    EXPECT_EQ(CellViewWindow, nullptr);
    EXPECT_EQ(CountViewers(), 0);
    // While closed a position changes nothing.
    const float origin[3] = {0, 0, 0};
    UpdateCellViewForPosition(origin, true);
    EXPECT_EQ(CellViewCurrentCell(), nullptr);
    open(MainWindow, kCmdCellView, 0);
    // Opening while open must not create another window, and the list must not gain a second row
    // for Hall.
    open(MainWindow, kCmdCellView, 0);
    ASSERT_TRUE(CellViewOpen);
    EXPECT_EQ(Items(Cells()), 1);
    EXPECT_EQ(CountViewers(), 1);
    // Escape closes it too.
    SendMessageA(CellViewWindow, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(CellViewOpen);
    EXPECT_EQ(CountViewers(), 0);
}

} // namespace
} // namespace object_window_test
