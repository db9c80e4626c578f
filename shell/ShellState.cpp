/*
 * Gives the shell's shared variables their one definition and the values they hold before
 * start-up: null handles and objects, empty names and every mode off, so a null test shows what
 * has not been made yet.
 */
#include "shell/ShellState.h"

win::HWND MdiClientWindow = nullptr;
win::HMENU MainMenu = nullptr;
win::HWND MainToolbar = nullptr;
win::HWND MainStatusBar = nullptr;

ScriptCompiler* TheScriptCompiler = nullptr;
VRK* TheWorld = nullptr;
DataHandler* TheDataHandler = nullptr;
EditorSceneRoots* TheSceneRoots = nullptr;
void* TheGameSettings = nullptr;

char CommandLineFileName[kShellPathSize] = "";
char CurrentUserName[kShellPathSize] = "";
std::string ActiveFileName;
std::string MainWindowTitle;
bool ShuttingDown = false;
bool MainLoopRunning = false;

bool LandscapeEditMode = false;
bool PathGridEditMode = false;
bool BrightLightMode = false;
bool FogMode = false;
bool AutoSaveAllowed = false;
bool CombineMode = false;
