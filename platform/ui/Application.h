#pragma once
// Start-up of the windowing layer for the program: the Qt application object
// and the presenter that shows real message boxes for the modal hook.
#include "platform/WinTypes.h"

namespace platform::ui {

// Creates the application object once (keeps argc/argv alive for its life).
void InitApplication(int& argc, char** argv);
// Installs the presenter of real dialogs into the modal hook (done by
// InitApplication and by the first window created; calling it again is harmless).
void InstallModalPresenter();
// The icon every window without one of its own shows (an ICON resource by
// number from LoadIconA).
void SetProgramIcon(win::HICON icon);
// Lets the window system show and paint the windows just shown (a splash
// before a long start-up step); input and posted messages wait.
void ShowPendingWindows();
// Runs Qt's event loop until the quit message (PostQuitMessage); returns its code.
int RunEventLoop();

} // namespace platform::ui
