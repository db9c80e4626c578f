#pragma once
// The active plug-in's modified mark, shown as " *" after the main window's
// title, and the autosave that writes the unsaved work into "AutoSave.bak".
#include "platform/ui/Windows.h"

class VRK3Object;

constexpr win::UINT_PTR kAutoSaveTimer = 2;

// Makes every record's first change mark the title (records call SetModified
// of records/EditorHooks.h).
void InstallModifiedMark();
// The plug-in has changes that are not saved.
bool IsPluginModified();

// One autosave, when the editor is the active program and no load or save runs.
void AutoSave();
// (Re)starts the autosave timer with the interval of the settings, or stops it
// when the interval is 0; with `saveNow` it also saves at once.
void ResetAutoSaveTimer(bool saveNow = false);

// The built-in objects every data set must have (markers, gold, soul gems,
// the loot bag, the default spell effects).
bool IsDefaultObject(VRK3Object* object);
