#include "dialogs/DialogControlServices.h"

#include "platform/ui/ListView.h"
#include "platform/ui/WinUser.h"
#include "records/DialogControls.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace win;

namespace {

void SetText(HWND dialog, int id, const char* text) {
    SetDlgItemTextA(dialog, id, text);
}

std::string GetText(HWND dialog, int id, int maxLength) {
    if (maxLength < 0) maxLength = static_cast<int>(SendDlgItemMessageA(dialog, id, WM_GETTEXTLENGTH, 0, 0));
    if (maxLength <= 0) return std::string();
    std::vector<char> buffer(static_cast<size_t>(maxLength) + 1, '\0');
    const UINT length = GetDlgItemTextA(dialog, id, buffer.data(), static_cast<int>(buffer.size()));
    return std::string(buffer.data(), std::min<size_t>(length, static_cast<size_t>(maxLength)));
}

void SetChecked(HWND dialog, int id, bool checked) {
    CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool IsChecked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void SelectComboString(HWND dialog, int id, const char* text) {
    // A wParam of -1 searches from the first entry.
    SendDlgItemMessageA(dialog, id, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
}

void SelectComboExact(HWND dialog, int id, const char* text) {
    const LRESULT index = SendDlgItemMessageA(dialog, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(text));
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index == CB_ERR ? -1 : index), 0);
}

void SelectComboIndex(HWND dialog, int id, int index) {
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

bool GetComboData(HWND dialog, int id, std::intptr_t* data) {
    const LRESULT index = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return false;
    *data = static_cast<std::intptr_t>(
        SendDlgItemMessageA(dialog, id, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    return true;
}

void ResetCombo(HWND dialog, int id) {
    SendDlgItemMessageA(dialog, id, CB_RESETCONTENT, 0, 0);
}

void ListViewReset(HWND dialog, int id) {
    while (SendDlgItemMessageA(dialog, id, LVM_DELETECOLUMN, 0, 0)) {
    }
    SendDlgItemMessageA(dialog, id, LVM_DELETEALLITEMS, 0, 0);
}

void ListViewAddColumn(HWND dialog, int id, const char* title, int width, int format) {
    HWND list = GetDlgItem(dialog, id);
    if (!list) return;
    int count = 0;
    LVCOLUMNA probe;
    probe.mask = LVCF_WIDTH;
    while (SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&probe)))
        ++count;
    std::string text = title;
    LVCOLUMNA column;
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = format;
    column.cx = width;
    column.pszText = text.data();
    column.iSubItem = count;
    SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&column));
}

void ListViewAddRow(HWND dialog, int id, std::intptr_t data) {
    HWND list = GetDlgItem(dialog, id);
    if (!list) return;
    LVITEMA item;
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.iImage = I_IMAGECALLBACK;
    item.lParam = static_cast<LPARAM>(data);
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void EnableControl(HWND dialog, int id, bool enable) {
    if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, enable ? TRUE : FALSE);
}

BOOL EnableOne(HWND child, LPARAM enable) {
    // Only a window whose state differs is touched, so one already in the
    // wanted state gets no WM_ENABLE.
    const bool wanted = enable != 0;
    if ((IsWindowEnabled(child) != FALSE) != wanted) EnableWindow(child, wanted ? TRUE : FALSE);
    return TRUE;
}

void EnableDescendants(HWND dialog, bool enable) {
    EnumChildWindows(dialog, &EnableOne, enable ? 1 : 0);
}

} // namespace

void InstallDialogControlServices() {
    DialogControlServices services;
    services.setText = &SetText;
    services.getText = &GetText;
    services.setChecked = &SetChecked;
    services.isChecked = &IsChecked;
    services.selectComboString = &SelectComboString;
    services.selectComboExact = &SelectComboExact;
    services.selectComboIndex = &SelectComboIndex;
    services.getComboData = &GetComboData;
    services.resetCombo = &ResetCombo;
    services.listViewReset = &ListViewReset;
    services.listViewAddColumn = &ListViewAddColumn;
    services.listViewAddRow = &ListViewAddRow;
    services.enableControl = &EnableControl;
    services.enableChildControls = &EnableDescendants;
    // The persistent-master question stays the message-box default.
    services.warnPersistentMaster = nullptr;
    SetDialogControlServices(services);
}
