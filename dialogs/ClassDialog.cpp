/*
 * Edits the class records of the store through one dialog, whose fields are a draft of the class
 * in state->shown. The fields reach that record only through ApplyShown, which runs on OK, before
 * a new class is shown, and as the callback OnSwitch hands to SwitchEntry. Show then makes another
 * class the shown one and fills the fields from it, so applying must come before showing.
 * ClassWindow holds the open dialog from OnInit to WM_DESTROY, which is what keeps it to a single
 * instance.
 */
#include "dialogs/ClassDialog.h"

#include "dialogs/DefinitionDialogs.h"
#include "objects/SkillTables.h"
#include "objects/VRK3Class.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"

#include <cstdio>
#include <memory>
#include <string>

using namespace win;

HWND ClassWindow = nullptr;

namespace {

constexpr int TemplateId = 160;
constexpr int NameEdit = 1000;
constexpr int PlayableCheck = 1010;
constexpr int NewButton = 1124;
constexpr int DescriptionEdit = 1138;
constexpr int DeleteButton = 1155;
constexpr int SpecializationCombo = 1157;
constexpr int IDCombo = 1158;
constexpr int Attribute1 = 1159;
constexpr int Attribute2 = 1160;
// The skill combos in their rows on screen: major, minor.
constexpr int SkillCombos[] = {1035, 1045, 1036, 1049, 1037, 1048, 1038, 1046, 1039, 1047};

// Lives from OnInit to WM_DESTROY in the dialog's user data. Both pointers refer to things the
// store holds: `shown` is null while no class exists, `classes` is null without a data handler.
struct State {
    VRK3Class* shown = nullptr;
    LinkList* classes = nullptr;
};

State* StateOf(HWND dialog) {
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

// The New button is not among these controls, so a first class can be created while everything
// else is disabled.
void EnableClassControls(HWND dialog, bool enable) {
    for (int id : {IDCombo, DeleteButton, NameEdit, DescriptionEdit, Attribute1, Attribute2,
                   SpecializationCombo, PlayableCheck})
        EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE);
    for (int id : SkillCombos)
        EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE);
}

bool IsSkillOrAttributeCombo(int id) {
    if (id == Attribute1 || id == Attribute2) return true;
    for (int combo : SkillCombos)
        if (combo == id) return true;
    return false;
}

// False when there is no shown class or its ApplyDialog refuses the fields; the combo entry is
// left alone then. `refresh` is false where the entry's text need not be updated, as when the
// dialog is about to close.
bool ApplyShown(HWND dialog, State* state, bool refresh) {
    if (!state->shown || !state->shown->ApplyDialog(dialog)) return false;
    if (refresh) DefinitionDialog::RefreshEntry(dialog, IDCombo, state->shown->GetRecordID(), state->shown);
    return true;
}

void Show(HWND dialog, State* state, VRK3Class* shown) {
    state->shown = shown;
    if (shown)
        shown->FillDialog(dialog);
    else
        DialogSetText(dialog, DescriptionEdit, "");
}

void OnSwitch(HWND dialog, State* state) {
    // Runs only if SwitchEntry calls it, while state->shown is still the class being left, so the
    // fields go to the right record.
    const auto apply = [&] { ApplyShown(dialog, state, true); };
    std::intptr_t chosen = 0;
    if (!DefinitionDialog::SwitchEntry(dialog, IDCombo, DeleteButton, apply, &chosen)) {
        DialogSetText(dialog, DescriptionEdit, "");
        return;
    }
    // The entry's data is the class pointer given to AddEntry, which is why it can be cast back.
    Show(dialog, state, reinterpret_cast<VRK3Class*>(chosen));
}

void OnNew(HWND dialog, State* state) {
    std::string id;
    if (!DefinitionDialog::AskNewID(dialog, "New Class Name", false, &id) || !state->classes) return;
    // The name field stands for all the class controls, since EnableClassControls switches them
    // together. They are disabled when the store had no class at opening.
    if (!IsWindowEnabled(GetDlgItem(dialog, NameEdit))) EnableClassControls(dialog, true);
    auto* aClass = new VRK3Class();
    aClass->SetID(id.c_str());
    state->classes->Append(aClass);
    // The class shown so far takes the dialog first; its entry keeps its text
    // until it is shown and left again.
    ApplyShown(dialog, state, false);
    const int entry = DefinitionDialog::AddEntry(dialog, IDCombo, aClass->GetRecordID(), aClass);
    DialogSelectEntry(dialog, IDCombo, entry);
    // Must follow ApplyShown: once state->shown is the new class, applying would write the
    // previous class's fields into it.
    Show(dialog, state, aClass);
}

void OnDelete(HWND dialog, State* state) {
    const int index = DialogGetSelectedEntry(dialog, IDCombo);
    VRK3Class* aClass = state->shown;
    if (index < 0 || !aClass) return;
    // As for races: NPCs would be left with a deleted class.
    if (DefinitionDialog::IsClassUsedByNPC(aClass)) {
        MessageBoxA(dialog, "Cannot delete a class currently assigned to an NPC!", "Class Delete Canceled",
                    MB_OK);
        return;
    }
    // The class is only marked and stays in the store's list, so its combo entry is kept and
    // rewritten: "myclass" becomes "myclass * D".
    aClass->SetDeleted(true);
    aClass->SetModified(true);
    DefinitionDialog::ReplaceEntryAt(dialog, IDCombo, index, std::string(aClass->GetRecordID()) + " * D",
                                     aClass);
}

void CheckValidity(HWND dialog, State* state) {
    if (!state->shown) return;
    // The fields are read into a temporary class, so the check sees the current choices without
    // touching the shown record. It only warns: the choice stays in the combo, and the user can go
    // on to correct the others.
    auto check = std::make_unique<VRK3Class>();
    check->ReadDialog(dialog);
    if (check->IsValid()) return;
    char text[256];
    std::snprintf(text, sizeof text,
                  "Class %s contains invalid data. Make sure all attributes and skills are unique.",
                  state->shown->GetRecordID());
    MessageBoxA(dialog, text, "Invalid Class Data", MB_OK);
}

void OnInit(HWND dialog) {
    auto* state = new State();
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    ClassWindow = dialog;
    DataHandler* handler = DataHandler::Current();
    state->classes = handler ? handler->GetRecordList(DataHandler::Classes) : nullptr;
    // Ends up as the last class of the list, the one shown at opening; it stays null when the list
    // is missing or empty.
    VRK3Class* last = nullptr;
    if (state->classes)
        for (LinkListNode* node = state->classes->Head(); node; node = node->next) {
            last = node->As<VRK3Class>();
            DefinitionDialog::AddEntry(dialog, IDCombo, last->GetRecordID(), last);
        }
    // The name combos are filled before Show runs, because the class's FillDialog needs their
    // entries to choose from. Entry 0 is a starting choice for when there is no class to show.
    for (int id : SkillCombos) {
        DefinitionDialog::FillNames(dialog, id, &GetSkillName, SkillCount, false);
        DialogSelectEntry(dialog, id, 0);
    }
    for (int id : {Attribute1, Attribute2}) {
        DefinitionDialog::FillNames(dialog, id, &GetAttributeName, AttributeCount, false);
        DialogSelectEntry(dialog, id, 0);
    }
    DefinitionDialog::FillNames(dialog, SpecializationCombo, &GetSpecializationName, SpecializationCount,
                                false);
    DialogSelectEntry(dialog, SpecializationCombo, 0);
    if (last) {
        Show(dialog, state, last);
        // Selected by its pointer and not by position, since a sorted combo may have put the last
        // class added anywhere.
        DialogSelectEntryByData(dialog, IDCombo, reinterpret_cast<std::intptr_t>(last));
    } else {
        EnableClassControls(dialog, false);
    }
}

BOOL OnCommand(HWND dialog, State* state, WORD id, WORD code) {
    // The ten skill and two attribute combos share one reaction, so they are caught here before
    // the switch on single controls.
    if (IsSkillOrAttributeCombo(id)) {
        if (code == CBN_SELCHANGE) CheckValidity(dialog, state);
        return TRUE;
    }
    switch (id) {
    case IDOK:
        // The result is not looked at: the dialog closes even when the fields could not be
        // applied.
        ApplyShown(dialog, state, false);
        DestroyWindow(dialog);
        return TRUE;
    case IDCANCEL:
        // Drops only the fields not yet applied. Classes created or deleted meanwhile, and fields
        // applied before a new class was shown, are already in the store and stay.
        DestroyWindow(dialog);
        return TRUE;
    case IDCombo:
        if (code == CBN_SELCHANGE) OnSwitch(dialog, state);
        return TRUE;
    case NewButton:
        if (code == BN_CLICKED) OnNew(dialog, state);
        return TRUE;
    case DeleteButton:
        if (code == BN_CLICKED) OnDelete(dialog, state);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR ClassDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    // Handled before the state is looked up, because OnInit is what creates it; for other messages
    // that arrive before then StateOf gives null and they are left to the default handling.
    if (message == WM_INITDIALOG) {
        OnInit(dialog);
        return TRUE;
    }
    State* state = StateOf(dialog);
    if (!state) return FALSE;
    switch (message) {
    case WM_COMMAND:
        return OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam));
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        delete state;
        // Cleared only if it still names this dialog, so that closing one dialog cannot forget
        // another.
        if (ClassWindow == dialog) ClassWindow = nullptr;
        return TRUE;
    default:
        return FALSE;
    }
}

HWND OpenClassDialog(HWND owner) {
    return DefinitionDialog::OpenSingle(ClassWindow, TemplateId, &ClassDlgProc, owner);
}
