/*
 * Defines the program-wide window handles and open flags, which start out null and false, so a
 * sender testing a flag before creation sends nothing.
 */
#include "records/BrowserWindows.h"

win::HINSTANCE ProgramInstance = nullptr;
win::HWND MainWindow = nullptr;

bool RenderWindowOpen = false;
win::HWND RenderWindow = nullptr;
bool PreviewWindowOpen = false;
win::HWND PreviewWindow = nullptr;
bool ObjectWindowOpen = false;
win::HWND ObjectWindow = nullptr;
bool CellViewOpen = false;
win::HWND CellViewWindow = nullptr;
bool LandscapeSettingsOpen = false;
win::HWND LandscapeSettingsWindow = nullptr;
bool PathGridWindowOpen = false;
win::HWND PathGridWindow = nullptr;
