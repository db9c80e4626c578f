/*
 * Keeps one table from template number to dialog procedure; creating a dialog looks its procedure
 * up there, so an unregistered template yields null instead of a window.
 */
#include "shell/DialogRegistry.h"

#include "platform/ui/Dialogs.h"
#include "records/BrowserWindows.h"

#include <map>

using namespace win;

namespace {
// Built at the first call, so a registration made while static objects are still being constructed
// finds a working map.
std::map<int, DLGPROC>& Procedures() {
    static std::map<int, DLGPROC> procedures;
    return procedures;
}
} // namespace

void RegisterDialogProcedure(int templateId, DLGPROC procedure) {
    if (procedure)
        Procedures()[templateId] = procedure;
    else
        Procedures().erase(templateId);
}

DLGPROC FindDialogProcedure(int templateId) {
    const auto found = Procedures().find(templateId);
    return found == Procedures().end() ? nullptr : found->second;
}

HWND CreateRegisteredDialog(int templateId, HWND owner, LPARAM parameter) {
    DLGPROC procedure = FindDialogProcedure(templateId);
    if (!procedure) return nullptr;
    return CreateDialogParamA(ProgramInstance, MAKEINTRESOURCEA(templateId), owner, procedure, parameter);
}
