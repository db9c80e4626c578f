#pragma once
// The sound records' own windows: the modeless "Sounds" dialog (template 190,
// Gameplay > Sounds...), which lists every sound, shows and edits the chosen
// one, makes new ones (New, or sound files dropped from the desktop), marks
// them deleted with the Delete key and lets them be dragged onto the Regions
// dialog's sound list; and the modal "Sound Pick" (template 195), with which
// another dialog chooses one sound.
#include "platform/ui/Windows.h"

class VRK3Sound;

constexpr int kSoundsTemplate = 190;
constexpr int kSoundPickTemplate = 195;

// Opens a Sounds dialog owned by the window.
win::HWND OpenSoundsDialog(win::HWND owner);
win::INT_PTR SoundsDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);

// A new sound with the ID (and the file, when given), cleared of the deleted
// flag and marked modified; the caller appends it to the store's sound list.
// Null, after the "Object ID Error" box, when any record bears the ID.
VRK3Sound* CreateUniqueSound(win::HWND owner, const char* id, const char* file);

// The Sounds list's sort: codes 1 ID, 2 file name (both ascending, without
// regard to case) and 3 volume (larger first); a negative code reverses.
// Equal keys, and any other code, answer 1 for a code of 0 or more and -1
// below; a null row comes first for a positive code.
int SoundListCompare(win::LPARAM sound1, win::LPARAM sound2, win::LPARAM code);

// When set, Sound Pick offers an empty entry (no sound) first.
extern bool SoundPickAllowNone;
// Runs Sound Pick with the sound preselected (null: the first entry); the
// sound double-clicked, or null for Cancel or the empty entry.
VRK3Sound* RunSoundPick(win::HWND owner, VRK3Sound* preselect);
win::INT_PTR SoundPickDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam, win::LPARAM lParam);
