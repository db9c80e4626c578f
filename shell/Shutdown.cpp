#include "shell/Shutdown.h"

#include "dialogs/FilePickers.h"
#include "platform/MessageBox.h"
#include "records/BrowserWindows.h"
#include "records/EditorMessages.h"
#include "records/ObjectCollection.h"
#include "records/ScratchBuffers.h"
#include "render/SceneRoots.h"
#include "shell/DocumentState.h"
#include "shell/EditorSettings.h"
#include "shell/MainCommands.h"
#include "shell/MainFrame.h"
#include "shell/ShellHooks.h"
#include "shell/ShellState.h"

#include <string>

using namespace win;

namespace {

// Saves the unsaved work before the editor ends: into the active plug-in, or
// into one the user chooses. False when nothing was saved (cancelled or failed).
bool SaveBeforeLeaving(HWND frame) {
    std::string name = ActiveFileName;
    if (name.empty()) {
        if (!SelectTargetDataFile(frame, kDataFolder, false, false)) return false;
        name = ScratchBuffers::Buffer1();
    }
    return SendMessageA(frame, EditorMessage::SaveActiveFile, 0, reinterpret_cast<LPARAM>(name.c_str())) != 0;
}

// Windows that use the world, the scene and the collections go before them.
void DestroyBrowserWindows() {
    if (RenderWindowOpen && IsWindow(RenderWindow)) DestroyWindow(RenderWindow);
    if (PreviewWindowOpen && IsWindow(PreviewWindow)) DestroyWindow(PreviewWindow);
    if (MainToolbar) DestroyWindow(MainToolbar);
    MainToolbar = nullptr;
    if (CellViewOpen && IsWindow(CellViewWindow)) DestroyWindow(CellViewWindow);
    if (ObjectWindowOpen && IsWindow(ObjectWindow)) DestroyWindow(ObjectWindow);
}

void DestroyEditingState() {
    const EditingHooks& editing = GetEditingHooks();
    if (TheUndoList && editing.destroyUndoList) editing.destroyUndoList(TheUndoList);
    TheUndoList = nullptr;
    // The collections' nodes go; the objects in them stay (the world frees them).
    for (ObjectCollection** collection : {&objectCollection, &clipboardCollection}) {
        if (*collection) (*collection)->FreeNodes();
        delete *collection;
        *collection = nullptr;
    }
}

} // namespace

BOOL CloseOwnedWindowsProc(HWND window, LPARAM) {
    const bool ours =
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)) == ProgramInstance;
    const bool kept = window == MainWindow || window == RenderWindow || window == PreviewWindow ||
                      window == MainToolbar || window == CellViewWindow || window == ObjectWindow;
    if (ours && !kept) DestroyWindow(window);
    return TRUE;
}

LRESULT ShutDownEditor(HWND frame, bool mayCancel) {
    if (ShuttingDown) return 0;
    ShuttingDown = true;
    if (IsPluginModified()) {
        // Once the window is being destroyed the editor cannot stay: the question
        // has no Cancel then, and a save that does not happen cannot stop it.
        const int answer = MessageBoxA(nullptr, "Save changes to plugin file?", "Save Plugin?",
                                       mayCancel ? MB_YESNOCANCEL : MB_YESNO);
        if (answer == IDCANCEL) {
            ShuttingDown = false;
            return 0;
        }
        if (answer == IDYES && !SaveBeforeLeaving(frame) && mayCancel) {
            ShuttingDown = false;
            return 0;
        }
    }
    KillTimer(frame, kAutoSaveTimer);
    SaveDefaultWindows();
    SaveEditorStartPosition();
    SendMessageA(frame, WM_COMMAND, kCmdCloseOwnedWindows, 0);
    DestroyBrowserWindows();
    MainWindowTitle.clear();
    DestroyEditingState();
    SaveWindowPlacement(frame, kMainWindowClass);
    SaveEditorSettings();
    if (TheSceneRoots) ReleaseSceneRootParts(TheSceneRoots);
    DestroyWorld();
    if (TheSceneRoots) {
        ReleaseSceneRoots(TheSceneRoots);
        delete TheSceneRoots;
        TheSceneRoots = nullptr;
    }
    ActiveFileName.clear();
    PostQuitMessage(0);
    return 0;
}
