#pragma once
// The world in the main window: the cell and start-script record kinds and
// the Gameplay menu's "Edit Start Scripts..." command.
void InstallWorldWindows();
