#include "shell/WorldCommands.h"

#include "scripting/ScriptServices.h"
#include "scripting/ui/StartScriptsWindow.h"
#include "shell/MainCommands.h"
#include "shell/TextExchangeCommands.h"
#include "world/CellText.h"
#include "world/VRK3Reference.h"
#include "world/WorldKinds.h"

namespace {

constexpr int kCmdEditStartScripts = 40372;

bool EditStartScriptsCommand(win::HWND frame, win::WPARAM, win::LPARAM) {
    OpenStartScriptsWindow(frame);
    return true;
}

// Scripts run on placed references: their variables are the reference's item
// data's, and a change marks the reference and its cell.
void InstallReferenceScripts() {
    ScriptServices services = GetScriptServices();
    services.referenceLocals = [](VRK3Object* object) -> ScriptLocals* {
        auto* reference = dynamic_cast<VRK3Reference*>(object);
        return reference ? reference->GetScriptVariables() : nullptr;
    };
    services.markReferenceModified = [](VRK3Object* object) {
        if (auto* reference = dynamic_cast<VRK3Reference*>(object))
            reference->MarkModified();
        else if (object)
            object->SetModified(true);
    };
    SetScriptServices(services);
}

} // namespace

void InstallWorldWindows() {
    RegisterWorldKinds();
    InstallReferenceScripts();
    RegisterMainCommand(kCmdEditStartScripts, &EditStartScriptsCommand);
    RegisterTextExchange(
        {40334, 40337, 40343, "Interior Cell", &ImportInteriorCellData, &ExportInteriorCellData});
    RegisterTextExchange(
        {40335, 40336, 40342, "Exterior Cell", &ImportExteriorCellData, &ExportExteriorCellData});
}
