/*
 * Runs Script Pick over the fixture's scripts and checks the listed texts, the first selection and
 * the script handed back. RunScriptPick blocks until the dialog ends, so each test installs a
 * driver first, mostly through PickNext. That driver fills pickTexts and pickSelected while the
 * dialog is up, and the expectations read them afterwards.
 */
#include "ScriptWindowTestSupport.h"

using namespace script_window_test;
using namespace win;

namespace {
class ScriptPickTest : public ScriptWindowTest {};
} // namespace

TEST_F(ScriptPickTest, ListsEveryScriptWithItsState) {
    // The marks become part of the entry's text, so a later PickNext must give them exactly, run
    // of spaces included.
    world_.questScript->SetDeleted(true);
    world_.guardScript->SetModified(true);
    PickNext("LeverScript");
    EXPECT_EQ(RunScriptPick(nullptr, nullptr), world_.leverScript);
    EXPECT_EQ(pickTexts,
              (std::vector<std::string>{"GuardScript *", "LeverScript", "QuestScript      DELETED"}));
    EXPECT_EQ(pickSelected, "GuardScript *"); // without a preselection the first
    // A deleted script can be chosen.
    PickNext("QuestScript      DELETED");
    EXPECT_EQ(RunScriptPick(nullptr, world_.leverScript), world_.questScript);
    EXPECT_EQ(pickSelected, "LeverScript");
    PickNext(nullptr);
    EXPECT_EQ(RunScriptPick(nullptr, nullptr), nullptr);
}

TEST_F(ScriptPickTest, ThePreselectionSearchStartsAfterTheFirstItem) {
    Script* longer = world_.AddScript("Begin GuardScriptTwo\r\nEnd");
    world_.handler.SortScripts();
    ASSERT_NE(longer, nullptr);
    PickNext("LeverScript");
    // The sorted list starts GuardScript, GuardScriptTwo. The search matches by prefix and begins
    // behind index 0, so it meets GuardScriptTwo before it could wrap round to GuardScript.
    RunScriptPick(nullptr, world_.guardScript);
    EXPECT_EQ(pickSelected, "GuardScriptTwo");
}

TEST_F(ScriptPickTest, F1OpensTheUseReportOfTheSelectedScript) {
    static VRK3Form* reported = nullptr;
    // A static keeps its value when the test is repeated in one process, so it is cleared here.
    reported = nullptr;
    ScriptWindowServices services;
    services.openUseReport = [](HWND, VRK3Form* record) { reported = record; };
    const ScriptWindowServices previous = SetScriptWindowServices(services);
    ui::SetDialogDriver([](HWND dialog) {
        const HWND list = GetDlgItem(dialog, ScriptWindowIds::ScriptPickList);
        // -2 tells the list box that the key is dealt with; -1 leaves the key to its default
        // handling.
        EXPECT_EQ(SendMessageA(dialog, WM_VKEYTOITEM, MAKEWPARAM(VK_F1, 0), reinterpret_cast<LPARAM>(list)),
                  -2);
        EXPECT_EQ(SendMessageA(dialog, WM_VKEYTOITEM, MAKEWPARAM(VK_DOWN, 0), reinterpret_cast<LPARAM>(list)),
                  -1);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    RunScriptPick(nullptr, world_.questScript);
    EXPECT_EQ(reported, world_.questScript);
    // The services outlive the test, so the earlier ones are put back.
    SetScriptWindowServices(previous);
}

TEST_F(ScriptPickTest, AnEmptyListIsOnlyCancelled) {
    world_.handler.ClearData();
    PickNext(nullptr);
    EXPECT_EQ(RunScriptPick(nullptr, nullptr), nullptr);
    EXPECT_TRUE(pickTexts.empty());
}
