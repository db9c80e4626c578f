#pragma once
// The World Testing reports of the World menu: exterior doors that lead
// nowhere, interiors without a door that leads out, interiors without a north
// marker, objects named like a dialogue topic, and exterior cells whose land
// does not meet its neighbours. Each command opens a new window with a
// sortable list; a double-click takes the user there where that makes sense.
#include "platform/ui/Windows.h"

win::INT_PTR ExDoorWithoutTeleportDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::INT_PTR IntWithoutTeleportDoorDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::INT_PTR IntWithoutNorthMarkerDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::INT_PTR DialogueNameConflictsDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);
win::INT_PTR LandTestDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// World > World Testing > ... (40230, 40233, 40234, 40238, 40250).
void RegisterWorldTestCommands();
