#pragma once
// Preferences ("Preferences", template 169): the program-wide movement and
// view settings of records/EditorSettingValues.h. Most take effect on OK; the
// clipping distance, the CD-ROM switch, an autosave switched off and the
// renderer settings take effect at once and stay after Cancel. The values
// reach the registry only when the editor shuts down. Several may be open;
// the last OK wins.
#include "platform/ui/Windows.h"

constexpr int kPreferencesTemplate = 169;

win::INT_PTR PreferencesDlgProc(win::HWND dialog, win::UINT msg, win::WPARAM wParam, win::LPARAM lParam);

// Opens one more, modeless, owned by the frame.
win::HWND OpenPreferences(win::HWND frame);

// File > Preferences... and its toolbar button.
void RegisterPreferencesCommands();
