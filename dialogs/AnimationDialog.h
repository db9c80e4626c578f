#pragma once
// The Animation dialog (template 155): the animation groups of one model,
// the frame of each action of the chosen group and its sound keys. It edits
// nothing: choosing a group plays it in the Preview Window (message 1026),
// an action or sound key shows its frame there (1042), and a sound key is
// heard. Several may be open; the group shown and the two sort orders are
// shared by all of them.
#include "platform/ui/Windows.h"

class VRK3AnimGroup;

constexpr int kAnimationTemplate = 155;

win::INT_PTR AnimationDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// Opens the dialog over the first group of a model's chain, owned by `owner`
// (it closes with it); null without a chain.
win::HWND OpenAnimationDialog(win::HWND owner, VRK3AnimGroup* groups);

// The group the action and sound lists show (null when none): it is
// forgotten when the dialog of its chain closes.
VRK3AnimGroup* GetShownAnimGroup();

// Installs OpenAnimationDialog as the edit dialogs' hook.
void InstallAnimationDialog();
