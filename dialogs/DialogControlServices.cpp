/*
 * Carries out the record classes' dialog services with Win32 calls and messages. The entry
 * functions look up the control by ID and tell its kind by window class, so callers can treat
 * combo boxes, list boxes and list views alike. Combos and list boxes share one code path through
 * a table of message numbers, while list views take a separate path because their messages work
 * with item structures. A missing or unsuitable control gives a neutral result such as -1, 0 or
 * empty text. InstallDialogControlServices gathers the functions into one table and registers it,
 * which must happen before records use their dialogs.
 */
#include "dialogs/DialogControlServices.h"

#include "platform/ui/ListView.h"
#include "platform/ui/WinUser.h"
#include "records/DialogControlPresence.h"
#include "records/DialogControls.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <strings.h>
#include <vector>

using namespace win;

namespace {

void SetText(HWND dialog, int id, const char* text) {
    SetDlgItemTextA(dialog, id, text);
}

std::string GetText(HWND dialog, int id, int maxLength) {
    // A negative limit asks for the whole text, so the length is taken from the control itself; a
    // missing control counts as empty.
    if (maxLength < 0) {
        HWND control = GetDlgItem(dialog, id);
        maxLength = control ? GetWindowTextLengthA(control) : 0;
    }
    if (maxLength <= 0) return std::string();
    // The extra byte is for the terminator: a limit of 5 needs a buffer of 6, or GetDlgItemTextA
    // would deliver only 4 characters.
    std::vector<char> buffer(static_cast<size_t>(maxLength) + 1, '\0');
    const UINT length = GetDlgItemTextA(dialog, id, buffer.data(), static_cast<int>(buffer.size()));
    return std::string(buffer.data(), std::min<size_t>(length, static_cast<size_t>(maxLength)));
}

void SetChecked(HWND dialog, int id, bool checked) {
    CheckDlgButton(dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool IsChecked(HWND dialog, int id) {
    // The third state of a three-state box, BST_INDETERMINATE, counts as not checked.
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// CB_SELECTSTRING accepts an entry that merely begins with the text, and leaves the selection
// alone when none does. Use SelectComboExact where "Iron" must not pick "Iron Sword".
void SelectComboString(HWND dialog, int id, const char* text) {
    // A wParam of -1 searches from the first entry.
    SendDlgItemMessageA(dialog, id, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
}

void SelectComboExact(HWND dialog, int id, const char* text) {
    const LRESULT index = SendDlgItemMessageA(dialog, id, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(text));
    // With no exact match the index -1 clears the selection, so the combo does not go on showing
    // an earlier choice.
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index == CB_ERR ? -1 : index), 0);
}

void EnableControl(HWND dialog, int id, bool enable) {
    if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, enable ? TRUE : FALSE);
}

// A control that does not exist is reported as disabled.
bool IsControlEnabled(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control && IsWindowEnabled(control);
}

BOOL EnableOne(HWND child, LPARAM enable) {
    // Only a window whose state differs is touched, so one already in the
    // wanted state gets no WM_ENABLE.
    const bool wanted = enable != 0;
    if ((IsWindowEnabled(child) != FALSE) != wanted) EnableWindow(child, wanted ? TRUE : FALSE);
    // Returning FALSE would end the enumeration, leaving the remaining children unchanged.
    return TRUE;
}

// EnumChildWindows also visits children of children, so controls inside nested windows change too.
// The wanted state travels to EnableOne as 1 or 0 in the callback parameter.
void EnableDescendants(HWND dialog, bool enable) {
    EnumChildWindows(dialog, &EnableOne, enable ? 1 : 0);
}

// The kinds of list control the records fill, told apart by window class.
enum class ListKind { None, Combo, ListBox, ListView };

// Class names are compared without regard to case, as Windows itself treats them. A null handle or
// a control of another class gives None, which the callers turn into their neutral result.
ListKind KindOf(HWND control) {
    char name[32] = {};
    if (!control || !GetClassNameA(control, name, sizeof name)) return ListKind::None;
    if (strcasecmp(name, WC_COMBOBOX) == 0) return ListKind::Combo;
    if (strcasecmp(name, WC_LISTBOX) == 0) return ListKind::ListBox;
    if (strcasecmp(name, WC_LISTVIEWA) == 0) return ListKind::ListView;
    return ListKind::None;
}

// The entry messages of a list box and of a combo box.
struct EntryMessages {
    // Both tables below are filled by position and the fields share one type, so a new or moved
    // field must be changed in both tables at the same place; the compiler would not notice a
    // swap.
    UINT reset, add, setData, getData, setSelection, getSelection, count, textLength, text, find;
};
constexpr EntryMessages kComboMessages{CB_RESETCONTENT, CB_ADDSTRING, CB_SETITEMDATA, CB_GETITEMDATA,
                                       CB_SETCURSEL,    CB_GETCURSEL, CB_GETCOUNT,    CB_GETLBTEXTLEN,
                                       CB_GETLBTEXT,    CB_FINDSTRING};
constexpr EntryMessages kListMessages{LB_RESETCONTENT, LB_ADDSTRING, LB_SETITEMDATA, LB_GETITEMDATA,
                                      LB_SETCURSEL,    LB_GETCURSEL, LB_GETCOUNT,    LB_GETTEXTLEN,
                                      LB_GETTEXT,      LB_FINDSTRING};

// The control with its entry messages; null for a list view or no list at all.
const EntryMessages* EntryControl(HWND dialog, int id, HWND* control) {
    *control = GetDlgItem(dialog, id);
    switch (KindOf(*control)) {
    case ListKind::Combo:
        return &kComboMessages;
    case ListKind::ListBox:
        return &kListMessages;
    // The null covers list views as well as unsuitable controls, which is why callers that support
    // list views ask ListViewControl next.
    default:
        return nullptr;
    }
}

HWND ListViewControl(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return KindOf(control) == ListKind::ListView ? control : nullptr;
}

LRESULT Send(HWND control, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(control, msg, wParam, lParam);
}

void ResetContent(HWND dialog, int id) {
    HWND control = nullptr;
    if (const EntryMessages* messages = EntryControl(dialog, id, &control))
        Send(control, messages->reset);
    else if (HWND list = ListViewControl(dialog, id))
        Send(list, LVM_DELETEALLITEMS);
}

void AddListViewRow(HWND list, const char* text, std::intptr_t data) {
    LVITEMA item;
    // With null text, both text and image are left to callbacks, and the list view asks its parent
    // for them when it draws the row. With given text the image flag is absent, so the image field
    // below is ignored.
    item.mask = LVIF_TEXT | LVIF_PARAM | (text ? 0u : LVIF_IMAGE);
    // Row numbers start at 0, so the row count is the place after the last row: with 4 rows the
    // new one is inserted at 4.
    item.iItem = static_cast<int>(Send(list, LVM_GETITEMCOUNT));
    item.pszText = text ? const_cast<char*>(text) : LPSTR_TEXTCALLBACKA;
    item.iImage = I_IMAGECALLBACK;
    item.lParam = data;
    Send(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

int AddEntry(HWND dialog, int id, const char* text, std::intptr_t data) {
    HWND control = nullptr;
    if (const EntryMessages* messages = EntryControl(dialog, id, &control)) {
        const LRESULT index = Send(control, messages->add, 0, reinterpret_cast<LPARAM>(text));
        // Both error results, -1 for a general failure and -2 for lack of space, become -1 for the
        // caller.
        if (index < 0) return -1;
        // A sorted control may insert the text anywhere, so the data goes to the index the control
        // returned rather than to the end.
        Send(control, messages->setData, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
        return static_cast<int>(index);
    }
    if (HWND list = ListViewControl(dialog, id)) {
        const int count = static_cast<int>(Send(list, LVM_GETITEMCOUNT));
        AddListViewRow(list, text, data);
        return count;
    }
    return -1;
}

// A list view's row is chosen the way the user does it, by a click on it, so
// that the dialog hears of the choice as it would then.
void ClickListViewRow(HWND list, int index) {
    // The row is scrolled into view first, since a click can only hit a row inside the visible
    // area.
    Send(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
    RECT bounds{};
    // LVM_GETITEMRECT reads the kind of rectangle wanted from `left` and then overwrites the
    // structure with the result.
    bounds.left = LVIR_BOUNDS;
    if (!Send(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&bounds))) return;
    // The point lies 2 pixels inside the left edge at half the row's height: bounds with left 0,
    // top 40 and bottom 56 give (2, 48).
    const LPARAM at =
        MAKELPARAM(static_cast<WORD>(bounds.left + 2), static_cast<WORD>((bounds.top + bounds.bottom) / 2));
    // Press and release are sent, not posted, so the list has handled both before SelectEntry
    // returns.
    Send(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    Send(list, WM_LBUTTONUP, 0, at);
}

// Combos and list boxes send no selection notice for a choice made by message, so a caller must
// update the dialog itself. A list view does notify, because its row is clicked. An index of -1
// clears a combo or single-selection list box but does nothing to a list view, which has no such
// row to click.
void SelectEntry(HWND dialog, int id, int index) {
    HWND control = nullptr;
    if (const EntryMessages* messages = EntryControl(dialog, id, &control))
        Send(control, messages->setSelection, static_cast<WPARAM>(index));
    else if (HWND list = ListViewControl(dialog, id))
        ClickListViewRow(list, index);
}

int GetSelectedEntry(HWND dialog, int id) {
    HWND control = nullptr;
    if (const EntryMessages* messages = EntryControl(dialog, id, &control))
        return static_cast<int>(Send(control, messages->getSelection));
    // The search starts before the first row, so the topmost selected row is found; -1 means none
    // is selected.
    if (HWND list = ListViewControl(dialog, id))
        return static_cast<int>(Send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    return -1;
}

// A negative index, an unsuitable control or an unreadable list view row gives 0. An index past
// the end of a combo or list box instead passes on the control's error value, -1.
std::intptr_t GetEntryData(HWND dialog, int id, int index) {
    if (index < 0) return 0;
    HWND control = nullptr;
    if (const EntryMessages* messages = EntryControl(dialog, id, &control))
        return static_cast<std::intptr_t>(Send(control, messages->getData, static_cast<WPARAM>(index)));
    if (HWND list = ListViewControl(dialog, id)) {
        LVITEMA item;
        item.mask = LVIF_PARAM;
        item.iItem = index;
        return Send(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) ? item.lParam : 0;
    }
    return 0;
}

int GetEntryCount(HWND dialog, int id) {
    HWND control = nullptr;
    if (const EntryMessages* messages = EntryControl(dialog, id, &control))
        return static_cast<int>(Send(control, messages->count));
    if (HWND list = ListViewControl(dialog, id)) return static_cast<int>(Send(list, LVM_GETITEMCOUNT));
    return 0;
}

std::string GetEntryText(HWND dialog, int id, int index) {
    HWND control = nullptr;
    const EntryMessages* messages = EntryControl(dialog, id, &control);
    // List views have no entry in the message tables, so they yield empty text here, as does a
    // negative index.
    if (!messages || index < 0) return std::string();
    // The text message takes no buffer size and writes the whole entry, so its length must be
    // asked first and the buffer made one byte larger for the terminator.
    const auto length = static_cast<int>(Send(control, messages->textLength, static_cast<WPARAM>(index)));
    if (length < 0) return std::string();
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    Send(control, messages->text, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

// The match is by beginning and ignores case, so "iron" finds "Iron Sword". A list view is not
// searched and gives -1.
int FindEntry(HWND dialog, int id, const char* text) {
    HWND control = nullptr;
    const EntryMessages* messages = EntryControl(dialog, id, &control);
    // A wParam of -1 searches from the first entry.
    return messages ? static_cast<int>(Send(control, messages->find, static_cast<WPARAM>(-1),
                                            reinterpret_cast<LPARAM>(text)))
                    : -1;
}

// Meant for lists that allow several selected entries: LB_SETSEL fails on a single-selection list
// box, and combos are passed over. An index of -1 applies the state to every entry in both
// supported kinds.
void SetEntrySelected(HWND dialog, int id, int index, bool selected) {
    HWND control = GetDlgItem(dialog, id);
    switch (KindOf(control)) {
    case ListKind::ListBox:
        // LB_SETSEL takes the state first and the index second, the reverse of the list view
        // message below.
        Send(control, LB_SETSEL, selected ? TRUE : FALSE, index);
        break;
    case ListKind::ListView: {
        LVITEMA item;
        // The mask limits the change to the selection bit, so the row's focus and other states
        // stay as they are.
        item.stateMask = LVIS_SELECTED;
        item.state = selected ? LVIS_SELECTED : 0;
        Send(control, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        break;
    }
    default:
        break;
    }
}

bool IsEntrySelected(HWND dialog, int id, int index) {
    HWND control = GetDlgItem(dialog, id);
    switch (KindOf(control)) {
    case ListKind::ListBox:
        // LB_GETSEL answers -1 for a bad index, so a plain test for nonzero would report a
        // nonexistent entry as selected.
        return Send(control, LB_GETSEL, static_cast<WPARAM>(index)) > 0;
    case ListKind::ListView:
        return (Send(control, LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_SELECTED) & LVIS_SELECTED) !=
               0;
    default:
        return false;
    }
}

void ListViewReset(HWND dialog, int id) {
    HWND list = ListViewControl(dialog, id);
    if (!list) return;
    Send(list, LVM_DELETEALLITEMS);
    // The later columns move down after each deletion, so column 0 is deleted until that fails:
    // with three columns the fourth attempt ends the loop.
    while (Send(list, LVM_DELETECOLUMN, 0)) {
    }
}

void ListViewAddColumn(HWND dialog, int id, const char* title, int width, int format) {
    HWND list = ListViewControl(dialog, id);
    if (!list) return;
    int count = 0;
    LVCOLUMNA probe;
    probe.mask = LVCF_WIDTH;
    // Columns are counted by probing until one cannot be read. If 0 and 1 exist, the probe of 2
    // fails and the new column becomes number 2.
    while (Send(list, LVM_GETCOLUMNA, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&probe)))
        ++count;
    LVCOLUMNA column;
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.fmt = format;
    column.cx = width;
    column.pszText = const_cast<char*>(title);
    // The subitem number equals the column's position, and requests for a cell's text carry it, so
    // the order in which columns are added decides which number each one answers to.
    column.iSubItem = count;
    Send(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&column));
}

void ListViewAddRow(HWND dialog, int id, std::intptr_t data) {
    // Null text makes the row a callback row; `data` is then what identifies it when its text or
    // image is requested.
    if (HWND list = ListViewControl(dialog, id)) AddListViewRow(list, nullptr, data);
}

// Works on list boxes only, and like SelectComboString accepts an entry that begins with the text.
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

// The table is built afresh and handed over whole. A service added to DialogControlServices has to
// be assigned here as well to reach a real control.
void InstallDialogControlServices() {
    DialogControlServices services;
    services.setText = &SetText;
    services.getText = &GetText;
    services.setChecked = &SetChecked;
    services.isChecked = &IsChecked;
    services.selectComboString = &SelectComboString;
    services.selectComboExact = &SelectComboExact;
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
    services.getEntryText = &GetEntryText;
    services.findEntry = &FindEntry;
    services.setEntrySelected = &SetEntrySelected;
    services.isEntrySelected = &IsEntrySelected;
    services.listViewReset = &ListViewReset;
    services.listViewAddColumn = &ListViewAddColumn;
    services.listViewAddRow = &ListViewAddRow;
    services.sendToDialog = &SendToDialog;
    services.getUserData = &GetUserData;
    // The persistent-master question stays the message-box default.
    services.warnPersistentMaster = nullptr;
    SetDialogControlServices(services);
    // The services pass silently over a missing control, so this separate query lets records find
    // out whether a dialog has it.
    SetDialogControlQuery([](HWND dialog, int id) { return GetDlgItem(dialog, id) != nullptr; });
}
