#include "dialogs/DialogControlServices.h"

#include "platform/ui/WinUser.h"
#include "records/DialogControls.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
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

// The kinds of list control the records fill, told apart by window class.
enum class ListKind { None, Combo, ListBox, ListView };

ListKind KindOf(HWND control) {
    char name[32] = {};
    if (!control || !GetClassNameA(control, name, sizeof name)) return ListKind::None;
    if (strcasecmp(name, WC_COMBOBOX) == 0) return ListKind::Combo;
    if (strcasecmp(name, WC_LISTBOX) == 0) return ListKind::ListBox;
    if (strcasecmp(name, WC_LISTVIEWA) == 0) return ListKind::ListView;
    return ListKind::None;
}

LRESULT Send(HWND control, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(control, msg, wParam, lParam);
}

void ResetList(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    switch (KindOf(control)) {
    case ListKind::Combo:
        Send(control, CB_RESETCONTENT);
        break;
    case ListKind::ListBox:
        Send(control, LB_RESETCONTENT);
        break;
    case ListKind::ListView:
        Send(control, LVM_DELETEALLITEMS);
        break;
    case ListKind::None:
        break;
    }
}

int AddListEntry(HWND dialog, int id, const char* text, intptr_t data) {
    HWND control = GetDlgItem(dialog, id);
    const auto textParam = reinterpret_cast<LPARAM>(text ? text : "");
    switch (KindOf(control)) {
    case ListKind::Combo: {
        const auto index = static_cast<int>(Send(control, CB_ADDSTRING, 0, textParam));
        if (index >= 0) Send(control, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
        return index;
    }
    case ListKind::ListBox: {
        const auto index = static_cast<int>(Send(control, LB_ADDSTRING, 0, textParam));
        if (index >= 0) Send(control, LB_SETITEMDATA, static_cast<WPARAM>(index), data);
        return index;
    }
    case ListKind::ListView: {
        LVITEMA item;
        item.mask = LVIF_TEXT | LVIF_PARAM | (text ? 0 : LVIF_IMAGE);
        item.iItem = static_cast<int>(Send(control, LVM_GETITEMCOUNT));
        item.pszText = text ? const_cast<char*>(text) : LPSTR_TEXTCALLBACKA;
        item.iImage = I_IMAGECALLBACK;
        item.lParam = data;
        return static_cast<int>(Send(control, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
    }
    case ListKind::None:
        return -1;
    }
    return -1;
}

int GetListCount(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    switch (KindOf(control)) {
    case ListKind::Combo:
        return static_cast<int>(Send(control, CB_GETCOUNT));
    case ListKind::ListBox:
        return static_cast<int>(Send(control, LB_GETCOUNT));
    case ListKind::ListView:
        return static_cast<int>(Send(control, LVM_GETITEMCOUNT));
    case ListKind::None:
        return 0;
    }
    return 0;
}

intptr_t GetListData(HWND dialog, int id, int index) {
    HWND control = GetDlgItem(dialog, id);
    switch (KindOf(control)) {
    case ListKind::Combo:
        return Send(control, CB_GETITEMDATA, static_cast<WPARAM>(index));
    case ListKind::ListBox:
        return Send(control, LB_GETITEMDATA, static_cast<WPARAM>(index));
    case ListKind::ListView: {
        LVITEMA item;
        item.mask = LVIF_PARAM;
        item.iItem = index;
        if (!Send(control, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return 0;
        return item.lParam;
    }
    case ListKind::None:
        return 0;
    }
    return 0;
}

std::string GetListText(HWND dialog, int id, int index) {
    HWND control = GetDlgItem(dialog, id);
    const ListKind kind = KindOf(control);
    if (kind != ListKind::Combo && kind != ListKind::ListBox) return std::string();
    const auto length = static_cast<int>(
        Send(control, kind == ListKind::Combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(index)));
    if (length < 0) return std::string();
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    Send(control, kind == ListKind::Combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(index),
         reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

int FindListEntry(HWND dialog, int id, const char* text) {
    HWND control = GetDlgItem(dialog, id);
    // A wParam of -1 searches from the first entry.
    switch (KindOf(control)) {
    case ListKind::Combo:
        return static_cast<int>(
            Send(control, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
    case ListKind::ListBox:
        return static_cast<int>(
            Send(control, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
    default:
        return -1;
    }
}

int GetListSelection(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    switch (KindOf(control)) {
    case ListKind::Combo:
        return static_cast<int>(Send(control, CB_GETCURSEL));
    case ListKind::ListBox:
        return static_cast<int>(Send(control, LB_GETCURSEL));
    case ListKind::ListView:
        return static_cast<int>(Send(control, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    case ListKind::None:
        return -1;
    }
    return -1;
}

// A list view's row is chosen the way the user does it, by a click on it, so
// that the dialog hears of the choice as it would then.
void ClickListViewRow(HWND control, int index) {
    Send(control, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
    RECT bounds{};
    bounds.left = LVIR_BOUNDS;
    if (!Send(control, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&bounds)))
        return;
    const LPARAM at =
        MAKELPARAM(static_cast<WORD>(bounds.left + 2), static_cast<WORD>((bounds.top + bounds.bottom) / 2));
    Send(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    Send(control, WM_LBUTTONUP, 0, at);
}

void SelectListEntry(HWND dialog, int id, int index) {
    HWND control = GetDlgItem(dialog, id);
    switch (KindOf(control)) {
    case ListKind::Combo:
        Send(control, CB_SETCURSEL, static_cast<WPARAM>(index));
        break;
    case ListKind::ListBox:
        Send(control, LB_SETCURSEL, static_cast<WPARAM>(index));
        break;
    case ListKind::ListView:
        ClickListViewRow(control, index);
        break;
    case ListKind::None:
        break;
    }
}

void SetListEntrySelected(HWND dialog, int id, int index, bool selected) {
    HWND control = GetDlgItem(dialog, id);
    switch (KindOf(control)) {
    case ListKind::ListBox:
        Send(control, LB_SETSEL, selected ? TRUE : FALSE, index);
        break;
    case ListKind::ListView: {
        LVITEMA item;
        item.stateMask = LVIS_SELECTED;
        item.state = selected ? LVIS_SELECTED : 0;
        Send(control, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        break;
    }
    default:
        break;
    }
}

bool IsListEntrySelected(HWND dialog, int id, int index) {
    HWND control = GetDlgItem(dialog, id);
    switch (KindOf(control)) {
    case ListKind::ListBox:
        return Send(control, LB_GETSEL, static_cast<WPARAM>(index)) > 0;
    case ListKind::ListView:
        return (Send(control, LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_SELECTED) & LVIS_SELECTED) !=
               0;
    default:
        return false;
    }
}

void ResetListColumns(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    if (KindOf(control) != ListKind::ListView) return;
    while (Send(control, LVM_DELETECOLUMN, 0)) {
    }
}

void AddListColumn(HWND dialog, int id, const char* title, int width) {
    HWND control = GetDlgItem(dialog, id);
    if (KindOf(control) != ListKind::ListView) return;
    int count = 0;
    LVCOLUMNA probe;
    probe.mask = LVCF_WIDTH;
    while (Send(control, LVM_GETCOLUMNA, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&probe)))
        ++count;
    LVCOLUMNA column;
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.cx = width;
    column.pszText = const_cast<char*>(title);
    column.iSubItem = count;
    Send(control, LVM_INSERTCOLUMNA, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&column));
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
    services.resetList = &ResetList;
    services.addListEntry = &AddListEntry;
    services.getListCount = &GetListCount;
    services.getListData = &GetListData;
    services.getListText = &GetListText;
    services.findListEntry = &FindListEntry;
    services.getListSelection = &GetListSelection;
    services.selectListEntry = &SelectListEntry;
    services.setListEntrySelected = &SetListEntrySelected;
    services.isListEntrySelected = &IsListEntrySelected;
    services.resetListColumns = &ResetListColumns;
    services.addListColumn = &AddListColumn;
    // The persistent-master question stays the message-box default.
    services.warnPersistentMaster = nullptr;
    SetDialogControlServices(services);
}
