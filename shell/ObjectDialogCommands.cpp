/*
 * Binds the editor's dialogs to the main window in one set-up call: it fills in the services the
 * dialogs ask for, ties menu command numbers to openers, and ties dialog templates to procedures.
 * Opening an object later goes from its tag to a type index to a template; when that template has
 * a procedure the dialog is created here, otherwise the request goes on to the opener that was
 * installed before. Set-up order matters, because the specific procedures must be registered
 * before the general one fills the gaps.
 */
#include "shell/ObjectDialogCommands.h"

#include "dialogs/AIDataDialog.h"
#include "dialogs/ActorDialogs.h"
#include "dialogs/AnimationDialog.h"
#include "dialogs/ClassDialog.h"
#include "dialogs/DialogHooks.h"
#include "dialogs/FactionDialog.h"
#include "dialogs/FilePickers.h"
#include "dialogs/MagicDialogs.h"
#include "dialogs/MagicEffectsDialog.h"
#include "dialogs/ObjectDialog.h"
#include "dialogs/ObjectDialogParams.h"
#include "dialogs/RaceDialog.h"
#include "dialogs/SkillDialog.h"
#include "dialogs/SoundsDialog.h"
#include "records/BrowserWindows.h"
#include "records/EditDialogHooks.h"
#include "records/ObjectCollection.h"
#include "records/ObjectTypes.h"
#include "scripting/ui/ScriptWindows.h"
#include "shell/DialogRegistry.h"
#include "shell/MainCommands.h"
#include "shell/ShellState.h"

#include <vector>

namespace {

constexpr int kCmdSounds = 40165;
constexpr int kCmdToolbarSounds = 40245;
constexpr int kCmdFaction = 40059;
constexpr int kCmdRace = 40069;
constexpr int kCmdClass = 40070;
constexpr int kCmdSkills = 40071;
constexpr int kCmdMagicEffects = 40064;
constexpr int kUseReportTemplate = 220;

// The Character and Gameplay menus' definition dialogs.
template <win::HWND (*Open)(win::HWND)> bool OpenCommand(win::HWND frame, win::WPARAM, win::LPARAM) {
    Open(frame);
    return true;
}

bool SoundsCommand(win::HWND frame, win::WPARAM, win::LPARAM) {
    OpenSoundsDialog(frame);
    return true;
}

// Copies the pointers into a vector, so a caller can walk its snapshot while the collection
// changes; the objects themselves are not copied. Without a collection the result is empty.
std::vector<VRK3Object*> SelectedObjects() {
    if (!objectCollection) return {};
    return std::vector<VRK3Object*>(objectCollection->begin(), objectCollection->end());
}

// The kinds whose dialogs are registered by template open those (for a placed
// reference too); the others keep the object dialog.
EditDialogOpener genericOpener = nullptr;

win::HWND OpenRegisteredEditDialog(win::HWND owner, std::uint32_t tag, VRK3Object* object,
                                   VRK3Object* reference, void* placement) {
    const int index = GetObjectTypeIndex(tag);
    // A negative index must end the test before the template table is read.
    if (index >= 0 && FindDialogProcedure(ObjectTypeDialogTemplates[index])) {
        // This block lives on the stack and its address travels as the creation parameter, so the
        // dialog procedure must take what it needs from it before this function returns.
        OBJECT_DIALOG_PARAMS params;
        params.tag = tag;
        params.object = object;
        params.reference = reference;
        params.placement = placement;
        return CreateRegisteredDialog(ObjectTypeDialogTemplates[index], owner,
                                      reinterpret_cast<win::LPARAM>(&params));
    }
    return genericOpener ? genericOpener(owner, tag, object, reference, placement) : nullptr;
}

void InstallRegisteredDialogOpener() {
    const EditDialogOpener previous = SetEditDialogOpener(&OpenRegisteredEditDialog);
    // On a second call the previous opener is this one; keeping it would make the fallback call
    // itself without end for a kind with no registered procedure.
    if (previous != &OpenRegisteredEditDialog) genericOpener = previous;
}

} // namespace

void InstallObjectDialogs() {
    // Starting from the current hooks keeps the entries that are not set here, since the whole
    // structure is written back below.
    DialogHooks hooks = GetDialogHooks();
    hooks.openScriptEditor = &OpenScriptEditWindow;
    hooks.selectIconFile = [](win::HWND window, const char* folder, int message, const char* filter) {
        return SelectIconFile(window, folder, static_cast<win::UINT>(message), filter);
    };
    hooks.selectedObjects = &SelectedObjects;
    // Any record, a magic effect too, can be reported on.
    hooks.openUseReport = [](VRK3Form* record) {
        // The record itself is the creation parameter here, not a parameter block as for the edit
        // dialogs.
        if (record)
            CreateRegisteredDialog(kUseReportTemplate, MainWindow, reinterpret_cast<win::LPARAM>(record));
    };
    SetDialogHooks(hooks);
    InstallAnimationDialog();
    InstallAIDataDialog();
    InstallObjectDialogOpener();
    RegisterMainCommand(kCmdSounds, &SoundsCommand);
    RegisterMainCommand(kCmdToolbarSounds, &SoundsCommand);
    RegisterMainCommand(kCmdFaction, &OpenCommand<&OpenFactionDialog>);
    RegisterMainCommand(kCmdRace, &OpenCommand<&OpenRaceDialog>);
    RegisterMainCommand(kCmdClass, &OpenCommand<&OpenClassDialog>);
    RegisterMainCommand(kCmdSkills, &OpenCommand<&OpenSkillDialog>);
    RegisterMainCommand(kCmdMagicEffects, &OpenCommand<&OpenMagicEffectsDialog>);
    // The Object Window opens the magic records' dialogs by their templates.
    RegisterDialogProcedure(SpellmakingTemplate, &SpellmakingDlgProc);
    RegisterDialogProcedure(EnchantingTemplate, &EnchantingDlgProc);
    RegisterDialogProcedure(AlchemyTemplate, &AlchemyDlgProc);
    RegisterDialogProcedure(CreatureTemplate, &CreatureDlgProc);
    RegisterDialogProcedure(NPCTemplate, &NPCDlgProc);
    // The object dialog serves the other kinds it has a template for.
    for (int index = 0; index < ObjectTypeCount; ++index) {
        // Zero means there is no template for the type. A template that already has a procedure
        // keeps it, so this loop must follow the registrations above, and types that share a
        // template register it once.
        const int templateId = GetObjectDialogTemplate(ObjectTypeTags[index]);
        if (templateId && !FindDialogProcedure(templateId))
            RegisterDialogProcedure(templateId, &GenericObjectDlgProc);
    }
    InstallRegisteredDialogOpener();
}
