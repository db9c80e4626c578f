#include "dialogs/DialogControlServices.h"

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
    services.enableControl = &EnableControl;
    services.enableChildControls = &EnableDescendants;
    // The persistent-master question stays the message-box default.
    services.warnPersistentMaster = nullptr;
    SetDialogControlServices(services);
}
