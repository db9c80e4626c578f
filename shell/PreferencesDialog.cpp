/*
 * Shows the editor's program-wide settings in a modeless dialog and writes them back. InitDialog
 * fills the controls, and OK runs SnapsAreValid and then Apply before the window is destroyed. Two
 * tables tie check boxes to view flags and edit fields to speed variables, so loading and storing
 * walk the same rows. Some changes don't wait for OK: the clip distance, the CD box, the unticking
 * of auto-save and the renderer choice act at once, and Cancel doesn't take them back.
 */
#include "shell/PreferencesDialog.h"

#include "dialogs/FilePickers.h"
#include "platform/ui/Dialogs.h"
#include "platform/MessageBox.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/TrackBar.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DialogControls.h"
#include "records/EditorMessages.h"
#include "records/EditorSettingValues.h"
#include "render/RendererSelectDialog.h"
#include "render/WindowRenderer.h"
#include "shell/DocumentState.h"
#include "shell/MainCommands.h"
#include "shell/ShellState.h"

#include <cstdio>

using namespace win;

namespace {

namespace Control {
constexpr int RendererSettings = 3;
constexpr int AutoSaveMinutes = 1000;
constexpr int AutoSave = 1006;
constexpr int UseAngle = 1007;
constexpr int CellLoads = 1008;
constexpr int SkipInitialLoad = 1009;
constexpr int DataFilesOnCD = 1010;
constexpr int ClipSlider = 1014;
constexpr int ObjectRotation = 1027;
constexpr int ObjectMove = 1028;
constexpr int CameraRotation = 1029;
constexpr int CameraZoom = 1030;
constexpr int CameraPan = 1031;
constexpr int LandMultiplier = 1032;
constexpr int GridSnap = 1104;
constexpr int UseGrid = 1105;
constexpr int AngleSnap = 1106;
constexpr int ClipText = 1674;
} // namespace Control

constexpr int kCmdPreferences = 40136, kCmdToolbarPreferences = 40138;
constexpr int kCmdSnapToGrid = 40134, kCmdSnapToAngle = 40135;

// The slider's position p stands for p hundredths of the full distance.
constexpr float kFullClipDistance = 40960.0f;

// One check box and the ViewFlags bit it shows. A new row is both loaded by InitDialog and stored
// by Apply without further code.
struct FlagBox {
    int id;
    std::uint32_t bit;
};
constexpr FlagBox kFlagBoxes[] = {
    {Control::UseGrid, ViewFlag::SnapToGrid},
    {Control::UseAngle, ViewFlag::SnapToAngle},
    {Control::CellLoads, ViewFlag::RenderWindowCellLoads},
    {Control::SkipInitialLoad, ViewFlag::SkipInitialCellLoad},
    {Control::DataFilesOnCD, ViewFlag::DataFilesOnCD},
};

// An edit field and the global it edits; the pointer lets one table serve reading and writing.
struct SpeedEdit {
    int id;
    float* value;
};
const SpeedEdit kSpeeds[] = {
    {Control::ObjectRotation, &ObjectRotateSpeed}, {Control::ObjectMove, &ObjectMoveSpeed},
    {Control::CameraRotation, &CameraRotateSpeed}, {Control::CameraZoom, &CameraZoomSpeed},
    {Control::CameraPan, &CameraPanSpeed},         {Control::LandMultiplier, &LandSensitivity},
};

// Position 50 gives 50 * 0.01 * 40960 = 20480. With the range set in InitDialog, 5 to 100, the
// result runs from about 2048 to 40960.
float SliderDistance(HWND dialog) {
    const auto position = SendDlgItemMessageA(dialog, Control::ClipSlider, TBM_GETPOS, 0, 0);
    return static_cast<float>(position) * 0.01f * kFullClipDistance;
}

// The distance the slider shows, bracketed within the near range.
void ShowSliderDistance(HWND dialog) {
    const float distance = SliderDistance(dialog);
    char text[32];
    // Given the slider's range, the brackets appear at positions 5 to 20, about 2048 to 8192;
    // position 21, about 8601.6, is shown without them.
    std::snprintf(text, sizeof text, distance >= 2000.0f && distance <= 8192.0f ? "[ %.2f ]" : "%.2f",
                  static_cast<double>(distance));
    SetDlgItemTextA(dialog, Control::ClipText, text);
}

void InitDialog(HWND dialog) {
    DialogSetUnsigned(dialog, Control::GridSnap, static_cast<std::uint32_t>(SnapGrid));
    DialogSetUnsigned(dialog, Control::AngleSnap, static_cast<std::uint32_t>(SnapAngle));
    for (const FlagBox& box : kFlagBoxes)
        CheckDlgButton(dialog, box.id, (ViewFlags & box.bit) ? BST_CHECKED : BST_UNCHECKED);
    for (const SpeedEdit& speed : kSpeeds)
        DialogSetFloat(dialog, speed.id, *speed.value);
    DialogSetUnsigned(dialog, Control::AutoSaveMinutes, AutoSaveMinutes);
    // An interval of 0 means that auto-save is off, so the same value decides the number, whether
    // its field can be edited and the tick.
    EnableWindow(GetDlgItem(dialog, Control::AutoSaveMinutes), AutoSaveMinutes != 0);
    CheckDlgButton(dialog, Control::AutoSave, AutoSaveMinutes != 0 ? BST_CHECKED : BST_UNCHECKED);
    // The range has to be set before the position, because a track bar clips its position to the
    // range it has at that moment.
    SendDlgItemMessageA(dialog, Control::ClipSlider, TBM_SETRANGE, FALSE, MAKELONG(5, 100));
    // The tick at 20 marks about 8192, the upper end of the bracketed distances.
    SendDlgItemMessageA(dialog, Control::ClipSlider, TBM_SETTIC, 0, 20);
    // The cast cuts off the fraction: a distance of 10000 is 24.41 hundredths, goes to position 24
    // and is shown as 9830.40. ClipDistance itself keeps its value until the slider is moved and
    // let go.
    SendDlgItemMessageA(dialog, Control::ClipSlider, TBM_SETPOS, TRUE,
                        static_cast<LPARAM>(ClipDistance / kFullClipDistance * 100.0f));
    ShowSliderDistance(dialog);
    ShowWindow(dialog, SW_SHOW);
}

// The data files on a CD-ROM only when a drive carries them.
void CheckDataFilesOnCD(HWND dialog) {
    if (IsDlgButtonChecked(dialog, Control::DataFilesOnCD) != BST_CHECKED) {
        ViewFlags &= ~ViewFlag::DataFilesOnCD;
        return;
    }
    FindCDDataRoot();
    if (DataRootPath[0]) {
        ViewFlags |= ViewFlag::DataFilesOnCD;
        return;
    }
    MessageBoxA(nullptr, "Could not find Kostrel CD. Using Local Files.", "Invalid Path", MB_OK);
    ViewFlags &= ~ViewFlag::DataFilesOnCD;
    // The box is unticked so that it agrees with the cleared flag. CheckDlgButton sends no
    // BN_CLICKED, so this doesn't lead back into this function.
    CheckDlgButton(dialog, Control::DataFilesOnCD, BST_UNCHECKED);
}

// A snap of 0 would divide every snapped position and angle by zero.
bool SnapsAreValid(HWND dialog) {
    const int ids[] = {Control::GridSnap, Control::AngleSnap};
    // Stops at the first zero: if both fields hold 0, only the grid snap is reported and given the
    // focus, and the angle follows on the next OK.
    for (int id : ids) {
        if (DialogGetUnsigned(dialog, id) != 0) continue;
        MessageBoxA(dialog, "Snap values must be greater than 0.", "Preferences", MB_OK | MB_ICONWARNING);
        SetFocus(GetDlgItem(dialog, id));
        return false;
    }
    return true;
}

// Relies on SnapsAreValid having passed, since the snap fields are stored here without another
// test. The clip distance is absent because OnNotify has already stored it.
void Apply(HWND dialog) {
    SnapGrid = static_cast<std::int32_t>(DialogGetUnsigned(dialog, Control::GridSnap));
    SnapAngle = static_cast<std::int32_t>(DialogGetUnsigned(dialog, Control::AngleSnap));
    for (const FlagBox& box : kFlagBoxes) {
        // This flag depends on more than its tick, so it is left to CheckDataFilesOnCD below.
        if (box.bit == ViewFlag::DataFilesOnCD) continue;
        if (IsDlgButtonChecked(dialog, box.id) == BST_CHECKED)
            ViewFlags |= box.bit;
        else
            ViewFlags &= ~box.bit;
    }
    CheckDataFilesOnCD(dialog);
    // A box without a tick stores 0 whatever the field says, and a ticked box with 0 in the field
    // also ends as off.
    AutoSaveMinutes = IsDlgButtonChecked(dialog, Control::AutoSave) == BST_CHECKED
                          ? DialogGetUnsigned(dialog, Control::AutoSaveMinutes)
                          : 0;
    ResetAutoSaveTimer(false);
    for (const SpeedEdit& speed : kSpeeds)
        *speed.value = DialogGetFloat(dialog, speed.id);
    // The toolbar has buttons for the same two snap flags; they are set from ViewFlags after the
    // loop above has changed it, so both places agree.
    if (MainToolbar) {
        SendMessageA(MainToolbar, TB_CHECKBUTTON, kCmdSnapToGrid, (ViewFlags & ViewFlag::SnapToGrid) != 0);
        SendMessageA(MainToolbar, TB_CHECKBUTTON, kCmdSnapToAngle, (ViewFlags & ViewFlag::SnapToAngle) != 0);
    }
}

// The driver choice on the render window's renderer, which is then rebuilt
// from the settings.
void RunRendererSettings(HWND dialog) {
    if (!RenderWindowOpen || !IsWindow(RenderWindow)) return;
    WindowRenderer* renderer = nullptr;
    // The render window writes its renderer into the local variable. The pointer stays null if the
    // message goes unanswered, which the next line tests.
    SendMessageA(RenderWindow, EditorMessage::GetWindowRenderer, 0, reinterpret_cast<LPARAM>(&renderer));
    if (!renderer) return;
    // The render window is a window of the editor: it is never made full screen.
    VRK3RendererSelectDialog choice(renderer, false);
    if (choice.Run(dialog)) renderer->SaveToRegistry();
    // The pair is sent whatever Run returned, and it ends with the preview switched off.
    SendMessageA(RenderWindow, EditorMessage::RenderControl, RenderControlCode::PreviewWindow, 1);
    SendMessageA(RenderWindow, EditorMessage::RenderControl, RenderControlCode::PreviewWindow, 0);
}

void OnCommand(HWND dialog, int id, int notification) {
    switch (id) {
    case IDOK:
        // A refused snap value leaves the dialog open with nothing stored, so the user can correct
        // the field.
        if (!SnapsAreValid(dialog)) return;
        Apply(dialog);
        // The dialog is modeless, so it is ended with DestroyWindow; EndDialog belongs to modal
        // ones.
        DestroyWindow(dialog);
        return;
    case IDCANCEL:
        DestroyWindow(dialog);
        return;
    case Control::RendererSettings:
        RunRendererSettings(dialog);
        return;
    case Control::DataFilesOnCD:
        if (notification == BN_CLICKED) CheckDataFilesOnCD(dialog);
        return;
    case Control::AutoSave:
        if (notification != BN_CLICKED) return;
        if (IsDlgButtonChecked(dialog, Control::AutoSave) == BST_CHECKED) {
            EnableWindow(GetDlgItem(dialog, Control::AutoSaveMinutes), TRUE);
        } else {
            // Unticking clears both the field and the setting at once. Ticking the box again only
            // enables the field, which keeps showing 0 until a number is typed.
            DialogSetUnsigned(dialog, Control::AutoSaveMinutes, 0);
            EnableWindow(GetDlgItem(dialog, Control::AutoSaveMinutes), FALSE);
            AutoSaveMinutes = 0;
        }
        return;
    default:
        return;
    }
}

// The slider is the only control that notifies: its text follows every
// repaint, the distance only the mouse letting it go.
void OnNotify(HWND dialog, const NMHDR* header) {
    if (!header) return;
    if (header->code == NM_CUSTOMDRAW) {
        // This sets the text of a different control, so it doesn't make the slider repaint and
        // notify again.
        ShowSliderDistance(dialog);
    } else if (header->code == NM_RELEASEDCAPTURE) {
        // Stored before the render window is told, because the message carries no distance of its
        // own.
        ClipDistance = SliderDistance(dialog);
        if (RenderWindowOpen && IsWindow(RenderWindow))
            SendMessageA(RenderWindow, EditorMessage::ClipDistanceChanged, 0, 0);
    }
}

bool PreferencesCommand(HWND frame, WPARAM, LPARAM) {
    OpenPreferences(frame);
    return false;
}

} // namespace

INT_PTR PreferencesDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        InitDialog(dialog);
        return TRUE;
    case WM_COMMAND:
        OnCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    case WM_NOTIFY:
        OnNotify(dialog, reinterpret_cast<const NMHDR*>(lParam));
        return TRUE;
    default:
        return FALSE;
    }
}

// Returns as soon as the window is created; the settings are stored later, while the dialog
// handles its own messages.
HWND OpenPreferences(HWND frame) {
    return CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kPreferencesTemplate), frame,
                              &PreferencesDlgProc, 0);
}

// The menu and the toolbar send different command numbers, and both lead to the same handler.
void RegisterPreferencesCommands() {
    RegisterMainCommand(kCmdPreferences, &PreferencesCommand);
    RegisterMainCommand(kCmdToolbarPreferences, &PreferencesCommand);
}
