// The Script Edit window driven through its real controls.
#include "ScriptWindowTestSupport.h"

#include "platform/ui/Resources.h"
#include "scripting/ScriptCompiler.h"

using namespace script_window_test;
using namespace win;

namespace {

// Sends menu commands to the Script Edit window, types into its editor and checks the title, the
// script records and the messages raised. The answers are prepared beforehand: replies holds the
// reply to a question and PickNext the entry chosen in Script Pick, so both must be set before the
// command that needs them. The messages land in asked as caption and text, and its size shows
// whether a question came at all. Most helpers come from ScriptWindowTest, whose world starts with
// GuardScript, LeverScript and QuestScript.
constexpr int CmdSave = 40154;
constexpr int CmdNew = 40155;
constexpr int CmdExit = 40156;
constexpr int CmdDelete = 40158;
constexpr int CmdRecompileAll = 40166;
constexpr int CmdOpen = 40153;
constexpr int CmdPrevious = 40248;
constexpr int CmdNext = 40249;

class ScriptEditWindowTest : public ScriptWindowTest {};

} // namespace

TEST_F(ScriptEditWindowTest, WithoutAScriptNothingCanBeTyped) {
    const HWND window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(ui::IsShown(window));
    const HWND editor = Editor(window);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(IsWindowEnabled(editor));
    // Even an enabled editor swallows keys while no script is shown.
    EnableWindow(editor, TRUE);
    ui::Focus(editor);
    ui::Type(editor, "short x", false);
    EXPECT_EQ(Text(editor), "");
    EXPECT_EQ(GetMenu(window) != nullptr, true);
}

TEST_F(ScriptEditWindowTest, OpensTheScriptOfItsOpener) {
    ASSERT_TRUE(platform::ui::AddResourceScript(kOpenerTemplate));
    const HWND opener = CreateDialogParamA(
        nullptr, MAKEINTRESOURCEA(4711), nullptr,
        [](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR { return msg == WM_INITDIALOG; }, 0);
    windows_.push_back(opener);
    // The box holds the ID in lower case: the script is found without regard to case, and the
    // title shows the script's own spelling.
    SetDlgItemTextA(opener, ScriptWindowIds::OpenerScriptBox, "leverscript");
    const HWND window = Open(opener);
    EXPECT_EQ(Title(window), "Script Edit - [LeverScript]");
    EXPECT_EQ(Text(Editor(window)), "Begin LeverScript\r\nshort state\r\nfloat angle\r\nEnd\r\n");
    EXPECT_TRUE(IsWindowEnabled(Editor(window)));
    // Closing tells the opener (1051) so that it refreshes its script box.
    static int closedMessages = 0;
    // The static is initialised only once, so it is reset here for a repeated run.
    closedMessages = 0;
    // The opener's procedure is exchanged only now, when the editor is already open. The unary
    // plus turns the lambda into the plain function pointer that the cast needs; for that it may
    // capture nothing, hence the static counter.
    SetWindowLongPtrA(opener, DWLP_DLGPROC,
                      reinterpret_cast<LONG_PTR>(+[](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR {
                          if (msg == ScriptWindowIds::ScriptEditClosed) ++closedMessages;
                          return FALSE;
                      }));
    Command(window, CmdExit);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(closedMessages, 1);
}

TEST_F(ScriptEditWindowTest, NewScriptIsTypedCompiledSavedAndListed) {
    const HWND window = Open();
    Command(window, CmdNew);
    const HWND editor = Editor(window);
    EXPECT_TRUE(IsWindowEnabled(editor));
    ui::Focus(editor);
    ui::Type(editor, "Begin AlarmScript\nshort rung\nset rung to rung + 1\nEnd\n", false);
    // No ID is entered anywhere else: the script gets its name from the Begin line.
    Command(window, CmdSave);
    Script* script = Find("AlarmScript");
    ASSERT_NE(script, nullptr) << Text(editor) << "|" << (asked.empty() ? "" : asked.back());
    // One short is declared, "rung".
    EXPECT_EQ(script->GetHeader().shortCount, 1u);
    EXPECT_GT(script->GetDataSize(), 2u);
    EXPECT_TRUE(script->IsModified());
    // Searches within a single line, so the check does not depend on how line breaks are stored.
    EXPECT_NE(std::string(script->GetText()).find("set rung to rung + 1"), std::string::npos);
    // The star stays after saving, as the record is still marked as modified.
    EXPECT_EQ(Title(window), "Script Edit - [AlarmScript *]");
    // The list stays sorted by ID.
    EXPECT_EQ(ScriptIDs(),
              (std::vector<std::string>{"AlarmScript", "GuardScript", "LeverScript", "QuestScript"}));
    EXPECT_TRUE(asked.empty()) << asked.front();
}

TEST_F(ScriptEditWindowTest, ACompileErrorKeepsTheOldCodeAndTheEditorUsable) {
    Script* lever = world_.leverScript;
    // A copy of the bytes, not the pointer, because the later comparison must not follow a buffer
    // that a compile has replaced.
    const std::vector<std::uint8_t> before(lever->GetData(), lever->GetData() + lever->GetDataSize());
    PickNext("LeverScript");
    const HWND window = Open();
    Command(window, CmdOpen);
    EXPECT_EQ(Title(window), "Script Edit - [LeverScript]");
    SetWindowTextA(Editor(window), "short broken\r\nEnd");
    Command(window, CmdSave);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Script Error: You need to start scripts with \"begin ScriptName\"");
    // The faulty text is kept in the script although it did not compile; only the compiled bytes
    // stay as they were.
    EXPECT_EQ(std::string(lever->GetText()), "short broken\r\nEnd");
    EXPECT_EQ(std::vector<std::uint8_t>(lever->GetData(), lever->GetData() + lever->GetDataSize()), before);
    EXPECT_TRUE(lever->IsModified());
    EXPECT_TRUE(IsWindowEnabled(Editor(window)));
    // Editing goes on and the next save compiles.
    SetWindowTextA(Editor(window), "Begin LeverScript\r\nshort state\r\nset state to 1\r\nEnd");
    Command(window, CmdSave);
    EXPECT_EQ(asked.size(), 1u);
    // The corrected text adds a set statement, so the new code must be longer than the old.
    EXPECT_GT(lever->GetDataSize(), before.size());
}

TEST_F(ScriptEditWindowTest, IDsThatAreTakenAreReported) {
    const HWND window = Open();
    Command(window, CmdNew);
    // GameHour is a global of the test world, so the ID is taken by another kind of object.
    SetWindowTextA(Editor(window), "Begin GameHour\r\nEnd");
    Command(window, CmdSave);
    EXPECT_NE(Log().find("Script ID \"GameHour\" is not unique! Previous object is type Global.\r\n"),
              std::string::npos)
        << Log() << "|" << (asked.empty() ? "" : asked.back());
    // A second script of an existing script's ID is reported as well.
    Command(window, CmdNew);
    // Written in lower case to show that the clash is found without regard to case. The log
    // repeats the ID as typed.
    SetWindowTextA(Editor(window), "Begin questscript\r\nEnd");
    Command(window, CmdSave);
    EXPECT_NE(Log().find("Script ID \"questscript\" is not unique! Previous object is type Script.\r\n"),
              std::string::npos)
        << Log();
    // Saving a script under its own ID is not a clash.
    const std::string log = Log();
    Command(window, CmdSave);
    // The second save adds the same line once more, because QuestScript is another record and
    // still holds this ID.
    EXPECT_EQ(Log(), log + "Script ID \"questscript\" is not unique! Previous object is type Script.\r\n");
}

TEST_F(ScriptEditWindowTest, PreviousAndNextWrapAround) {
    const HWND window = Open();
    // With no script shown, Next starts at the first one in the list.
    Command(window, CmdNext);
    EXPECT_EQ(Title(window), "Script Edit - [GuardScript]");
    // Previous on the first script wraps to the last, and Next on the last wraps to the first.
    Command(window, CmdPrevious);
    EXPECT_EQ(Title(window), "Script Edit - [QuestScript]");
    Command(window, CmdNext);
    EXPECT_EQ(Title(window), "Script Edit - [GuardScript]");
    Command(window, CmdNext);
    EXPECT_EQ(Title(window), "Script Edit - [LeverScript]");
}

TEST_F(ScriptEditWindowTest, ChangesAreNotLeftWithoutAsking) {
    const HWND window = Open();
    Command(window, CmdNext); // GuardScript
    ui::Focus(Editor(window));
    // With false the text is inserted at the caret, here the start of the script, and replaces
    // nothing. The nine typed characters become ten in the record, since the line break is stored
    // as two.
    ui::Type(Editor(window), "; a note\n", false);
    EXPECT_EQ(Title(window), "Script Edit - [GuardScript *]");
    replies = {IDYES};
    Command(window, CmdNext);
    // A compile error would have added a second message, so this also shows that a comment line
    // before Begin compiles.
    ASSERT_EQ(asked.size(), 1u) << asked[0];
    EXPECT_EQ(asked[0],
              "Save Current Script?: Do you want to save the current script?\r\nCurrent = GuardScript");
    // The answer Yes saved the text into the record before the window moved on.
    EXPECT_EQ(std::string(world_.guardScript->GetText()).substr(0, 10), "; a note\r\n");
    EXPECT_EQ(Title(window), "Script Edit - [LeverScript]");
}

TEST_F(ScriptEditWindowTest, ANewScriptThatIsNotKeptDisappears) {
    const HWND window = Open();
    Command(window, CmdNew);
    // The new script is in the list at once, before it is saved or has a name.
    EXPECT_EQ(ScriptIDs().size(), 4u);
    replies = {IDNO};
    Command(window, CmdNext);
    EXPECT_EQ(asked.size(), 1u);
    // The answer No removes the new record instead of leaving an empty script behind.
    EXPECT_EQ(ScriptIDs(), (std::vector<std::string>{"GuardScript", "LeverScript", "QuestScript"}));
    EXPECT_EQ(Title(window), "Script Edit - [GuardScript]");
}

TEST_F(ScriptEditWindowTest, DeleteAndUndelete) {
    const HWND window = Open();
    Command(window, CmdNext); // GuardScript, used by the guard
    replies = {IDYES};
    // Delete works on the script picked in Script Pick, which need not be the one shown in the
    // editor.
    PickNext("GuardScript");
    Command(window, CmdDelete);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0],
              "Are you sure?: Script 'GuardScript' is used 1 times.\n\nAre you sure you wish to delete it?");
    // The script is only marked, not removed, so it can be picked again and restored below.
    EXPECT_TRUE(world_.guardScript->IsDeleted());
    EXPECT_TRUE(world_.guardScript->IsModified());
    // The title stays, the editor is disabled, no script is current.
    EXPECT_EQ(Title(window), "Script Edit - [GuardScript]");
    EXPECT_FALSE(IsWindowEnabled(Editor(window)));
    // Script Pick lists it as deleted; picking it again undeletes and shows it.
    PickNext("GuardScript      DELETED");
    // The same command restores a script that is already deleted.
    Command(window, CmdDelete);
    EXPECT_FALSE(world_.guardScript->IsDeleted());
    EXPECT_EQ(Title(window), "Script Edit - [GuardScript *]");
    EXPECT_TRUE(IsWindowEnabled(Editor(window)));
    // A script nothing uses is deleted without a question; cancelling deletes nothing.
    PickNext("QuestScript");
    Command(window, CmdDelete);
    EXPECT_TRUE(world_.questScript->IsDeleted());
    // Still only the first question: neither restoring GuardScript nor deleting the unused
    // QuestScript asked anything.
    EXPECT_EQ(asked.size(), 1u);
    // A null pick stands for cancelling the picker.
    PickNext(nullptr);
    Command(window, CmdDelete);
    EXPECT_FALSE(world_.leverScript->IsDeleted());
}

TEST_F(ScriptEditWindowTest, TwoWindowsKeepTheirOwnChanges) {
    const HWND first = Open();
    const HWND second = Open();
    Command(first, CmdNext);
    Command(second, CmdNext);
    ui::Focus(Editor(first));
    ui::Type(Editor(first), "x", false);
    EXPECT_EQ(Title(first), "Script Edit - [GuardScript *]");
    // Both windows show the same script, but typed text belongs to its window until it is saved,
    // so only the first title gets the star.
    EXPECT_EQ(Title(second), "Script Edit - [GuardScript]");
    Command(second, CmdNext); // nothing to ask
    EXPECT_TRUE(asked.empty());
}

TEST_F(ScriptEditWindowTest, RecompileAllMarksOnlyChangedScripts) {
    // A global that the lever script's text names changes its place of kind:
    // only scripts whose bytes change are marked.
    world_.leverScript->SetText(
        "Begin LeverScript\r\nshort state\r\nfloat angle\r\nset angle to 2\r\nEnd\r\n");
    // Both flags are cleared after the text is set, so that only the recompile can set them.
    world_.guardScript->SetModified(false);
    world_.leverScript->SetModified(false);
    const HWND window = Open();
    const HWND status = GetDlgItem(window, ScriptWindowIds::StatusBar);
    // A marker text, to show that recompiling leaves the status bar as it found it.
    SendMessageA(status, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("kept"));
    Command(window, CmdRecompileAll);
    EXPECT_TRUE(world_.leverScript->IsModified());
    EXPECT_FALSE(world_.guardScript->IsModified());
    char text[64] = {};
    SendMessageA(status, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "kept");
}

TEST_F(ScriptEditWindowTest, ToolbarTooltipsAndLineIndicator) {
    const HWND window = Open();
    // The toolbar buttons have command IDs of their own: Open is 40145 here but 40153 in the menu.
    // The last case is an ID no button has, which must give the fallback text.
    const struct {
        UINT_PTR command;
        const char* text;
    } cases[] = {{40145, "Open"},
                 {40146, "Save"},
                 {40247, "Previous Script"},
                 {40246, "Next Script"},
                 {40210, "Recompile All"},
                 {40211, "Delete"},
                 {40212, "Exit"},
                 {9999, "Invalid Button Index"}};
    for (const auto& c : cases) {
        NMTTDISPINFOA request;
        request.hdr.code = TTN_GETDISPINFOA;
        // The button is identified by the header's idFrom; wParam is sent as 0.
        request.hdr.idFrom = c.command;
        SendMessageA(window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
        EXPECT_STREQ(request.szText, c.text);
    }
    Command(window, CmdNext);
    const HWND editor = Editor(window);
    ui::Focus(editor);
    // Equal start and end give a bare caret, at offset 20. The Right key then moves it to 21
    // before the indicator is read.
    SendMessageA(editor, EM_SETSEL, 20, 20);
    ui::PressKey(editor, VK_RIGHT);
    char text[64] = {};
    SendMessageA(GetDlgItem(window, ScriptWindowIds::StatusBar), SB_GETTEXTA, 0,
                 reinterpret_cast<LPARAM>(text));
    // The doubled backslash is one character in the text, between the line and the column.
    EXPECT_STREQ(text, "Line 2\\5");
}
