#pragma once
// The main window: a multiple-document frame ("VRK3 Editor Class") with the
// menu "MAINMENU", a toolbar, a status bar and an MDI client. It creates the
// program-wide objects (message 1048), answers the other windows' requests
// for them, runs the menu commands, loads the chosen data files, saves the
// active plug-in, keeps the title and the editing modes, drives the autosave
// and starts the shutdown.
#include "platform/ui/Windows.h"

#include <string>

win::LRESULT MainFrameWndProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// Message 1048: the scene roots, the world with its data handler (or a data
// handler of the shell's own while there is no world), the undo list and the
// collections.
void CreateProgramObjects(win::HWND frame);

// The shutdown's end of the world: it unloads every cell and destroys its data
// handler (or the shell's own goes).
void DestroyWorld();

// The commands this part of the shell carries: Data Files, Save, Exit, About,
// the closing of owned windows and the snap buttons.
void RegisterShellCommands();

// File > Data Files... and File > Save (with their toolbar buttons).
void RegisterLoadAndSaveCommands();

// Loads the selected files and brings every window up to date; the result of
// the Data Files dialog (1, or 2 after a merge) or 1 for a file opened by name.
void RunLoadPath(win::HWND frame, win::INT_PTR dialogResult);
// Message 1037: saves the active data under the name; 1 when saved, 0 when not
// (and then nothing changed).
win::LRESULT SaveActiveFileAs(win::HWND frame, const char* name);
// Message 1044: selects the named data file of "Data Files\" (active when it
// is a plug-in) and loads it; the command line's file when the name is null.
void OpenDataFileByName(win::HWND frame, const char* name);

// Before new data is loaded: the selected land texture, the undo list and the
// selection and clipboard forget what they point at.
void ForgetEditingState();
// The bare name under which the store writes a file chosen by path: true when
// the path lies in the data folder (or names no folder).
bool DataFolderFileName(const std::string& path, std::string* bare);

// Destroys every pop-up window the main window owns that holds controls (the
// edit and tool dialogs), except one; the browser windows stay.
void DestroyOwnedPopups(win::HWND except);
// Whether the game is running (a window of its class exists).
bool GameIsRunning();
// "VRK Kostrel", with " - [name]" for the active file.
void SetMainWindowTitle(win::HWND frame, const char* activeName);
