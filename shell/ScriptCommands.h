#pragma once
// The scripts in the main window: the record kind, the long-lived compiler
// that start-up makes, the Gameplay menu's "Edit Scripts..." and
// "Globals..." commands, the File menu's dialogue import, export and compare,
// and the services the script windows ask of the shell.
void InstallScriptWindows();
