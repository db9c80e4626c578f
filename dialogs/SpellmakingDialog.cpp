// The Spellmaking and Enchanting dialogs: the row and cost services of the
// magic records (objects/SpellDialog.h) driven by the user's changes, and the
// ID rules of OK.
#include "dialogs/MagicDialogRules.h"
#include "dialogs/MagicDialogs.h"
#include "dialogs/ObjectDialogParams.h"
#include "objects/ComboFillers.h"
#include "objects/EffectRows.h"
#include "objects/GameSettingRows.h"
#include "objects/GameSettingTable.h"
#include "objects/MagicEffectTables.h"
#include "objects/SpellDialog.h"
#include "objects/VRK3ObjectENCH.h"
#include "objects/VRK3ObjectSPEL.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DialogControls.h"
#include "records/EditorMessages.h"
#include "records/VRK3File.h"

#include <memory>
#include <string>

using namespace win;

namespace {

// Controls of the same sort have consecutive IDs from row 0 to row 7, so a field's ID is its
// EffectRow base plus the row, and OnCommand gets the row back by subtracting the base.
constexpr int RowCount = 8;
constexpr int SpellType = 1050;
constexpr int SpellCost = 1295;
constexpr int PCStartSpell = 1216;
constexpr int CastType = 1081;
constexpr int Charge = 1085;
constexpr int EnchantmentCost = 1374;
// The position in this table is the cast type itself: FillTypeCombo stores the index as the
// entry's data, so reordering the names would attach them to the wrong types.
constexpr std::uint32_t CastTypeSettings[4] = {
    GameSettingRow::Of("sItemCastOnce"), GameSettingRow::Of("sItemCastWhenStrikes"),
    GameSettingRow::Of("sItemCastWhenUsed"), GameSettingRow::Of("sItemCastConstant")};

enum class Kind { Spell, Enchantment };

// One per open dialog: OnInit allocates it and hangs it on the window's user data, and WM_DESTROY
// frees it.
struct State {
    Kind kind = Kind::Spell;
    // While set, OnCommand ignores every notice but OK and Cancel. It starts true so that filling
    // the controls in OnInit does not count as the user's input.
    bool filling = true;
    // Null when the dialog makes a new record, which includes being handed a record of the other
    // kind.
    VRK3Object* edited = nullptr;
    OBJECT_DIALOG_PARAMS params;
    std::uint32_t tagToCreate = 0;
    // The fallback for ShownType when the type combo has no selection; 0 for a new record.
    int type = 0;
};

// Null before WM_INITDIALOG has stored the state and again once WM_DESTROY has cleared it.
State* StateOf(HWND dialog) {
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

// The other spell types offer only the self effects and have their cost fixed at 0; see
// SpellTypeChanged.
bool IsCastable(int type) {
    return type == VRK3ObjectSPEL::TypeSpell || type == VRK3ObjectSPEL::TypePower;
}

void Enable(HWND dialog, int id, bool on) {
    EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// The row's combo offers the effects of the mode again, keeping its effect
// when that is still offered.
void RefillEffects(HWND dialog, int row, int mode) {
    // The effect must be read before the combo is filled again. A negative value means the row had
    // none, and then nothing is selected afterwards.
    const std::int32_t remembered = ReadRowEffect(dialog, row);
    FillMagicEffectCombo(dialog, EffectRow::Effect + row, mode);
    if (remembered >= 0 && !DialogSelectEntryByData(dialog, EffectRow::Effect + row, remembered))
        DialogSelectEntry(dialog, EffectRow::Effect + row, 0);
}

// Takes the type from the combo rather than from the state, so the rows and totals follow what the
// user sees.
int ShownType(HWND dialog, State* state) {
    const int combo = state->kind == Kind::Spell ? SpellType : CastType;
    const int selected = DialogGetSelectedEntry(dialog, combo);
    return selected >= 0 ? selected : state->type;
}

void UpdateRow(HWND dialog, State* state, int row) {
    const std::int32_t effect = ReadRowEffect(dialog, row);
    if (state->kind == Kind::Spell)
        UpdateSpellEffectControls(dialog, effect, row, ShownType(dialog, state));
    else
        UpdateEnchantEffectControls(dialog, effect, row, ShownType(dialog, state));
}

// The totals write into the row fields (a Self row's area): the changes that
// makes are the dialog's own, not the user's.
void Recompute(HWND dialog, State* state) {
    // The old value is put back instead of false, because some callers hold the flag themselves
    // and would otherwise lose their guard halfway through.
    const bool filling = state->filling;
    state->filling = true;
    if (state->kind == Kind::Spell)
        UpdateSpellCost(dialog, ShownType(dialog, state));
    else
        UpdateEnchantCost(dialog);
    state->filling = filling;
}

// The refusal comes first, and UpdateRow then reads the combo again instead of reusing the effect
// passed to it, so the row's controls match whatever selection is left.
void OnEffectChosen(HWND dialog, State* state, int row) {
    MagicDialog::RefuseRangelessEffect(dialog, row, ReadRowEffect(dialog, row));
    state->filling = true;
    UpdateRow(dialog, state, row);
    Recompute(dialog, state);
    state->filling = false;
}

// The other magnitude follows, so that the minimum never exceeds the maximum.
void OnMagnitude(HWND dialog, State* state, int row, bool minimum) {
    // With a maximum of 20, typing a minimum of 30 raises the maximum to 30; with a minimum of 10,
    // typing a maximum of 5 lowers the minimum to 5.
    const int own = (minimum ? EffectRow::MagnitudeMin : EffectRow::MagnitudeMax) + row;
    const int other = (minimum ? EffectRow::MagnitudeMax : EffectRow::MagnitudeMin) + row;
    BOOL ok = FALSE;
    const UINT value = GetDlgItemInt(dialog, own, &ok, FALSE);
    const UINT otherValue = GetDlgItemInt(dialog, other, nullptr, FALSE);
    // An empty or unreadable field gives ok as FALSE and leaves the other one alone. An empty
    // other field reads as 0, so a minimum of 5 also fills an empty maximum with 5.
    if (ok && (minimum ? otherValue < value : otherValue > value)) {
        // SetDlgItemInt sends EN_CHANGE before it returns; without the flag that notice would
        // enter OnMagnitude again for the other field.
        state->filling = true;
        SetDlgItemInt(dialog, other, value, FALSE);
        state->filling = false;
    }
    Recompute(dialog, state);
}

void FillTypeCombo(HWND dialog, State* state) {
    if (state->kind == Kind::Spell) {
        for (int type = 0; type < VRK3ObjectSPEL::SpellTypeCount; ++type)
            DialogAddEntry(dialog, SpellType, GetSpellTypeName(type), type);
        DialogSelectEntry(dialog, SpellType, 0);
    } else {
        for (int type = 0; type < 4; ++type)
            DialogAddEntry(dialog, CastType, GetGameSettingText(CastTypeSettings[type]), type);
        DialogSelectEntry(dialog, CastType, 0);
    }
}

void OnInit(HWND dialog, Kind kind, const OBJECT_DIALOG_PARAMS* params) {
    auto* state = new State();
    state->kind = kind;
    // The parameters are copied, so the state does not depend on the caller's structure staying
    // alive. Without any, the defaults of OBJECT_DIALOG_PARAMS hold.
    if (params) state->params = *params;
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    state->edited = state->params.object;
    auto* spell = dynamic_cast<VRK3ObjectSPEL*>(state->edited);
    auto* enchantment = dynamic_cast<VRK3ObjectENCH*>(state->edited);
    // A cast of null or of the wrong class gives null, so the dialog then opens as for a new
    // record instead of reading a foreign one.
    if (kind == Kind::Spell ? !spell : !enchantment) state->edited = nullptr;
    if (state->edited) {
        SetDlgItemTextA(dialog, IDOK, "Save");
        SetDlgItemTextA(dialog, DialogControl::ID, state->edited->GetID());
        state->type = kind == Kind::Spell ? spell->GetSpellType() : enchantment->GetCastType();
    } else {
        state->tagToCreate =
            state->params.tag ? state->params.tag : MakeTag(kind == Kind::Spell ? "SPEL" : "ENCH");
    }
    // The entries must exist before the record's type can be selected below.
    FillTypeCombo(dialog, state);
    if (kind == Kind::Spell) {
        DialogSelectEntry(dialog, SpellType, state->type);
        // This also fills the effect combos for the type, so it has to run before FillDialog
        // selects the record's effects in them.
        SpellTypeChanged(dialog, state->type);
        if (spell) spell->FillDialog(dialog);
    } else {
        for (int row = 0; row < RowCount; ++row)
            FillMagicEffectCombo(dialog, EffectRow::Effect + row, EffectComboAll);
        if (enchantment) {
            DialogSelectEntry(dialog, CastType, state->type);
            // The combos are filled again for the cast type before the record's effects go in: a
            // constant effect is offered only the self effects.
            EnchantCastTypeChanged(dialog, state->type);
            enchantment->FillDialog(dialog);
            UpdateEnchantCost(dialog);
        } else {
            // A new enchantment has no effects yet, so every row is set up with effect -1 and cast
            // type 0, the combo's first entry.
            for (int row = 0; row < RowCount; ++row)
                UpdateEnchantEffectControls(dialog, -1, row, 0);
        }
    }
    // EM_LIMITTEXT bounds what the user can type, not text set by the program, so a longer ID
    // already shown is not cut.
    SendDlgItemMessageA(dialog, DialogControl::ID, EM_LIMITTEXT, 31, 0);
    SendDlgItemMessageA(dialog, DialogControl::Name, EM_LIMITTEXT, 31, 0);
    MagicDialog::ClampRowFields(dialog, false);
    for (int id : {SpellCost, EnchantmentCost, Charge})
        MagicDialog::ClampWhole(dialog, id);
    ShowWindow(dialog, SW_SHOW);
    // From here on changes are the user's and drive the rows and the cost.
    state->filling = false;
}

// The caller owns the record.
VRK3Object* MakeRecord(Kind kind) {
    if (kind == Kind::Spell) return new VRK3ObjectSPEL();
    return new VRK3ObjectENCH();
}

// The dialog closes only after a record was written or stored; a refused ID or a failed store
// leaves it open with the user's entries intact.
void OnOK(HWND dialog, State* state) {
    const std::string id = MagicDialog::TypedID(dialog);
    switch (MagicDialog::CheckID(dialog, state->edited, id)) {
    case MagicDialog::IDOutcome::Stay:
        return;
    case MagicDialog::IDOutcome::WriteEdited:
        // The record is changed in place, so CheckID may answer WriteEdited only when there is an
        // edited record. The object list is then redrawn to show the new values.
        state->edited->ReadDialog(dialog);
        if (ObjectWindowOpen) SendMessageA(ObjectWindow, EditorMessage::RedrawObjectList, 0, 0);
        break;
    case MagicDialog::IDOutcome::CreateNew: {
        // Owned here until the store has accepted it: if StoreNewRecord fails, the early return
        // frees the record, and after success release() keeps it from being deleted.
        std::unique_ptr<VRK3Object> created(MakeRecord(state->kind));
        created->ReadDialog(dialog);
        if (!MagicDialog::StoreNewRecord(dialog, created.get())) return;
        created.release();
        break;
    }
    }
    // WM_DESTROY arrives during this call and deletes the state, so nothing may touch it
    // afterwards.
    DestroyWindow(dialog);
}

BOOL OnCommand(HWND dialog, State* state, WORD id, WORD code) {
    if (id == IDOK) {
        OnOK(dialog, state);
        return TRUE;
    }
    if (id == IDCANCEL) {
        DestroyWindow(dialog);
        return TRUE;
    }
    // Tested after OK and Cancel, so those two work even while the flag is set.
    if (state->filling) return TRUE;
    const int typeCombo = state->kind == Kind::Spell ? SpellType : CastType;
    if (id == typeCombo && code == CBN_SELCHANGE) {
        // Remembered before the controls change, then the rows are adapted to the type and the
        // totals computed last, from the adapted rows.
        state->type = ShownType(dialog, state);
        state->filling = true;
        if (state->kind == Kind::Spell)
            SpellTypeChanged(dialog, state->type);
        else
            EnchantCastTypeChanged(dialog, state->type);
        Recompute(dialog, state);
        state->filling = false;
        return TRUE;
    }
    if (id >= EffectRow::Effect && id < EffectRow::Effect + RowCount) {
        if (code == CBN_SELCHANGE) OnEffectChosen(dialog, state, id - EffectRow::Effect);
        return TRUE;
    }
    // A new range leaves the effect as it was, so unlike OnEffectChosen this skips the refusal and
    // only adapts the row and the totals.
    if (id >= EffectRow::Range && id < EffectRow::Range + RowCount) {
        if (code == CBN_SELCHANGE) {
            state->filling = true;
            UpdateRow(dialog, state, id - EffectRow::Range);
            Recompute(dialog, state);
            state->filling = false;
        }
        return TRUE;
    }
    // Area and duration affect just the totals, while a magnitude must first be kept in order with
    // its partner. Changes in other edit fields are taken as handled with no further work.
    if (code == EN_CHANGE) {
        if ((id >= EffectRow::Area && id < EffectRow::Area + RowCount) ||
            (id >= EffectRow::Duration && id < EffectRow::Duration + RowCount))
            Recompute(dialog, state);
        else if (id >= EffectRow::MagnitudeMin && id < EffectRow::MagnitudeMin + RowCount)
            OnMagnitude(dialog, state, id - EffectRow::MagnitudeMin, true);
        else if (id >= EffectRow::MagnitudeMax && id < EffectRow::MagnitudeMax + RowCount)
            OnMagnitude(dialog, state, id - EffectRow::MagnitudeMax, false);
        return TRUE;
    }
    // While the box is checked the totals belong to the calculation, so their fields are locked;
    // clearing it opens them for typing.
    if (id == EffectRow::AutoCalc && code == BN_CLICKED) {
        const bool automatic = Checked(dialog, EffectRow::AutoCalc);
        Recompute(dialog, state);
        if (state->kind == Kind::Spell) {
            Enable(dialog, SpellCost, !automatic);
        } else {
            Enable(dialog, Charge, !automatic);
            Enable(dialog, EnchantmentCost, !automatic);
        }
        return TRUE;
    }
    return FALSE;
}

INT_PTR MagicProc(Kind kind, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        OnInit(dialog, kind, reinterpret_cast<const OBJECT_DIALOG_PARAMS*>(lParam));
        return TRUE;
    }
    State* state = StateOf(dialog);
    // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG; they find no state
    // and get the default handling.
    if (!state) return FALSE;
    switch (message) {
    case WM_COMMAND:
        return OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam));
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        // Cleared before the delete, so messages that still follow, such as WM_NCDESTROY, find
        // null and not a dangling pointer.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        delete state;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

// Works from the controls alone, without the State, so the caller must guard against the notices
// its changes cause.
void SpellTypeChanged(HWND dialog, int type) {
    const bool automatic = Checked(dialog, EffectRow::AutoCalc);
    if (type == VRK3ObjectSPEL::TypeSpell) {
        Enable(dialog, PCStartSpell, true);
        Enable(dialog, EffectRow::AutoCalc, true);
        Enable(dialog, SpellCost, !automatic);
    } else if (type == VRK3ObjectSPEL::TypePower) {
        CheckDlgButton(dialog, PCStartSpell, BST_UNCHECKED);
        Enable(dialog, PCStartSpell, false);
        Enable(dialog, EffectRow::AutoCalc, true);
        Enable(dialog, SpellCost, !automatic);
    } else {
        CheckDlgButton(dialog, PCStartSpell, BST_UNCHECKED);
        // The box is cleared, not just disabled, so a later return to a spell or power finds it
        // unchecked and leaves the cost field open.
        CheckDlgButton(dialog, EffectRow::AutoCalc, BST_UNCHECKED);
        Enable(dialog, PCStartSpell, false);
        Enable(dialog, EffectRow::AutoCalc, false);
        SetDlgItemTextA(dialog, SpellCost, "0");
        Enable(dialog, SpellCost, false);
    }
    const int mode = IsCastable(type) ? EffectComboAll : EffectComboSelf;
    for (int row = 0; row < RowCount; ++row) {
        RefillEffects(dialog, row, mode);
        // The effect is read again because the refill may have replaced one no longer offered with
        // the first entry.
        UpdateSpellEffectControls(dialog, ReadRowEffect(dialog, row), row, type);
    }
}

// Rows come first, for both cases; the totals' controls then depend on whether the effect is
// constant.
void EnchantCastTypeChanged(HWND dialog, int castType) {
    const bool constant = castType == VRK3ObjectENCH::ConstantEffect;
    for (int row = 0; row < RowCount; ++row) {
        RefillEffects(dialog, row, constant ? EffectComboSelf : EffectComboAll);
        UpdateEnchantEffectControls(dialog, ReadRowEffect(dialog, row), row, castType);
    }
    // A constant effect has neither charge nor cost, so both are zeroed and locked. The early
    // return keeps the lines below from enabling them again.
    if (constant) {
        CheckDlgButton(dialog, EffectRow::AutoCalc, BST_UNCHECKED);
        SetDlgItemTextA(dialog, Charge, "0");
        SetDlgItemTextA(dialog, EnchantmentCost, "0");
        for (int id : {EffectRow::AutoCalc, Charge, EnchantmentCost})
            Enable(dialog, id, false);
        return;
    }
    const bool automatic = Checked(dialog, EffectRow::AutoCalc);
    Enable(dialog, EffectRow::AutoCalc, true);
    Enable(dialog, Charge, !automatic);
    Enable(dialog, EnchantmentCost, !automatic);
}

INT_PTR SpellmakingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return MagicProc(Kind::Spell, dialog, message, wParam, lParam);
}

INT_PTR EnchantingDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return MagicProc(Kind::Enchantment, dialog, message, wParam, lParam);
}
