#pragma once
// The dialog procedures of the windows that other parts of the editor build
// (the object edit dialogs, the Use Report), by the number of their
// template: the part that builds a dialog registers its procedure at
// start-up, and the windows that open it find it here. Until then they open
// nothing.
#include "platform/ui/Windows.h"

// Null removes the procedure of the template.
void RegisterDialogProcedure(int templateId, win::DLGPROC procedure);
win::DLGPROC FindDialogProcedure(int templateId);
// The template's dialog, modeless, with the parameter; null when no
// procedure is registered for it.
win::HWND CreateRegisteredDialog(int templateId, win::HWND owner, win::LPARAM parameter);
