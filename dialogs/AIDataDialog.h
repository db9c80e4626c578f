#pragma once
// The AI Data dialog (template 154): the AI packages, fight, flee, alarm and
// hello values, services, barter gold and four travel destinations of one
// NPC or creature. It is modeless and works on copies; "Save" writes them
// into the actor, "Cancel" (or closing) drops them. The NPC and Creature
// dialogs open it over the actor record they edit with themselves as owner,
// so it closes with them and never outlives that record.
#include "platform/ui/Windows.h"

class VRK3Actor;

constexpr int kAIDataTemplate = 154;

win::INT_PTR AIDataDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// Opens the dialog over the actor, owned by `owner` (the actor's edit
// dialog). Null when the actor has no package list (the dialog is not shown).
win::HWND OpenAIDataDialog(win::HWND owner, VRK3Actor* actor);

// Installs OpenAIDataDialog as the NPC and Creature dialogs' "AI" hook.
void InstallAIDataDialog();
