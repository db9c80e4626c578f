#pragma once
// The "Magic Effects" dialog (template 163): the 143 fixed magic effects, one
// shown at a time: school, base cost, creation modes, particle texture and
// icon with previews, description, the sound and visual of each stage, the
// scale values and the lighting colour. Modeless.
#include "platform/WinTypes.h"

// The Gameplay menu's command: a new Magic Effects dialog.
win::HWND OpenMagicEffectsDialog(win::HWND owner);

win::INT_PTR MagicEffectsDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
