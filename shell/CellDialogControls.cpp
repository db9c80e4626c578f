/*
 * Shared controls code for the cell dialogs: groups of three colour fields with spinners, a button
 * and a swatch, and combo boxes that list records. The fields themselves hold a colour;
 * PackCellColor reads them into one number and SetCellColorFields spreads such a number over them
 * again. Combo box entries carry their record as item data, so a selection leads back to the
 * record without going through its text.
 */
#include "shell/CellDialogControls.h"

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/EditorSettingValues.h"
#include "records/LinkList.h"
#include "records/VRK3Form.h"

using namespace win;

// The first field goes into the lowest byte, so 255, 128 and 0 give 0x0080FF. This is the byte
// order of a Windows COLORREF, which lets the colour dialog and the brush take the value as it is.
std::uint32_t PackCellColor(HWND dialog, const CellColorGroup& group) {
    std::uint32_t color = 0;
    for (int i = 0; i < 3; ++i) {
        const auto value = static_cast<std::int32_t>(GetDlgItemInt(dialog, group.fields[i], nullptr, TRUE));
        // The mask keeps a field from spilling into its neighbour but does not clamp: 256 counts
        // as 0 and -1 as 255. ClampCellColorFields corrects the fields before it packs them.
        color |= (static_cast<std::uint32_t>(value) & 0xFFu) << (8 * i);
    }
    return color;
}

void SetCellColorFields(HWND dialog, const CellColorGroup& group, std::uint32_t color) {
    for (int i = 0; i < 3; ++i)
        SetDlgItemInt(dialog, group.fields[i], (color >> (8 * i)) & 0xFFu, FALSE);
}

void ClearCellColorFields(HWND dialog, const CellColorGroup& group) {
    for (int field : group.fields)
        SetDlgItemInt(dialog, field, 0, TRUE);
}

void ClampCellColorFields(HWND dialog, const CellColorGroup& group) {
    for (int field : group.fields) {
        const auto value = static_cast<std::int32_t>(GetDlgItemInt(dialog, field, nullptr, TRUE));
        // A field is written only when out of range, as -5 becoming 0 or 300 becoming 255. A valid
        // one is left alone, so its caret stays put and it sends no change notification.
        if (value < 0) SetDlgItemInt(dialog, field, 0, TRUE);
        if (value > 255) SetDlgItemInt(dialog, field, 255, TRUE);
    }
    // Packs after the corrections, so the swatch gets the colour that the fields now show.
    SendMessageA(dialog, kFillSwatchMessage, static_cast<WPARAM>(group.swatch),
                 static_cast<LPARAM>(PackCellColor(dialog, group)));
}

LRESULT FillCellColorSwatch(HWND dialog, int swatch, std::uint32_t color) {
    HWND control = GetDlgItem(dialog, swatch);
    if (!control) return 1;
    RECT area{};
    GetClientRect(control, &area);
    HDC dc = GetDC(control);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &area, brush);
    // Takes the area out of the pending repaint, so that a paint already due does not cover the
    // colour. The colour is not remembered here, so a later repaint of the control needs a new
    // call.
    ValidateRect(control, &area);
    DeleteObject(brush);
    ReleaseDC(control, dc);
    return 1;
}

void EnableCellColorGroup(HWND dialog, const CellColorGroup& group, bool enable) {
    for (int i = 0; i < 3; ++i) {
        EnableWindow(GetDlgItem(dialog, group.fields[i]), enable);
        EnableWindow(GetDlgItem(dialog, group.spinners[i]), enable);
    }
    EnableWindow(GetDlgItem(dialog, group.button), enable);
}

bool IsCellColorField(const CellColorGroup& group, int control) {
    for (int field : group.fields)
        if (field == control) return true;
    return false;
}

// Matches fields, spinners and the button, but not the swatch. The first matching group wins, and
// null means that the control belongs to none. The result points at the caller's own group.
const CellColorGroup* FindCellColorGroup(std::initializer_list<const CellColorGroup*> groups, int control) {
    for (const CellColorGroup* group : groups) {
        if (IsCellColorField(*group, control) || group->button == control) return group;
        for (int spinner : group->spinners)
            if (spinner == control) return group;
    }
    return nullptr;
}

void StepCellColorField(HWND dialog, const CellColorGroup& group, int spinner, int delta) {
    for (int i = 0; i < 3; ++i)
        if (group.spinners[i] == spinner) {
            const auto value =
                static_cast<std::int32_t>(GetDlgItemInt(dialog, group.fields[i], nullptr, TRUE));
            // The step is subtracted, so a delta of -1 turns 10 into 11. Nothing is clamped here:
            // 255 can become 256 until ClampCellColorFields runs.
            SetDlgItemInt(dialog, group.fields[i], static_cast<UINT>(value - delta), TRUE);
        }
}

void ChooseCellColor(HWND dialog, const CellColorGroup& group) {
    CHOOSECOLORA chooser;
    chooser.hwndOwner = dialog;
    // CC_RGBINIT makes the chooser start from this colour; cancelling leaves the fields as they
    // are.
    chooser.rgbResult = PackCellColor(dialog, group);
    chooser.lpCustColors = CustomColors;
    chooser.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
    if (ChooseColorA(&chooser)) SetCellColorFields(dialog, group, chooser.rgbResult);
}

int AddCellDialogEntry(HWND dialog, int list, const char* text, const void* record) {
    const auto index =
        static_cast<int>(SendDlgItemMessageA(dialog, list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    if (index >= 0)
        SendDlgItemMessageA(dialog, list, CB_SETITEMDATA, static_cast<WPARAM>(index),
                            reinterpret_cast<LPARAM>(record));
    return index;
}

// Null can mean no selection or an entry without a record, such as the blank region; the optional
// selected flag tells the two apart.
void* SelectedCellDialogRecord(HWND dialog, int list, bool* selected) {
    const auto index = static_cast<int>(SendDlgItemMessageA(dialog, list, CB_GETCURSEL, 0, 0));
    if (selected) *selected = index >= 0;
    if (index < 0) return nullptr;
    const LRESULT data = SendDlgItemMessageA(dialog, list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    // CB_ERR is -1 and must not be passed on as a pointer.
    return data == CB_ERR ? nullptr : reinterpret_cast<void*>(data);
}

// CB_SELECTSTRING matches beginnings without regard to case, so "Cave" may select "Cave01" if that
// comes first. A null prefix or no match falls back to the first entry.
void SelectCellDialogEntry(HWND dialog, int list, const char* prefix) {
    if (!prefix || SendDlgItemMessageA(dialog, list, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(prefix)) == CB_ERR)
        SendDlgItemMessageA(dialog, list, CB_SETCURSEL, 0, 0);
}

void FillCellDialogRegions(HWND dialog, int list, DataHandler* handler) {
    // The blank entry with a null record is added even without a handler. Nothing is cleared
    // first, so a second call on the same list would add everything again.
    AddCellDialogEntry(dialog, list, " ", nullptr);
    LinkList* regions = handler ? handler->GetRecordList(DataHandler::Regions) : nullptr;
    if (!regions) return;
    // Next takes no node, so the list itself keeps the position; the loop body must not walk the
    // same list.
    for (LinkListNode* node = regions->First(); node; node = regions->Next())
        if (auto* region = node->As<VRK3Form>()) AddCellDialogEntry(dialog, list, region->GetID(), region);
}
