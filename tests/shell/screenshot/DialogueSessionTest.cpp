// The Dialogue window in the running editor on a real X server, over the
// sample master and plug-in: a topic added and named, two responses with
// conditions written and reordered, a result script that compiles, the
// plug-in saved and loaded again; and the Journal Preview of the sample quest.
#include "platform/ui/ListView.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/Warnings.h"
#include "scripting/VRK3Dialogue.h"
#include "scripting/VRK3TopicInfo.h"
#include "scripting/ui/DialogueWindows.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ListViewRows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

constexpr int kCmdDialogue = 40060;
constexpr int kCmdSave = 40127;

// Carries the result out of the EnumWindows callback. That lambda has to convert to a plain
// function pointer, so it cannot capture, and its one parameter is taken by the template id.
HWND found = nullptr;

// Goes through all top-level windows and gives the visible one made from the template, or null if
// there is none. The callback does not stop at a match, so of several the last one enumerated is
// returned.
HWND FindDialog(int templateId) {
    found = nullptr;
    EnumWindows(
        [](HWND top, LPARAM wanted) -> BOOL {
            if (ui::DialogTemplateId(top) == static_cast<int>(wanted) && IsWindowVisible(top)) found = top;
            return TRUE;
        },
        templateId);
    return found;
}

int Rows(HWND list) {
    return test::ListRowCount(list);
}

std::string Cell(HWND list, int row) {
    return test::ListCell(list, row);
}

// Compares the whole text, so a changed topic is found only with its mark: "bell rumours *", not
// "bell rumours". Gives the first matching row, or -1.
int RowOf(HWND list, const std::string& text) {
    for (int row = 0; row < Rows(list); ++row)
        if (Cell(list, row) == text) return row;
    return -1;
}

void ClickRow(HWND list, int row) {
    test::SelectListRow(list, row);
    ui::ProcessEvents(20);
}

void TypeInto(HWND window, int id, const std::string& text) {
    const HWND edit = GetDlgItem(window, id);
    ui::Focus(edit);
    ui::Type(edit, text);
    ui::ProcessEvents();
}

// A failed ASSERT_TRUE leaves only this helper; the test that called it goes on.
void Pick(HWND window, int id, const std::string& entry) {
    ASSERT_TRUE(ui::PickEntry(GetDlgItem(window, id), entry)) << entry;
    ui::ProcessEvents();
}

// The comparison combos are too narrow for a click into their open list:
// the entry is chosen as the keyboard does.
void Choose(HWND window, int id, const char* entry) {
    const HWND combo = GetDlgItem(window, id);
    // A start of -1 searches the whole list; a missing entry gives a negative result, caught by
    // the next check.
    const LRESULT at =
        SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry));
    ASSERT_GE(at, 0) << entry;
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // CB_SETCURSEL does not notify the parent, so the change is announced by hand; without it the
    // dialog would not hear of the new comparison.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    ui::ProcessEvents();
}

// Names the topic row being renamed, as the user types into its editor.
void TypeLabel(const char* name) {
    QLineEdit* editor = nullptr;
    // The row's editor is recognised as the line edit that has the focus. The wait both looks for
    // it and stores it in the captured pointer, and Return then commits the name.
    ASSERT_TRUE(
        ui::WaitUntil([&] { return (editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())); }));
    editor->setText(QString::fromLatin1(name));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &press);
    QApplication::sendEvent(editor, &release);
    ui::ProcessEvents(20);
}

// Joins the texts of the responses in list order, for example "A | B" for two of them; a topic
// without responses gives an empty string.
std::string Order(VRK3Dialogue* topic) {
    std::string out;
    for (LinkListNode* node = topic->Infos().Head(); node; node = node->next)
        out += std::string(out.empty() ? "" : " | ") + node->As<VRK3TopicInfo>()->GetText();
    return out;
}

} // namespace

// Edits are made through the window's controls, checked in the records, saved, and checked again
// in the records built from the files, so a value held only by the window would not pass.
TEST(DialogueSession, ATopicWithOrderedConditionalResponsesSurvivesASaveAndReload) {
    test::SampleGame game;
    test::RunEditor("Data Files\\Sample.qvp", [&] {
        // A failed assertion leaves the driver early: the editor still ends.
        struct Closer {
            // Runs on the normal way out too, which is why the driver has no closing call at its
            // end.
            ~Closer() { test::CloseEditor(); }
        } closer;
        ASSERT_TRUE(ui::WaitUntil([] { return ui::IsShown(MainWindow); }, 5000));
        SendMessageA(MainWindow, WM_COMMAND, kCmdDialogue, 0);
        ui::ProcessEvents(50);
        const HWND window = FindDialog(DialogueWindowIds::DialogueTemplate);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(ui::IsShown(window));
        const HWND topics = GetDlgItem(window, 1448);
        const HWND infos = GetDlgItem(window, 1449);
        ASSERT_GE(RowOf(topics, "lost bell"), 0);

        // A new topic, named in its row.
        ui::Focus(topics);
        ui::PressKey(topics, VK_INSERT);
        ui::ProcessEvents(20);
        TypeLabel("bell rumours");
        // The row is searched for rather than assumed, and the trailing star marks the topic as
        // changed.
        const int row = RowOf(topics, "bell rumours *");
        ASSERT_GE(row, 0);
        ClickRow(topics, row);
        EXPECT_EQ(Rows(infos), 0);

        // Two responses, each with a condition and the second with a result.
        ui::Focus(infos);
        ui::PressKey(infos, VK_INSERT);
        ui::ProcessEvents(20);
        TypeInto(window, 1002, "They say it rang by itself.");
        Pick(window, 1646, "Function");
        Pick(window, 1652, "PC Level");
        Choose(window, 1658, ">=");
        TypeInto(window, 1664, "3");
        ui::Focus(infos);
        ui::PressKey(infos, VK_INSERT); // before the selected one
        ui::ProcessEvents(20);
        TypeInto(window, 1002, "Ask the innkeeper about it.");
        // The condition controls come in runs with one id per slot: 1646 is the first slot's kind
        // and 1647 the second's, and likewise from 1652, 1658 and 1664. This response leaves slot
        // 0 alone and fills slot 1, read back later as Condition(1).
        Pick(window, 1646 + 1, "Journal");
        Pick(window, 1652 + 1, "sample_quest");
        Choose(window, 1658 + 1, "<");
        TypeInto(window, 1664 + 1, "20");
        TypeInto(window, 1444, "Journal sample_quest 10");
        ASSERT_EQ(Rows(infos), 2);

        // Move the second response down; the order follows.
        ClickRow(infos, 0);
        ui::Focus(infos);
        // Right moves the selected response one place down: "Ask" before "They" becomes "They"
        // before "Ask".
        ui::PressKey(infos, VK_RIGHT);
        ui::ProcessEvents(20);
        DataHandler* handler = DataHandler::Current();
        auto* topic = dynamic_cast<VRK3Dialogue*>(handler->FindDialogue("bell rumours"));
        ASSERT_NE(topic, nullptr);
        EXPECT_EQ(Order(topic), "They say it rang by itself. | Ask the innkeeper about it.");

        // The result compiles: checking every result reports nothing.
        const std::uint32_t warnings = WarningCount;
        ui::Click(GetDlgItem(window, 1591));
        ui::ProcessEvents(20);
        EXPECT_EQ(WarningCount, warnings);

        ui::Click(GetDlgItem(window, IDOK));
        ui::ProcessEvents(20);
        EXPECT_FALSE(IsWindow(window));
        SendMessageA(MainWindow, WM_COMMAND, kCmdSave, 0);
        ui::ProcessEvents(50);
        // The star in the main title stands for unsaved changes and must be gone after the save.
        EXPECT_EQ(test::MainTitle().find(" *"), std::string::npos);

        // Loaded again from the files: order, conditions and result hold.
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Sample.qvp"));
        ui::ProcessEvents(100);
        // Handler and topic are looked up again, since the pointers from before the load belong to
        // the earlier data.
        handler = DataHandler::Current();
        topic = dynamic_cast<VRK3Dialogue*>(handler->FindDialogue("bell rumours"));
        ASSERT_NE(topic, nullptr);
        EXPECT_EQ(Order(topic), "They say it rang by itself. | Ask the innkeeper about it.");
        // Must hold before the second response is reached through the head's next pointer.
        ASSERT_EQ(topic->Infos().Count(), 2u);
        auto* said = topic->Infos().Head()->As<VRK3TopicInfo>();
        auto* ask = topic->Infos().Head()->next->As<VRK3TopicInfo>();
        EXPECT_EQ(said->Condition(0).kind, ConditionFunction);
        EXPECT_STREQ(ConditionFunctionName(said->Condition(0).function), "PC Level");
        // The comparison is stored as a number: 3 for the ">=" chosen above, and 4 for the "<" of
        // the other response.
        EXPECT_EQ(said->Condition(0).comparison, 3);
        EXPECT_FLOAT_EQ(said->Condition(0).value, 3.0f);
        EXPECT_EQ(ask->Condition(1).kind, ConditionJournal);
        // Compares with the quest found in the reloaded data, so the condition must point to the
        // record itself and not merely keep its name.
        EXPECT_EQ(ask->Condition(1).record, handler->FindDialogue("sample_quest"));
        EXPECT_EQ(ask->Condition(1).comparison, 4);
        EXPECT_STREQ(ask->GetResultText(), "Journal sample_quest 10");

        // The Journal Preview of the sample quest.
        SendMessageA(MainWindow, WM_COMMAND, kCmdDialogue, 0);
        ui::ProcessEvents(50);
        const HWND again = FindDialog(DialogueWindowIds::DialogueTemplate);
        ASSERT_NE(again, nullptr);
        ui::Click(GetDlgItem(again, 1644));
        ui::ProcessEvents(50);
        const HWND preview = FindDialog(DialogueWindowIds::JournalPreviewTemplate);
        ASSERT_NE(preview, nullptr);
        Pick(preview, 1020, "sample_quest");
        const HWND index = GetDlgItem(preview, 1021);
        std::vector<std::string> entries;
        for (int at = 0; at < static_cast<int>(SendMessageA(index, CB_GETCOUNT, 0, 0)); ++at) {
            // CB_GETLBTEXT is given no buffer size, so the buffer has to be longer than any entry;
            // those expected have at most three characters.
            char text[32] = {};
            SendMessageA(index, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
            entries.push_back(text);
        }
        // A blank entry comes first and the indices follow in text order, which puts "100" before
        // "20".
        EXPECT_EQ(entries, (std::vector<std::string>{" ", "0", "10", "100", "20"}));
        Pick(preview, 1021, "20");
        char text[128] = {};
        // Control ids count per window: 1644 is the text here, but the button that opened the
        // preview in the Dialogue window.
        GetDlgItemTextA(preview, 1644, text, sizeof text);
        EXPECT_STREQ(text, "I found the bell by the old well.");
        // Only the Dialogue window is closed; the preview has to go with it.
        ui::Click(GetDlgItem(again, IDOK));
        ui::ProcessEvents(20);
        EXPECT_FALSE(IsWindow(preview));
    });
}
