/*
 * Runs an editor for a fixed list of magic effects, in which the controls hold the edits of one
 * effect at a time. A State in the window's user data names that effect and owns the two preview
 * images; OnInit makes it and WM_DESTROY frees it. Choosing another list entry first applies the
 * controls to the effect being left, then fills them from the new one. OK applies the effect on
 * screen, while Cancel drops only what is still in the controls. Sound and image picks arrive as
 * private messages that set captions and previews.
 */
#include "dialogs/MagicEffectsDialog.h"

#include "dialogs/DefinitionDialogs.h"
#include "dialogs/DialogHooks.h"
#include "dialogs/DialogUtilities.h"
#include "dialogs/SoundsDialog.h"
#include "objects/MagicEffectTables.h"
#include "objects/VRK3MagicEffect.h"
#include "objects/VRK3Sound.h"
#include "platform/AsciiCase.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/EditorSettingValues.h"
#include "records/ObjectList.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "render/IconImage.h"

#include <cfloat>
#include <memory>
#include <string>

using namespace win;

namespace {

constexpr int TemplateId = 163;
constexpr int EffectList = 1088;
constexpr int SchoolCombo = 1089;
constexpr int BaseCost = 1090;
constexpr int SizeX = 1000;
constexpr int SizeCap = 1001;
constexpr int SpeedX = 1002;
// The controls of the four stages have consecutive IDs, so the hit visual, stage 2, is 1022. The
// sound buttons and their caption messages count the same way.
constexpr int FirstVisual = 1020; // casting, bolt, hit, area
constexpr int IconButton = 1044;
constexpr int ParticleButton = 1045;
constexpr int FirstSound = 1046; // casting, bolt, hit, area
constexpr int IconPreview = 1058;
constexpr int ParticlePreview = 1059;
constexpr int Swatch = 1122;
constexpr int SelectColor = 1123;
constexpr int FirstColour = 1639; // R, G, B
constexpr int StageCount = 4;
constexpr int BoltStage = 1;

// The dialog's own messages carry their value in lParam: a file name for the two picks, a colour
// for the swatch, a sound ID for the captions.
constexpr UINT IconChosen = 1034;
constexpr UINT ParticleChosen = 1035;
constexpr UINT PaintSwatch = 1036;
constexpr UINT FirstSoundCaption = 1054; // to 1057

constexpr const char* IconsFolder = "Data Files\\Icons\\";
constexpr const char* TexturesFolder = "Data Files\\Textures\\";
// A filter is a list of label and pattern pairs, each string ended by a null; the literal's own
// terminator adds the second null that closes the list.
constexpr const char* ParticleFilter = "Visual Effect Textures (vfx_*.TGA)\0vfx_*.TGA\0";

struct State {
    std::unique_ptr<IconImage> icon;
    std::unique_ptr<IconImage> particle;
    // Not owned: the effect whose values the controls show, or null when none was found.
    VRK3MagicEffect* current = nullptr;
};

// Null until OnInit has stored the state and again once WM_DESTROY has cleared it.
State* StateOf(HWND dialog) {
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

VRK3MagicEffect* Effect(std::int32_t index) {
    DataHandler* handler = DataHandler::Current();
    return handler ? handler->GetMagicEffect(index) : nullptr;
}

// A modified effect named "Light" reads "Light *". OnSelectionChange relies on this form to tell a
// marked entry from a plain one.
std::string EntryText(VRK3MagicEffect* effect, std::int32_t index) {
    std::string text = GetMagicEffectName(index);
    if (effect && effect->IsModified()) text += " *";
    return text;
}

// The visual effects are the statics (and, for bolts, the weapons) named "VFX_...".
void FillVisualCombos(HWND dialog) {
    for (int stage = 0; stage < StageCount; ++stage)
        DialogResetContent(dialog, FirstVisual + stage);
    DataHandler* handler = DataHandler::Current();
    ObjectList* objects = handler ? handler->GetObjects() : nullptr;
    for (VRK3Object* object = objects ? objects->First() : nullptr; object;
         object = ObjectList::Next(object)) {
        const char* id = object->GetID();
        if (!id || !platform::StartsWithNoCase(id, "VFX_")) continue;
        const auto data = reinterpret_cast<std::intptr_t>(object);
        if (object->GetTag() == MakeTag("STAT")) {
            for (int stage = 0; stage < StageCount; ++stage)
                if (stage != BoltStage) DialogAddEntry(dialog, FirstVisual + stage, id, data);
        } else if (object->GetTag() == MakeTag("WEAP")) {
            DialogAddEntry(dialog, FirstVisual + BoltStage, id, data);
        }
    }
}

// The entry's data is the effect index, so the lookup does not depend on the order in which the
// list keeps its entries.
void MakeCurrent(HWND dialog, State* state, int entry) {
    state->current = Effect(static_cast<std::int32_t>(DialogGetEntryData(dialog, EffectList, entry)));
    if (state->current) state->current->FillDialog(dialog);
}

// Saves the effect being left before showing the chosen one. When ApplyDialog reports a change,
// the old entry is deleted and added again with its mark, which can shift positions. The choice is
// therefore remembered by effect index, selected again by it, and its position read anew.
void OnSelectionChange(HWND dialog, State* state) {
    const int entry = DialogGetSelectedEntry(dialog, EffectList);
    if (entry < 0) return;
    const std::intptr_t chosen = DialogGetEntryData(dialog, EffectList, entry);
    VRK3MagicEffect* left = state->current;
    if (left && left->ApplyDialog(dialog)) {
        // Only an entry without its mark gains one: a second edit adds none.
        const int plain = static_cast<int>(
            SendDlgItemMessageA(dialog, EffectList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(GetMagicEffectName(left->GetIndex()))));
        // LB_FINDSTRINGEXACT ignores case, so the text is compared once more before the entry is
        // replaced.
        if (plain >= 0 &&
            DialogGetEntryText(dialog, EffectList, plain) == GetMagicEffectName(left->GetIndex())) {
            SendDlgItemMessageA(dialog, EffectList, LB_DELETESTRING, static_cast<WPARAM>(plain), 0);
            DialogAddEntry(dialog, EffectList, EntryText(left, left->GetIndex()).c_str(), left->GetIndex());
        }
        DialogSelectEntryByData(dialog, EffectList, chosen);
    }
    MakeCurrent(dialog, state, DialogGetSelectedEntry(dialog, EffectList));
}

// A null or empty name drops the image, after which WM_DRAWITEM no longer draws that control. The
// invalidation makes the control ask for a redraw with the new picture.
void ShowPreview(HWND dialog, std::unique_ptr<IconImage>& preview, int control, const char* folder,
                 const char* name) {
    if (name && *name)
        preview = std::make_unique<IconImage>((std::string(folder) + name).c_str());
    else
        preview.reset();
    InvalidateRect(GetDlgItem(dialog, control), nullptr, TRUE);
}

// The button's caption is the sound's ID and holds the choice: it is looked up to preselect a
// sound, and the result returns to it through the caption message. When no sound comes back, the
// caption takes the school's default for the stage. Stage 1 sends message 1055.
void OnSoundButton(HWND dialog, State* state, int stage) {
    char caption[64] = {};
    GetDlgItemTextA(dialog, FirstSound + stage, caption, sizeof caption);
    DataHandler* handler = DataHandler::Current();
    auto* preselect = handler ? dynamic_cast<VRK3Sound*>(handler->GetSound(caption)) : nullptr;
    VRK3Sound* chosen = RunSoundPick(dialog, preselect);
    const UINT message = FirstSoundCaption + static_cast<UINT>(stage);
    if (chosen) {
        SendMessageA(dialog, message, 0, reinterpret_cast<LPARAM>(chosen->GetID()));
    } else if (state->current) {
        SendMessageA(dialog, message, 0,
                     reinterpret_cast<LPARAM>(GetSchoolDefaultSound(state->current->GetSchool(), stage)));
    }
}

COLORREF EditColour(HWND dialog) {
    const auto value = [dialog](int k) {
        return static_cast<BYTE>(GetDlgItemIntClamped(dialog, FirstColour + k, 0, 255));
    };
    return RGB(value(0), value(1), value(2));
}

// Each of R, G and B stays at most 255 (a larger number is written back as 255).
void OnColourEdit(HWND dialog) {
    for (int k = 0; k < 3; ++k) {
        BOOL ok = FALSE;
        const UINT value = GetDlgItemInt(dialog, FirstColour + k, &ok, FALSE);
        // Writing 255 sends another change notice and so enters this method again, but 255 is
        // within the limit and nothing more is written. An empty field gives a false `ok` and is
        // left alone, so it can be cleared and retyped.
        if (ok && value > 255) SetDlgItemInt(dialog, FirstColour + k, 255, FALSE);
    }
    SendMessageA(dialog, PaintSwatch, 0, static_cast<LPARAM>(EditColour(dialog)));
}

void OnSelectColor(HWND dialog) {
    CHOOSECOLORA choose;
    choose.hwndOwner = dialog;
    choose.rgbResult = EditColour(dialog);
    choose.lpCustColors = CustomColors;
    choose.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
    if (!ChooseColorA(&choose)) return;
    SetDlgItemInt(dialog, FirstColour + 0, GetRValue(choose.rgbResult), FALSE);
    SetDlgItemInt(dialog, FirstColour + 1, GetGValue(choose.rgbResult), FALSE);
    SetDlgItemInt(dialog, FirstColour + 2, GetBValue(choose.rgbResult), FALSE);
    SendMessageA(dialog, PaintSwatch, 0, static_cast<LPARAM>(EditColour(dialog)));
}

void PaintSwatchNow(HWND dialog, COLORREF colour) {
    HWND swatch = GetDlgItem(dialog, Swatch);
    if (!swatch) return;
    RECT area{};
    GetClientRect(swatch, &area);
    HDC dc = GetDC(swatch);
    if (dc) {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &area, brush);
        DeleteObject(brush);
        ReleaseDC(swatch, dc);
    }
    // Marks the control as painted, so that its own pending WM_PAINT does not cover the colour.
    ValidateRect(swatch, nullptr);
}

void OnInit(HWND dialog) {
    auto* state = new State();
    // Stored before the controls are filled, since changing them can send messages back to the
    // dialog procedure, which needs the state.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    FillVisualCombos(dialog);
    for (std::int32_t index = 0; index < MagicEffectCount; ++index)
        DialogAddEntry(dialog, EffectList, EntryText(Effect(index), index).c_str(), index);
    DefinitionDialog::FillNames(dialog, SchoolCombo, &GetSchoolName, 6, false);
    DialogSelectEntry(dialog, EffectList, 0);
    DialogSelectEntry(dialog, SchoolCombo, 0);
    ClampEditField(GetDlgItem(dialog, SpeedX), 0.01f, FLT_MAX, false);
    ClampEditField(GetDlgItem(dialog, SizeX), 0.01f, FLT_MAX, false);
    ClampEditField(GetDlgItem(dialog, SizeCap), 0, FLT_MAX, false);
    ClampEditField(GetDlgItem(dialog, BaseCost), 0, FLT_MAX, false);
    // A selection set by code raises no LBN_SELCHANGE, so the first effect has to be loaded here.
    // It also replaces the school chosen above as a start value.
    MakeCurrent(dialog, state, 0);
}

BOOL OnCommand(HWND dialog, State* state, WORD id, WORD code) {
    if (id >= FirstSound && id < FirstSound + StageCount) {
        if (code == BN_CLICKED) OnSoundButton(dialog, state, id - FirstSound);
        return TRUE;
    }
    if (id >= FirstColour && id < FirstColour + 3) {
        OnColourEdit(dialog);
        return TRUE;
    }
    const DialogHooks& hooks = GetDialogHooks();
    switch (id) {
    case EffectList:
        if (code == LBN_SELCHANGE) OnSelectionChange(dialog, state);
        return TRUE;
    case IconButton:
        if (code == BN_CLICKED && hooks.selectIconFile)
            hooks.selectIconFile(dialog, IconsFolder, static_cast<int>(IconChosen), nullptr);
        return TRUE;
    case ParticleButton:
        // A cancelled pick sends nothing, so the texture stays as it was.
        if (code == BN_CLICKED && hooks.selectIconFile)
            hooks.selectIconFile(dialog, TexturesFolder, static_cast<int>(ParticleChosen), ParticleFilter);
        return TRUE;
    case SelectColor:
        if (code == BN_CLICKED) OnSelectColor(dialog);
        return TRUE;
    case IDOK:
        // Only the effect on screen can still have unapplied edits, because each change of
        // selection has applied the one before. For the same reason Cancel cannot take those back.
        if (state->current) state->current->ApplyDialog(dialog);
        DestroyWindow(dialog);
        return TRUE;
    case IDCANCEL:
        DestroyWindow(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR MagicEffectsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        OnInit(dialog);
        return TRUE;
    }
    State* state = StateOf(dialog);
    if (!state) return FALSE;
    // Messages 1054 to 1057 stand for stages 0 to 3, so 1056 sets the caption of control 1048. A
    // null ID leaves the caption as it is.
    if (message >= FirstSoundCaption && message < FirstSoundCaption + StageCount) {
        if (lParam)
            SetDlgItemTextA(dialog, FirstSound + static_cast<int>(message - FirstSoundCaption),
                            reinterpret_cast<const char*>(lParam));
        return TRUE;
    }
    switch (message) {
    case WM_COMMAND:
        return OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam));
    case WM_VKEYTOITEM:
        if (LOWORD(wParam) == VK_F1 && state->current && GetDialogHooks().openUseReport)
            GetDialogHooks().openUseReport(state->current);
        // With -1 the list box still does its usual work for the key, so the arrow keys keep
        // moving the selection.
        return -1;
    case IconChosen: {
        const char* name = reinterpret_cast<const char*>(lParam);
        if (name) SetDlgItemTextA(dialog, IconButton, name);
        ShowPreview(dialog, state->icon, IconPreview, IconsFolder, name);
        return TRUE;
    }
    case ParticleChosen: {
        const char* name = reinterpret_cast<const char*>(lParam);
        SetDlgItemTextA(dialog, ParticleButton, name && *name ? name : "None");
        ShowPreview(dialog, state->particle, ParticlePreview, TexturesFolder, name);
        return TRUE;
    }
    case PaintSwatch:
        PaintSwatchNow(dialog, static_cast<COLORREF>(lParam));
        return TRUE;
    case WM_PAINT:
        // Only the swatch is coloured here; returning FALSE leaves the rest of the painting to the
        // default handling.
        SendMessageA(dialog, PaintSwatch, 0, static_cast<LPARAM>(EditColour(dialog)));
        return FALSE;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!item) return FALSE;
        if (item->CtlID == static_cast<UINT>(IconPreview) && state->icon) {
            state->icon->Draw(item);
            return TRUE;
        }
        if (item->CtlID == static_cast<UINT>(ParticlePreview) && state->particle) {
            state->particle->Draw(item);
            return TRUE;
        }
        if (item->CtlID == static_cast<UINT>(Swatch)) {
            HBRUSH brush = CreateSolidBrush(EditColour(dialog));
            FillRect(item->hDC, &item->rcItem, brush);
            DeleteObject(brush);
            return TRUE;
        }
        return FALSE;
    }
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        // Cleared before the delete, so that a later message finds no state instead of a freed
        // one.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        delete state;
        return TRUE;
    default:
        return FALSE;
    }
}

HWND OpenMagicEffectsDialog(HWND owner) {
    HWND window = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(TemplateId), owner, &MagicEffectsDlgProc, 0);
    if (window) ShowWindow(window, SW_SHOW);
    return window;
}
