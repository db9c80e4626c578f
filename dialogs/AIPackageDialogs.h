#pragma once
// The five AI package dialogs: travel (207), wander (210), escort (211),
// follow (212) and activate (213). Each edits one package modally; a new
// package gets its type's defaults when the dialog starts. "Save" stores the
// fields and ends with 1, "Cancel" ends with 0.
//
// The travel, escort and follow dialogs register with the render window
// while they are open (message 1050, code 4): it asks them for their point
// (1049) and hands them the point the user dragged their marker to (1050).
// "View Location" shows the point as a red marker under the world's object
// root. The escort, follow and activate dialogs take an object dragged from
// the Object Window onto "Target" (1031).
#include "platform/ui/Windows.h"

struct AIPack;

namespace AIPackageTemplate {
constexpr int Travel = 207, Wander = 210, Escort = 211, Follow = 212, Activate = 213;
}

// The creation parameter of every package dialog.
struct AIPackageDialogParams {
    AIPack* pack = nullptr;
    bool isNew = false; // the dialog gives the package its defaults
};

win::INT_PTR AITravelPackageDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                    win::LPARAM lParam);
win::INT_PTR AIWanderPackageDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                    win::LPARAM lParam);
win::INT_PTR AIEscortPackageDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                    win::LPARAM lParam);
win::INT_PTR AIFollowPackageDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                    win::LPARAM lParam);
win::INT_PTR AIActivatePackageDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                      win::LPARAM lParam);

// Runs the dialog of the package's type over it, owned by `owner`; 1 when the
// user saved it, 0 otherwise (and for a type without a dialog).
win::INT_PTR RunAIPackageDialog(win::HWND owner, AIPack* pack, bool isNew);
