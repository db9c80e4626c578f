// The Alchemy dialog: a potion edited through a working copy (Cancel leaves
// the record as it was), its effect rows and value recomputed as they change,
// and for a placed potion the reference panel below the dialog's own fields.
#include "dialogs/DialogHooks.h"
#include "dialogs/DialogUtilities.h"
#include "dialogs/FilePickers.h"
#include "dialogs/MagicDialogRules.h"
#include "dialogs/MagicDialogs.h"
#include "dialogs/ObjectDialogParams.h"
#include "engine/NiAVObject.h"
#include "objects/ComboFillers.h"
#include "objects/EffectRows.h"
#include "objects/SpellDialog.h"
#include "objects/VRK3ObjectALCH.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/DialogControls.h"
#include "records/EditorMessages.h"
#include "records/ObjectIDMap.h"
#include "records/ScratchBuffers.h"
#include "records/VRK3File.h"
#include "render/IconImage.h"
#include "world/VRK3Cell.h"
#include "world/VRK3ItemData.h"
#include "world/VRK3Reference.h"
#include "world/WorldPlacement.h"

#include <cfloat>
#include <memory>
#include <string>
#include <strings.h>

using namespace win;

namespace {

// Controls of one kind have consecutive ids, so a row's control is the first id of its kind plus
// the row, 0 to 7.
constexpr int RowCount = 8;
constexpr int PotionValue = 1084;
constexpr int ScriptButton = 1062;
constexpr int IconPreview = 1058;
// The number is handed to the icon picker, which answers with this message; AlchemyDlgProc reads
// the chosen name from its lParam.
constexpr UINT IconChosen = 1034;
constexpr UINT ScriptsChanged = 1051;
constexpr const char* MeshesFolder = "Data Files\\Meshes\\";
constexpr const char* IconsFolder = "Data Files\\Icons\\";
// The icon button's caption doubles as the icon's name; this caption stands for no icon, so OnInit
// loads no image for it.
constexpr const char* NoIcon = "Inventory Image";

// One dialog's data: OnInit allocates it and keeps it in the window's user data, WM_DESTROY
// deletes it.
struct State {
    // First, as the reference panel reads the block it is given as the parameters.
    OBJECT_DIALOG_PARAMS params;
    // True while code rather than the user changes the controls. OnCommand then ignores everything
    // but OK and Cancel, so fields being filled don't start recomputing. It starts true to cover
    // all of OnInit.
    bool filling = true;
    // Owned here until CreatePotion hands it to the store; it is null from then on, which is why
    // OnCommand tests it before use.
    std::unique_ptr<VRK3ObjectALCH> working = std::make_unique<VRK3ObjectALCH>();
    // The record being changed, not owned; null means OK makes a new potion.
    VRK3ObjectALCH* edited = nullptr;
    std::uint32_t tagToCreate = 0;
    // What Cancel puts back on the placed reference the panel changes live:
    // its position, its cell and a copy of its item data (none: it had none).
    Point3 openedPosition;
    VRK3Cell* openedCell = nullptr;
    std::unique_ptr<VRK3ItemData> openedItemData;
    std::unique_ptr<IconImage> icon;
    HWND panel = nullptr;
};

// Null until OnInit has stored the block and again after WM_DESTROY; messages do reach a dialog
// before WM_INITDIALOG, so the caller has to test it.
State* StateOf(HWND dialog) {
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

// Null when the dialog was not opened for a placed reference, or when the object given is of
// another type.
VRK3Reference* ReferenceOf(State* state) {
    return dynamic_cast<VRK3Reference*>(state->params.reference);
}

std::string Caption(HWND dialog, int id) {
    char text[512] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The flag is put back to its earlier value instead of being cleared: OnInit calls this while
// still filling, and clearing it there would let the remaining setup count as typing.
void Recompute(HWND dialog, State* state) {
    const bool filling = state->filling;
    state->filling = true;
    state->working->UpdateCost(dialog);
    state->filling = filling;
}

// A null or empty name drops the image. The preview is owner-drawn, so invalidating it brings the
// WM_DRAWITEM that paints the new icon.
void ShowIcon(HWND dialog, State* state, const char* name) {
    if (name && *name)
        state->icon = std::make_unique<IconImage>((std::string(IconsFolder) + name).c_str());
    else
        state->icon.reset();
    InvalidateRect(GetDlgItem(dialog, IconPreview), nullptr, TRUE);
}

// Has to run before the reference panel exists, since the panel changes the reference directly.
// The item data is copied, as a kept pointer would show the panel's changes too.
void RememberReference(State* state) {
    VRK3Reference* reference = ReferenceOf(state);
    if (!reference) return;
    state->openedPosition = reference->GetPlacement()->position;
    state->openedCell = reference->GetCell();
    if (const VRK3ItemData* data = reference->GetItemData()) {
        state->openedItemData = std::make_unique<VRK3ItemData>();
        state->openedItemData->CopyFrom(*data);
    }
}

// The panel below the dialog's own fields: the dialog grows to hold it.
void EmbedReferencePanel(HWND dialog, State* state) {
    const DialogHooks& hooks = GetDialogHooks();
    // Without a placement or an installed hook the dialog keeps its size and has no panel.
    if (!state->params.placement || !hooks.createReferencePanel) return;
    state->panel = hooks.createReferencePanel(dialog, &state->params);
    if (!state->panel) return;
    RECT window, client, panel;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    GetWindowRect(state->panel, &panel);
    const int width = window.right - window.left, height = window.bottom - window.top;
    const int panelWidth = panel.right - panel.left, panelHeight = panel.bottom - panel.top;
    // The width becomes the larger of the dialog's own and the panel's plus 7: a 400 wide dialog
    // with a 420 wide panel grows to 427, a 500 wide one stays at 500. The height grows by the
    // whole panel.
    SetWindowPos(dialog, nullptr, 0, 0, width > panelWidth + 7 ? width : panelWidth + 7, height + panelHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
    // The client height was measured before the resize, so the panel starts right where the
    // dialog's own area used to end.
    MoveWindow(state->panel, 0, client.bottom, panelWidth, panelHeight, TRUE);
}

// The order matters: the state is stored first, the combos get their entries before FillDialog
// selects among them, and the filling flag drops last.
void OnInit(HWND dialog, const OBJECT_DIALOG_PARAMS* params) {
    auto* state = new State();
    if (params) state->params = *params;
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    FillScriptCombo(dialog);
    for (int row = 0; row < RowCount; ++row)
        FillMagicEffectCombo(dialog, EffectRow::Effect + row, EffectComboSelf);
    // A missing object or one that is no potion gives null, and the dialog then starts from the
    // empty working copy.
    state->edited = dynamic_cast<VRK3ObjectALCH*>(state->params.object);
    if (state->edited) {
        SetDlgItemTextA(dialog, IDOK, "Save");
        state->working->CopyFrom(state->edited, false);
    } else {
        state->tagToCreate = MakeTag("ALCH");
    }
    state->working->FillDialog(dialog);
    Recompute(dialog, state);
    // FillDialog has put the icon's name on the button by now, so the preview is loaded from the
    // caption.
    const std::string icon = Caption(dialog, DialogControl::InventoryImage);
    if (icon != NoIcon) ShowIcon(dialog, state, icon.c_str());
    if (state->params.placement) {
        RememberReference(state);
        EmbedReferencePanel(dialog, state);
    }
    SendDlgItemMessageA(dialog, DialogControl::ID, EM_LIMITTEXT, 31, 0);
    SendDlgItemMessageA(dialog, DialogControl::Name, EM_LIMITTEXT, 31, 0);
    ClampEditField(GetDlgItem(dialog, DialogControl::Weight), 0, FLT_MAX, false);
    MagicDialog::ClampWhole(dialog, PotionValue);
    ShowWindow(dialog, SW_SHOW);
    MagicDialog::ClampRowFields(dialog, true);
    state->filling = false;
}

// The flag covers the changes made to the row's other fields. The new effect has to be in the
// working copy before Recompute, or the value would still be worked out from the old one. Clearing
// the flag outright is fine because OnCommand only gets here while it is false.
void OnEffectChosen(HWND dialog, State* state, int row) {
    state->filling = true;
    const std::int32_t effect = ReadRowEffect(dialog, row);
    UpdatePotionEffectControls(dialog, effect, row);
    state->working->GetEffects()[row].effect = static_cast<std::int16_t>(effect);
    state->filling = false;
    Recompute(dialog, state);
}

// The ID follows the model chosen while it is empty; a cancelled pick keeps
// the model the potion had.
void OnModelButton(HWND dialog) {
    if (!SelectModelFile(dialog, MeshesFolder)) return;
    // The picker leaves its result in a shared scratch buffer, so it is copied before anything
    // else can write there.
    const std::string model = ScratchBuffers::Buffer1();
    SetDlgItemTextA(dialog, DialogControl::ArtFile, model.c_str());
    if (GetWindowTextLengthA(GetDlgItem(dialog, DialogControl::ID)) != 0) return;
    // Cuts the extension: "bottle.nif" gives the ID "bottle". Without a dot rfind answers npos and
    // substr keeps the whole name.
    const std::size_t dot = model.rfind('.');
    SetDlgItemTextA(dialog, DialogControl::ID, model.substr(0, dot).c_str());
}

void RefillScripts(HWND dialog) {
    // The choice is read before the combo is refilled, then selected again by its text, as its
    // index may differ in the new list.
    const std::string selected = Caption(dialog, DialogControl::Script);
    FillScriptCombo(dialog);
    SendDlgItemMessageA(dialog, DialogControl::Script, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(selected.c_str()));
}

// Yes to "Create a new object?", or a new potion: the working copy becomes
// the store's. False while the dialog stays open.
bool CreatePotion(HWND dialog, State* state) {
    state->working->SetFlag8(true);
    if (!MagicDialog::StoreNewRecord(dialog, state->working.get())) return false;
    // Ownership is given up only after the store has accepted the record; on a refusal the dialog
    // stays open and still owns its working copy.
    VRK3ObjectALCH* created = state->working.release();
    MagicDialog::SwitchReferenceTo(ReferenceOf(state), created);
    state->params.object = created;
    return true;
}

void WriteInPlace(State* state, const std::string& oldModel) {
    VRK3ObjectALCH* potion = state->edited;
    const std::string model = state->working->GetModel() ? state->working->GetModel() : "";
    potion->CopyFrom(state->working.get(), false);
    // The 3D is rebuilt only if the model's path differs, ignoring case: "A.nif" to "a.NIF"
    // rebuilds nothing.
    if (strcasecmp(oldModel.c_str(), model.c_str()) != 0) potion->Rebuild3D(model.c_str());
    potion->SetModified(true);
    if (VRK3Reference* reference = ReferenceOf(state)) reference->MarkModified();
    if (ObjectWindowOpen) SendMessageA(ObjectWindow, EditorMessage::RedrawObjectList, 0, 0);
}

void OnOK(HWND dialog, State* state) {
    // Copied before anything is written, because WriteInPlace overwrites the record's model and
    // then compares with this one.
    const std::string oldModel = state->edited && state->edited->GetModel() ? state->edited->GetModel() : "";
    state->working->ReadDialog(dialog);
    const std::string id = state->working->GetID() ? state->working->GetID() : "";
    switch (MagicDialog::CheckID(dialog, state->edited, id)) {
    // Nothing has reached the record yet; the user can correct the ID, and the next OK reads all
    // controls again.
    case MagicDialog::IDOutcome::Stay:
        return;
    case MagicDialog::IDOutcome::CreateNew:
        if (!CreatePotion(dialog, state)) return;
        break;
    case MagicDialog::IDOutcome::WriteEdited:
        WriteInPlace(state, oldModel);
        break;
    }
    // WM_DESTROY arrives inside this call and deletes the state, so it must not be used
    // afterwards.
    DestroyWindow(dialog);
}

// The reference panel changes the placed potion as the user types: Cancel
// puts back what was remembered at opening, the cell included.
void OnCancel(HWND dialog, State* state) {
    if (VRK3Reference* reference = ReferenceOf(state)) {
        reference->GetPlacement()->position = state->openedPosition;
        reference->ApplyPosition();
        // The move is made only when both cells are known and differ.
        if (state->openedCell && reference->GetCell() && reference->GetCell() != state->openedCell)
            MoveReferenceToCell(state->openedCell, reference);
        // No remembered copy means the reference had no item data, so whatever the panel added is
        // taken off.
        if (state->openedItemData)
            reference->SetItemData(*state->openedItemData);
        else
            reference->RemoveItemData();
        // The loaded scene node, if there is one, has its own translation and is moved back as
        // well before the render window redraws.
        if (NiAVObject* node = reference->GetSceneNodeIfAny()) {
            node->SetTranslate(state->openedPosition);
            node->Update(0.0f, true, true);
        }
        if (RenderWindowOpen) SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 0);
    }
    DestroyWindow(dialog);
}

// OK and Cancel come before the filling test so that they work at any time; other commands are
// swallowed while the dialog fills itself.
BOOL OnCommand(HWND dialog, State* state, WORD id, WORD code) {
    if (id == IDOK) {
        OnOK(dialog, state);
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel(dialog, state);
        return TRUE;
    }
    if (state->filling) return TRUE;
    if (id >= EffectRow::Effect && id < EffectRow::Effect + RowCount) {
        if (code == CBN_SELCHANGE) OnEffectChosen(dialog, state, id - EffectRow::Effect);
        return TRUE;
    }
    if (code == EN_CHANGE &&
        ((id >= EffectRow::Duration && id < EffectRow::Duration + RowCount) ||
         (id >= EffectRow::PotionMagnitude && id < EffectRow::PotionMagnitude + RowCount))) {
        if (state->working) Recompute(dialog, state);
        return TRUE;
    }
    switch (id) {
    case DialogControl::Weight:
        if (code == EN_CHANGE && state->working)
            state->working->SetWeight(GetDlgItemFloatClamped(dialog, DialogControl::Weight, 0, FLT_MAX));
        return TRUE;
    // With the box checked the value is calculated and its field is disabled; unchecked, the user
    // may type it.
    case EffectRow::AutoCalc:
        if (code == BN_CLICKED) {
            Recompute(dialog, state);
            EnableWindow(GetDlgItem(dialog, PotionValue),
                         IsDlgButtonChecked(dialog, EffectRow::AutoCalc) == BST_CHECKED ? FALSE : TRUE);
        }
        return TRUE;
    case DialogControl::ArtFile:
        if (code == BN_CLICKED) OnModelButton(dialog);
        return TRUE;
    case DialogControl::InventoryImage:
        if (code == BN_CLICKED && GetDialogHooks().selectIconFile)
            GetDialogHooks().selectIconFile(dialog, IconsFolder, static_cast<int>(IconChosen), nullptr);
        return TRUE;
    case ScriptButton:
        if (code == BN_CLICKED && GetDialogHooks().openScriptEditor)
            GetDialogHooks().openScriptEditor(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR AlchemyDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        OnInit(dialog, reinterpret_cast<const OBJECT_DIALOG_PARAMS*>(lParam));
        return TRUE;
    }
    State* state = StateOf(dialog);
    if (!state) return FALSE;
    switch (message) {
    case WM_COMMAND:
        return OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam));
    case IconChosen: {
        const char* name = reinterpret_cast<const char*>(lParam);
        // A null or empty name keeps the present icon and caption.
        if (name && *name) {
            SetDlgItemTextA(dialog, DialogControl::InventoryImage, name);
            ShowIcon(dialog, state, name);
        }
        return TRUE;
    }
    case ScriptsChanged:
        RefillScripts(dialog);
        return TRUE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Other owner-drawn controls, and a preview without an icon, are left to the default
        // handling.
        if (!item || item->CtlID != static_cast<UINT>(IconPreview) || !state->icon) return FALSE;
        state->icon->Draw(item);
        return TRUE;
    }
    case WM_CLOSE:
        OnCancel(dialog, state);
        return TRUE;
    case WM_DESTROY:
        // Cleared before the delete, so that messages still to come find null and not a freed
        // block.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        delete state;
        return TRUE;
    default:
        return FALSE;
    }
}
