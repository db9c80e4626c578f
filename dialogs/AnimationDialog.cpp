/*
 * Lists a model's animation groups and, for the selected one, its actions and sounds by frame;
 * selecting a row plays the group, moves the preview window to the frame or plays the sound.
 * OnInit fills the group list and keeps the dialog's state in the window's user data, and
 * ShowGroup refills the other two lists at each group selection. Their rows carry only an action
 * number or a sound entry, from which RowText makes the text when the list asks. The shown group
 * and the sort codes are shared between open dialogs, so the group selected last in any of them is
 * the one used.
 */
#include "dialogs/AnimationDialog.h"

#include "dialogs/DialogHooks.h"
#include "objects/SoundPreview.h"
#include "objects/VRK3Sound.h"
#include "platform/AsciiCase.h"
#include "platform/ui/ListView.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/EditorMessages.h"
#include "records/VRK3AnimGroup.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <strings.h>

using namespace win;

namespace {

constexpr int ActionList = 1170, SoundList = 1171, GroupList = 1172;

// Shared by every open Animation dialog.
VRK3AnimGroup* shownGroup = nullptr;
// A sort code is the column times 2, plus 1 for descending: 0 and 1 sort by frame, 2 and 3 by
// name.
int actionSort = 0;
int soundSort = 0;

// One dialog's own data, allocated in OnInit and deleted in OnDestroy. While `filling` is true
// OnNotify ignores item changes; a null `first` marks a dialog opened without groups.
struct AnimStatics {
    HWND groups = nullptr, actions = nullptr, sounds = nullptr;
    int selectedSound = -1;
    VRK3AnimGroup* first = nullptr;
    bool filling = true;
};

AnimStatics* StaticsOf(HWND dialog) {
    return reinterpret_cast<AnimStatics*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

void AddColumn(HWND list, int index, const char* text, int width) {
    LVCOLUMNA column;
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = width;
    column.pszText = const_cast<char*>(text);
    SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

// Appends by using the present row count as the index. The data stays with the row when it is
// sorted and is what the comparators receive.
void AddRow(HWND list, const char* text, LPARAM data) {
    LVITEMA item;
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<char*>(text);
    item.lParam = data;
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// Row numbers change with each sort, so a row's group, action or sound is found through its stored
// data, not its position.
LPARAM RowData(HWND list, int row) {
    LVITEMA item;
    item.mask = LVIF_PARAM;
    item.iItem = row;
    SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return item.lParam;
}

// Deleted wins over modified: a group "Idle" that is both reads "Idle - DELETED", one only
// modified "Idle *".
std::string GroupText(VRK3AnimGroup* group) {
    if (group->IsDeleted()) return std::string(group->GetName()) + " - DELETED";
    if (group->IsModified()) return std::string(group->GetName()) + " *";
    return group->GetName();
}

// The name depends on the action and on the shown group's play type. The remainder keeps the
// second index inside the table; with no group, an action out of range or no name the text is
// empty.
const char* ActionName(int action) {
    if (!shownGroup || action < 0 || action >= MaxAnimGroupActions) return "";
    const char* name = AnimGroupActionNames[action][shownGroup->GetPlayType() % AnimPlayTypeCount];
    return name ? name : "";
}

// Sorting: even codes ascending, odd descending; equal keys answer 1 or -1.
int Ordered(int compared, int code) {
    if (compared == 0) return (code & 1) ? -1 : 1;
    return (code & 1) ? -compared : compared;
}

// The list passes the data of two rows and the sort code. The rows hold only action numbers, so
// the frames and names come from the shown group.
int CompareActions(LPARAM a, LPARAM b, LPARAM code) {
    if (!shownGroup) return 0;
    const int actionA = static_cast<int>(a), actionB = static_cast<int>(b);
    int compared;
    if (code < 2) {
        const int32_t fa = shownGroup->GetActionFrame(actionA), fb = shownGroup->GetActionFrame(actionB);
        compared = fa < fb ? -1 : fa > fb ? 1 : 0;
    } else {
        compared = strcasecmp(ActionName(actionA), ActionName(actionB));
    }
    return Ordered(compared, static_cast<int>(code));
}

int CompareSounds(LPARAM a, LPARAM b, LPARAM code) {
    const auto* keyA = reinterpret_cast<const AnimSoundEntry*>(a);
    const auto* keyB = reinterpret_cast<const AnimSoundEntry*>(b);
    int compared;
    if (code < 2) {
        compared = keyA->frame < keyB->frame ? -1 : keyA->frame > keyB->frame ? 1 : 0;
    } else {
        // An entry without a sound compares as an empty ID and so comes first in ascending order.
        const char* idA = keyA->sound ? keyA->sound->GetSoundID() : "";
        const char* idB = keyB->sound ? keyB->sound->GetSoundID() : "";
        compared = strcasecmp(idA, idB);
    }
    return Ordered(compared, static_cast<int>(code));
}

void SortLists(AnimStatics* s) {
    SendMessageA(s->actions, LVM_SORTITEMS, static_cast<WPARAM>(actionSort),
                 reinterpret_cast<LPARAM>(&CompareActions));
    SendMessageA(s->sounds, LVM_SORTITEMS, static_cast<WPARAM>(soundSort),
                 reinterpret_cast<LPARAM>(&CompareSounds));
}

void ShowGroup(AnimStatics* s, VRK3AnimGroup* group) {
    // Set before any row is added, because the texts and the comparators read the shown group.
    shownGroup = group;
    // Emptying and refilling the lists can send item changes, which must not be taken for the
    // user's selections.
    s->filling = true;
    SendMessageA(s->actions, LVM_DELETEALLITEMS, 0, 0);
    SendMessageA(s->sounds, LVM_DELETEALLITEMS, 0, 0);
    // Capped at the size of the name table, however many actions the group reports.
    const int actions = static_cast<int>(std::min<uint32_t>(group->GetActionCount(), MaxAnimGroupActions));
    for (int action = 0; action < actions; ++action)
        AddRow(s->actions, LPSTR_TEXTCALLBACKA, action);
    // These rows point at the group's own entries, so they are valid only as long as the group
    // keeps them.
    for (uint32_t i = 0; i < group->GetSoundCount(); ++i)
        AddRow(s->sounds, LPSTR_TEXTCALLBACKA, reinterpret_cast<LPARAM>(group->GetSound(i)));
    s->filling = false;
    if (PreviewWindowOpen && PreviewWindow)
        SendMessageA(PreviewWindow, EditorMessage::PlayAnimationGroup, 0, reinterpret_cast<LPARAM>(group));
    // Runs last, when all rows are in place, so a newly shown group follows the order chosen
    // earlier.
    SortLists(s);
}

void RowText(HWND list, NMLVDISPINFOA* info) {
    if (!(info->item.mask & LVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return;
    const auto size = static_cast<std::size_t>(info->item.cchTextMax);
    const LPARAM data = RowData(list, info->item.iItem);
    const bool frameColumn = info->item.iSubItem == 0;
    // The control id decides how the data is read: a plain number in the action list, a pointer in
    // the sound list.
    if (GetDlgCtrlID(list) == ActionList) {
        const int action = static_cast<int>(data);
        if (frameColumn)
            std::snprintf(info->item.pszText, size, "%d",
                          shownGroup ? shownGroup->GetActionFrame(action) : 0);
        else
            std::snprintf(info->item.pszText, size, "%s", ActionName(action));
        return;
    }
    const auto* key = reinterpret_cast<const AnimSoundEntry*>(data);
    if (!key) return;
    if (frameColumn)
        std::snprintf(info->item.pszText, size, "%d", key->frame);
    else
        std::snprintf(info->item.pszText, size, "%s", key->sound ? key->sound->GetSoundID() : "");
}

void ColumnClicked(AnimStatics* s, HWND list, int column) {
    int& code = list == s->actions ? actionSort : soundSort;
    // A second click on the same column flips the direction, another column starts ascending. From
    // 0, clicking column 1 gives 2, again 3, again 2; then column 0 gives 0.
    code = code / 2 == column ? code ^ 1 : column * 2;
    SortLists(s);
}

// Requests for text and column clicks are answered even while the lists are being filled; only
// selection changes wait for the flag.
BOOL OnNotify(HWND dialog, AnimStatics* s, NMHDR* header) {
    HWND list = header->hwndFrom;
    if (header->code == LVN_GETDISPINFOA && (list == s->actions || list == s->sounds)) {
        RowText(list, reinterpret_cast<NMLVDISPINFOA*>(header));
        return TRUE;
    }
    if (header->code == LVN_COLUMNCLICK && (list == s->actions || list == s->sounds)) {
        ColumnClicked(s, list, reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        return TRUE;
    }
    if (header->code != LVN_ITEMCHANGED || s->filling) return FALSE;
    const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    // Only a row that becomes selected (not one that merely gains the focus).
    if (!(change->uChanged & LVIF_STATE) || !(change->uNewState & LVIS_SELECTED) ||
        (change->uOldState & LVIS_SELECTED) || change->iItem < 0)
        return FALSE;
    if (list == s->groups) {
        // The notification may come without the row's data; it is then asked from the list.
        if (auto* group = reinterpret_cast<VRK3AnimGroup*>(change->lParam ? change->lParam
                                                                          : RowData(list, change->iItem)))
            ShowGroup(s, group);
        return TRUE;
    }
    // Closing the dialog whose model owns the shown group clears it, so another dialog's rows may
    // find no group here.
    if (!shownGroup) return TRUE;
    if (list == s->actions) {
        if (PreviewWindowOpen && PreviewWindow)
            SendMessageA(PreviewWindow, EditorMessage::ShowFrame, 0,
                         shownGroup->GetActionFrame(static_cast<int>(RowData(list, change->iItem))));
        return TRUE;
    }
    if (list == s->sounds) {
        s->selectedSound = change->iItem;
        const auto* key = reinterpret_cast<const AnimSoundEntry*>(RowData(list, change->iItem));
        if (!key) return TRUE;
        if (PreviewWindowOpen && PreviewWindow)
            SendMessageA(PreviewWindow, EditorMessage::ShowFrame, 0, key->frame);
        // The sound plays whether or not a preview window is open.
        if (key->sound) PlaySoundFile(key->sound->GetFilePath().c_str());
        return TRUE;
    }
    (void)dialog;
    return FALSE;
}

bool OnInit(HWND dialog, VRK3AnimGroup* first) {
    auto* s = new AnimStatics;
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
    // The state is already stored at this point, so OpenAnimationDialog can see that `first` is
    // null and OnDestroy can free the block.
    if (!first) {
        ReportWarning("AnimationDlgProc needs an lParam pointing to a LinkList of VRK3AnimGroups");
        return false;
    }
    s->first = first;
    s->groups = GetDlgItem(dialog, GroupList);
    s->actions = GetDlgItem(dialog, ActionList);
    s->sounds = GetDlgItem(dialog, SoundList);
    SendMessageA(s->groups, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    SendMessageA(s->actions, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    SendMessageA(s->sounds, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    AddColumn(s->groups, 0, "Group", 130);
    AddColumn(s->actions, 0, "Frame", 50);
    AddColumn(s->actions, 1, "Action", 180);
    AddColumn(s->sounds, 0, "Frame", 50);
    AddColumn(s->sounds, 1, "SoundID", 180);
    for (VRK3AnimGroup* group = first; group; group = group->GetNext())
        AddRow(s->groups, GroupText(group).c_str(), reinterpret_cast<LPARAM>(group));
    s->selectedSound = -1;
    // Shared values: opening a dialog also resets the order that other open ones use at their next
    // sort.
    actionSort = soundSort = 0;
    s->filling = false;
    ShowWindow(dialog, SW_SHOW);
    return true;
}

void OnDestroy(HWND dialog) {
    // The user data is cleared before the block is deleted, so a later message finds null.
    AnimStatics* s = StaticsOf(dialog);
    SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
    if (!s) return;
    // The shown group belongs to this dialog's model: once the dialog goes,
    // the model may go too, and no list may show its group any more.
    for (VRK3AnimGroup* group = s->first; group && shownGroup; group = group->GetNext())
        if (group == shownGroup) shownGroup = nullptr;
    delete s;
}

} // namespace

INT_PTR AnimationDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    AnimStatics* s = StaticsOf(dialog);
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog, reinterpret_cast<VRK3AnimGroup*>(lParam));
        // FALSE tells the dialog manager not to set the default focus.
        return FALSE;
    case WM_NOTIFY:
        // Notifications that come before OnInit has stored the state and its chain are dropped.
        if (!s || !s->first) return FALSE;
        return OnNotify(dialog, s, reinterpret_cast<NMHDR*>(lParam));
    case WM_COMMAND:
        // A zero high word is a button click; Enter and Escape arrive in the same form.
        if ((LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && HIWORD(wParam) == 0) {
            DestroyWindow(dialog);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        OnDestroy(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

HWND OpenAnimationDialog(HWND owner, VRK3AnimGroup* groups) {
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kAnimationTemplate), owner, &AnimationDlgProc,
                                     reinterpret_cast<LPARAM>(groups));
    // WM_INITDIALOG is handled inside CreateDialogParamA, so the state is in place when it
    // returns. The caller gets null when creation failed or there were no groups.
    AnimStatics* s = dialog ? StaticsOf(dialog) : nullptr;
    if (dialog && (!s || !s->first)) {
        // Without a chain the dialog is never shown.
        DestroyWindow(dialog);
        return nullptr;
    }
    return dialog;
}

// Null until a group has been selected, and again once the dialog of that group's model is
// destroyed.
VRK3AnimGroup* GetShownAnimGroup() {
    return shownGroup;
}

void InstallAnimationDialog() {
    // The whole set is read, one entry changed and the set written back, so hooks installed by
    // others are kept.
    DialogHooks hooks = GetDialogHooks();
    hooks.openAnimationDialog = &OpenAnimationDialog;
    SetDialogHooks(hooks);
}
