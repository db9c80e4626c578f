#include "shell/ScriptCommands.h"

#include "records/BrowserWindows.h"
#include "scripting/ScriptCompiler.h"
#include "scripting/ScriptKinds.h"
#include "scripting/ui/ScriptWindows.h"
#include "shell/EditorSettings.h"
#include "shell/MainCommands.h"
#include "shell/ShellHooks.h"

namespace {

constexpr int kCmdEditScripts = 40161;
constexpr int kCmdToolbarEditScripts = 40163;
constexpr int kCmdGlobals = 40167;

bool EditScriptsCommand(win::HWND, win::WPARAM, win::LPARAM) {
    OpenScriptEditWindow(nullptr);
    return false;
}

bool GlobalsCommand(win::HWND frame, win::WPARAM, win::LPARAM) {
    OpenGlobalsDialog(frame);
    return true;
}

} // namespace

void InstallScriptWindows() {
    RegisterScriptKinds();
    ScriptWindowServices services = GetScriptWindowServices();
    services.saveWindowPlacement = &SaveWindowPlacement;
    services.loadWindowPlacement = &LoadWindowPlacement;
    SetScriptWindowServices(services);
    // The compiler of the Script Edit windows is made (and its function table
    // checked) at start-up.
    ScriptCompilerHooks compiler;
    compiler.create = [] { return &EditorScriptCompiler(); };
    SetScriptCompilerHooks(compiler);
    RegisterMainCommand(kCmdEditScripts, &EditScriptsCommand);
    RegisterMainCommand(kCmdToolbarEditScripts, &EditScriptsCommand);
    RegisterMainCommand(kCmdGlobals, &GlobalsCommand);
}
