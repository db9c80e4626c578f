#include "dialogs/DialogControlServices.h"

#include "dialogs/ListRows.h"
#include "platform/ui/ListView.h"
#include "platform/ui/WinUser.h"
#include "records/DialogControls.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace win;

namespace {

void SetText(HWND dialog, int id, const char* text) {
    SetDlgItemTextA(dialog, id, text);
}

std::string GetText(HWND dialog, int id, int maxLength) {
    if (maxLength < 0) {
        HWND control = GetDlgItem(dialog, id);
        maxLength = control ? GetWindowTextLengthA(control) : 0;
    }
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

void ListViewReset(HWND dialog, int id) {
    while (SendDlgItemMessageA(dialog, id, LVM_DELETECOLUMN, 0, 0)) {
    }
    SendDlgItemMessageA(dialog, id, LVM_DELETEALLITEMS, 0, 0);
}

void ListViewAddColumn(HWND dialog, int id, const char* title, int width, int format) {
    if (HWND list = GetDlgItem(dialog, id)) ListRows::AddColumn(list, title, width, format);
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

bool IsControlEnabled(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control && IsWindowEnabled(control);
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

// The entry messages of the control: a list box's or a combo box's.
struct EntryMessages {
    UINT reset, add, setData, getData, setSelection, getSelection, count;
};
constexpr EntryMessages kComboMessages{CB_RESETCONTENT, CB_ADDSTRING, CB_SETITEMDATA, CB_GETITEMDATA,
                                       CB_SETCURSEL,    CB_GETCURSEL, CB_GETCOUNT};
constexpr EntryMessages kListMessages{LB_RESETCONTENT, LB_ADDSTRING, LB_SETITEMDATA, LB_GETITEMDATA,
                                      LB_SETCURSEL,    LB_GETCURSEL, LB_GETCOUNT};

const EntryMessages& MessagesOf(HWND control) {
    char name[32] = {};
    GetClassNameA(control, name, sizeof name);
    return std::string(name) == "ListBox" ? kListMessages : kComboMessages;
}

void ResetContent(HWND dialog, int id) {
    if (HWND control = GetDlgItem(dialog, id)) SendMessageA(control, MessagesOf(control).reset, 0, 0);
}

int AddEntry(HWND dialog, int id, const char* text, std::intptr_t data) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return -1;
    const EntryMessages& messages = MessagesOf(control);
    const LRESULT index = SendMessageA(control, messages.add, 0, reinterpret_cast<LPARAM>(text));
    if (index < 0) return -1;
    SendMessageA(control, messages.setData, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
    return static_cast<int>(index);
}

void SelectEntry(HWND dialog, int id, int index) {
    if (HWND control = GetDlgItem(dialog, id))
        SendMessageA(control, MessagesOf(control).setSelection, static_cast<WPARAM>(index), 0);
}

int GetSelectedEntry(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<int>(SendMessageA(control, MessagesOf(control).getSelection, 0, 0)) : -1;
}

std::intptr_t GetEntryData(HWND dialog, int id, int index) {
    HWND control = GetDlgItem(dialog, id);
    if (!control || index < 0) return 0;
    return static_cast<std::intptr_t>(
        SendMessageA(control, MessagesOf(control).getData, static_cast<WPARAM>(index), 0));
}

int GetEntryCount(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<int>(SendMessageA(control, MessagesOf(control).count, 0, 0)) : 0;
}

void SelectListString(HWND dialog, int id, const char* text) {
    SendDlgItemMessageA(dialog, id, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
}

std::intptr_t SendToDialog(HWND dialog, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    return static_cast<std::intptr_t>(SendMessageA(dialog, message, wParam, lParam));
}

std::intptr_t GetUserData(HWND dialog) {
    return static_cast<std::intptr_t>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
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
    services.listViewReset = &ListViewReset;
    services.listViewAddColumn = &ListViewAddColumn;
    services.listViewAddRow = &ListViewAddRow;
    services.enableControl = &EnableControl;
    services.isControlEnabled = &IsControlEnabled;
    services.enableChildControls = &EnableDescendants;
    services.resetContent = &ResetContent;
    services.addEntry = &AddEntry;
    services.selectEntry = &SelectEntry;
    services.getSelectedEntry = &GetSelectedEntry;
    services.getEntryData = &GetEntryData;
    services.getEntryCount = &GetEntryCount;
    services.selectListString = &SelectListString;
    services.sendToDialog = &SendToDialog;
    services.getUserData = &GetUserData;
    // The persistent-master question stays the message-box default.
    services.warnPersistentMaster = nullptr;
    SetDialogControlServices(services);
}
