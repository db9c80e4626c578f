/*
 * Creates, runs and tears down a modeless edit dialog around one heap-allocated ObjectDialogState,
 * which hangs on the window's user data. WM_INITDIALOG builds that state, copies the parameters,
 * prepares the controls and then lets an existing record fill them; later messages fetch the state
 * again and do nothing without it. Model, icon, script and animation choices are handled here, and
 * commands with other IDs go to ObjectDialogKinds. Model changes act on a private model copy, and
 * a container is edited through a working object of its own. WM_DESTROY releases both copies and
 * the state, so no handler may keep the state beyond it.
 */
#include "dialogs/ObjectDialog.h"

#include "dialogs/DialogHooks.h"
#include "dialogs/FilePickers.h"
#include "dialogs/ObjectDialogState.h"
#include "dialogs/ReferencePanel.h"
#include "objects/ComboFillers.h"
#include "objects/ObjectComboFillers.h"
#include "platform/MessageBox.h"
#include "platform/ui/WinUser.h"
#include "records/AnimatedObject.h"
#include "records/BoundObject.h"
#include "records/DialogControls.h"
#include "records/EditDialogHooks.h"
#include "records/EditorMessages.h"
#include "records/ModelCollision.h"
#include "records/ModelLoader.h"
#include "records/RecordKinds.h"
#include "records/ScratchBuffers.h"
#include "records/VRK3Object.h"
#include "render/IconImage.h"

#include <cstdio>
#include <string>
#include <strings.h>

using namespace win;

namespace {

struct KindTemplate {
    std::uint32_t tag;
    int templateId;
};
constexpr KindTemplate kTemplates[] = {
    {ObjectTag::WEAP, 135}, {ObjectTag::ARMO, 136}, {ObjectTag::CLOT, 137}, {ObjectTag::MISC, 138},
    {ObjectTag::INGR, 139}, {ObjectTag::STAT, 140}, {ObjectTag::LOCK, 142}, {ObjectTag::APPA, 143},
    {ObjectTag::BOOK, 144}, {ObjectTag::CONT, 145}, {ObjectTag::PROB, 146}, {ObjectTag::ACTI, 147},
    {ObjectTag::BODY, 153}, {ObjectTag::LIGH, 156}, {ObjectTag::REPA, 167}, {ObjectTag::DOOR, 196},
};

// The limits count characters without the terminator and are applied with EM_LIMITTEXT, which caps
// what the user types.
constexpr int IDLimit = 31;
constexpr int ContainerIDLimit = 23;
constexpr int NameLimit = 31;
// The most characters of a text field read back.
constexpr int CaptionLength = 511;

// Text longer than CaptionLength is cut. The buffer starts zeroed, so a control the template lacks
// reads as an empty string.
std::string Caption(HWND dialog, int id) {
    char text[CaptionLength + 1] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The animation groups of an object's loaded model, null when it has none.
VRK3AnimGroup* AnimationGroupsOf(VRK3Object* object) {
    // The kind check must come first, because the cast below it is unchecked. The pointer returned
    // belongs to the object's animation data and lasts no longer than that data.
    if (!object || !object->IsAnimatedObject()) return nullptr;
    KeyframeEntry* keyframes = static_cast<AnimatedObject*>(object)->GetAnimation();
    return keyframes && keyframes->groupCount > 0 ? keyframes->groups : nullptr;
}

void EnableAnimationButton(HWND dialog, ObjectDialogState* state) {
    // Has to be called again after each model load, since the answer depends on the groups of the
    // model the copy holds at that moment.
    EnableWindow(GetDlgItem(dialog, ObjectControl::Animation),
                 AnimationGroupsOf(state->modelCopy.get()) ? TRUE : FALSE);
}

// The model working copy of an activator, door or container, with its model
// loaded when it has one.
void MakeModelCopy(HWND dialog, ObjectDialogState* state, VRK3Object* object) {
    const std::uint32_t kind = state->Kind();
    // A template without the button, or another kind, leaves modelCopy null; the model and
    // animation handlers test for that.
    if (!HasControl(dialog, ObjectControl::Animation) ||
        (kind != ObjectTag::ACTI && kind != ObjectTag::DOOR && kind != ObjectTag::CONT))
        return;
    state->modelCopy.reset(MakeObjectOfKind(kind));
    if (!state->modelCopy) return;
    state->modelCopy->CopyFrom(object, false);
    const char* model = state->modelCopy->GetModel();
    // The model name can be the caption shown for no model, in any letter case, and that must not
    // be loaded as a file.
    if (model && *model && strcasecmp(model, kNoModelCaption) != 0) state->modelCopy->LoadModel();
    EnableAnimationButton(dialog, state);
}

// Replaces the held image and marks the preview for repainting; the drawing itself happens when
// WM_DRAWITEM arrives. The path is relative to kIconsFolder.
void ShowIcon(HWND dialog, ObjectDialogState* state, const std::string& relative) {
    state->icon = std::make_unique<IconImage>((kIconsFolder + relative).c_str());
    InvalidateRect(GetDlgItem(dialog, ObjectControl::IconPreview), nullptr, TRUE);
}

void FillExisting(HWND dialog, ObjectDialogState* state, VRK3Object* object) {
    // BeforeFill reads state->edited and may refill the enchantment list, so it belongs after this
    // assignment and before FillDialog makes its choices in that list.
    state->edited = object;
    ObjectDialogKinds::BeforeFill(dialog, state);
    object->FillDialog(dialog);
    MakeModelCopy(dialog, state, object);
    if (state->IsContainerCopy()) {
        // A container is edited through a private copy; OK copies it back.
        state->source = object;
        // The record is only pointed to, never deleted here; source keeps its address while edited
        // moves on to the new object, which may be null when the kind can't be made.
        state->edited = MakeObjectOfKind(ObjectTag::CONT);
        if (state->edited) state->edited->CopyFrom(object, false);
    }
    SetDlgItemTextA(dialog, IDOK, "Save");
    if (HasControl(dialog, DialogControl::InventoryImage)) {
        // The icon button's caption doubles as the stored path. FillDialog has run by now, so the
        // caption is the record's icon, or still the one OnInit set for none.
        const std::string icon = Caption(dialog, DialogControl::InventoryImage);
        if (icon != kNoIconCaption) ShowIcon(dialog, state, icon);
    }
}

// The reference panel below the dialog's own fields: the dialog grows by the
// panel's height (and to its width) and the panel takes the new space.
void EmbedReferencePanel(HWND dialog, ObjectDialogState* state) {
    const DialogHooks& hooks = GetDialogHooks();
    if (!state->params.placement || !hooks.createReferencePanel) return;
    state->referencePanel = hooks.createReferencePanel(dialog, state->paramsPointer);
    if (!state->referencePanel) return;
    RECT window, client, panel;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    GetWindowRect(state->referencePanel, &panel);
    // The sizes are measured before the resize. With a 400 wide dialog and a 450 wide panel the
    // new width is 457; a 500 wide dialog stays 500. The panel's height is added to the window's
    // height.
    const int width = window.right - window.left, height = window.bottom - window.top;
    const int panelWidth = panel.right - panel.left, panelHeight = panel.bottom - panel.top;
    const int newWidth = width > panelWidth + 7 ? width : panelWidth + 7;
    SetWindowPos(dialog, nullptr, 0, 0, newWidth, height + panelHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
    // client.bottom is still the height of the old client area, so the panel starts right below
    // the dialog's own fields.
    MoveWindow(state->referencePanel, 0, client.bottom, panelWidth, panelHeight, TRUE);
}

BOOL OnInit(HWND dialog, const OBJECT_DIALOG_PARAMS* params) {
    auto* state = new ObjectDialogState;
    // Attached before anything else can fail: when the parameters are missing, DestroyWindow below
    // sends WM_DESTROY, and OnDestroy finds the state here and deletes it. The state is gone once
    // that call returns.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    SetGenericObjectDefaults(dialog);
    if (!params) {
        MessageBoxA(dialog, "Not passing the OBJECT_DIALOG_PARAMS to GenericObjectDlgProc",
                    "Object Dialog ERROR!", MB_ICONHAND);
        // Nothing can be edited: the dialog goes rather than stay hidden.
        DestroyWindow(dialog);
        return FALSE;
    }
    // Copied because the caller's block may be a local that ends as soon as the dialog has been
    // created, as in InstallObjectDialogOpener.
    state->params = *params;
    const bool container = state->Kind() == ObjectTag::CONT;
    SendDlgItemMessageA(dialog, DialogControl::ID, EM_LIMITTEXT, container ? ContainerIDLimit : IDLimit, 0);
    if (container) SetDlgItemTextA(dialog, DialogControl::Weight, "0");
    SendDlgItemMessageA(dialog, DialogControl::Name, EM_LIMITTEXT, NameLimit, 0);
    SetDlgItemTextA(dialog, DialogControl::InventoryImage, kNoIconCaption);
    // Lists have to be filled before FillExisting, since the record picks its values from them.
    ObjectDialogKinds::SetUpControls(dialog, state);
    EnableWindow(GetDlgItem(dialog, ObjectControl::Animation), FALSE);
    // tagToCreate holds the kind's tag for a new object and 0 when an existing one is edited.
    if (!params->object) {
        state->tagToCreate = state->Kind();
    } else {
        FillExisting(dialog, state, params->object);
        EmbedReferencePanel(dialog, state);
        state->tagToCreate = 0;
    }
    // A new container has no working object yet, and one is needed to hold the items dropped on
    // the list. SetUpInventory reads state->edited, so it comes last.
    if (container && HasControl(dialog, ObjectControl::InventoryList)) {
        if (!state->edited) state->edited = MakeObjectOfKind(ObjectTag::CONT);
        ObjectDialogKinds::SetUpInventory(dialog, state);
    }
    // While busy is set, the weapon type and damage handlers return at once; from here on they
    // react to the user's changes.
    state->busy = false;
    ShowWindow(dialog, SW_SHOWNORMAL);
    return TRUE;
}

void OnModelButton(HWND dialog, ObjectDialogState* state) {
    // A cancelled or refused choice keeps the model the button shows.
    if (!SelectModelFile(dialog, kMeshesFolder)) return;
    // The picker leaves its choice in a shared scratch buffer, so the text is copied before other
    // calls are made.
    const std::string model = ScratchBuffers::Buffer1();
    SetDlgItemTextA(dialog, DialogControl::ArtFile, model.c_str());
    // An ID is suggested only while the field is empty. "d\door01.nif" is cut after the last
    // backslash to "door01.nif" and then at its last dot to "door01".
    if (GetWindowTextLengthA(GetDlgItem(dialog, DialogControl::ID)) == 0) {
        std::string id = model.substr(model.rfind('\\') == std::string::npos ? 0 : model.rfind('\\') + 1);
        if (const std::size_t dot = id.rfind('.'); dot != std::string::npos) id.erase(dot);
        SetDlgItemTextA(dialog, DialogControl::ID, id.c_str());
    }
    VRK3Object* copy = state->modelCopy.get();
    if (!copy) return;
    // Order matters: the clones go while the old model is still set, then the name changes, and
    // collision, bounds and the button's state are worked out from the newly loaded model. Only
    // the working copy is touched, not the record.
    copy->ReleaseClones(nullptr);
    copy->SetModel(model.c_str());
    copy->LoadModel();
    ProcessModelCollision(copy, nullptr);
    if (copy->IsBoundObject()) static_cast<BoundObject*>(copy)->ComputeBounds();
    EnableAnimationButton(dialog, state);
}

void OnIconPicked(HWND dialog, ObjectDialogState* state, const char* relative) {
    // The text arrives as a message's LPARAM; null leaves the button and the preview as they were.
    if (!relative) return;
    const std::string path = relative;
    SetDlgItemTextA(dialog, DialogControl::InventoryImage, path.c_str());
    ShowIcon(dialog, state, path);
}

void OnScriptButton(HWND dialog) {
    if (GetDialogHooks().openScriptEditor) GetDialogHooks().openScriptEditor(dialog);
}

// The Script Edit window closed: its scripts may have changed.
void RefillScripts(HWND dialog) {
    // Refilling loses the selection, so it is remembered as text. The search from -1 covers the
    // whole list, and a script that no longer exists leaves the selection alone.
    const std::string selected = Caption(dialog, ScriptComboId);
    FillScriptCombo(dialog);
    SendDlgItemMessageA(dialog, ScriptComboId, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>(selected.c_str()));
}

void OnAnimationButton(HWND dialog, ObjectDialogState* state) {
    if (!state->modelCopy) return;
    // One Animation window per dialog. The user may have closed it since, which leaves a stale
    // handle, hence the IsWindow test.
    if (state->animationWindow && IsWindow(state->animationWindow)) {
        SetActiveWindow(state->animationWindow);
        return;
    }
    const DialogHooks& hooks = GetDialogHooks();
    if (hooks.openAnimationDialog)
        state->animationWindow = hooks.openAnimationDialog(dialog, AnimationGroupsOf(state->modelCopy.get()));
}

BOOL OnCommand(HWND dialog, ObjectDialogState* state, int id, int code) {
    switch (id) {
    case IDOK:
        // BN_CLICKED is itself 0. The dialog manager also turns Enter and Esc into IDOK and
        // IDCANCEL, so keyboard and mouse end up in the same handlers.
        if (code == 0 || code == BN_CLICKED) OnObjectDialogOK(dialog, state);
        return TRUE;
    case IDCANCEL:
        if (code == 0 || code == BN_CLICKED) OnObjectDialogCancel(dialog, state);
        return TRUE;
    case DialogControl::ArtFile:
        if (code == BN_CLICKED) OnModelButton(dialog, state);
        return TRUE;
    case DialogControl::InventoryImage:
        // The choice comes back as an IconPicked message to this dialog, which OnIconPicked
        // handles, and not as a return value.
        if (code == BN_CLICKED) SelectIconFile(dialog, kIconsFolder, EditorMessage::IconPicked, nullptr);
        return TRUE;
    case ObjectControl::ScriptEdit:
        if (code == BN_CLICKED) OnScriptButton(dialog);
        return TRUE;
    case ObjectControl::Animation:
        if (code == BN_CLICKED) OnAnimationButton(dialog, state);
        return TRUE;
    default:
        return ObjectDialogKinds::OnCommand(dialog, state, id, code) ? TRUE : FALSE;
    }
}

void OnDestroy(HWND dialog, ObjectDialogState* state) {
    if (state->referencePanel && IsWindow(state->referencePanel)) DestroyWindow(state->referencePanel);
    // The Animation dialog shows the working copy's groups, which go with it.
    if (state->animationWindow && IsWindow(state->animationWindow)) DestroyWindow(state->animationWindow);
    // Clones are released while the copy they were made from still exists; reset then deletes the
    // copy.
    if (state->modelCopy) state->modelCopy->ReleaseClones(nullptr);
    state->modelCopy.reset();
    // The container working copy is the dialog's own unless OK made it a
    // stored record (which then clears the pointer).
    if (state->IsContainerCopy()) delete state->edited;
    state->edited = nullptr;
    // Cleared before the delete, so a message that arrives later, such as WM_NCDESTROY, finds no
    // state instead of a freed one.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
    delete state;
}

} // namespace

ObjectDialogState::ObjectDialogState() = default;
ObjectDialogState::~ObjectDialogState() = default;

// Null until OnInit has attached the state and again after OnDestroy.
ObjectDialogState* ObjectDialogStateOf(HWND dialog) {
    return reinterpret_cast<ObjectDialogState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

bool HasControl(HWND dialog, int id) {
    return GetDlgItem(dialog, id) != nullptr;
}

// The caller owns the new object. Null means that the tag is unknown or its kind has no maker.
VRK3Object* MakeObjectOfKind(std::uint32_t tag) {
    const RecordKind* kind = FindRecordKind(tag);
    return kind && kind->make ? static_cast<VRK3Object*>(kind->make()) : nullptr;
}

int GetObjectDialogTemplate(std::uint32_t tag) {
    for (const KindTemplate& kind : kTemplates)
        if (kind.tag == tag) return kind.templateId;
    return 0;
}

HWND OpenObjectDialog(HWND owner, const OBJECT_DIALOG_PARAMS& params) {
    const int templateId = GetObjectDialogTemplate(params.tag);
    if (!templateId) return nullptr;
    // WM_INITDIALOG is handled before this call returns, so params only has to live that long. The
    // null instance takes the template from the running program's module.
    return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(templateId), owner, &GenericObjectDlgProc,
                              reinterpret_cast<LPARAM>(&params));
}

void InstallBodyPartFiller() {
    ObjectComboFillers fillers;
    fillers.fillBodyPartCombo = [](HWND dialog, int id, int partType, int slot, bool female) {
        if (HasControl(dialog, id)) FillBodyPartList(dialog, id, partType, slot, female);
    };
    SetObjectComboFillers(fillers);
}

void InstallReferencePanel() {
    // Starts from the hooks already set and changes one of them, so those registered earlier
    // survive.
    DialogHooks hooks = GetDialogHooks();
    // Every owner passes a block that starts with its parameter copy.
    hooks.createReferencePanel = [](HWND owner, void* params) {
        return CreateReferencePanel(owner, static_cast<OBJECT_DIALOG_PARAMS*>(params));
    };
    SetDialogHooks(hooks);
}

void InstallObjectDialogOpener() {
    InstallBodyPartFiller();
    InstallReferencePanel();
    SetEditDialogOpener(
        [](HWND owner, std::uint32_t tag, VRK3Object* object, VRK3Object* reference, void* placement) {
            OBJECT_DIALOG_PARAMS params;
            params.tag = tag;
            params.object = object;
            params.reference = reference;
            params.placement = placement;
            return OpenObjectDialog(owner, params);
        });
}

INT_PTR GenericObjectDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG)
        return OnInit(dialog, reinterpret_cast<const OBJECT_DIALOG_PARAMS*>(lParam));
    // Windows sends some messages, WM_SETFONT for one, before WM_INITDIALOG; without a state they
    // are left to the default handling.
    ObjectDialogState* state = ObjectDialogStateOf(dialog);
    if (!state) return FALSE;
    switch (message) {
    case WM_COMMAND:
        return OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam));
    case WM_NOTIFY:
        // A dialog procedure's own return value only says that the message was handled. The
        // notification's real result, such as accepting an edited count, has to go through
        // DWLP_MSGRESULT.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT,
                          ObjectDialogKinds::OnNotify(dialog, state, reinterpret_cast<const NMHDR*>(lParam)));
        return TRUE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // With no icon loaded this falls through to DrawSwatch, which turns down controls other
        // than the swatch.
        if (item && item->CtlID == static_cast<UINT>(ObjectControl::IconPreview) && state->icon) {
            state->icon->Draw(item);
            return TRUE;
        }
        return ObjectDialogKinds::DrawSwatch(state, item) ? TRUE : FALSE;
    }
    case WM_PAINT:
        // The swatch keeps the colour of the edits; the dialog paints the rest.
        if (state->Kind() == ObjectTag::LIGH) ObjectDialogKinds::OnPaint(dialog);
        return FALSE;
    case EditorMessage::DropObjects: {
        // The halves are signed screen coordinates: on a monitor left of the primary one x can be
        // -10, which LOWORD alone would give as 65526.
        POINT at{static_cast<LONG>(static_cast<std::int16_t>(LOWORD(lParam))),
                 static_cast<LONG>(static_cast<std::int16_t>(HIWORD(lParam)))};
        ObjectDialogKinds::OnDrop(dialog, state, at);
        return TRUE;
    }
    case EditorMessage::IconPicked:
        OnIconPicked(dialog, state, reinterpret_cast<const char*>(lParam));
        return TRUE;
    case EditorMessage::PaintSwatch:
        ObjectDialogKinds::PaintSwatch(dialog, state, static_cast<COLORREF>(lParam));
        return TRUE;
    case EditorMessage::RedrawObjectList:
        RefillScripts(dialog);
        return TRUE;
    case WM_CLOSE:
        OnObjectDialogCancel(dialog, state);
        return TRUE;
    case WM_DESTROY:
        OnDestroy(dialog, state);
        return TRUE;
    default:
        return FALSE;
    }
}
