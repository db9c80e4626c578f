/*
 * Edits the game's skills in a single modeless window, one at a time, picked from a combo box. The
 * window's user data points to the skill on show: Show sets it and fills the fields, ApplyShown
 * writes the fields back. Switching to another skill applies the shown one first, and so does OK;
 * Cancel and closing drop just the edits made since the last switch.
 */
#include "dialogs/SkillDialog.h"

#include "dialogs/DefinitionDialogs.h"
#include "dialogs/DialogUtilities.h"
#include "objects/SkillTables.h"
#include "objects/VRK3Skill.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"

#include <cfloat>
#include <string>

using namespace win;

HWND SkillWindow = nullptr;

namespace {

constexpr int TemplateId = 161;
constexpr int SkillCombo = 1082;
constexpr int AttributeCombo = 1156;
constexpr int SpecializationCombo = 1157;
constexpr int FirstUseValue = 1047; // to 1050

// Null when no skill could be found for the entry, as without a data handler; ApplyShown then does
// nothing.
VRK3Skill* Shown(HWND dialog) {
    return reinterpret_cast<VRK3Skill*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

std::string EntryText(VRK3Skill* skill, int index) {
    std::string text = GetSkillName(index);
    if (skill && skill->IsModified()) text += " *";
    return text;
}

void Show(HWND dialog, int entry) {
    // The skill's index comes from the entry's data, so it does not depend on where the entry
    // stands in the list.
    const auto index = static_cast<int>(DialogGetEntryData(dialog, SkillCombo, entry));
    DataHandler* handler = DataHandler::Current();
    VRK3Skill* skill = handler ? handler->GetSkill(index) : nullptr;
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(skill));
    if (skill) skill->FillDialog(dialog, index);
}

// The shown skill takes the dialog when it differs; its entry then gains " *".
bool ApplyShown(HWND dialog) {
    VRK3Skill* skill = Shown(dialog);
    if (!skill || !skill->ApplyDialog(dialog)) return false;
    return DefinitionDialog::ReplaceEntryOf(dialog, SkillCombo, skill->GetIndex(),
                                            EntryText(skill, skill->GetIndex()));
}

// The choice is remembered by its data, because applying the old skill replaces that skill's entry
// and can disturb the selection. It is then selected again, and its position read afresh for Show.
void OnSwitch(HWND dialog) {
    const int entry = DialogGetSelectedEntry(dialog, SkillCombo);
    if (entry < 0) return;
    const std::intptr_t chosen = DialogGetEntryData(dialog, SkillCombo, entry);
    if (ApplyShown(dialog)) DialogSelectEntryByData(dialog, SkillCombo, chosen);
    Show(dialog, DialogGetSelectedEntry(dialog, SkillCombo));
}

void OnInit(HWND dialog) {
    SkillWindow = dialog;
    DataHandler* handler = DataHandler::Current();
    for (int index = 0; index < SkillCount; ++index)
        DialogAddEntry(dialog, SkillCombo,
                       EntryText(handler ? handler->GetSkill(index) : nullptr, index).c_str(), index);
    DefinitionDialog::FillNames(dialog, AttributeCombo, &GetAttributeName, AttributeCount, false);
    DefinitionDialog::FillNames(dialog, SpecializationCombo, &GetSpecializationName, SpecializationCount,
                                false);
    DialogSelectEntry(dialog, SkillCombo, 0);
    // Selecting an entry from code sends no CBN_SELCHANGE, so the first skill has to be shown
    // explicitly.
    Show(dialog, 0);
    for (int k = 0; k < SkillUseValueCount; ++k)
        ClampEditField(GetDlgItem(dialog, FirstUseValue + k), 0, FLT_MAX, false);
}

} // namespace

INT_PTR SkillDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // Skills edited earlier were applied on switching away, so the shown one is all that
            // is left to apply.
            ApplyShown(dialog);
            DestroyWindow(dialog);
            return TRUE;
        case IDCANCEL:
            DestroyWindow(dialog);
            return TRUE;
        case SkillCombo:
            if (HIWORD(wParam) == CBN_SELCHANGE) OnSwitch(dialog);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        // Clears the handle so that the next OpenSkillDialog does not find a destroyed window.
        if (SkillWindow == dialog) SkillWindow = nullptr;
        return TRUE;
    default:
        return FALSE;
    }
}

HWND OpenSkillDialog(HWND owner) {
    return DefinitionDialog::OpenSingle(SkillWindow, TemplateId, &SkillDlgProc, owner);
}
