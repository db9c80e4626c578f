// The main window: opening a file by name, the load path and what it tells
// the browser windows, the title with its modified mark, the save request and
// File > Save, the toolbar's tips, the autosave timer and the built-in objects.
#include "shell/MainFrame.h"

#include "objects/VRK3ObjectSTAT.h"
#include "platform/SoundOutput.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Tooltip.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorHooks.h"
#include "records/EditorMessages.h"
#include "records/EditorSettingValues.h"
#include "records/ObjectList.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "render/UndoList.h"
#include "shell/DataFilesDialog.h"
#include "shell/DocumentState.h"
#include "shell/MainBars.h"
#include "shell/ShellState.h"
#include "tests/records/DataFileBytes.h"
#include "tests/shell/EditorSession.h"
#include "tests/support/ModalAnswers.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

using namespace win;
namespace ui = platform::ui::test;

namespace {

void EditARecord() {
    TheDataHandler->GetObjects()->First()->SetModified(true);
}


// Each case gets a fresh editor session, so the count of loaded files owes nothing to the case
// before. None of them saves, so they can share one sample game.
TEST(MainFrame, AFileOpenedByNameIsActiveWhenItIsAPlugin) {
    test::SampleGame game;
    struct Case {
        const char* name;
        const char* title;
        std::uint32_t loaded;
    };
    // The names differ in case from the files on purpose: "SAMPLE.QVP" must be found, and the
    // title must show it as "Sample.qvp".
    const Case cases[] = {
        {"SAMPLE.QVP", "VRK Kostrel - [Sample.qvp]", 2}, // a last "P" makes it active (its master loads too)
        {"quenlith.qvm", "VRK Kostrel", 1},              // a master is only selected
        {"Missing.qvp", "VRK Kostrel", 0},               // not in "Data Files": nothing happens
    };
    for (const Case& c : cases) {
        std::string title;
        // A value that no case expects, so a session that never reached the count can't pass for
        // the case with 0 files.
        std::uint32_t loaded = 99;
        test::RunEditor("", [&] {
            SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>(c.name));
            title = test::MainTitle();
            loaded = TheDataHandler->GetLoadedFileCount();
            test::CloseEditor();
        });
        EXPECT_EQ(title, c.title) << c.name;
        EXPECT_EQ(loaded, c.loaded) << c.name;
    }
}

TEST(MainFrame, AnOpenRequestOverUnsavedChangesAsksFirst) {
    struct Case {
        int answer;
        bool reloaded, saved;
    };
    const Case cases[] = {
        {IDCANCEL, false, false}, // the edits and the loaded data stay
        {IDNO, true, false},      // the edits are given up
        {IDYES, true, true},      // the edits are saved, then the file loads
    };
    for (const Case& c : cases) {
        // A new sample game for each answer: the Yes case writes a backup file, which would
        // otherwise still be there for the cases after it.
        test::SampleGame game;
        bool reloaded = false, modified = true, asked = false;
        test::RunEditor("Data Files\\Sample.qvp", [&] {
            // Kept as an address to compare with after the request. The object itself may be gone
            // by then, so it must not be read through this pointer.
            VRK3Object* before = TheDataHandler->GetObjects()->First();
            EditARecord();
            {
                test::ModalAnswers answers;
                answers.Answer(c.answer);
                // A second start hands over the same plug-in.
                SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Sample.qvp"));
                // The size is tested first, so the first entry is read only when there is one.
                // Exactly one question may have been asked.
                asked = answers.asked().size() == 1 && answers.asked()[0].caption == "Save Plugin?";
            }
            reloaded = TheDataHandler->GetObjects()->First() != before;
            modified = IsPluginModified();
            // After Cancel the edits are still pending; the mark is dropped so that the session
            // closes with nothing unsaved.
            SetModified(false);
            test::CloseEditor();
        });
        EXPECT_TRUE(asked) << c.answer;
        EXPECT_EQ(reloaded, c.reloaded) << c.answer;
        // Cancel keeps both the loaded data and the mark, while No and Yes both end with newly
        // loaded, unmodified data. The two results are therefore opposites in each case.
        EXPECT_EQ(modified, !c.reloaded) << c.answer;
        // The backup appears only when a save has run, which tells Yes apart from No.
        EXPECT_EQ(game.dir().Exists("Data Files/pukcab.bak"), c.saved) << c.answer;
    }
}

TEST(MainFrame, TheTitleMarksTheFirstChangeOnceAndASaveClearsIt) {
    test::SampleGame game;
    test::RunEditor("Data Files\\Sample.qvp", [&] {
        EXPECT_EQ(test::MainTitle(), "VRK Kostrel - [Sample.qvp]");
        EXPECT_FALSE(IsPluginModified());
        EditARecord();
        // The second edit finds the plug-in already modified and must not add another " *".
        EditARecord();
        EXPECT_EQ(test::MainTitle(), "VRK Kostrel - [Sample.qvp] *");
        // A title that ends in "*" already gets nothing more.
        SetModified(false);
        // This title ends in "*" without the usual space before it. The mark must be neither
        // doubled nor respaced, and the save further down must remove this form as well.
        SetWindowTextA(MainWindow, "VRK Kostrel - [Sample.qvp]*");
        SetModified(true);
        EXPECT_EQ(test::MainTitle(), "VRK Kostrel - [Sample.qvp]*");
        // File > Save writes the active plug-in and drops the mark.
        SendMessageA(MainWindow, WM_COMMAND, 40127, 0);
        EXPECT_EQ(test::MainTitle(), "VRK Kostrel - [Sample.qvp]");
        EXPECT_FALSE(IsPluginModified());
        test::CloseEditor();
    });
    EXPECT_TRUE(game.dir().Exists("Data Files/pukcab.bak"));
}

TEST(MainFrame, SavingUnderANewNameShowsItAndAFailedSaveChangesNothing) {
    test::SampleGame game;
    test::RunEditor("Data Files\\Quenlith.qvm", [&] {
        EditARecord();
        {
            // No active file: File > Save asks for a plug-in; the title shows the path chosen.
            test::ModalAnswers answers;
            // The chosen path has no extension. The save adds it, so "Data Files\Mine" becomes
            // "Data Files\Mine.qvp" in both the title and the folder.
            answers.Answer(test::ChosenPath("Data Files\\Mine"));
            SendMessageA(MainWindow, WM_COMMAND, 40146, 0);
        }
        EXPECT_EQ(test::MainTitle(), "VRK Kostrel - [Data Files\\Mine.qvp]");
        EXPECT_TRUE(game.dir().Exists("Data Files/Mine.qvp"));
        // A second edit after the successful save, so that the failing save has a modified mark to
        // preserve.
        EditARecord();
        {
            // Outside the data folder nothing is written and nothing changes.
            test::ModalAnswers answers;
            answers.Answer(IDOK);
            // A result of 0 reports that the save failed.
            EXPECT_EQ(SendMessageA(MainWindow, EditorMessage::SaveActiveFile, 0,
                                   reinterpret_cast<LPARAM>("/tmp/elsewhere/Mine.qvp")),
                      0);
            ASSERT_EQ(answers.asked().size(), 1u);
            EXPECT_EQ(answers.asked()[0].caption, "Save Error");
        }
        // The title keeps the name from the earlier save together with the mark, so the rejected
        // path has replaced nothing.
        EXPECT_EQ(test::MainTitle(), "VRK Kostrel - [Data Files\\Mine.qvp] *");
        EXPECT_TRUE(IsPluginModified());
        SetModified(false);
        test::CloseEditor();
    });
}

// A window of this class plays the running game. Its existence is all that counts, so default
// handling is enough.
LRESULT GameWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST(MainFrame, SavingWhileTheGameRunsAsksFirst) {
    test::SampleGame game;
    WNDCLASSA wc;
    wc.lpfnWndProc = &GameWindowProc;
    wc.lpszClassName = "Quenlith";
    RegisterClassA(&wc);
    // The plug-in's bytes are read before the session starts and compared after it ends, which
    // shows that declining left the file untouched.
    const std::string before = datafile_test::ReadFileBytes(game.Path("Data Files/Sample.qvp"));
    test::RunEditor("Data Files\\Sample.qvp", [&] {
        HWND running = CreateWindowExA(0, "Quenlith", "Quenlith", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                                       nullptr, nullptr, nullptr);
        EditARecord();
        test::ModalAnswers answers;
        answers.Answer(IDNO);
        SendMessageA(MainWindow, WM_COMMAND, 40127, 0);
        // This stops the lambda if no question or more than one was asked, as the next line reads
        // the first entry.
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].caption, "Save Warning");
        EXPECT_TRUE(IsPluginModified()) << "No leaves everything unsaved";
        // The refused save must leave autosaving allowed, or later work in the session would go
        // without it.
        EXPECT_TRUE(AutoSaveAllowed);
        // The window must be gone before its class is unregistered at the end: a class with living
        // windows can't be removed.
        DestroyWindow(running);
        SetModified(false);
        test::CloseEditor();
    });
    EXPECT_EQ(datafile_test::ReadFileBytes(game.Path("Data Files/Sample.qvp")), before);
    UnregisterClassA("Quenlith", nullptr);
}

// Stand-ins of the browser windows that note what the load path tells them.
std::vector<std::string> heard;
// Notes WM_INITDIALOG (272) and the messages from 1025 to 1053 under the receiving window's name,
// then answers them with 0; the rest gets default handling. A window counts as "cell" when it
// matches neither of the other two handles, which includes windows still being created, as their
// globals aren't assigned yet.
LRESULT ListeningProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const char* who = hwnd == RenderWindow ? "render" : hwnd == ObjectWindow ? "object" : "cell";
    if (msg == WM_INITDIALOG || (msg >= 1025 && msg <= 1053)) {
        std::string line = std::string(who) + " " + std::to_string(msg);
        if (msg == EditorMessage::RenderControl)
            line += "/" + std::to_string(wParam) + "/" + std::to_string(lParam);
        // wParam is unsigned. The signed cast prints an argument of all one bits as -1, the form
        // in which the expected lists have it.
        if (msg == EditorMessage::MoveCamera) line += "/" + std::to_string(static_cast<long long>(wParam));
        heard.push_back(line);
        // Reports the window's own handle as the current cell. It is no real form and serves just
        // as a value that isn't null, so that the caller believes a cell is shown; it must not be
        // dereferenced.
        if (msg == EditorMessage::GetCurrentCell && lParam)
            *reinterpret_cast<VRK3Form**>(lParam) = reinterpret_cast<VRK3Form*>(hwnd);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Replaces the three browser windows for as long as it lives. Create it inside a running session,
// since the windows are owned by MainWindow, and after any step whose messages shouldn't be heard.
struct BrowserStandIns {
    BrowserStandIns() {
        // The real Cell View forgets the cells it showed, as before a load:
        // the stand-in hears the load's messages in its place, and the cell
        // it would keep as current is gone with the session's store.
        if (CellViewWindow) SendMessageA(CellViewWindow, EditorMessage::ForgetLoadedData, 0, 0);
        WNDCLASSA wc;
        wc.lpfnWndProc = &ListeningProc;
        wc.lpszClassName = "MainFrameTestBrowser";
        RegisterClassA(&wc);
        auto make = [](const char* title) {
            return CreateWindowExA(0, "MainFrameTestBrowser", title, WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                   MainWindow, nullptr, ProgramInstance, nullptr);
        };
        RenderWindow = make("Render Window");
        ObjectWindow = make("Object Window");
        CellViewWindow = make("Cell View");
        RenderWindowOpen = ObjectWindowOpen = CellViewOpen = true;
        heard.clear();
    }
    ~BrowserStandIns() {
        // The flags are lowered before the windows go, so no window is still marked open while it
        // is being destroyed.
        RenderWindowOpen = ObjectWindowOpen = CellViewOpen = false;
        // Pointers to the globals, so that the loop can clear the handles themselves and not
        // copies of them.
        for (HWND* window : {&RenderWindow, &ObjectWindow, &CellViewWindow}) {
            DestroyWindow(*window);
            *window = nullptr;
        }
        // Comes last because the class can't be unregistered while one of its windows exists.
        // Removing it lets the next instance register the name afresh.
        UnregisterClassA("MainFrameTestBrowser", nullptr);
    }
};

TEST(MainFrame, TheLoadPathTellsTheBrowserWindowsInItsOrder) {
    test::SampleGame game;
    for (bool skipCellLoad : {false, true}) {
        std::vector<std::string> order;
        std::uint32_t flagsAfter = 0;
        test::RunEditor("", [&] {
            BrowserStandIns browsers;
            ViewFlags = skipCellLoad ? ViewFlag::SkipInitialCellLoad | ViewFlag::RenderWindowCellLoads
                                     : ViewFlag::RenderWindowCellLoads;
            SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Sample.qvp"));
            // Copied before the editor closes, so messages sent during shutdown can't slip into
            // the comparison.
            order = heard;
            flagsAfter = ViewFlags;
            test::CloseEditor();
        });
        // Both runs share the opening, the notices to the object and cell windows and the closing
        // "render 1050/5/0". With the start cell, the camera message carries -1 and "render
        // 1050/6/0" and "render 1033" come before the end; without it the argument is 0 and those
        // two are absent. The 272 entries come from the load path, as these windows aren't created
        // as dialogs.
        const std::vector<std::string> expected =
            skipCellLoad ? std::vector<std::string>{"render 1050/6/1", "render 1050/5/0", "object 1048",
                                                    "cell 1048",       "render 1048",     "render 1050/5/0",
                                                    "render 1038/0",   "object 272",      "object 1043",
                                                    "cell 272",        "cell 1039",       "render 1050/5/0"}
                         : std::vector<std::string>{"render 1050/6/1", "render 1050/5/0", "object 1048",
                                                    "cell 1048",       "render 1048",     "render 1050/5/0",
                                                    "render 1038/-1",  "object 272",      "object 1043",
                                                    "cell 272",        "cell 1039",       "render 1050/6/0",
                                                    "render 1033",     "render 1050/5/0"};
        EXPECT_EQ(order, expected) << (skipCellLoad ? "skipping the start cell" : "with the start cell");
        // Masked to the one switch, because the other view flags differ between the two runs.
        EXPECT_EQ(flagsAfter & ViewFlag::RenderWindowCellLoads, ViewFlag::RenderWindowCellLoads)
            << "the cell-load switch is back after the load";
    }
    // The view flags are global and were changed by the loop, so the settings go back to their
    // defaults for the tests that follow.
    SetEditorSettingDefaults();
}

TEST(MainFrame, CancellingDataFilesResumesAViewThatShowsACell) {
    test::SampleGame game;
    std::vector<std::string> order;
    bool autoSave = false;
    test::RunEditor("", [&] {
        BrowserStandIns browsers;
        test::ModalAnswers answers;
        answers.Answer(0); // the Data Files dialog ends with 0 when cancelled
        SendMessageA(MainWindow, WM_COMMAND, 40017, 0);
        order = heard;
        autoSave = AutoSaveAllowed;
        test::CloseEditor();
    });
    // The whole list is compared, so this also shows that cancelling sends the object and cell
    // windows nothing.
    EXPECT_EQ(order,
              (std::vector<std::string>{"render 1050/6/1", "render 1030", "render 1050/6/0", "render 1033"}));
    // Opening the dialog must not leave autosaving switched off after it has been cancelled.
    EXPECT_TRUE(autoSave);
}

TEST(MainFrame, DestroyingTheDialogsLeavesTheBrowserWindows) {
    test::SampleGame game;
    test::RunEditor("", [&] {
        std::vector<HWND> dialogs;
        for (int i = 0; i < 4; ++i)
            dialogs.push_back(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(174), MainWindow, nullptr, 0));
        BrowserStandIns browsers;
        DestroyOwnedPopups(dialogs[2]);
        for (size_t i = 0; i < dialogs.size(); ++i)
            EXPECT_EQ(IsWindow(dialogs[i]) != FALSE, i == 2) << i;
        EXPECT_TRUE(IsWindow(RenderWindow) && IsWindow(ObjectWindow) && IsWindow(CellViewWindow));
        // The spared dialog is the test's to remove.
        DestroyWindow(dialogs[2]);
        test::CloseEditor();
    });
}

TEST(MainFrame, UnknownCommandsDoNothingAndTheToolbarNamesItsButtons) {
    test::SampleGame game;
    test::RunEditor("", [&] {
        EXPECT_EQ(SendMessageA(MainWindow, WM_COMMAND, 40028, 0), 0); // View > Current Cell Only
        EXPECT_TRUE(IsWindow(MainWindow));
        struct Case {
            UINT_PTR command;
            const char* tip;
        };
        // Command 0 and an unknown number both get the fallback text, so a tip request is answered
        // even when it matches no button.
        const Case cases[] = {
            {40145, "Load Master/Plugin Files"},
            {40146, "Save Plugin"},
            {40134, "Snap to grid"},
            {40245, "Sounds"},
            {0, "Invalid Button Index"},
            {12345, "Invalid Button Index"},
        };
        for (const Case& c : cases) {
            NMTTDISPINFOA request;
            request.hdr.hwndFrom = MainToolbar;
            request.hdr.idFrom = c.command;
            request.hdr.code = TTN_NEEDTEXTA;
            // The main window answers by pointing lpszText at the text; the preview toolbar's
            // handler below writes into the szText buffer instead, so each is read from its own
            // field.
            SendMessageA(MainWindow, WM_NOTIFY, c.command, reinterpret_cast<LPARAM>(&request));
            EXPECT_STREQ(request.lpszText, c.tip) << c.command;
        }
        NMTTDISPINFOA preview;
        preview.hdr.idFrom = 40181;
        PreviewToolbarTooltip(&preview);
        EXPECT_STREQ(preview.szText, "Next Anim Group");
        // The snap buttons show and set the view flags.
        EXPECT_EQ(SendMessageA(MainToolbar, TB_ISBUTTONCHECKED, 40134, 0), 0) << "flags 0x3C: no grid snap";
        // TB_CHECKBUTTON changes only the button's state and sends no command, so the command that
        // a click would cause is sent separately.
        SendMessageA(MainToolbar, TB_CHECKBUTTON, 40134, 1);
        SendMessageA(MainWindow, WM_COMMAND, 40134, 0);
        EXPECT_TRUE(ViewFlags & ViewFlag::SnapToGrid);
        test::CloseEditor();
    });
}

TEST(MainFrame, TheAutosaveTimerRunsOnlyWithAnInterval) {
    test::SampleGame game;
    test::RunEditor("Data Files\\Sample.qvp", [&] {
        // The load set the timer from "AS Time" 0: there is none to stop.
        EXPECT_FALSE(KillTimer(MainWindow, 2));
        AutoSaveMinutes = 5;
        ResetAutoSaveTimer();
        // The same call now finds a timer, and it stops it as well, so it can't fire during the
        // rest of the test.
        EXPECT_TRUE(KillTimer(MainWindow, 2));
        // The interval is global, so it is set back to 0 and no later reset starts a timer from
        // it.
        AutoSaveMinutes = 0;
        // An autosave writes the work into "AutoSave.bak" and leaves the mark.
        SetForegroundWindow(MainWindow);
        ui::ProcessEvents(50);
        EditARecord();
        AutoSave();
        // An autosave is a spare copy and not a save of the plug-in, so both the modified state
        // and the mark in the title remain.
        EXPECT_TRUE(IsPluginModified());
        EXPECT_EQ(test::MainTitle(), "VRK Kostrel - [Sample.qvp] *");
        SetModified(false);
        test::CloseEditor();
    });
    EXPECT_TRUE(game.dir().Exists("Data Files/AutoSave.bak"));
}

TEST(MainFrame, TheBuiltInObjectsAreKnownByKindAndId) {
    struct Case {
        const char* tag;
        const char* id;
        bool builtIn;
    };
    // Kind and ID must both match: "LootBag" is built in as CONT but not as ACTI. The whole ID
    // counts, so "DoorMarker2" is refused although "doormarker" is accepted.
    const Case cases[] = {
        {"STAT", "doormarker", true},      {"STAT", "VFX_DefaultHit", true},
        {"MISC", "Gold_025", true},        {"MISC", "MISC_SOULGEM_ZOZEV", true},
        {"CONT", "LootBag", true},         {"DOOR", "PrisonMarker", true},
        {"WEAP", "VFX_DefaultBolt", true}, {"STAT", "Gold_001", false},
        {"MISC", "Gold_002", false},       {"STAT", "DoorMarker2", false},
        {"ACTI", "LootBag", false},
    };
    for (const Case& c : cases) {
        VRK3ObjectSTAT object;
        // MakeTag takes a reference to an array of five characters, while the table holds plain
        // pointers. The cast is valid only because each tag is four letters and a terminator; a
        // shorter one would be read past its end.
        object.SetTag(MakeTag(reinterpret_cast<const char(&)[5]>(*c.tag)));
        object.SetID(c.id);
        EXPECT_EQ(IsDefaultObject(&object), c.builtIn) << c.tag << " " << c.id;
    }
    EXPECT_FALSE(IsDefaultObject(nullptr));
}

} // namespace

TEST(MainFrame, EditUndoAndRedoAndTheirButtonsRunTheUndoList) {
    test::SampleGame game;
    test::RunEditor("", [&] {
        ASSERT_NE(TheUndoList, nullptr);
        // These live on the lambda's stack while the undo list refers to them, so the list has to
        // be emptied before they go out of scope.
        VRK3Object first, second;
        const std::vector<VRK3Object*> one = {&first}, two = {&second};
        // Two separate records, so that each Undo or Redo moves by one object.
        TheUndoList->RecordObjects(UndoList::Created, &one);
        TheUndoList->RecordObjects(UndoList::Created, &two);
        // Undo takes the newest record first and reverses a creation by marking the object
        // deleted, so second goes before first.
        SendMessageA(MainWindow, WM_COMMAND, 40097, 0); // Edit > Undo
        EXPECT_TRUE(second.IsDeleted());
        EXPECT_FALSE(first.IsDeleted());
        SendMessageA(MainWindow, WM_COMMAND, 40143, 0); // its button
        EXPECT_TRUE(first.IsDeleted());
        // The position counts the records in effect: 2 after recording, 0 after two undos, and 2
        // again after two redos.
        EXPECT_EQ(TheUndoList->GetCurrent(), 0u);
        // Redo runs the other way, oldest record first, and takes the deletion mark off again.
        SendMessageA(MainWindow, WM_COMMAND, 40162, 0); // Edit > Redo
        EXPECT_FALSE(first.IsDeleted());
        SendMessageA(MainWindow, WM_COMMAND, 40164, 0); // its button
        EXPECT_FALSE(second.IsDeleted());
        EXPECT_EQ(TheUndoList->GetCurrent(), 2u);
        TheUndoList->Clear(); // the records are the test's own
        test::CloseEditor();
    });
}

// The Sounds window holds the loaded sound records: loading again must take it
// down before they are freed, and shutting down must not leave it behind.
TEST(MainFrame, TheSoundsWindowClosesOnReloadAndShutdown) {
    // Reports success from Open and Play without making a sound, so the window behaves as it would
    // with a working output and the test needs no sound device.
    struct SilentOutput : platform::SoundOutput {
        bool Open() override { return true; }
        bool Play(const std::string&) override { return true; }
        void Close() override {}
        void PlayShort(const std::string&) override {}
    };
    test::SampleGame game;
    test::RunEditor("", [&] {
        // The editor installs the machine's output at start-up; this one plays nothing.
        platform::SetSoundOutput(std::make_unique<SilentOutput>());
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
        SendMessageA(MainWindow, WM_COMMAND, 40165, 0);
        const HWND first = FindWindowA(nullptr, "Sounds");
        ASSERT_NE(first, nullptr);
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
        // The check is on the old handle and not the caption, so a window that had been closed and
        // opened again would not be mistaken for one left standing.
        EXPECT_FALSE(IsWindow(first));
        // Opened a second time so that shutdown, too, has a window to take down.
        SendMessageA(MainWindow, WM_COMMAND, 40165, 0);
        const HWND second = FindWindowA(nullptr, "Sounds");
        ASSERT_NE(second, nullptr);
        test::CloseEditor();
        EXPECT_FALSE(IsWindow(second));
    });
}

// The game-data windows open from their menu items (the Game Settings window
// once), and View > Toolbar and Statusbar hide and show their bars.
TEST(MainFrame, GameDataWindowsOpenFromTheMenuAndTheBarsFollowTheirItems) {
    test::SampleGame game;
    test::RunEditor("", [&] {
        SendMessageA(MainWindow, EditorMessage::OpenDataFile, 0, reinterpret_cast<LPARAM>("Quenlith.qvm"));
        struct Window {
            int command;
            const char* caption;
        };
        // Each window is looked for by caption after pending events are handled. All three stay
        // open, and Game Settings is needed again below.
        for (const Window& w : {Window{40215, "Birthsigns"}, Window{40137, "Game Settings"}, Window{40235, "Sound Gen"}}) {
            SendMessageA(MainWindow, WM_COMMAND, static_cast<WPARAM>(w.command), 0);
            ui::ProcessEvents(20);
            EXPECT_NE(FindWindowA(nullptr, w.caption), nullptr) << w.caption;
        }
        const HWND settings = FindWindowA(nullptr, "Game Settings");
        // The same handle afterwards means that the command used the open window instead of making
        // another.
        SendMessageA(MainWindow, WM_COMMAND, 40137, 0);
        EXPECT_EQ(FindWindowA(nullptr, "Game Settings"), settings) << "one Game Settings window";
        HMENU menu = GetMenu(MainWindow);
        // Each pass sends the command twice, hiding the bar and then showing it, so the bars end
        // as they began. Visibility and the menu's check mark are compared after both steps
        // because the two must not drift apart.
        for (const auto& bar : {std::pair{40102, MainToolbar}, std::pair{40026, MainStatusBar}}) {
            ASSERT_TRUE(IsWindowVisible(bar.second));
            SendMessageA(MainWindow, WM_COMMAND, static_cast<WPARAM>(bar.first), 0);
            EXPECT_FALSE(IsWindowVisible(bar.second)) << bar.first;
            EXPECT_FALSE(GetMenuState(menu, static_cast<UINT>(bar.first), MF_BYCOMMAND) & MF_CHECKED);
            SendMessageA(MainWindow, WM_COMMAND, static_cast<WPARAM>(bar.first), 0);
            EXPECT_TRUE(IsWindowVisible(bar.second)) << bar.first;
            EXPECT_TRUE(GetMenuState(menu, static_cast<UINT>(bar.first), MF_BYCOMMAND) & MF_CHECKED);
        }
        test::CloseEditor();
        EXPECT_EQ(FindWindowA(nullptr, "Game Settings"), nullptr) << "closed at shutdown";
    });
}
