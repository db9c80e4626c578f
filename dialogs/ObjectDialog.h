#pragma once
// The object edit dialog: one modeless dialog procedure for the sixteen
// object kinds that have no dialog of their own (weapons, armor, clothing,
// miscellaneous items, ingredients, statics, lockpicks, apparatus, books,
// containers, probes, activators, body parts, lights, repair items and
// doors), each on its own template. The record fills the controls and reads
// them back (FillDialog, ReadDialog); the dialog owns the ID rules on OK
// (creating, renaming or copying the record), use counts, the model, icon and
// script choices, the kinds' own control rules and the notices that keep the
// Object Window, the Cell View and the render window in step. Opened for a
// placed reference it shows the reference panel below its own fields.
#include "dialogs/ObjectDialogParams.h"
#include "platform/ui/Windows.h"

#include <cstdint>

// The template of the kind's object edit dialog, 0 for a kind without one.
int GetObjectDialogTemplate(std::uint32_t tag);

// Opens the edit dialog of the kind the parameters name, owned by `owner`;
// the parameters are copied. Null for a kind without a dialog.
win::HWND OpenObjectDialog(win::HWND owner, const OBJECT_DIALOG_PARAMS& params);

// Makes OpenObjectDialog the editor's opener of edit dialogs
// (records/EditDialogHooks.h), which the windows below this library use.
void InstallObjectDialogOpener();

// Gives the armor and clothing dialogs' body-part boxes their filler
// (objects/ObjectComboFillers.h); InstallObjectDialogOpener calls it.
void InstallBodyPartFiller();
// Gives the object dialogs their reference panel (dialogs/ReferencePanel.h);
// InstallObjectDialogOpener calls it.
void InstallReferencePanel();

// The dialog procedure of every template above; its creation parameter is an
// OBJECT_DIALOG_PARAMS (without one the dialog reports the mistake and closes).
win::INT_PTR GenericObjectDlgProc(win::HWND dialog, win::UINT message, win::WPARAM wParam,
                                  win::LPARAM lParam);

// The values a new object starts with, put into the number fields the
// dialog's template has before the record fills them.
void SetGenericObjectDefaults(win::HWND dialog);
