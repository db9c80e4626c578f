#pragma once
// The shell's program-wide state: the main window's parts, the objects made
// when the world is created (message 1048) and destroyed at shutdown, the
// active file and title, and the editing modes. The window handles and the
// settings that lower parts of the editor read live in records/
// (BrowserWindows.h, EditorSettingValues.h), the selection and clipboard
// collections with their class (records/ObjectCollection.h) and the undo list
// with its (render/UndoList.h).
#include "platform/ui/Windows.h"
#include "records/ObjectCollection.h"
#include "render/UndoList.h"

#include <cstddef>
#include <string>

class DataHandler;
class ScriptCompiler;
class VRK;
struct EditorSceneRoots;

constexpr std::size_t kShellPathSize = 260;

extern win::HWND MdiClientWindow;
extern win::HMENU MainMenu;
extern win::HWND MainToolbar;
extern win::HWND MainStatusBar;

extern ScriptCompiler* TheScriptCompiler;
extern VRK* TheWorld;
extern DataHandler* TheDataHandler;
extern EditorSceneRoots* TheSceneRoots;
extern void* TheGameSettings;

// The data-file name of the command line or of a second start; empty for none.
extern char CommandLineFileName[kShellPathSize];
// The login name, read once at start-up ("WhoCanMerge" looks it up).
extern char CurrentUserName[kShellPathSize];
// The active plug-in's name as the title shows it, empty for none.
extern std::string ActiveFileName;
// The text last set as the main window's title.
extern std::string MainWindowTitle;
extern bool ShuttingDown;
// The start-up is done and the main loop serves the windows.
extern bool MainLoopRunning;

extern bool LandscapeEditMode;
extern bool PathGridEditMode;
extern bool BrightLightMode;
extern bool FogMode;
// The autosave timer may save: false until the first load (or cancelled Data
// Files dialog), and while a command that saves or loads runs.
extern bool AutoSaveAllowed;
// Set while File > Combine Loaded Plugins saves: a save request then combines.
extern bool CombineMode;

// The caption of the main window, and of its title before any file is active.
constexpr const char* kEditorTitle = "VRK Kostrel";
constexpr const char* kMainWindowClass = "VRK3 Editor Class";
// The class of the game's own window, looked for before a save.
constexpr const char* kGameWindowClass = "Quenlith";
constexpr const char* kDataFolder = "Data Files\\";
