#pragma once
// The edit dialogs of the objects and sounds in the main window: the
// Gameplay menu's "Sounds..." command and the services those dialogs ask of
// the rest of the editor (the Script Edit window, the picture picker, the
// selection collection).
void InstallObjectDialogs();
