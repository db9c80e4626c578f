// The scripts in the running editor: Gameplay > Edit Scripts... and
// Globals... open their windows over the loaded sample, the Script Edit window
// keeps its place between runs, and the main window closes them.
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <string>

using namespace win;
namespace ui = platform::ui::test;

namespace {

std::string TitleOf(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

TEST(ScriptCommands, EditScriptsAndGlobalsOpenOverTheLoadedData) {
    test::SampleGame game;
    RECT moved{};
    test::RunEditor("", [&] {
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
        SendMessageA(MainWindow, WM_COMMAND, 40161, 0);
        const HWND scripts = FindWindowA(nullptr, "Script Edit");
        ASSERT_NE(scripts, nullptr);
        EXPECT_EQ(GetParent(scripts), MainWindow);
        SendMessageA(scripts, WM_COMMAND, 40249, 0); // Next: the first script
        EXPECT_EQ(TitleOf(scripts), "Script Edit - [sample_lever_script]");
        SetWindowPos(scripts, nullptr, 40, 50, 700, 520, SWP_NOZORDER);
        ui::ProcessEvents();
        GetWindowRect(scripts, &moved);
        EXPECT_EQ(moved.left, 40);
        EXPECT_EQ(moved.top, 50);
        SendMessageA(scripts, WM_COMMAND, 40156, 0); // Exit keeps the place
        EXPECT_FALSE(IsWindow(scripts));

        SendMessageA(MainWindow, WM_COMMAND, 40167, 0);
        const HWND globals = FindWindowA(nullptr, "Globals");
        ASSERT_NE(globals, nullptr);
        EXPECT_EQ(SendDlgItemMessageA(globals, 1234, LVM_GETITEMCOUNT, 0, 0), 3);
        // A second Script Edit window; closing the editor closes both windows.
        SendMessageA(MainWindow, WM_COMMAND, 40161, 0);
        const HWND again = FindWindowA(nullptr, "Script Edit");
        ASSERT_NE(again, nullptr);
        RECT restored{};
        GetWindowRect(again, &restored);
        EXPECT_EQ(restored.left, moved.left);
        EXPECT_EQ(restored.top, moved.top);
        EXPECT_EQ(restored.right - restored.left, moved.right - moved.left);
        EXPECT_EQ(restored.bottom - restored.top, moved.bottom - moved.top);
        test::CloseEditor();
        EXPECT_FALSE(IsWindow(again));
        EXPECT_FALSE(IsWindow(globals));
    });
}

TEST(ScriptCommands, F1InScriptPickOpensTheUseReportOfTheChosenScript) {
    test::SampleGame game;
    int users = -1;
    test::RunEditor("", [&] {
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
        SendMessageA(MainWindow, WM_COMMAND, 40161, 0);
        const HWND scripts = FindWindowA(nullptr, "Script Edit");
        ASSERT_NE(scripts, nullptr);
        ui::DialogDriver previous = ui::SetDialogDriver([&](HWND dialog) {
            if (ui::DialogTemplateId(dialog) != 189) return;
            const HWND list = GetDlgItem(dialog, 1018);
            SendMessageA(list, LB_SETCURSEL, 0, 0);
            ui::PressKey(list, VK_F1);
            ui::ProcessEvents(20);
            // The lever's script is used by the objects that carry it.
            if (const HWND report = FindWindowA(nullptr, "Use Report:"))
                users = static_cast<int>(SendDlgItemMessageA(report, 1637, LVM_GETITEMCOUNT, 0, 0));
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        SendMessageA(scripts, WM_COMMAND, 40153, 0); // Open: Script Pick
        ui::SetDialogDriver(previous);
        test::CloseEditor();
    });
    EXPECT_GT(users, 0);
}

} // namespace
