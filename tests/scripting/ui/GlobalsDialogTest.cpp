// The Globals window driven through its real controls.
#include "ScriptWindowTestSupport.h"
#include "objects/VRK3Global.h"

using namespace script_window_test;
using namespace win;

namespace {

// Opens the Globals dialog on the globals of world_.handler and compares its list, type buttons
// and value box with the records. The list and the value box format the same number differently,
// so they are read by separate helpers, Cell and Value. Tests select a row first, because the type
// buttons, the value box and the Delete key act on the selected global. Rows are addressed by
// their place on screen, so a row number holds only for the current sort order.
class GlobalsDialogTest : public ScriptWindowTest {
protected:
    HWND OpenGlobals() {
        const HWND dialog = OpenGlobalsDialog(nullptr);
        windows_.push_back(dialog);
        ui::ProcessEvents();
        return dialog;
    }
    HWND List(HWND dialog) { return GetDlgItem(dialog, 1234); }
    // The row travels in wParam, while the item structure carries the column, the buffer and its
    // size. The list writes the text into the local buffer.
    std::string Cell(HWND dialog, int row, int column) {
        char text[128] = {};
        LVITEMA item;
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(List(dialog), LVM_GETITEMTEXTA, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item));
        return text;
    }
    // Reads the cells from top to bottom as displayed, which is what makes a change of sorting
    // visible.
    std::vector<std::string> Column(HWND dialog, int column) {
        std::vector<std::string> texts;
        const int count = static_cast<int>(SendMessageA(List(dialog), LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < count; ++row)
            texts.push_back(Cell(dialog, row, column));
        return texts;
    }
    // The notification goes straight to the dialog, which does the sorting; the header is not
    // clicked.
    void ClickColumn(HWND dialog, int column) {
        NMLISTVIEW click;
        click.hdr.hwndFrom = List(dialog);
        click.hdr.idFrom = 1234;
        click.hdr.code = LVN_COLUMNCLICK;
        click.iSubItem = column;
        SendMessageA(dialog, WM_NOTIFY, 1234, reinterpret_cast<LPARAM>(&click));
    }
    void Select(HWND dialog, int row) {
        LVITEMA item;
        // Only the bits named in stateMask are changed. The list itself then notifies the dialog
        // of the new selection, so no WM_NOTIFY is sent here.
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(List(dialog), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&item));
    }
    std::string Value(HWND dialog) {
        char text[64] = {};
        GetDlgItemTextA(dialog, 1029, text, sizeof text);
        return text;
    }
    // A null pointer stays null through the cast, so callers can test whether the global exists.
    VRK3Global* Global(const char* id) { return static_cast<VRK3Global*>(world_.handler.FindGlobal(id)); }
};

} // namespace

TEST_F(GlobalsDialogTest, ListsEveryGlobalWithItsTypeAndValue) {
    // 70000 - 65536 = 4464, the text expected in the list and in the value box.
    Global("PCRace")->SetValue(70000); // a short shows its value cut to 16 bits
    Global("TotalGold")->SetModified(true);
    Global("GameHour")->SetDeleted(true);
    const HWND dialog = OpenGlobals();
    EXPECT_EQ(Column(dialog, 0), (std::vector<std::string>{"DELETED - GameHour", "PCRace", "TotalGold *"}));
    EXPECT_EQ(Column(dialog, 1), (std::vector<std::string>{"Float", "Short", "Long"}));
    EXPECT_EQ(Column(dialog, 2), (std::vector<std::string>{"12.50", "4464", "1000"}));
    // The first row is selected: its type and value are shown.
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1035), static_cast<UINT>(BST_CHECKED));
    // The value box shows a float with four decimals, the list with two.
    EXPECT_EQ(Value(dialog), "12.5000");
    Select(dialog, 1);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1033), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1035), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(Value(dialog), "4464");
    EXPECT_FALSE(Global("PCRace")->IsModified()); // showing changes nothing
}

TEST_F(GlobalsDialogTest, TypesAndValuesAreWrittenIntoTheRecord) {
    const HWND dialog = OpenGlobals();
    Select(dialog, 1); // PCRace, a short
    const HWND value = GetDlgItem(dialog, 1029);
    // A typed value is limited to the range of a short, so 40000 becomes 32767. This differs from
    // the display of a value that is already too large, which wraps.
    ui::Type(value, "40000");
    EXPECT_EQ(Global("PCRace")->GetValue(), 32767.0f);
    EXPECT_TRUE(Global("PCRace")->IsModified());
    EXPECT_EQ(Cell(dialog, 1, 0), "PCRace *");
    // A lone minus sign has no digits yet and counts as 0, so typing a negative number passes
    // through 0.
    ui::Type(value, "-");
    EXPECT_EQ(Global("PCRace")->GetValue(), 0.0f);
    // The type buttons change the type letter.
    ui::Click(GetDlgItem(dialog, 1035));
    EXPECT_EQ(Global("PCRace")->GetType(), 'f');
    EXPECT_EQ(Cell(dialog, 1, 1), "Float");
    // The value is rounded, not cut: 2.567 becomes 2.57 and not 2.56.
    ui::Type(value, "2.567");
    EXPECT_EQ(Global("PCRace")->GetValue(), 2.57f); // two decimals
    Select(dialog, 2);
    ui::Type(value, "70000"); // a long keeps what a short would cut
    EXPECT_EQ(Global("TotalGold")->GetValue(), 70000.0f);
    EXPECT_EQ(Cell(dialog, 2, 2), "70000");
}

TEST_F(GlobalsDialogTest, ColumnClicksSortAndToggle) {
    world_.AddGlobal("alarm", 'l', 1);
    const HWND dialog = OpenGlobals();
    // The dialog opens sorted by ID without regard to case; by character code "alarm" would come
    // after "TotalGold".
    EXPECT_EQ(Column(dialog, 0), (std::vector<std::string>{"alarm", "GameHour", "PCRace", "TotalGold"}));
    // The ID column is already sorted upwards, so its first click reverses it.
    ClickColumn(dialog, 0);
    EXPECT_EQ(Column(dialog, 0), (std::vector<std::string>{"TotalGold", "PCRace", "GameHour", "alarm"}));
    ClickColumn(dialog, 0);
    EXPECT_EQ(Column(dialog, 0), (std::vector<std::string>{"alarm", "GameHour", "PCRace", "TotalGold"}));
    // A click on another column starts upwards again. The two longs tie, and their order is left
    // open because only the type column is compared.
    ClickColumn(dialog, 1);
    EXPECT_EQ(Column(dialog, 1), (std::vector<std::string>{"Float", "Long", "Long", "Short"}));
    ClickColumn(dialog, 1);
    EXPECT_EQ(Column(dialog, 1), (std::vector<std::string>{"Short", "Long", "Long", "Float"}));
}

TEST_F(GlobalsDialogTest, DeleteKeyTogglesDeletion) {
    const HWND dialog = OpenGlobals();
    Select(dialog, 2); // TotalGold
    ui::Focus(List(dialog));
    // The key is pressed in the list itself, so the control's own notification has to reach the
    // dialog.
    ui::PressKey(List(dialog), VK_DELETE);
    EXPECT_TRUE(Global("TotalGold")->IsDeleted());
    EXPECT_TRUE(Global("TotalGold")->IsModified());
    // The row keeps its place although its text now starts with "DELETED". The star is not shown
    // while the global is deleted, even though it is modified.
    EXPECT_EQ(Cell(dialog, 2, 0), "DELETED - TotalGold");
    ui::PressKey(List(dialog), VK_DELETE);
    EXPECT_FALSE(Global("TotalGold")->IsDeleted());
    // Undeleting does not take back the modified flag, so the star appears.
    EXPECT_EQ(Cell(dialog, 2, 0), "TotalGold *");
}

TEST_F(GlobalsDialogTest, NewGlobalsNeedAnUnusedID) {
    const HWND dialog = OpenGlobals();
    answers_.Clear();
    // Declared before the answers that refer to it, so it is destroyed after them.
    std::vector<platform::ModalRequest> requests;
    test::ModalAnswers answers;
    // The request is stored before it is answered, so the size is 1 during the first prompt. That
    // prompt gets the ID of an existing script; the second click's prompt is the third request and
    // gets "Weather".
    answers.AnswerWith([&](const platform::ModalRequest& request) {
        requests.push_back(request);
        if (request.kind == platform::ModalRequest::Kind::EnterString)
            return platform::ModalAnswer{IDOK, requests.size() == 1 ? "QuestScript" : "Weather", 0};
        return platform::ModalAnswer{IDOK, "", 0};
    });
    ui::Click(GetDlgItem(dialog, 1124));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].caption, "New Global");
    EXPECT_EQ(requests[0].type, 31u);
    EXPECT_EQ(requests[1].caption, "Object ID Error");
    // IDs must be unique across kinds of object: here a script blocks a global.
    EXPECT_EQ(requests[1].text, "Objects ID is not unique!\nPrevious object is type Script.");
    // After the error the dialog does not ask again, and nothing is added.
    EXPECT_EQ(world_.handler.GetRecordList(DataHandler::Globals)->Count(), 3u);
    ui::Click(GetDlgItem(dialog, 1124));
    auto* weather = Global("Weather");
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(weather->GetType(), 's');
    EXPECT_TRUE(weather->IsModified());
    EXPECT_EQ(Column(dialog, 0), (std::vector<std::string>{"GameHour", "PCRace", "TotalGold", "Weather *"}));
    // Decided: the new global is selected, so the controls show and change it.
    ui::Type(GetDlgItem(dialog, 1029), "7");
    EXPECT_EQ(weather->GetValue(), 7.0f);
}

TEST_F(GlobalsDialogTest, TheFirstGlobalEnablesTheControls) {
    LinkList* globals = world_.handler.GetRecordList(DataHandler::Globals);
    // The records are deleted while the nodes stay intact, so node->next can still be read. The
    // list is cleared only afterwards.
    for (LinkListNode* node = globals->Head(); node; node = node->next)
        delete node->As<VRK3Form>();
    globals->Clear();
    const HWND dialog = OpenGlobals();
    // With no global to show, the type buttons and the value box are disabled.
    for (int id : {1033, 1034, 1035, 1029})
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
    test::ModalAnswers answers;
    answers.Answer(platform::ModalAnswer{IDOK, "FirstOne", 0});
    ui::Click(GetDlgItem(dialog, 1124));
    for (int id : {1033, 1034, 1035, 1029})
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
    // A new global starts as a short with the value 0, and it is shown at once without selecting
    // its row.
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1033), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(Value(dialog), "0");
}
