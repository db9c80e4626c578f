/*
 * Runs the main window: its procedure creates the bars and the MDI client, routes commands and
 * answers the editor's own messages. Creation has two stages: WM_CREATE makes the child windows,
 * and a later CreateWorld message makes the world, data handler and collections that the rest of
 * the program reaches through shared globals. Commands are looked up by id among those
 * RegisterShellCommands and others have registered. A handler's result decides whether the default
 * frame procedure also sees the command. DestroyWorld takes down the world and data handler again.
 */
#include "shell/MainFrame.h"

#include "dialogs/AboutDialog.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Mdi.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Tooltip.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/EditorSettingValues.h"
#include "records/ObjectCollection.h"
#include "records/Warnings.h"
#include "render/SceneRoots.h"
#include "shell/BrowserCommands.h"
#include "shell/DocumentState.h"
#include "shell/MainBars.h"
#include "shell/DataExchangeCommands.h"
#include "shell/FindObject.h"
#include "shell/GameDataCommands.h"
#include "shell/MainCommands.h"
#include "shell/MainMenuRows.h"
#include "shell/PreferencesDialog.h"
#include "shell/PreviewWindow.h"
#include "shell/TextSearchDialog.h"
#include "shell/UseReportDialog.h"
#include "shell/WorldMenuCommands.h"
#include "shell/WorldTestReports.h"
#include "shell/ShellHooks.h"
#include "shell/ShellState.h"
#include "shell/Shutdown.h"
#include "shell/Startup.h"

#include "engine/NiNode.h"

#include <memory>
#include <string>

using namespace win;

namespace {

constexpr int kMdiClientId = 1;
// MDI children get ids from here upward, so command ids must stay below it for the frame procedure
// to tell a window choice from a command.
constexpr UINT kFirstMdiChild = 50000;

// The data handler the shell keeps while no world object owns one.
std::unique_ptr<DataHandler> ownDataHandler;

WarningWorldState QueryWarningWorld() {
    WarningWorldState state;
    // Tests the data handler, not TheWorld, so the answer is also true when the shell runs on its
    // own handler without a world.
    state.worldExists = TheDataHandler != nullptr;
    return state;
}

void CreateChildren(HWND frame) {
    CreateMainToolbar(frame);
    CreateStatusBar(frame);
    CLIENTCREATESTRUCT client;
    client.idFirstChild = kFirstMdiChild;
    // Created with no size; the default frame procedure fits it to the frame when WM_SIZE arrives.
    MdiClientWindow =
        CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
                        0, 0, 0, frame, reinterpret_cast<HMENU>(kMdiClientId), ProgramInstance, &client);
}

// A command the shell does not carry goes to the active MDI child.
void ForwardToActiveChild(WPARAM wParam, LPARAM lParam) {
    if (!MdiClientWindow) return;
    HWND child = reinterpret_cast<HWND>(SendMessageA(MdiClientWindow, WM_MDIGETACTIVE, 0, 0));
    if (child && IsWindow(child)) SendMessageA(child, WM_COMMAND, wParam, lParam);
}

bool ExitCommand(HWND frame, WPARAM, LPARAM) {
    // Takes the same path as closing the window by hand, so ShutDownEditor decides in both cases.
    SendMessageA(frame, WM_CLOSE, 0, 0);
    return false;
}

bool AboutCommand(HWND frame, WPARAM, LPARAM) {
    // The dialog is modeless: this returns at once and the main window stays usable.
    CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(kAboutTemplate), frame, &AboutDlgProc, 0);
    return false;
}

bool CloseOwnedWindowsCommand(HWND, WPARAM, LPARAM) {
    EnumWindows(&CloseOwnedWindowsProc, 0);
    return false;
}

// The snap buttons of the toolbar switch the view flags they show.
bool SnapCommand(HWND, WPARAM wParam, LPARAM) {
    const int command = LOWORD(wParam);
    const std::uint32_t bit = command == kCmdSnapToGrid ? ViewFlag::SnapToGrid : ViewFlag::SnapToAngle;
    // A check-style button has already changed its state when its command arrives, so the flag is
    // copied from the button, not toggled. Toggling could leave the two out of step.
    if (SendMessageA(MainToolbar, TB_ISBUTTONCHECKED, static_cast<WPARAM>(command), 0) > 0)
        ViewFlags |= bit;
    else
        ViewFlags &= ~bit;
    return true;
}

} // namespace

// The order matters: the world is built on the scene roots, the data handler comes from the world,
// and the game settings are asked for with that handler. Run it once per frame, as each run
// allocates new roots and collections.
void CreateProgramObjects(HWND frame) {
    TheSceneRoots = new EditorSceneRoots;
    CreateEditorSceneRoots(TheSceneRoots);
    const WorldHooks& world = GetWorldHooks();
    // A null world is a supported state; the hook calls that need one test for it.
    TheWorld = world.create ? world.create("Data Files/", TheSceneRoots) : nullptr;
    if (TheWorld && world.updateLighting) world.updateLighting(TheWorld, nullptr);
    TheSceneRoots->sceneRoot->Update(0.0f);
    if (TheWorld && world.dataHandler) {
        TheDataHandler = world.dataHandler(TheWorld);
    } else {
        // Here the shell owns the handler and TheDataHandler merely points to it. In the other
        // branch the world supplies it and ownDataHandler stays empty.
        ownDataHandler = std::make_unique<DataHandler>();
        TheDataHandler = ownDataHandler.get();
    }
    TheGameSettings = world.gameSettings ? world.gameSettings(TheDataHandler) : nullptr;
    SetWarningWorldQuery(&QueryWarningWorld);

    PathGridWindowOpen = false;
    PathGridWindow = nullptr;
    const EditingHooks& editing = GetEditingHooks();
    TheUndoList = editing.createUndoList ? editing.createUndoList() : nullptr;
    objectCollection = new ObjectCollection;
    clipboardCollection = new ObjectCollection;
    ActiveFileName.clear();
    MainWindowTitle = kEditorTitle;
    // Fetched before the check marks below, which are set through this handle.
    MainMenu = GetMenu(frame);

    if (TheWorld && world.setShowCollision) world.setShowCollision(TheWorld, false, true);
    // Matches the collision display just switched off, while the markers item follows its view
    // flag.
    CheckMenuItem(MainMenu, kCmdCollision, MF_BYCOMMAND | MF_UNCHECKED);
    CheckMenuItem(MainMenu, kCmdShowMarkers,
                  MF_BYCOMMAND | ((ViewFlags & ViewFlag::ShowMarkers) ? MF_CHECKED : MF_UNCHECKED));
}

void DestroyWorld() {
    const WorldHooks& world = GetWorldHooks();
    // The world goes first, while the data handler pointer is still set. Resetting ownDataHandler
    // does nothing if the world supplied the handler. Clearing the globals last makes
    // QueryWarningWorld report that no world exists.
    if (TheWorld && world.destroy) world.destroy(TheWorld);
    TheWorld = nullptr;
    ownDataHandler.reset();
    TheDataHandler = nullptr;
    TheGameSettings = nullptr;
}

// A later registration replaces an earlier one for the same id, so the order of these calls counts
// wherever two groups share an id.
void RegisterShellCommands() {
    RegisterMainCommand(kCmdExit, &ExitCommand);
    RegisterMainCommand(kCmdAbout, &AboutCommand);
    RegisterMainCommand(kCmdCloseOwnedWindows, &CloseOwnedWindowsCommand);
    RegisterMainCommand(kCmdSnapToGrid, &SnapCommand);
    RegisterMainCommand(kCmdSnapToAngle, &SnapCommand);
    RegisterPreferencesCommands();
    RegisterUseReport();
    RegisterWorldTestCommands();
    RegisterFindObjectCommands();
    RegisterTextSearchCommands();
    RegisterGameDataCommands();
    RegisterWorldMenuCommands();
    RegisterDataExchangeCommands();
    RegisterLoadAndSaveCommands();
    RegisterBrowserWindowCommands();
    RegisterPreviewWindowCommands();
    RegisterMainMenuRows();
}

LRESULT MainFrameWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        CreateChildren(hwnd);
        return 0;
    case WM_SIZE:
        // Both bars place themselves along the frame's edges when they get this message. The break
        // then lets the default procedure size the MDI client.
        SendMessageA(MainToolbar, WM_SIZE, wParam, lParam);
        SendMessageA(MainStatusBar, WM_SIZE, wParam, lParam);
        break;
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
        // Returning here keeps WM_CLOSE from the default procedure, which would destroy the window
        // whatever ShutDownEditor answered. True marks a request to close, false below the
        // destruction already under way.
        return ShutDownEditor(hwnd, true);
    case WM_DESTROY:
        return ShutDownEditor(hwnd, false);
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->code == TTN_NEEDTEXTA && header->hwndFrom == MainToolbar)
            MainToolbarTooltip(reinterpret_cast<NMTTDISPINFOA*>(lParam));
        break;
    }
    case WM_TIMER:
        // The timer may still fire during shutdown, when no automatic save should start.
        if (AutoSaveAllowed && !ShuttingDown) AutoSave();
        break;
    case WM_COMMAND: {
        // The low word is the id; the high word tells a menu choice from an accelerator or a
        // control's notice. False from the handler ends the message here.
        if (MainCommand command = FindMainCommand(LOWORD(wParam))) {
            if (!command(hwnd, wParam, lParam)) return 0;
        } else {
            // The default procedure gets the command afterwards as well, since it handles the MDI
            // window list and system commands.
            ForwardToActiveChild(wParam, lParam);
        }
        break;
    }
    case EditorMessage::GetDataHandler:
        // The caller gets a borrowed pointer, null before CreateWorld and after DestroyWorld.
        return reinterpret_cast<LRESULT>(TheDataHandler);
    case EditorMessage::GetSceneRoots:
        return reinterpret_cast<LRESULT>(TheSceneRoots);
    case EditorMessage::SaveActiveFile:
        return SaveActiveFileAs(hwnd, reinterpret_cast<const char*>(lParam));
    case EditorMessage::OpenDataFile:
        OpenDataFileByName(hwnd, reinterpret_cast<const char*>(lParam));
        return 0;
    case EditorMessage::GetLandscapeEditMode:
        return LandscapeEditMode ? 1 : 0;
    case kMsgSecondStart: {
        // A second start of the editor handed over its command line.
        if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
        SetForegroundWindow(hwnd);
        const std::string name = CommandLineDataFile(reinterpret_cast<const char*>(lParam));
        OpenDataFileByName(hwnd, name.c_str());
        return 0;
    }
    case EditorMessage::CreateWorld:
        CreateProgramObjects(hwnd);
        return 0;
    default:
        break;
    }
    // The frame version is needed instead of DefWindowProc, as it also serves the MDI client. That
    // handle is still null for messages that arrive before WM_CREATE.
    return DefFrameProcA(hwnd, MdiClientWindow, msg, wParam, lParam);
}
