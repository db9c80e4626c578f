// The editor from start to quit, loading the sample plug-in on the way: run
// with the fast unit tests, so the sanitizer build checks that the whole
// session frees what it made.
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorHooks.h"
#include "records/ObjectList.h"
#include "records/VRK3Object.h"
#include "shell/ShellState.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

using namespace win;

TEST(EditorLifecycle, StartLoadEditSaveAndQuit) {
    test::SampleGame game;
    std::string title;
    const int result = test::RunEditor("", [&] {
        // File > Data Files... as the dialog's OK leaves it: the plug-in active.
        SendMessageA(MainWindow, 1044, 0, reinterpret_cast<LPARAM>("Sample.qvp"));
        ASSERT_NE(TheDataHandler->GetObjects()->First(), nullptr);
        TheDataHandler->GetObjects()->First()->SetModified(true);
        // The shutdown asks and saves.
        test::ModalAnswers answers;
        answers.Answer(IDYES);
        title = test::MainTitle();
        test::CloseEditor();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(title, "VRK Kostrel - [Sample.qvp] *");
    EXPECT_EQ(MainWindow, nullptr);
    EXPECT_EQ(TheDataHandler, nullptr);
    EXPECT_EQ(TheSceneRoots, nullptr);
}
