// The shutdown: the question before unsaved work is lost and what each answer
// does, the guard against a second shutdown, and the order in which the
// windows and the program-wide objects go.
#include "shell/Shutdown.h"

#include "platform/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorHooks.h"
#include "records/ObjectList.h"
#include "records/VRK3Object.h"
#include "shell/DocumentState.h"
#include "shell/ShellState.h"
#include "tests/records/DataFileBytes.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <string>

using namespace win;

namespace {

// An edit made through the record's own interface: the first change marks the plug-in.
void EditARecord() {
    VRK3Object* object = TheDataHandler->GetObjects()->First();
    ASSERT_NE(object, nullptr);
    object->SetModified(true);
    ASSERT_TRUE(IsPluginModified());
}


bool StillRunning() {
    return MainWindow && IsWindow(MainWindow) && !ShuttingDown;
}

// Ends a session that the test kept running.
void EndKeptSession() {
    SetModified(false);
    test::CloseEditor();
}

struct Outcome {
    bool keptRunning = false;
    std::string title;
    std::vector<platform::ModalRequest> asked;
};

// Loads the file named on the command line, edits a record (or not), closes
// the editor with the answers queued, and tells what happened.
Outcome CloseWith(const std::string& file, bool edit, const std::vector<platform::ModalAnswer>& answers) {
    Outcome outcome;
    test::RunEditor(file, [&] {
        if (edit) EditARecord();
        test::ModalAnswers queued;
        for (const platform::ModalAnswer& answer : answers)
            queued.Answer(answer);
        test::CloseEditor();
        outcome.asked = queued.asked();
        outcome.keptRunning = StillRunning();
        outcome.title = test::MainTitle();
        queued.Clear();
        if (outcome.keptRunning) EndKeptSession();
    });
    return outcome;
}

platform::ModalAnswer Button(int result) {
    platform::ModalAnswer answer;
    answer.result = result;
    return answer;
}

TEST(Shutdown, UnsavedWorkIsAskedAboutAndEachAnswerDoesWhatItSays) {
    test::SampleGame game;
    const std::string plugin = datafile_test::ReadFileBytes(game.Path("Data Files/Sample.qvp"));

    // Nothing changed: no question, the editor ends.
    Outcome quiet = CloseWith("Data Files\\Sample.qvp", false, {});
    EXPECT_TRUE(quiet.asked.empty());
    EXPECT_FALSE(quiet.keptRunning);

    // Cancel keeps everything open.
    Outcome cancelled = CloseWith("Data Files\\Sample.qvp", true, {Button(IDCANCEL)});
    ASSERT_EQ(cancelled.asked.size(), 1u);
    EXPECT_EQ(cancelled.asked[0].text, "Save changes to plugin file?");
    EXPECT_EQ(cancelled.asked[0].caption, "Save Plugin?");
    EXPECT_EQ(cancelled.asked[0].type & MB_TYPEMASK, MB_YESNOCANCEL);
    EXPECT_TRUE(cancelled.keptRunning);
    EXPECT_EQ(cancelled.title, "VRK Kostrel - [Sample.qvp] *");

    // No ends without saving.
    Outcome no = CloseWith("Data Files\\Sample.qvp", true, {Button(IDNO)});
    EXPECT_EQ(no.asked.size(), 1u);
    EXPECT_FALSE(no.keptRunning);
    EXPECT_EQ(datafile_test::ReadFileBytes(game.Path("Data Files/Sample.qvp")), plugin);

    // Yes saves the active plug-in, then ends.
    Outcome yes = CloseWith("Data Files\\Sample.qvp", true, {Button(IDYES)});
    EXPECT_EQ(yes.asked.size(), 1u);
    EXPECT_FALSE(yes.keptRunning);
    EXPECT_TRUE(game.dir().Exists("Data Files/pukcab.bak")) << "the save went through the backup";
}

TEST(Shutdown, WithoutAnActiveFileYesAsksForAPluginAndOnlyASaveLetsTheEditorEnd) {
    test::SampleGame game;
    // The master alone is loaded: the changes have no plug-in yet.
    Outcome saved =
        CloseWith("Data Files\\Quenlith.qvm", true, {Button(IDYES), test::ChosenPath("Data Files\\Mine.qvp")});
    ASSERT_EQ(saved.asked.size(), 2u);
    EXPECT_EQ(saved.asked[1].kind, platform::ModalRequest::Kind::SaveFile);
    EXPECT_EQ(saved.asked[1].caption, "Select Target Plugin");
    EXPECT_FALSE(saved.keptRunning);
    EXPECT_TRUE(game.dir().Exists("Data Files/Mine.qvp"));

    Outcome cancelled = CloseWith("Data Files\\Quenlith.qvm", true, {Button(IDYES), Button(IDCANCEL)});
    EXPECT_EQ(cancelled.asked.size(), 2u);
    EXPECT_TRUE(cancelled.keptRunning);

    // A save that fails (the chosen name is taken by a folder) keeps the editor running.
    game.dir().Write("Data Files/Broken.qvp/keep", "");
    platform::ModalAnswer goOn = Button(IDYES);
    Outcome failed =
        CloseWith("Data Files\\Quenlith.qvm", true,
                  {Button(IDYES), test::ChosenPath("Data Files\\Broken.qvp"), Button(IDYES), goOn, goOn, goOn});
    ASSERT_GE(failed.asked.size(), 4u);
    EXPECT_NE(failed.asked[2].text.find("already exists"), std::string::npos);
    EXPECT_EQ(failed.asked[3].caption, "Warning") << failed.asked[3].text;
    EXPECT_TRUE(failed.keptRunning);
}

TEST(Shutdown, ASecondCloseWhileTheShutdownRunsDoesNothing) {
    test::SampleGame game;
    int questions = 0;
    test::RunEditor("Data Files\\Sample.qvp", [&] {
        EditARecord();
        test::ModalAnswers answers;
        answers.AnswerWith([&](const platform::ModalRequest&) {
            ++questions;
            // The user closes the window again while the question is up.
            SendMessageA(MainWindow, WM_CLOSE, 0, 0);
            return Button(IDNO);
        });
        test::CloseEditor();
    });
    EXPECT_EQ(questions, 1);
}

TEST(Shutdown, AWindowDestroyedFromOutsideStillAsksButCannotBeCancelled) {
    test::SampleGame game;
    std::vector<platform::ModalRequest> asked;
    const int result = test::RunEditor("Data Files\\Sample.qvp", [&] {
        EditARecord();
        test::ModalAnswers answers;
        answers.Answer(IDNO);
        DestroyWindow(MainWindow);
        asked = answers.asked();
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].type & MB_TYPEMASK, MB_YESNO);
}

// A browser window that still uses the shared objects when it goes.
bool sharedObjectsAtDestroy = false;
LRESULT BrowserProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_DESTROY) {
        sharedObjectsAtDestroy = TheDataHandler && TheSceneRoots;
        RenderWindowOpen = false;
        RenderWindow = nullptr;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST(Shutdown, BrowserWindowsGoBeforeTheWorldTheyShow) {
    test::SampleGame game;
    WNDCLASSA wc;
    wc.lpfnWndProc = &BrowserProc;
    wc.lpszClassName = "ShutdownTestBrowser";
    RegisterClassA(&wc);
    sharedObjectsAtDestroy = false;
    test::RunEditor("", [&] {
        RenderWindow = CreateWindowExA(0, "ShutdownTestBrowser", "Render Window", WS_OVERLAPPEDWINDOW, 0, 0,
                                       200, 200, MainWindow, nullptr, ProgramInstance, nullptr);
        RenderWindowOpen = true;
        test::CloseEditor();
    });
    EXPECT_TRUE(sharedObjectsAtDestroy);
    EXPECT_FALSE(RenderWindowOpen);
    UnregisterClassA("ShutdownTestBrowser", nullptr);
}

} // namespace
