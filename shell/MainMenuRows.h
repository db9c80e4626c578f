#pragma once
// The main menu's rows that open the seven base-animation windows
// (Character menu), the help file (Help > Contents) and the view commands that
// the render window carries as keys (View > Collision, Isometric, Top).
#include "platform/ui/Windows.h"

// The base-animation windows by their menu command; null for any other id.
struct BaseAnimationRow {
    int command;
    int sex;  // 0 male, 1 female; -1 for the three "KnA" ones
    int view; // first person 1, else 0; the "KnA" index when sex is -1
    const char* caption;
};
const BaseAnimationRow* FindBaseAnimationRow(int command);
// The window the command opened last, while it is still a window.
win::HWND BaseAnimationWindow(int command);

// The help file Help > Contents opens.
constexpr char kEditorHelpFile[] = "VRK Kostrel.HLP";

void RegisterMainMenuRows();
