// The main window's load and save paths: File > Data Files... and the load
// that follows it, the open request of a second start or the command line,
// the save request and File > Save.
#include "shell/MainFrame.h"

#include "dialogs/FilePickers.h"
#include "platform/FilePath.h"
#include "platform/MessageBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/SingleInstance.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorHooks.h"
#include "records/EditorMessages.h"
#include "records/EditorSettingValues.h"
#include "records/HintGuide.h"
#include "records/ObjectCollection.h"
#include "records/ScratchBuffers.h"
#include "records/VRK3File.h"
#include "shell/DataFilesDialog.h"
#include "shell/DocumentState.h"
#include "shell/EditorSettings.h"
#include "shell/FindObject.h"
#include "shell/MainCommands.h"
#include "shell/ShellHooks.h"
#include "shell/ShellState.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace win;

namespace {

LRESULT Send(HWND window, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(window, msg, wParam, lParam);
}

// Does nothing while the render window is closed, so callers can pause, resume or refresh without
// testing for it first.
void RenderControl(WPARAM code, LPARAM value) {
    if (RenderWindowOpen) Send(RenderWindow, EditorMessage::RenderControl, code, value);
}

bool DataFilesCommand(HWND frame, WPARAM, LPARAM) {
    // Autosave stays off while the modal dialog runs its own message loop. Both ways out turn it
    // on again and restart its timer: the cancel branch below, and the end of RunLoadPath.
    AutoSaveAllowed = false;
    if (PreviewWindow) DestroyWindow(PreviewWindow);
    RenderControl(RenderControlCode::PauseDrawing, 1);
    const INT_PTR result =
        DialogBoxParamA(ProgramInstance, MAKEINTRESOURCEA(kDataFilesTemplate), frame, &dataFilesDlgProc, 0);
    // Results 1 and 2 both lead to a load, and RunLoadPath tells them apart. Anything else counts
    // as a cancel, including the -1 that DialogBoxParamA returns when the dialog can't be created.
    if (result != 1 && result != 2) {
        // Cancelled: the view goes on where it was, when it shows a cell.
        if (RenderWindowOpen) {
            VRK3Form* cell = nullptr;
            // The render window answers by writing through the pointer in lParam. If it shows no
            // cell, the pointer stays null and drawing remains paused.
            Send(RenderWindow, EditorMessage::GetCurrentCell, 0, reinterpret_cast<LPARAM>(&cell));
            if (cell) {
                RenderControl(RenderControlCode::PauseDrawing, 0);
                Send(RenderWindow, EditorMessage::Redraw, 0, 0);
            }
        }
        AutoSaveAllowed = true;
        ResetAutoSaveTimer(false);
        return false;
    }
    RunLoadPath(frame, result);
    return false;
}

// While the game runs, the user is warned before a plug-in it may hold is written.
bool SaveWhileTheGameRunsAllowed() {
    // The question appears only while the game runs; otherwise the first test settles it and the
    // save goes on unasked.
    return !GameIsRunning() ||
           MessageBoxA(nullptr,
                       "Saving a plugin that is currently loaded in the game may cause the game to become unstable.\n\n"
                       "Do you wish to continue?",
                       "Save Warning", MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

// With an active file the save goes straight to its name; without one the user is asked for a
// target first. Each way out has to turn AutoSaveAllowed on again, or autosave would stay off
// after a refused save.
bool SaveCommand(HWND frame, WPARAM, LPARAM) {
    AutoSaveAllowed = false;
    if (!SaveWhileTheGameRunsAllowed()) {
        AutoSaveAllowed = true;
        return false;
    }
    if (!ActiveFileName.empty()) {
        // A successful save assigns ActiveFileName, so the message carries a pointer into this
        // copy and not into the string being replaced.
        const std::string name = ActiveFileName;
        Send(frame, EditorMessage::SaveActiveFile, 0, reinterpret_cast<LPARAM>(name.c_str()));
    } else {
        SelectTargetDataFile(frame, kDataFolder, false, true);
    }
    AutoSaveAllowed = true;
    return false;
}

} // namespace

// The selection and clipboard forget their objects (and the highlights), the
// undo list its steps: all of them point into the data about to be replaced.
void ForgetEditingState() {
    // Hooks are plain function pointers that may be unset, so each is tested before its call.
    if (GetWorldHooks().clearSelectedLandTexture) GetWorldHooks().clearSelectedLandTexture();
    const EditingHooks& editing = GetEditingHooks();
    if (TheUndoList && editing.clearUndoList) editing.clearUndoList(TheUndoList);
    // Either collection may still be null when the first load runs.
    for (ObjectCollection* collection : {objectCollection, clipboardCollection})
        if (collection) collection->Clear(true);
    ForgetFoundReference();
}

// The store writes the active file in its data folder and names it by its bare
// name; a name in another folder would become a file the editor never lists.
bool DataFolderFileName(const std::string& name, std::string* bare) {
    // The bare name is written even when the answer is false. "Mine.esp" names no folder and
    // passes at once; "C:\Temp\Mine.esp" also yields "Mine.esp", but passes only if C:\Temp is the
    // data folder.
    const std::string_view folder = platform::PathFolder(name);
    *bare = std::string(platform::PathLeaf(name));
    if (folder.empty()) return true;
    std::error_code error;
    // Both folders are brought to canonical form, so that relative and absolute spellings of one
    // folder compare equal. The error_code form doesn't throw. The second call overwrites the
    // first one's error, but a folder that failed to resolve is an empty path and can't match a
    // resolved data folder.
    const auto chosen = std::filesystem::weakly_canonical(platform::HostPath(folder), error);
    const auto data = std::filesystem::weakly_canonical(platform::HostPath(kDataFolder), error);
    return !error && chosen == data;
}

void SetMainWindowTitle(HWND frame, const char* activeName) {
    MainWindowTitle = kEditorTitle;
    // A null and an empty name both leave the plain title, which is what a load without an active
    // file shows.
    if (activeName && *activeName) MainWindowTitle += std::string(" - [") + activeName + "]";
    SetWindowTextA(frame, MainWindowTitle.c_str());
}

bool GameIsRunning() {
    return FindWindowA(kGameWindowClass, nullptr) != nullptr ||
           platform::IsWindowClassRunning(kGameWindowClass);
}

void DestroyOwnedPopups(HWND except) {
    // Collected first: destroying a window changes the list being walked.
    std::vector<HWND> doomed;
    // The callback must convert to a plain function pointer and so can't capture anything; the
    // list travels through lParam instead.
    EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            const bool popup = (GetWindowLongPtrA(window, GWL_STYLE) & WS_POPUP) != 0;
            // All three conditions must hold: pop-up style, owned directly by the main window, and
            // at least one child window. A pop-up owned by another dialog isn't collected here.
            if (popup && GetWindow(window, GW_OWNER) == MainWindow && GetWindow(window, GW_CHILD))
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&doomed));
    // Destroying one window also destroys the windows it owns and may make its handler close
    // others, so each handle is tested again before use.
    for (HWND window : doomed)
        if (window != except && IsWindow(window)) DestroyWindow(window);
}

// The order matters: editing modes end and dialogs close while the old data still exists, then
// everything that points into it lets go, then the files load, and only then are the windows
// filled again. TheDataHandler must exist before the call.
void RunLoadPath(HWND frame, INT_PTR dialogResult) {
    HCURSOR previousCursor = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    // The whole value is kept and put back at the end, so the cell-load flag cleared on the next
    // line is off only during the load. Other changes made to ViewFlags in between are undone as
    // well.
    const std::uint32_t keptFlags = ViewFlags;
    if (ViewFlags & ViewFlag::SkipInitialCellLoad) ViewFlags &= ~ViewFlag::RenderWindowCellLoads;
    RenderControl(RenderControlCode::PauseDrawing, 1);
    RenderControl(RenderControlCode::RefreshCell, 0);
    // SendMessage returns only after the command has run, so each mode has ended before the
    // dialogs are destroyed and the data is replaced.
    if (LandscapeEditMode) Send(frame, WM_COMMAND, kCmdLeaveLandscapeEditing, 0);
    if (PathGridEditMode) Send(frame, WM_COMMAND, kCmdLeavePathGridEditing, 0);
    if (BrightLightMode) Send(frame, WM_COMMAND, kCmdLeaveBrightLight, 0);
    // Null means no exception: an open edit dialog could otherwise go on showing an object that
    // the load replaces.
    DestroyOwnedPopups(nullptr);
    // A merge has told the browser windows already.
    if (dialogResult != 2) {
        // This must come before LoadSelectedFiles, because the windows' lists and views refer to
        // the old records.
        if (ObjectWindowOpen) Send(ObjectWindow, EditorMessage::ForgetLoadedData);
        if (CellViewOpen) Send(CellViewWindow, EditorMessage::ForgetLoadedData);
        if (RenderWindowOpen) Send(RenderWindow, EditorMessage::ForgetLoadedData);
    }
    ForgetEditingState();

    TheDataHandler->LoadSelectedFiles();
    TheDataHandler->RemoveDuplicateReferences();
    RenderControl(RenderControlCode::RefreshCell, 0);
    const WorldHooks& world = GetWorldHooks();
    // Fetched anew after the load, so the pointer belongs to the data now in memory; it becomes
    // null when no hook is set.
    TheGameSettings = world.gameSettings ? world.gameSettings(TheDataHandler) : nullptr;

    // When the initial cell load is skipped, the position stays at the origin, and both the camera
    // and the cell view receive that.
    float position[3] = {0, 0, 0};
    VRK3Form* cell = nullptr;
    if (!(ViewFlags & ViewFlag::SkipInitialCellLoad)) {
        LoadEditorStartPosition(&cell, position);
        if (TheWorld && world.updateLighting) world.updateLighting(TheWorld, cell);
        // The address of a local array is enough here, because SendMessage doesn't return until
        // the window has handled the message.
        Send(RenderWindow, EditorMessage::MoveCamera, static_cast<WPARAM>(-1),
             reinterpret_cast<LPARAM>(position));
        LoadEditorStartDirection();
    } else if (RenderWindowOpen) {
        Send(RenderWindow, EditorMessage::MoveCamera, 0, reinterpret_cast<LPARAM>(position));
    }

    VRK3File* active = TheDataHandler->GetActiveFile();
    // Without an active file the name becomes empty, and that is what makes the next File > Save
    // ask for a target.
    ActiveFileName = active ? active->GetName() : "";
    SetMainWindowTitle(frame, ActiveFileName.c_str());

    if (ObjectWindowOpen) {
        // WM_INITDIALOG is sent by hand to windows that are already open, so they run their set-up
        // again over the new data before their lists are refilled.
        Send(ObjectWindow, WM_INITDIALOG);
        Send(ObjectWindow, EditorMessage::RefillObjectLists);
    }
    if (CellViewOpen) {
        Send(CellViewWindow, WM_INITDIALOG);
        Send(CellViewWindow, EditorMessage::RefillCellList);
        if (GetCellViewHooks().updateForPosition) GetCellViewHooks().updateForPosition(position, true);
    }
    if (RenderWindowOpen) {
        // Drawing was paused at the start and resumes only when a start cell was loaded. With
        // SkipInitialCellLoad set, this function leaves it paused.
        if (!(ViewFlags & ViewFlag::SkipInitialCellLoad)) {
            RenderControl(RenderControlCode::PauseDrawing, 0);
            Send(RenderWindow, EditorMessage::Redraw, 0, 0);
        }
        RenderControl(RenderControlCode::RefreshCell, 0);
    }

    ViewFlags = keptFlags;
    // SetCursor returns null when no cursor was set before; the arrow then replaces the wait
    // cursor.
    SetCursor(previousCursor ? previousCursor : LoadCursorA(nullptr, IDC_ARROW));
    // Cleared only after the windows are refilled, so that nothing done during the load counts as
    // an unsaved edit.
    SetModified(false);
    AutoSaveAllowed = true;
    ResetAutoSaveTimer(false);
}

// A null or empty name or a missing data handler gives 0 without a message; a name outside the
// data folder is reported to the user first.
LRESULT SaveActiveFileAs(HWND frame, const char* name) {
    if (!name || !*name || !TheDataHandler) return 0;
    // Reads at most kShellPathSize - 1 characters, so a longer name is cut before the folder test
    // sees it.
    const std::string shown(name, strnlen(name, kShellPathSize - 1));
    std::string bare;
    if (!DataFolderFileName(shown, &bare)) {
        MessageBoxA(
            frame,
            ("Plugins are saved in the \"Data Files\" folder; '" + shown + "' lies outside it.").c_str(),
            "Save Error", MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    HCURSOR previousCursor = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    // CombineMode is on only while CombineCommand has the target selection open. A save made then
    // exports all loaded plug-ins, and any other save writes the active data. Both receive the
    // bare name.
    const bool saved = CombineMode ? TheDataHandler->ExportPlugin(bare.c_str())
                                   : TheDataHandler->saveActiveData(bare.c_str(), false);
    SetCursor(previousCursor ? previousCursor : LoadCursorA(nullptr, IDC_ARROW));
    if (!saved) return 0;
    // Keeps the name as it was given, folder included. The next save sends it through
    // DataFolderFileName again, so the store still gets the bare name.
    ActiveFileName = shown;
    SetMainWindowTitle(frame, ActiveFileName.c_str());
    SetModified(false);
    return 1;
}

void OpenDataFileByName(HWND frame, const char* name) {
    // A null name leaves CommandLineFileName as it is. A given name replaces it, and the last byte
    // is set by hand because strncpy writes no terminator when the name fills the buffer.
    if (name) {
        std::strncpy(CommandLineFileName, name, sizeof CommandLineFileName - 1);
        CommandLineFileName[sizeof CommandLineFileName - 1] = 0;
    }
    if (!CommandLineFileName[0] || !TheDataHandler) return;
    // The list is rebuilt first, so a file that reached the folder since the last listing can be
    // found. An unknown name ends the call with nothing changed.
    TheDataHandler->buildFileList(kDataFolder);
    VRK3File* file = TheDataHandler->FindFile(CommandLineFileName);
    if (!file) return;
    // The load replaces what is in memory: unsaved edits are saved or given up
    // only when the user says so.
    if (IsPluginModified()) {
        // Cancel leaves the data in memory untouched and No goes on to the load. Yes runs the
        // normal save command, and SendMessage waits for it before the load starts.
        const int answer = MessageBoxA(nullptr, "Save changes to plugin file?", "Save Plugin?", MB_YESNOCANCEL);
        if (answer == IDCANCEL) return;
        if (answer == IDYES) SendMessageA(frame, WM_COMMAND, kCmdSave, 0);
    }
    // The length is at least 1, since an empty name returned above. The last letter decides:
    // "Mine.esp" becomes the active file, while a name ending in another letter is only selected
    // for loading.
    const size_t length = std::strlen(CommandLineFileName);
    if (CommandLineFileName[length - 1] == 'p' || CommandLineFileName[length - 1] == 'P')
        file->SetActive(true);
    file->SetSelected(true);
    // Passes 1 because no merge has happened, so the browser windows still have to be told to
    // forget the old data.
    RunLoadPath(frame, 1);
}

namespace {

// File > Combine Loaded Plugins: every loaded plug-in's data in its current
// state goes into a new file, which becomes the active file.
bool CombineCommand(HWND frame, WPARAM, LPARAM) {
    AutoSaveAllowed = false;
    if (SaveWhileTheGameRunsAllowed() &&
        MessageBoxA(nullptr,
                    "This selection will export all of the currently loaded plugin data in its current state to a "
                    "new file and make that file the Active File.\n\nDo you wish to continue?",
                    "Combine Plugins?", MB_YESNO) == IDYES) {
        // SaveActiveFileAs reads this flag, so it must be off again as soon as the selection
        // returns; otherwise the next ordinary save would export everything.
        CombineMode = true;
        SelectTargetDataFile(frame, kDataFolder, false, true);
        CombineMode = false;
    }
    AutoSaveAllowed = true;
    return false;
}

bool HintGuideCommand(HWND frame, WPARAM, LPARAM) {
    if (SelectTextFile(frame, ".", "Select Hint Guide Export File", false)) {
        // The picker leaves the path in a shared scratch buffer, so it is copied before other code
        // can write there.
        const std::string path = ScratchBuffers::Buffer1();
        ExportHintGuide(path.c_str());
    }
    return true;
}

} // namespace

// Menu item and toolbar button have separate ids but share one handler, so both behave alike.
void RegisterLoadAndSaveCommands() {
    RegisterMainCommand(kCmdCombinePlugins, &CombineCommand);
    RegisterMainCommand(kCmdExportHintGuide, &HintGuideCommand);
    RegisterMainCommand(kCmdDataFiles, &DataFilesCommand);
    RegisterMainCommand(kCmdToolbarDataFiles, &DataFilesCommand);
    RegisterMainCommand(kCmdSave, &SaveCommand);
    RegisterMainCommand(kCmdToolbarSave, &SaveCommand);
}
