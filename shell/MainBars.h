#pragma once
// The main window's status bar and toolbar, and the Preview Window's toolbar.
// The status bar has four parts: 0 and 1 for the render window's pointer and
// selection, 2 for long operations' progress and completion, 3 for the shown
// cell's scene statistics (the loader puts its phases there too).
#include "platform/ui/Windows.h"

class VRK3Form;
namespace win {
struct NMTTDISPINFOA;
}

constexpr int kStatusBarId = 40139;
constexpr int kToolbarId = 1;
constexpr int kMainToolbarBitmap = 152;
constexpr int kPreviewToolbarBitmap = 194;

void CreateStatusBar(win::HWND parent);
void SetStatusText(int part, const char* text);
// Empties parts 0 to 3, or 0 to 2 when the last is kept.
void ClearStatusText(bool keepLast);
void ShowSceneStatistics(VRK3Form* cell);

// Creates MainToolbar; the snap buttons show the view flags.
void CreateMainToolbar(win::HWND parent);
void MainToolbarTooltip(win::NMTTDISPINFOA* request);
win::HWND CreatePreviewToolbar(win::HWND parent);
void PreviewToolbarTooltip(win::NMTTDISPINFOA* request);

// Lets the store's status texts and progress reach the status bar, which is
// repainted as the load goes on (at most every few hundredths of a second, so
// a load of many records is not slowed by painting).
void InstallStatusBarHooks();
