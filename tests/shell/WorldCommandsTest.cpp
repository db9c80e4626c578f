// The world in the running editor: Gameplay > Edit Start Scripts... opens its
// window, and the File menu exports and imports the cells' text over the
// loaded sample.
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "shell/ShellState.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <string>

using namespace win;
namespace ui = platform::ui::test;

namespace {


// Sends the main window the IDs of menu commands inside a running editor and checks the windows,
// cells and files that result. Each test loads the sample first, because the commands act on the
// loaded data, and closes the editor itself at the end of its callback. File pickers and questions
// are met by answers queued beforehand, so the queue and the commands have to keep the same order.
// Exported files are compared after the editor has ended, while the sample's directory still
// exists.
TEST(WorldCommands, EditStartScriptsOpensItsWindowEachTime) {
    test::SampleGame game;
    test::RunEditor("", [&] {
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
        SendMessageA(MainWindow, WM_COMMAND, 40372, 0);
        const HWND first = FindWindowA(nullptr, "Start Scripts");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(GetParent(first), MainWindow);
        // The title is the only search key, so the first window is renamed; the next search can
        // then find only a newly opened one.
        SetWindowTextA(first, "First Start Scripts");
        SendMessageA(MainWindow, WM_COMMAND, 40372, 0);
        const HWND second = FindWindowA(nullptr, "Start Scripts");
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second, first);
        EXPECT_TRUE(IsWindow(first));
        // Loading again takes the windows down before their records go.
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
        EXPECT_FALSE(IsWindow(second));
        EXPECT_FALSE(IsWindow(first));
        // Opened once more so that closing the editor, and not only a new load, is checked with
        // such a window still up.
        SendMessageA(MainWindow, WM_COMMAND, 40372, 0);
        const HWND third = FindWindowA(nullptr, "Start Scripts");
        ASSERT_NE(third, nullptr);
        test::CloseEditor();
        EXPECT_FALSE(IsWindow(third));
    });
}

TEST(WorldCommands, CellTextIsExportedAndImportedThroughTheTextFilePickers) {
    test::SampleGame game;
    // An import row holds the cell's present ID and then its new one: this one renames "Sample
    // Hall" to "Great Hall".
    game.dir().Write("rename.txt", "CELL\t\"Sample Hall\"\t\"Great Hall\"\t\r\n");
    test::RunEditor("", [&] {
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
        test::ModalAnswers answers;
        // Answers are used up in the order they are queued, one for each picker, so these five
        // match the five commands below line for line.
        answers.Answer(test::ChosenPath(game.Path("interiors.txt")));
        answers.Answer(test::ChosenPath(game.Path("exteriors.txt")));
        answers.Answer(test::ChosenPath(game.Path("new exteriors.txt")));
        answers.Answer(IDCANCEL);
        answers.Answer(test::ChosenPath(game.Path("rename.txt")));
        SendMessageA(MainWindow, WM_COMMAND, 40337, 0); // All Cell Interiors
        SendMessageA(MainWindow, WM_COMMAND, 40336, 0); // All Cell Exteriors
        SendMessageA(MainWindow, WM_COMMAND, 40342, 0); // New Cell Exteriors: nothing changed yet
        SendMessageA(MainWindow, WM_COMMAND, 40335, 0); // Import Cell Exteriors, cancelled
        SendMessageA(MainWindow, WM_COMMAND, 40334, 0); // Import Cell Interiors
        const auto& asked = answers.asked();
        // Exactly five also shows that neither the cancelled import nor the others raised a
        // further message; the indexed checks below rely on the count.
        ASSERT_EQ(asked.size(), 5u);
        EXPECT_EQ(asked[0].caption, "Select Interior Cell Export File");
        EXPECT_EQ(asked[0].kind, platform::ModalRequest::Kind::SaveFile);
        EXPECT_EQ(asked[1].caption, "Select Exterior Cell Export File");
        EXPECT_EQ(asked[3].caption, "Select Exterior Cell Import File");
        EXPECT_EQ(asked[4].kind, platform::ModalRequest::Kind::OpenFile);
        EXPECT_NE(asked[4].filter.find("Text File (Tab Delimited) (*.TXT)"), std::string::npos);
        VRK3Form* hall = TheDataHandler->FindCell("Great Hall");
        ASSERT_NE(hall, nullptr);
        EXPECT_TRUE(hall->IsModified());
        // The master's interior stays behind under its old name, deleted.
        VRK3Form* former = TheDataHandler->FindCell("Sample Hall");
        ASSERT_NE(former, nullptr);
        EXPECT_TRUE(former->IsDeleted());
        // The rename left a modified form, so closing asks about saving. The answer must be queued
        // before the close.
        answers.Answer(IDNO); // "Save Plugin?"
        test::CloseEditor();
    });
    // The export ran before the import, so both ID columns still hold the old name.
    EXPECT_EQ(game.dir().Read("interiors.txt"),
              "\"CELL\"\t\"Sample Hall\"\t\"Sample Hall\"\t\"0\"\t\"0\"\t\r\n");
    const std::string exteriors = game.dir().Read("exteriors.txt");
    // Searched for rather than compared whole, so other exterior rows may stand beside it; the
    // full text is printed on failure.
    EXPECT_NE(exteriors.find(
                  "\"CELL\"\t\"0\"\t\"0\"\t\"Sample Crossing\"\t\"0\"\t\"1\"\t\"128\"\t\"96\"\t\"64\"\t\r\n"),
              std::string::npos)
        << exteriors;
    EXPECT_EQ(game.dir().Read("new exteriors.txt"), "");
}

} // namespace
