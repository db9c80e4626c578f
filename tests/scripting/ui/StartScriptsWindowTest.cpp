/*
 * Drives the Start Scripts window through its buttons, menu commands, keys and header, and checks
 * both the drawn rows and the records behind them. Records go straight into the handler's
 * StartScripts list, usually before OpenWindow so that the window finds them when it opens. Rows
 * reads the text back from the list control, so sorting and marks are checked as shown. Adding
 * goes through Script Pick, so PickNext must be called before each add.
 */
#include "ScriptWindowTestSupport.h"

#include "platform/ui/ListView.h"
#include "platform/ui/WinKeys.h"
#include "records/Utilities.h"
#include "scripting/ui/StartScriptsWindow.h"
#include "world/VRK3StartScript.h"

#include <cstdio>

using namespace script_window_test;
using namespace win;

namespace {

constexpr int List = 1018, AddButton = 1235, RemoveButton = 1236, NewCommand = 40204, DeleteCommand = 40205;

class StartScriptsTest : public ScriptWindowTest {
protected:
    // This window is not opened through Open, so the base class does not know it. The derived
    // destructor runs first, while the records still exist.
    ~StartScriptsTest() override {
        if (window_ && IsWindow(window_)) DestroyWindow(window_);
    }
    LinkList* StartScripts() { return world_.handler.GetRecordList(DataHandler::StartScripts); }
    // The script may be null, for a record whose script could not be found. The record goes on the
    // list without any notice to an open window.
    VRK3StartScript* AddStartScript(const char* id, Script* script, bool fromMaster) {
        auto* record = new VRK3StartScript();
        record->SetID(id);
        record->SetScript(script);
        record->SetFromMaster(fromMaster);
        StartScripts()->Append(record);
        return record;
    }
    void OpenWindow() {
        window_ = OpenStartScriptsWindow(nullptr);
        ASSERT_NE(window_, nullptr);
        ui::ProcessEvents();
    }
    HWND ListControl() const { return GetDlgItem(window_, List); }
    // The rows as the list draws them, top to bottom.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        const int count = static_cast<int>(SendMessageA(ListControl(), LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row) {
            char text[128] = {};
            LVITEMA item;
            item.iSubItem = 0;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessageA(ListControl(), LVM_GETITEMTEXTA, static_cast<WPARAM>(row),
                         reinterpret_cast<LPARAM>(&item));
            rows.emplace_back(text);
        }
        return rows;
    }
    void Select(std::initializer_list<int> rows) {
        for (int row : rows) {
            LVITEMA item;
            // The mask covers only the selected bit, so rows selected earlier stay selected and
            // Select({0, 1}) ends with both.
            item.stateMask = item.state = LVIS_SELECTED;
            SendMessageA(ListControl(), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                         reinterpret_cast<LPARAM>(&item));
        }
    }
    void HeaderClick() {
        NMLISTVIEW click{};
        click.hdr.hwndFrom = ListControl();
        click.hdr.idFrom = List;
        click.hdr.code = LVN_COLUMNCLICK;
        click.iSubItem = 0;
        // A list view reports a header click to its parent, so the message goes to the window and
        // not to the list.
        SendMessageA(window_, WM_NOTIFY, List, reinterpret_cast<LPARAM>(&click));
    }

    HWND window_ = nullptr;
};

TEST_F(StartScriptsTest, RowsShowTheScriptAndMarksSortedByScriptIDAndTheHeaderReversesThem) {
    // The records are appended in the script order Quest, none, Guard, Lever, so the expected rows
    // can come only from sorting by script ID. The missing script counts as an empty ID and sorts
    // first; the star marks a modified record and D a deleted one.
    AddStartScript("1", world_.questScript, true)->SetModified(true);
    AddStartScript("2", nullptr, true); // its script did not exist
    AddStartScript("3", world_.guardScript, true)->SetDeleted(true);
    AddStartScript("4", world_.leverScript, true);
    OpenWindow();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"", "GuardScript D", "LeverScript", "QuestScript *"}));
    HeaderClick();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"QuestScript *", "LeverScript", "GuardScript D", ""}));
    // A second click turns the order back to ascending, with the empty row on top again.
    HeaderClick();
    EXPECT_EQ(Rows().front(), "");
    LVCOLUMNA column;
    char title[64] = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = title;
    column.cchTextMax = sizeof title;
    ASSERT_TRUE(SendMessageA(ListControl(), LVM_GETCOLUMNA, 0, reinterpret_cast<LPARAM>(&column)));
    EXPECT_STREQ(title, "Start Script Name");
    EXPECT_EQ(column.cx, 200);
}

TEST_F(StartScriptsTest, AddPicksAScriptAndMakesAModifiedRecordWithAnUnusedID) {
    OpenWindow();
    // The first ID the seeded draws would give is taken: the next draw is used.
    Random(7);
    char taken[64];
    std::snprintf(taken, sizeof taken, "%d%d%d%d", Random(0), Random(0), Random(0), Random(0));
    VRK3StartScript* existing = AddStartScript(taken, world_.questScript, true);
    // Seeding with 7 again repeats the draws made for taken, so the window's first candidate ID
    // collides with the existing record.
    Random(7);
    PickNext("LeverScript");
    ui::Click(GetDlgItem(window_, AddButton));
    ASSERT_EQ(StartScripts()->Count(), 2u);
    // A new record is appended, so it is found at the tail whatever row it is sorted to.
    auto* added = StartScripts()->Tail()->As<VRK3StartScript>();
    ASSERT_NE(added, existing);
    EXPECT_STRNE(added->GetID(), taken);
    EXPECT_NE(std::string(added->GetID()), "");
    EXPECT_EQ(added->GetScript(), world_.leverScript);
    EXPECT_TRUE(added->IsModified());
    // This decides what Remove does later: a record that is not from a master is destroyed, not
    // just marked.
    EXPECT_FALSE(added->IsFromMaster());
    // QuestScript was appended behind the open window's back, and its row must show as well.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"LeverScript *", "QuestScript"}));
    // A cancelled pick adds nothing; "New" of the menu picks too.
    PickNext(nullptr);
    SendMessageA(window_, WM_COMMAND, NewCommand, 0);
    EXPECT_EQ(StartScripts()->Count(), 2u);
    PickNext("GuardScript");
    SendMessageA(window_, WM_COMMAND, NewCommand, 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"GuardScript *", "LeverScript *", "QuestScript"}));
    // So does the Insert key in the list.
    PickNext("QuestScript");
    ui::Focus(ListControl());
    ui::PressKey(ListControl(), VK_INSERT);
    EXPECT_EQ(StartScripts()->Count(), 4u);
}

TEST_F(StartScriptsTest, RemoveSwitchesAMastersRecordAndDestroysOneAddedSince) {
    VRK3StartScript* fromMaster = AddStartScript("1", world_.guardScript, true);
    // No pointer to this record is kept, because the removal destroys it.
    AddStartScript("2", world_.questScript, false);
    OpenWindow();
    // Both rows are selected, so one click has to treat the two kinds of record differently.
    Select({0, 1});
    ui::Click(GetDlgItem(window_, RemoveButton));
    ASSERT_EQ(StartScripts()->Count(), 1u);
    EXPECT_EQ(StartScripts()->Head()->item, fromMaster);
    EXPECT_TRUE(fromMaster->IsDeleted());
    EXPECT_TRUE(fromMaster->IsModified());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"GuardScript * D"}));
    // Deleting it again brings it back: by the menu's "Delete" and by the key.
    Select({0});
    SendMessageA(window_, WM_COMMAND, DeleteCommand, 0);
    EXPECT_FALSE(fromMaster->IsDeleted());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"GuardScript *"}));
    // The row is selected afresh before each removal, so the test does not rely on the selection
    // surviving the redrawn rows.
    Select({0});
    ui::Focus(ListControl());
    ui::PressKey(ListControl(), VK_DELETE);
    // This is the third removal of the same record: deleted, restored, and now deleted again.
    EXPECT_TRUE(fromMaster->IsDeleted());
    // With nothing selected nothing changes.
    LVITEMA clear;
    clear.stateMask = LVIS_SELECTED;
    clear.state = 0;
    // Item index -1 applies the state to all rows, which clears the whole selection.
    SendMessageA(ListControl(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
    ui::Click(GetDlgItem(window_, RemoveButton));
    // A removal that still reached the record would have switched it back to not deleted, so this
    // check would notice it.
    EXPECT_TRUE(fromMaster->IsDeleted());
}

TEST_F(StartScriptsTest, EscapeOrTheCloseBoxDestroysTheWindow) {
    OpenWindow();
    SendMessageA(window_, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsWindow(window_));
    // The first window is gone by now, so window_ can take the new handle without leaking the old
    // one.
    OpenWindow();
    ui::Close(window_);
    ui::ProcessEvents();
    EXPECT_FALSE(IsWindow(window_));
}

} // namespace
