#pragma once
// The world in the main window: the cell and start-script record kinds and
// the Gameplay menu's "Edit Start Scripts..." command, and the File menu's
// import and export of cell data.
void InstallWorldWindows();
