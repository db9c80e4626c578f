/*
 * Connects script and dialogue editing to the main window. InstallScriptWindows registers the
 * script record kinds first, then fills the hook tables through which the script windows, the
 * shell and the edit dialogs reach each other, and binds the menu and toolbar commands. Most
 * handlers just open a window; the dialogue comparison does real work, turning a picked file into
 * a loaded-file entry and reporting one of four outcomes.
 */
#include "shell/ScriptCommands.h"

#include "dialogs/DialogHooks.h"
#include "dialogs/FilePickers.h"
#include "platform/MessageBox.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/ScratchBuffers.h"
#include "records/Warnings.h"
#include "scripting/DialogueCompare.h"
#include "scripting/DialogueText.h"
#include "scripting/ScriptCompiler.h"
#include "scripting/ScriptKinds.h"
#include "scripting/ui/DialogueWindows.h"
#include "scripting/ui/ScriptWindows.h"
#include "shell/EditorSettings.h"
#include "shell/MainCommands.h"
#include "shell/ShellHooks.h"
#include "shell/ShellState.h"
#include "shell/TextExchangeCommands.h"

#include <string>

namespace {

// Script editing and dialogue have separate menu and toolbar IDs that share a handler: 40161 and
// 40163 both reach EditScriptsCommand.
constexpr int kCmdEditScripts = 40161;
constexpr int kCmdToolbarEditScripts = 40163;
constexpr int kCmdGlobals = 40167;
constexpr int kCmdCompareDialogue = 40340;
constexpr int kCmdDialogue = 40060;
constexpr int kCmdToolbarDialogue = 40244;

bool EditScriptsCommand(win::HWND, win::WPARAM, win::LPARAM) {
    OpenScriptEditWindow(nullptr);
    return false;
}

bool GlobalsCommand(win::HWND frame, win::WPARAM, win::LPARAM) {
    OpenGlobalsDialog(frame);
    return true;
}

bool DialogueCommand(win::HWND frame, win::WPARAM, win::LPARAM) {
    OpenDialogueWindow(frame, nullptr);
    return true;
}

// File > Compare Dialogue Conditions...: a master of the data-file list
// against the loaded dialogue, with the warning boxes held back meanwhile.
bool CompareDialogueCommand(win::HWND, win::WPARAM, win::LPARAM) {
    DataHandler* handler = DataHandler::Current();
    if (!handler || !SelectTargetDataFile(nullptr, kDataFolder, true, false)) return true;
    // The picker leaves its choice in a shared scratch buffer, so it is copied at once, before
    // later calls can reuse the buffer.
    std::string name = ScratchBuffers::Buffer1();
    // FindFile is given a bare file name, so a picked "Data\Sub\Foo.esm" becomes "Foo.esm"; a name
    // without a slash stays as it is.
    if (const std::size_t slash = name.find_last_of("\\/"); slash != std::string::npos) name.erase(0, slash + 1);
    VRK3File* file = handler->FindFile(name.c_str());
    if (!file) return true;
    const bool quiet = WarningsQuiet;
    WarningsQuiet = true;
    int different = 0, compared = 0;
    const bool opened = CompareDialogue(file, &different, &compared);
    // Cleared rather than put back to the saved value, so the result below is reported even if
    // warnings were already quiet on entry; the saved value returns at the end.
    WarningsQuiet = false;
    if (!opened) {
        const std::string text = "Dialogue check could not open the file '" + name + "'.";
        win::MessageBoxA(nullptr, text.c_str(), "Error", win::MB_OK | win::MB_ICONERROR);
    } else if (compared == 0) {
        // Tested before the differences, because zero differences among zero compared infos would
        // otherwise read as a verified match.
        ReportWarning("Dialogue check found no matching topics. Conditions could not be compared.");
    } else if (different) {
        ReportWarning("Dialogue check found %i condition differences in %i matching topic infos. Check the "
                      "\"Warnings.txt\" file for more information.",
                      different, compared);
    } else {
        ReportWarning("Dialogue check verified matching conditions on %i matching topic infos.", compared);
    }
    WarningsQuiet = quiet;
    return true;
}

} // namespace

void InstallScriptWindows() {
    RegisterScriptKinds();
    // The current table is copied, changed and set back, which keeps the services filled in
    // elsewhere; the dialog hooks below are handled the same way.
    ScriptWindowServices services = GetScriptWindowServices();
    services.saveWindowPlacement = &SaveWindowPlacement;
    services.loadWindowPlacement = &LoadWindowPlacement;
    // F1 in Script Pick: the Use Report of the chosen script.
    services.openUseReport = [](win::HWND, VRK3Form* record) {
        // The hook is looked up on each call, so one installed later still works; while it is null
        // the key does nothing.
        if (const auto open = GetDialogHooks().openUseReport) open(record);
    };
    SetScriptWindowServices(services);
    // The compiler of the Script Edit windows is made (and its function table
    // checked) at start-up.
    ScriptCompilerHooks compiler;
    // Hands out the address of an existing compiler, not a new one, and the destroy hook stays
    // null.
    compiler.create = [] { return &EditorScriptCompiler(); };
    SetScriptCompilerHooks(compiler);
    RegisterMainCommand(kCmdEditScripts, &EditScriptsCommand);
    RegisterMainCommand(kCmdToolbarEditScripts, &EditScriptsCommand);
    RegisterMainCommand(kCmdGlobals, &GlobalsCommand);
    RegisterMainCommand(kCmdCompareDialogue, &CompareDialogueCommand);
    RegisterMainCommand(kCmdDialogue, &DialogueCommand);
    RegisterMainCommand(kCmdToolbarDialogue, &DialogueCommand);
    DialogHooks dialogs = GetDialogHooks();
    dialogs.openDialogueEditor = &OpenDialogueWindow;
    SetDialogHooks(dialogs);
    RegisterTextExchange({40312, 40313, 40333, "Dialogue", &ImportDialogue, &ExportDialogue});
}
