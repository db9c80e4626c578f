/*
 * Connects the world part of the program to the main window: InstallWorldWindows registers the
 * commands for start scripts, path grids and cell text exchange, and InstallReferenceScripts lets
 * scripts reach the data of placed references. The command handlers run later, when the main
 * window calls them with its frame.
 */
#include "shell/WorldCommands.h"

#include "platform/MessageBox.h"
#include "records/DataHandler.h"
#include "records/PtrList.h"
#include "records/Warnings.h"
#include "scripting/ScriptServices.h"
#include "scripting/ui/StartScriptsWindow.h"
#include "shell/MainCommands.h"
#include "shell/PathGridDialog.h"
#include "shell/ShellState.h"
#include "shell/TextExchangeCommands.h"
#include "world/CellText.h"
#include "world/VRK3Cell.h"
#include "world/VRK3PathGrid.h"
#include "world/VRK3Reference.h"
#include "world/WorldKinds.h"

#include <cstdio>

namespace {

constexpr int kCmdEditStartScripts = 40372;
constexpr int kCmdFixAllPathGrids = 40326;
constexpr int kCmdEditPathGrid = 40194;

bool EditStartScriptsCommand(win::HWND frame, win::WPARAM, win::LPARAM) {
    OpenStartScriptsWindow(frame);
    return true;
}

// Checks and repairs every cell's path grid; the details go to the warnings
// log only, the box says how many grids changed.
bool FixAllPathGridsCommand(win::HWND frame, win::WPARAM, win::LPARAM) {
    DataHandler* handler = TheDataHandler;
    if (!handler) return true;
    // The earlier setting is kept and put back after the loop, so a caller that was already quiet
    // stays quiet. A return added inside the loop would have to restore it too.
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true;
    int fixed = 0;
    for (PtrListNode* node = handler->GetCells()->Head(); node; node = node->next) {
        auto* grid = static_cast<VRK3PathGrid*>(node->As<VRK3Cell>()->GetPathGrid());
        // A cell without a path grid counts as 0 changes and is skipped.
        const std::int32_t changed = grid ? grid->FixInvalidPoints() : 0;
        if (changed <= 0) continue;
        ReportWarning("--------------------%i invalid points found in pathgrid.--------------------", changed);
        // Counts grids, not points: with 3 bad points in one grid and 5 in another, the log gets
        // two entries and the box reports 2.
        ++fixed;
    }
    WarningsQuiet = quiet;
    char text[160];
    if (fixed > 0) {
        std::snprintf(text, sizeof text, "Fixed %i pathgrids with invalid points. Check the Warning file for more info.",
                      fixed);
        win::MessageBoxA(frame, text, "Invalid PathGrids Found", win::MB_OK);
    } else {
        win::MessageBoxA(frame, "PathGrid test complete. All PathGrid points valid.", "All good.", win::MB_OK);
    }
    return true;
}

// Scripts run on placed references: their variables are the reference's item
// data's, and a change marks the reference and its cell.
void InstallReferenceScripts() {
    // Starts from the services already installed and replaces just two of them, so the others
    // survive the call to SetScriptServices.
    ScriptServices services = GetScriptServices();
    services.referenceLocals = [](VRK3Object* object) -> ScriptLocals* {
        auto* reference = dynamic_cast<VRK3Reference*>(object);
        // An object that is not a placed reference gives null, meaning it has no variables of this
        // kind.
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
    RegisterMainCommand(kCmdFixAllPathGrids, &FixAllPathGridsCommand);
    // The menu item and the toolbar button both switch path-grid editing.
    for (int command : {kCmdEditPathGrid, kCmdLeavePathGridEditing})
        RegisterMainCommand(command, [](win::HWND frame, win::WPARAM, win::LPARAM) {
            return TogglePathGridEditing(frame);
        });
    // Interior and exterior cells are registered separately, each with its own command numbers and
    // its own pair of import and export functions.
    RegisterTextExchange(
        {40334, 40337, 40343, "Interior Cell", &ImportInteriorCellData, &ExportInteriorCellData});
    RegisterTextExchange(
        {40335, 40336, 40342, "Exterior Cell", &ImportExteriorCellData, &ExportExteriorCellData});
}
