// The Dialogue window driven through its real controls.
#include "ScriptWindowTestSupport.h"
#include "actors/VRK3ObjectNPC.h"
#include "platform/AsciiCase.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TabControl.h"
#include "dialogs/DialogHooks.h"
#include "scripting/DialogueTopics.h"
#include "scripting/VRK3Dialogue.h"
#include "scripting/VRK3TopicInfo.h"
#include "scripting/ui/DialogueWindows.h"
#include "tests/support/ListViewRows.h"

using namespace script_window_test;
using namespace win;

namespace {

// Drives the Dialogue window by sending it the messages its controls would send, then checks both
// what the lists show and what the records hold. The constructor puts two topics, a journal topic
// and two responses into world_.handler, and the opened window works on those same records. A test
// selects a topic first, then a response or a control, and compares the result with talk, first
// and second. Those pointers are a direct view of the records, so an edit can be checked without
// reloading anything.
class DialogueWindowTest : public ScriptWindowTest {
protected:
    DialogueWindowTest() {
        CreateMissingFixedTopics();
        talk = AddTopic("talk", DialogueTopic);
        AddTopic("Background", DialogueTopic);
        quest = AddTopic("QuestA", DialogueJournal);
        // -1 appends, so the list order is First, then Second.
        first = talk->NewInfo(-1);
        first->SetText("First");
        second = talk->NewInfo(-1);
        second->SetText("Second");
        // Both responses start unmodified, so a modified flag found later comes from an edit made
        // in the window.
        for (LinkListNode* node = talk->Infos().Head(); node; node = node->next)
            node->As<VRK3TopicInfo>()->SetModified(false);
    }
    // Undoes the constructor's CreateMissingFixedTopics, so that fixed topics do not carry over
    // into the next test.
    ~DialogueWindowTest() override { ClearFixedTopics(); }
    VRK3Dialogue* AddTopic(const char* id, int type) {
        auto* topic = new VRK3Dialogue(type);
        topic->SetID(id);
        world_.handler.AddDialogue(topic);
        return topic;
    }
    // Without a filter the topics are listed whoever may speak them. Pending events are processed
    // before returning, so callers read a settled window.
    HWND OpenEditor(VRK3Object* filter = nullptr) {
        const HWND window = OpenDialogueWindow(nullptr, filter);
        windows_.push_back(window);
        ui::ProcessEvents();
        return window;
    }
    HWND Topics(HWND window) { return GetDlgItem(window, 1448); }
    HWND Infos(HWND window) { return GetDlgItem(window, 1449); }
    std::string Cell(HWND list, int row, int column = 0) { return test::ListCell(list, row, column); }
    std::vector<std::string> Rows(HWND list) { return test::ListRows(list); }
    void SelectRow(HWND list, int row) {
        test::SelectListRow(list, row);
        ui::ProcessEvents();
    }
    // Sends the list's key notification straight to the window. No focus is needed, but the key
    // acts on the row that is selected at that moment.
    void Key(HWND window, int list, WORD key) {
        NMLVKEYDOWN down;
        down.hdr.hwndFrom = GetDlgItem(window, list);
        down.hdr.idFrom = static_cast<UINT_PTR>(list);
        down.hdr.code = LVN_KEYDOWN;
        down.wVKey = key;
        SendMessageA(window, WM_NOTIFY, static_cast<WPARAM>(list), reinterpret_cast<LPARAM>(&down));
    }
    // Reports a finished label edit without opening the edit box. The cast is needed because
    // pszText is not const.
    void RenameRow(HWND window, int row, const char* name) {
        NMLVDISPINFOA edit{};
        edit.hdr.hwndFrom = Topics(window);
        edit.hdr.idFrom = 1448;
        edit.hdr.code = LVN_ENDLABELEDITA;
        edit.item.iItem = row;
        edit.item.pszText = const_cast<char*>(name);
        SendMessageA(window, WM_NOTIFY, 1448, reinterpret_cast<LPARAM>(&edit));
        ui::ProcessEvents();
    }
    void ChooseTab(HWND window, int tab) {
        // TCM_SETCURSEL does not send TCN_SELCHANGE, so the notification has to follow by hand or
        // the window would keep the old tab's topics.
        SendDlgItemMessageA(window, 1111, TCM_SETCURSEL, static_cast<WPARAM>(tab), 0);
        NMHDR change{GetDlgItem(window, 1111), 1111, TCN_SELCHANGE};
        SendMessageA(window, WM_NOTIFY, 1111, reinterpret_cast<LPARAM>(&change));
    }
    void Choose(HWND window, int id, const char* entry) {
        const HWND combo = GetDlgItem(window, id);
        // Starting at -1 searches the whole combo, and a missing entry gives CB_ERR, which is -1.
        // The assertion then leaves only this helper, not the calling test.
        const LRESULT at =
            SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry));
        ASSERT_GE(at, 0) << entry;
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    }
    // Replaces the whole text. EN_CHANGE is sent explicitly because a multiline edit control sends
    // none when its text is set this way.
    void Type(HWND window, int id, const char* text) {
        SetDlgItemTextA(window, id, text);
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
    }
    // Joins the response texts in record order. A response without text still gets its separator,
    // so it shows up as a double space, unless it is at the head.
    std::string Order(VRK3Dialogue* topic) {
        std::string out;
        for (LinkListNode* node = topic->Infos().Head(); node; node = node->next)
            out += std::string(out.empty() ? "" : " ") + node->As<VRK3TopicInfo>()->GetText();
        return out;
    }
    // Ignores case and counts deleted topics too, so a deleted twin that differs only in case
    // raises the result to 2.
    int CountTopics(const char* id) {
        int n = 0;
        LinkList* list = world_.handler.GetRecordList(DataHandler::Dialogues);
        for (LinkListNode* node = list->Head(); node; node = node->next)
            if (platform::EqualsNoCase(node->As<VRK3Form>()->GetID(), id)) ++n;
        return n;
    }

    VRK3Dialogue* talk = nullptr;
    VRK3Dialogue* quest = nullptr;
    VRK3TopicInfo* first = nullptr;
    VRK3TopicInfo* second = nullptr;
};

TEST_F(DialogueWindowTest, ListsTopicsOfTheTabAndTheResponsesInOrder) {
    const HWND window = OpenEditor();
    EXPECT_EQ(SendDlgItemMessageA(window, 1111, TCM_GETITEMCOUNT, 0, 0), 5);
    // Rows are ordered by name, not by insertion: "talk" was added first but is row 1, the row the
    // other tests select.
    EXPECT_EQ(Rows(Topics(window)), (std::vector<std::string>{"Background", "talk"}));
    SelectRow(Topics(window), 1);
    EXPECT_EQ(Rows(Infos(window)), (std::vector<std::string>{"First", "Second"}));
    // No response was clicked: choosing the topic is enough to show its first response in the text
    // box.
    char text[64] = {};
    GetDlgItemTextA(window, 1002, text, sizeof text);
    EXPECT_STREQ(text, "First");

    ChooseTab(window, DialogueJournal);
    EXPECT_EQ(Rows(Topics(window)), (std::vector<std::string>{"QuestA"}));
    GetDlgItemTextA(window, 1462, text, sizeof text);
    EXPECT_STREQ(text, "Index");
    ChooseTab(window, DialogueVoice);
    EXPECT_EQ(Rows(Topics(window)).size(), 7u); // the fixed voice topics
}

TEST_F(DialogueWindowTest, EveryConditionEditIsWrittenAtOnce) {
    const HWND window = OpenEditor();
    SelectRow(Topics(window), 1);
    // The four control groups start six IDs apart, and the same offset in each belongs to one
    // condition: 1648, 1654, 1660 and 1666 all edit Condition(2).
    Choose(window, 1646 + 2, "Function");
    Choose(window, 1652 + 2, "PC Level");
    Choose(window, 1658 + 2, ">=");
    Type(window, 1664 + 2, "7");
    // No other response, topic or tab was chosen: the record holds it all.
    const DialogueCondition& condition = first->Condition(2);
    EXPECT_EQ(condition.kind, ConditionFunction);
    EXPECT_STREQ(ConditionFunctionName(condition.function), "PC Level");
    EXPECT_EQ(condition.comparison, 3);
    EXPECT_FLOAT_EQ(condition.value, 7.0f);
    EXPECT_TRUE(first->IsModified());
    // Editing a response marks its topic as well.
    EXPECT_TRUE(talk->IsModified());

    Type(window, 1002, "First, said again");
    EXPECT_STREQ(first->GetText(), "First, said again");
    // Responses carry the star in front, while topics carry it behind the name.
    EXPECT_EQ(Cell(Infos(window), 0), "* First, said again");
    Choose(window, 1084, "Female");
    EXPECT_EQ(first->Data().gender, 1);
    // The empty entry removes the condition by setting its kind back to ConditionNone.
    Choose(window, 1646 + 2, "");
    EXPECT_EQ(first->Condition(2).kind, ConditionNone);
}

TEST_F(DialogueWindowTest, InsertAndReorderResponses) {
    const HWND window = OpenEditor();
    SelectRow(Topics(window), 1);
    SelectRow(Infos(window), 1);
    Key(window, 1449, VK_INSERT); // at the selected row's place
    ASSERT_EQ(talk->Infos().Count(), 3u);
    // The new response has no text yet, hence the two spaces. It took row 1 and pushed Second to
    // row 2.
    EXPECT_EQ(Order(talk), "First  Second");
    // Insert leaves the new response selected, so the typed text goes into it and not into Second.
    Type(window, 1002, "Middle");
    EXPECT_EQ(Order(talk), "First Middle Second");

    SelectRow(Infos(window), 0);
    // Right moves the selected response one place down, here from row 0 to row 1; Left moves it
    // one place up.
    Key(window, 1449, VK_RIGHT);
    EXPECT_EQ(Order(talk), "Middle First Second");
    EXPECT_TRUE(second->IsModified()); // the neighbour of the moved pair
    Key(window, 1449, VK_LEFT);        // the selection moved with the response
    EXPECT_EQ(Order(talk), "First Middle Second");
    SelectRow(Infos(window), 0);
    Key(window, 1449, VK_LEFT); // nothing above the first row
    EXPECT_EQ(Order(talk), "First Middle Second");
    // Deleting only marks the response: it keeps its row and is shown with a prefix.
    Key(window, 1449, VK_DELETE);
    EXPECT_TRUE(first->IsDeleted());
    EXPECT_EQ(Cell(Infos(window), 0), "DELETED - First");
}

TEST_F(DialogueWindowTest, RenamingWithdrawsTheOldNameUnlessOnlyTheCaseChanges) {
    const HWND window = OpenEditor();
    RenameRow(window, 1, "TALK");
    EXPECT_STREQ(talk->GetID(), "TALK");
    EXPECT_EQ(CountTopics("talk"), 1); // no deleted twin to load over it
    // Even a change of case marks the topic's responses as modified.
    EXPECT_TRUE(first->IsModified());

    RenameRow(window, 1, "chatter");
    EXPECT_STREQ(talk->GetID(), "chatter");
    // A real rename leaves a second topic under the old name, marked as deleted and as coming from
    // a master. The old name is "TALK" because the first rename changed the ID's case.
    auto* withdrawn = dynamic_cast<VRK3Dialogue*>(world_.handler.FindDialogue("TALK"));
    ASSERT_NE(withdrawn, nullptr);
    EXPECT_TRUE(withdrawn->IsDeleted());
    EXPECT_TRUE(withdrawn->IsFromMaster());
    EXPECT_EQ(Rows(Topics(window)), (std::vector<std::string>{"Background", "chatter *", "TALK- DELETED"}));
}

TEST_F(DialogueWindowTest, AFilteredWindowListsOnlyWhatTheSpeakerMaySayAndRefusesInsert) {
    auto* npc = new VRK3ObjectNPC();
    npc->SetID("trader");
    world_.handler.AddNewObject(npc);
    // With one response for each actor, the filter must keep the topic but drop one of its rows.
    // "Background" has no responses and is not listed at all.
    second->actor = npc;
    first->actor = world_.guard;
    // As the NPC dialog's "Dialogue" button opens it, through the hook the
    // script windows fill at start-up.
    DialogHooks hooks = GetDialogHooks();
    hooks.openDialogueEditor = &OpenDialogueWindow;
    const DialogHooks previous = SetDialogHooks(hooks);
    const HWND window = GetDialogHooks().openDialogueEditor(nullptr, npc);
    // Restored before the assertion below, which could otherwise leave the test with the changed
    // hooks still installed.
    SetDialogHooks(previous);
    ASSERT_NE(window, nullptr);
    windows_.push_back(window);
    ui::ProcessEvents();
    EXPECT_EQ(Rows(Topics(window)), (std::vector<std::string>{"talk"}));
    EXPECT_EQ(Rows(Infos(window)), (std::vector<std::string>{"Second"}));
    asked.clear();
    Key(window, 1449, VK_INSERT);
    EXPECT_EQ(asked,
              (std::vector<std::string>{"No.: You cannot add TopicInfos while dialogue is filtered."}));
    // The refusal comes before any record is made.
    EXPECT_EQ(talk->Infos().Count(), 2u);
}

TEST_F(DialogueWindowTest, OpensOneJournalPreviewAtATime) {
    const HWND window = OpenEditor();
    SendMessageA(window, WM_COMMAND, 1644, 0);
    SendMessageA(window, WM_COMMAND, 1644, 0);
    // The callback is a lambda without captures, as EnumWindows takes a plain function pointer, so
    // the counter must be static. It is reset separately because a static is initialised only
    // once, even if the test is repeated.
    static int previews;
    previews = 0;
    EnumWindows(
        [](HWND top, LPARAM) -> BOOL {
            if (ui::DialogTemplateId(top) == DialogueWindowIds::JournalPreviewTemplate && IsWindow(top))
                ++previews;
            // TRUE continues the enumeration; stopping at the first match would hide a second
            // preview.
            return TRUE;
        },
        0);
    EXPECT_EQ(previews, 1);
    SendMessageA(window, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
