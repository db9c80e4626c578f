#pragma once
// What the render window's keys do beyond moving the camera and holding
// modes (RenderWindow_Keys.cpp dispatches to these): test playback of the
// selected actors, the diagnostic boxes, the world's display switches, the
// cell tour and the path-grid clean-up.
#include "platform/WinTypes.h"

struct RenderWindowState;

namespace renderwindow {

// Pause: every selected actor plays its next (backwards: previous) group of
// play type 0 to 4, looping.
void StepActorsToNextGroup(bool backwards);
// 0 and 5 to 9: the test motions of the selected actors.
void PlayActorTestGroup(int key);
// Alt+Left and Alt+Right: the selected actors posed a frame earlier or later.
void StepActorsFrame(RenderWindowState& s, bool forward);
// R: the first selected reference's placement, file and numbers in a box.
void ShowReferenceData(win::HWND window);
// I: asks, then counts the loaded objects or the placed references by type.
void AskForStatistics(win::HWND window, RenderWindowState& s, bool references);
// Z held with C: the camera 512 units above the land under it.
void CameraToGround(RenderWindowState& s);
// F4: View > Collision switched, the world's collision display with it.
void ToggleCollisionView(RenderWindowState& s);
// F5: the current interior reattached, or the exterior grid reloaded.
void ReloadWorldCells(RenderWindowState& s);
// B: the land bound lines on or off (exteriors only).
void ToggleLandBounds(RenderWindowState& s);
// O: "Edit Colors" of the landscape brush, with the settings dialog's box.
void ToggleEditColors();
// Ctrl+F10: starts the cell tour over the sorted cell list, or stops it.
void ToggleCellTour(RenderWindowState& s);
// Ctrl+Alt+F11: the current cell's path grid repaired quietly, then the count.
void CleanUpCurrentPathGrid(RenderWindowState& s);

} // namespace renderwindow
