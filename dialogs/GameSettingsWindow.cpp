/*
 * Shows one category of game settings at a time in a list and stores each edited value at once in
 * the current store's table. The table itself holds the view's state (control handles, category
 * and sort key), so the dialog keeps only its margins and its own handle. A row's item data is its
 * row number in the table; texts, edits and sorting go through that number, never through the
 * position in the list. Opening also registers a refresh on two data handler steps, which does
 * nothing while the table has no list handle.
 */
#include "dialogs/GameSettingsWindow.h"

#include "dialogs/DialogHooks.h"
#include "objects/GameSettingTable.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"

#include <cstdio>
#include <string>

using namespace win;

namespace {

constexpr int TemplateId = 170;
constexpr int TabsId = 1111;
constexpr int ListId = 1018;
constexpr const char* PlacementKey = "Game Settings Window";
constexpr const char* Caption = "Game Settings";

// What resizing keeps: the distances of the tabs and the list to the right
// and bottom edges of the dialog at opening.
struct Margins {
    // Distances in client pixels, measured before a saved placement is applied. With a client
    // width of 400 and tabs ending at 393, tabsRight is 7.
    int tabsRight = 0, listRight = 0, listBottom = 0;
};
// One set is enough because only one such window is open at a time.
Margins margins;
HWND openWindow = nullptr;

// Asked for again with each message instead of being kept, so the window follows the store that is
// current. It can be null, so callers test it before use.
GameSettingTable* Table() {
    return GetGameSettingTable();
}

// The control calls the comparison with the item data of two rows and the sort key. It orders only
// the rows now present, so it has to run again after each FillList.
void SortList(GameSettingTable* table) {
    SendMessageA(table->listView, LVM_SORTITEMS, static_cast<WPARAM>(table->sortKey),
                 reinterpret_cast<LPARAM>(&GameSettingsListCompare));
}

// Rebuilds the rows from the table's current category, in the table's order. The texts are left to
// the callback, so a row shows the table's present value whenever it is drawn.
void FillList(GameSettingTable* table) {
    HWND list = table->listView;
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    int index = 0;
    for (std::uint32_t row : table->RowsOfCurrentCategory()) {
        LVITEMA item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = index++;
        item.pszText = LPSTR_TEXTCALLBACKA;
        item.lParam = static_cast<LPARAM>(row);
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
}

// Column 0 is the value and column 1 the ID, because a list view can edit only the label, which is
// column 0. A text too long for the control's buffer is cut by snprintf.
void GetDispInfo(GameSettingTable* table, NMLVDISPINFOA* info) {
    if (!(info->item.mask & LVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return;
    const auto row = static_cast<std::uint32_t>(info->item.lParam);
    const std::string text =
        info->item.iSubItem == 0 ? table->GetValueColumnText(row) : table->GetNameColumnText(row);
    std::snprintf(info->item.pszText, static_cast<std::size_t>(info->item.cchTextMax), "%s", text.c_str());
}

// The end of an edit of a value: an edit with a text stores it and is accepted.
BOOL SetValue(GameSettingTable* table, NMLVDISPINFOA* info) {
    // The text is null when the user cancels the edit.
    if (!info->item.pszText || info->item.iItem == -1) return FALSE;
    // After a sort the item's position says nothing about its table row, so the row number is read
    // back from the item data.
    LVITEMA item;
    item.mask = LVIF_PARAM;
    item.iItem = info->item.iItem;
    SendMessageA(table->listView, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    return table->SetValue(static_cast<std::uint32_t>(item.lParam), info->item.pszText) ? TRUE : FALSE;
}

// Runs once for each window, after its size is final, because the column widths are taken from the
// list's client area at that moment. Later resizing leaves the columns as they are.
void InsertTabsAndColumns(GameSettingTable* table) {
    for (std::uint32_t category = 0; category < GameSettingCategoryCount; ++category) {
        TCITEMA tab;
        tab.mask = TCIF_TEXT | TCIF_PARAM;
        tab.pszText = const_cast<char*>(GameSettingCategoryNames[category]);
        // The category travels with the tab, so a tab change reads it from there instead of
        // relying on the tab's position.
        tab.lParam = static_cast<LPARAM>(category);
        SendMessageA(table->tabControl, TCM_INSERTITEMA, category, reinterpret_cast<LPARAM>(&tab));
    }
    // Selecting a tab by message sends no TCN_SELCHANGE, so the caller has to fill the list
    // itself.
    SendMessageA(table->tabControl, TCM_SETCURSEL, table->currentCategory, 0);
    RECT client;
    GetClientRect(table->listView, &client);
    // Two equal columns: a client width of 406 gives (406 - 6) / 2 = 200 each.
    const int width = (client.right - client.left - 6) / 2;
    const char* titles[] = {"Value", "ID"};
    for (int column = 0; column < 2; ++column) {
        LVCOLUMNA entry;
        entry.mask = LVCF_TEXT | LVCF_WIDTH;
        entry.pszText = const_cast<char*>(titles[column]);
        entry.cx = width;
        SendMessageA(table->listView, LVM_INSERTCOLUMNA, static_cast<WPARAM>(column),
                     reinterpret_cast<LPARAM>(&entry));
    }
}

// The rectangle of a child in the dialog's client coordinates.
RECT ChildRect(HWND dialog, HWND child) {
    RECT rect;
    GetWindowRect(child, &rect);
    // Treats the rectangle as two points, its top left and bottom right corners, and converts them
    // from screen coordinates, which the null window stands for.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void RememberMargins(HWND dialog, GameSettingTable* table) {
    RECT client;
    GetClientRect(dialog, &client);
    const RECT tabs = ChildRect(dialog, table->tabControl);
    const RECT list = ChildRect(dialog, table->listView);
    margins.tabsRight = client.right - tabs.right;
    margins.listRight = client.right - list.right;
    margins.listBottom = client.bottom - list.bottom;
}

// Keeps both controls' top left corners. The tabs only change width, while the list takes up the
// change in both directions. With tabsRight 7 and tabs starting at 7, a client width of 600 gives
// 600 - 7 - 7 = 586, so they end at 593, again 7 from the edge.
void Resize(HWND dialog, GameSettingTable* table, int width, int height) {
    const RECT tabs = ChildRect(dialog, table->tabControl);
    const RECT list = ChildRect(dialog, table->listView);
    MoveWindow(table->tabControl, tabs.left, tabs.top, width - margins.tabsRight - tabs.left,
               tabs.bottom - tabs.top, TRUE);
    MoveWindow(table->listView, list.left, list.top, width - margins.listRight - list.left,
               height - margins.listBottom - list.top, TRUE);
}

// The placement has to be saved while the window still exists. The handles are cleared before
// DestroyWindow, so a store refresh or a late WM_SIZE finds no list to work on.
void Close(HWND dialog, GameSettingTable* table) {
    if (GetDialogHooks().saveWindowPlacement) GetDialogHooks().saveWindowPlacement(dialog, PlacementKey);
    if (table) table->listView = table->tabControl = nullptr;
    if (openWindow == dialog) openWindow = nullptr;
    DestroyWindow(dialog);
}

// The order matters. The handles and margins must be set before the saved placement is applied,
// since MoveWindow sends WM_SIZE at once and Resize uses both. The columns come after it, so they
// fit the restored width.
void OnInit(HWND dialog) {
    GameSettingTable* table = Table();
    if (!table) return;
    table->listView = GetDlgItem(dialog, ListId);
    table->tabControl = GetDlgItem(dialog, TabsId);
    SendMessageA(table->listView, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    RememberMargins(dialog, table);
    RECT placed;
    if (GetDialogHooks().loadWindowPlacement && GetDialogHooks().loadWindowPlacement(PlacementKey, &placed))
        MoveWindow(dialog, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
                   TRUE);
    InsertTabsAndColumns(table);
    FillList(table);
    // Each opening starts with key 1, whatever key the last column click left in the table. The
    // chosen category, in contrast, is kept.
    table->sortKey = 1;
    SortList(table);
}

// Handles the tab change first, then the list's notifications; those of other controls get 0.
LRESULT OnNotify(HWND dialog, GameSettingTable* table, NMHDR* header) {
    if (!table) return 0;
    if (header->idFrom == static_cast<UINT_PTR>(TabsId) && header->code == TCN_SELCHANGE) {
        const LRESULT index = SendMessageA(table->tabControl, TCM_GETCURSEL, 0, 0);
        TCITEMA tab;
        tab.mask = TCIF_PARAM;
        SendMessageA(table->tabControl, TCM_GETITEMA, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&tab));
        table->currentCategory = static_cast<std::uint32_t>(tab.lParam);
        FillList(table);
        SortList(table);
        return 0;
    }
    if (header->idFrom != static_cast<UINT_PTR>(ListId)) return 0;
    switch (header->code) {
    case LVN_GETDISPINFOA:
        GetDispInfo(table, reinterpret_cast<NMLVDISPINFOA*>(header));
        return 0;
    case LVN_ENDLABELEDITA: {
        const BOOL accepted = SetValue(table, reinterpret_cast<NMLVDISPINFOA*>(header));
        // A dialog procedure's return value only says whether the message was handled. The control
        // reads its answer from DWLP_MSGRESULT, and it keeps the edited text only if that is TRUE.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, accepted);
        return accepted;
    }
    case LVN_COLUMNCLICK:
        // The table works out the new sort key from the clicked column, so the sort must follow
        // it.
        table->ClickColumn(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        SortList(table);
        return 0;
    case LVN_KEYDOWN: {
        const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
        if (key == VK_F2) {
            const LRESULT focused =
                SendMessageA(table->listView, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED);
            // The focused item is -1 when the list is empty, and then no edit starts.
            if (focused >= 0) SendMessageA(table->listView, LVM_EDITLABELA, static_cast<WPARAM>(focused), 0);
        } else if (key == VK_ESCAPE) {
            // Closed once the list has finished with its key.
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        }
        return 0;
    }
    default:
        return 0;
    }
}

// After a load or a clearing of the store the settings are the same records
// with other values: the open list shows them again.
void RefreshOpenList(DataHandler* handler) {
    GameSettingTable* table = handler ? handler->GetGameSettings() : nullptr;
    // The steps stay registered after the window closes; the cleared list handle is what ends the
    // work here.
    if (!table || !table->listView) return;
    FillList(table);
    SortList(table);
}

} // namespace

// Answers 0, meaning equal, when there is no table.
int GameSettingsListCompare(LPARAM rowA, LPARAM rowB, LPARAM sortKey) {
    GameSettingTable* table = Table();
    if (!table) return 0;
    return table->Compare(static_cast<std::uint32_t>(rowA), static_cast<std::uint32_t>(rowB),
                          static_cast<std::int32_t>(sortKey));
}

INT_PTR GameSettingsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog);
        return TRUE;
    case WM_NOTIFY:
        return OnNotify(dialog, Table(), reinterpret_cast<NMHDR*>(lParam));
    case WM_SIZE:
        // WM_SIZE can arrive before the controls are known or after they are forgotten; the list
        // handle tells.
        if (GameSettingTable* table = Table(); table && table->listView)
            Resize(dialog, table, LOWORD(static_cast<std::uintptr_t>(lParam)),
                   HIWORD(static_cast<std::uintptr_t>(lParam)));
        return TRUE;
    case WM_COMMAND:
        // Both commands just close: values are stored as each edit ends, so there is nothing left
        // to confirm or take back.
        if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == IDOK) {
            Close(dialog, Table());
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        Close(dialog, Table());
        return TRUE;
    // After Close the table's handle is already null and the test fails. Otherwise the handles are
    // cleared only if they are this dialog's, whose children still exist during WM_DESTROY.
    case WM_DESTROY:
        // Also when the window goes with its owner: the table forgets it.
        if (GameSettingTable* table = Table(); table && table->listView == GetDlgItem(dialog, ListId))
            table->listView = table->tabControl = nullptr;
        if (openWindow == dialog) openWindow = nullptr;
        return TRUE;
    default:
        return FALSE;
    }
}

HWND OpenGameSettingsWindow(HWND owner) {
    // IsWindow guards against a handle whose window is already gone.
    if (openWindow && IsWindow(openWindow)) {
        ShowWindow(openWindow, SW_SHOW);
        SetForegroundWindow(openWindow);
        return openWindow;
    }
    if (!Table()) return nullptr;
    // Each step is removed before it is added, so opening the window again does not register the
    // refresh twice.
    RemoveDataHandlerStep(DataHandlerStep::InitializeReferences, &RefreshOpenList);
    AddDataHandlerStep(DataHandlerStep::InitializeReferences, &RefreshOpenList);
    RemoveDataHandlerStep(DataHandlerStep::ClearKinds, &RefreshOpenList);
    AddDataHandlerStep(DataHandlerStep::ClearKinds, &RefreshOpenList);
    // WM_INITDIALOG runs inside this call, so the list is already filled when the handle is
    // assigned.
    openWindow = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(TemplateId), owner, &GameSettingsDlgProc, 0);
    if (openWindow) ShowWindow(openWindow, SW_SHOW);
    return openWindow;
}
