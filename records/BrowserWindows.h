#pragma once
// The editor's program-wide window state: the module instance, the main
// window, and for each window that exists at most once its open flag and
// handle. Each window sets and clears its own pair when it is created and
// destroyed; a sender tests the flag before it sends. Every library of the
// editor reaches these (the render window and the pickers below the shell,
// the shell above them), so they live at the bottom with the other
// program-wide state.
#include "platform/WinTypes.h"

extern win::HINSTANCE ProgramInstance;
extern win::HWND MainWindow;

extern bool RenderWindowOpen;
extern win::HWND RenderWindow;
extern bool PreviewWindowOpen;
extern win::HWND PreviewWindow;
extern bool ObjectWindowOpen;
extern win::HWND ObjectWindow;
extern bool CellViewOpen;
extern win::HWND CellViewWindow;
extern bool LandscapeSettingsOpen;
extern win::HWND LandscapeSettingsWindow;
extern bool PathGridWindowOpen;
extern win::HWND PathGridWindow;
