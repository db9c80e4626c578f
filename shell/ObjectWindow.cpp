// The Object Window: building and releasing it, its tabs and lists, keys,
// pop-up menus, commands and the messages other windows send it.
#include "shell/ObjectWindow.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/VRK3File.h"
#include "records/VRK3Object.h"
#include "shell/EditorSettings.h"
#include "shell/MainCommands.h"
#include "shell/ObjectCommands.h"
#include "shell/ObjectListCells.h"
#include "shell/ObjectListColumns.h"
#include "shell/ObjectWindowState.h"
#include "shell/ShellHooks.h"
#include "shell/ShellState.h"

#include <string>
#include <vector>

using namespace win;

namespace {

constexpr const char* kPlacementKey = "Object Window";
constexpr int kTypeImages = 178;
// In the order of ObjectWindowState::Popup: LoadMenus stores each menu under its index here, and
// ShowPopup picks it by the enumerator.
constexpr const char* kMenuNames[ObjectWindowState::PopupCount] = {"ObjPopup", "ObjPopup_P", "ObjPopup_AC",
                                                                   "ObjPopup_AC_P", "ObjPopup_SM"};

// The one state of the window, shared by all functions here and handed out by TheObjectWindow. A
// null list means that nothing is loaded, and many functions test for just that.
ObjectWindowState state;

// The control passes the item data of two rows, the object pointers, to the compare function along
// with the current type's sort key. The key holds the column and the direction in one number, see
// OnColumnClick.
void Sort() {
    if (!state.list) return;
    SendMessageA(state.list, LVM_SORTITEMS,
                 static_cast<WPARAM>(state.sortKeys[static_cast<size_t>(state.current)]),
                 reinterpret_cast<LPARAM>(&CompareObjectListParams));
}

// The type's list replaces the one shown.
void ShowType(int index) {
    // Columns are taken out through the outgoing collection before current changes, so that its
    // own column count is reset and its widths are kept. Setting the tab by message sends no
    // TCN_SELCHANGE, so this does not call itself again. Sorting comes last because Show inserts
    // the objects in collection order.
    if (index < 0 || index >= ObjectTypeCount) return;
    if (ObjectTypeCollection* previous = state.Current()) previous->RemoveColumns(state.list);
    state.current = index;
    if (state.tabs) SendMessageA(state.tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (ObjectTypeCollection* collection = state.Current()) collection->Show(state.list);
    Sort();
}

// With no tab selected the control answers -1; the current type is then kept, so the result can be
// used as an index.
int TabSelection() {
    const auto index = static_cast<int>(SendMessageA(state.tabs, TCM_GETCURSEL, 0, 0));
    return index >= 0 && index < ObjectTypeCount ? index : state.current;
}

void RedrawAll() {
    const auto count = static_cast<int>(SendMessageA(state.list, LVM_GETITEMCOUNT, 0, 0));
    // The range includes its last row, hence count - 1. UpdateWindow then paints at once instead
    // of waiting for the next paint message.
    SendMessageA(state.list, LVM_REDRAWITEMS, 0, count - 1);
    UpdateWindow(state.list);
}

void LoadMenus() {
    for (int i = 0; i < ObjectWindowState::PopupCount; ++i) {
        // Menus from an earlier load are destroyed first, so initializing again does not leak
        // them. The pop-up is the first submenu and belongs to its menu, which is why only the
        // menus are ever destroyed.
        if (state.menus[static_cast<size_t>(i)]) DestroyMenu(state.menus[static_cast<size_t>(i)]);
        state.menus[static_cast<size_t>(i)] = LoadMenuA(ProgramInstance, kMenuNames[i]);
        state.popups[static_cast<size_t>(i)] = GetSubMenu(state.menus[static_cast<size_t>(i)], 0);
    }
}

void InsertTabs() {
    SendMessageA(state.tabs, TCM_DELETEALLITEMS, 0, 0);
    // Tabs are inserted in type order, so a tab's index is also its type index. ShowType and
    // TabSelection depend on that.
    for (int i = 0; i < ObjectTypeCount; ++i) {
        TCITEMA tab;
        tab.mask = TCIF_TEXT;
        tab.pszText = const_cast<char*>(ObjectTypeNames[i]);
        SendMessageA(state.tabs, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tab));
    }
}

// The stored rectangle, else the left half of the main window's area between
// its toolbar and status bar.
void Place(HWND window) {
    int x = 0, y = 0, width = 0, height = 0;
    if (LoadWindowPlacement(kPlacementKey, &x, &y, &width, &height)) {
        MoveWindow(window, x, y, width, height, TRUE);
        return;
    }
    if (!MainWindow) return;
    RECT client, bar{}, status{};
    // A missing toolbar or status bar keeps its zeroed rectangle and takes no height. With a
    // client area of 1000 by 700, a toolbar of 30, a status bar of 20 and borders of 1, the corner
    // is (1, 31), the width (1000 - 1 - 1) / 2 = 499 and the height 700 - 20 - 1 - 31 = 648.
    GetClientRect(MainWindow, &client);
    if (MainToolbar) GetWindowRect(MainToolbar, &bar);
    if (MainStatusBar) GetWindowRect(MainStatusBar, &status);
    const int border = GetSystemMetrics(SM_CXBORDER), borderHeight = GetSystemMetrics(SM_CYBORDER);
    POINT topLeft{client.left + border, (bar.bottom - bar.top) + client.top + borderHeight};
    width = (client.right - border - topLeft.x) / 2;
    height = client.bottom - (status.bottom - status.top) - borderHeight - topLeft.y;
    // Converted only after the size is worked out, since width and height are computed from the
    // corner in client coordinates.
    ClientToScreen(MainWindow, &topLeft);
    MoveWindow(window, topLeft.x, topLeft.y, width, height, TRUE);
}

// Every list and menu goes; the window stays (message 1048, and closing).
void Release(HWND window) {
    // Once released, both handles are null, so a second call, such as closing after
    // ForgetLoadedData, does not save the placement again.
    if (state.tabs || state.list) SaveWindowPlacement(window, kPlacementKey);
    if (state.list) {
        // The list is emptied while the collections still exist: RemoveColumns stores the column
        // widths, and no item with an object pointer is left behind. The image list is detached
        // from the control here and destroyed further down.
        if (ObjectTypeCollection* shown = state.Current()) shown->RemoveColumns(state.list);
        SendMessageA(state.list, LVM_DELETEALLITEMS, 0, 0);
        SendMessageA(state.list, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    }
    if (state.tabs) SendMessageA(state.tabs, TCM_DELETEALLITEMS, 0, 0);
    for (auto& collection : state.collections)
        collection.reset();
    state.tabs = state.list = nullptr;
    state.handler = nullptr;
    for (HMENU& menu : state.menus) {
        if (menu) DestroyMenu(menu);
        menu = nullptr;
    }
    // These handles died with their menus above, so they are only cleared.
    state.popups.fill(nullptr);
    if (state.images) ImageList_Destroy(state.images);
    state.images = nullptr;
    state.current = 0;
    state.dragging = false;
}

BOOL Initialize(HWND window) {
    state.tabs = GetDlgItem(window, ObjectWindowControl::Tabs);
    state.list = GetDlgItem(window, ObjectWindowControl::List);
    // The global handle and the open flag are set before any data is looked up, so Closed
    // recognizes the window even when the early return below is taken.
    ObjectWindow = window;
    ObjectWindowOpen = true;
    LoadMenus();
    InsertTabs();
    DragAcceptFiles(window, TRUE);
    state.handler = reinterpret_cast<DataHandler*>(
        MainWindow ? SendMessageA(MainWindow, EditorMessage::GetDataHandler, 0, 0) : 0);
    // Without data the window stays up with tabs but no collections. FALSE from WM_INITDIALOG does
    // not cancel a dialog; it only tells the system not to set the default focus.
    if (!state.handler || !state.handler->GetObjects()) return FALSE;
    for (int i = 0; i < ObjectTypeCount; ++i)
        state.collections[static_cast<size_t>(i)] =
            std::make_unique<ObjectTypeCollection>(ObjectTypeTags[i], state.handler);
    state.current = 0;
    state.collections[0]->Show(state.list);
    // Key 1 means column value 0 with direction 1, since the key is column * 2 + direction. Every
    // type starts with it, and the keys must be set before the first Sort.
    state.sortKeys.fill(1);
    state.direction = 1;
    Sort();
    Place(window);
    if (state.images) ImageList_Destroy(state.images);
    // A strip of images 16 pixels wide in which RGB(0, 128, 128) is transparent. Items use their
    // type index as image number, so the strip must follow the type order.
    state.images =
        ImageList_LoadBitmapA(ProgramInstance, MAKEINTRESOURCEA(kTypeImages), 16, 0, RGB(0, 128, 128));
    SendMessageA(state.list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(state.images));
    SendMessageA(state.list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // Goes through the dialog procedure to Refill, which reads every collection again and shows
    // the current type once more, now with images and styles in place.
    SendMessageA(window, EditorMessage::RefillObjectLists, 0, 0);
    return TRUE;
}

// All collections are refilled, not just the visible one, because each holds plain pointers into
// the store. ShowType then replaces the items, which still carry the old pointers.
void Refill() {
    if (!state.list) return;
    for (auto& collection : state.collections)
        if (collection) collection->Refill(state.handler);
    ShowType(state.current);
}

void Layout(HWND window, int width, int height) {
    if (!state.tabs || !state.list) return;
    MoveWindow(state.tabs, 0, 0, width, height, TRUE);
    RECT area{0, 0, width, height};
    // FALSE asks for the display area inside a tab control of the given outer size. The tabs sit
    // at (0, 0), so the result can place the list in the same window without an offset.
    SendMessageA(state.tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    MoveWindow(state.list, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    (void)window;
}

int FocusedItem() {
    return static_cast<int>(SendMessageA(state.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

// The selected items in list order, and the first and last of them.
std::vector<int> SelectedItems() {
    std::vector<int> items;
    // The search starts after the given item, so -1 begins at the top and each hit continues from
    // the last one. The indices therefore rise, and RedrawItems can take front and back as its
    // range.
    for (int item = -1;;) {
        item = static_cast<int>(
            SendMessageA(state.list, LVM_GETNEXTITEM, static_cast<WPARAM>(item), LVNI_SELECTED));
        if (item < 0) break;
        items.push_back(item);
    }
    return items;
}

void RedrawItems(const std::vector<int>& items) {
    if (items.empty()) return;
    // One range covers everything in between: items 3, 7 and 9 repaint rows 3 to 9.
    SendMessageA(state.list, LVM_REDRAWITEMS, static_cast<WPARAM>(items.front()), items.back());
    UpdateWindow(state.list);
}

// ObjectOfItem gives null for -1, so with no focused item no dialog opens.
void Edit(int item) {
    if (VRK3Object* object = ObjectOfItem(state.list, item)) OpenObjectDialog(state.CurrentTag(), object);
}

void DeleteSelected() {
    // The selection is gathered before any object is changed. No row is removed here, so the same
    // indices still fit for the redraw.
    const std::vector<int> items = SelectedItems();
    for (int item : items)
        if (VRK3Object* object = ObjectOfItem(state.list, item))
            DeleteOrUndeleteObject(state.handler, object);
    RedrawItems(items);
}

// A toggle of the pop-up menus on every selected object.
void ToggleSelected(bool (*toggle)(VRK3Object*)) {
    const std::vector<int> items = SelectedItems();
    for (int item : items)
        toggle(ObjectOfItem(state.list, item));
    RedrawItems(items);
}

void CopySelectedToEnchanting(HWND window, int castType) {
    if (state.CurrentTag() != MakeTag("SPEL")) return;
    for (int item : SelectedItems())
        CopySpellToEnchanting(state.handler, window, ObjectOfItem(state.list, item), castType);
}

void ShowPopup(HWND window) {
    const std::uint32_t tag = state.CurrentTag();
    // The default for every type not named below. Leveled lists and body parts get the plain menu,
    // while potions, enchantments and spells each get one of their own.
    ObjectWindowState::Popup which = ObjectWindowState::Persistent;
    if (tag == MakeTag("LEVI") || tag == MakeTag("LEVC") || tag == MakeTag("BODY"))
        which = ObjectWindowState::Plain;
    else if (tag == MakeTag("ALCH"))
        which = ObjectWindowState::AutoCalcPersistent;
    else if (tag == MakeTag("ENCH"))
        which = ObjectWindowState::AutoCalc;
    else if (tag == MakeTag("SPEL"))
        which = ObjectWindowState::Spell;
    HMENU popup = state.popups[which];
    if (!popup) return;
    // An NPC's menu carries "Toggle Auto-Calc" while it is shown.
    const bool npc = tag == MakeTag("NPC_");
    if (npc)
        InsertMenuA(popup, ObjectWindowCommand::TogglePersistence, MF_BYCOMMAND | MF_STRING,
                    ObjectWindowCommand::ToggleAutoCalc, "Toggle Auto-Calc");
    POINT at;
    GetCursorPos(&at);
    // The choice is delivered to the window as WM_COMMAND and ends up in OnCommand.
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
    // The same pop-up serves other types, so the extra item must go again. Otherwise it would show
    // for them too, and each right click on an NPC would add another.
    if (npc) RemoveMenu(popup, ObjectWindowCommand::ToggleAutoCalc, MF_BYCOMMAND);
}

void OnKey(HWND window, WORD key) {
    switch (key) {
    case VK_TAB: {
        // The high bit of GetKeyState tells that Shift is down. Going back adds the count less one
        // instead of subtracting 1, so the remainder never turns negative: with 5 types, type 0
        // goes to (0 + 4) % 5 = 4.
        const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        ShowType((state.current + (back ? ObjectTypeCount - 1 : 1)) % ObjectTypeCount);
        break;
    }
    case VK_INSERT:
        OpenObjectDialog(state.CurrentTag(), nullptr);
        break;
    case VK_DELETE:
        DeleteSelected();
        break;
    case VK_F1:
        if (VRK3Object* object = ObjectOfItem(state.list, FocusedItem())) OpenUseReport(object);
        break;
    case VK_F2: {
        const int focused = FocusedItem();
        // Starts editing the name in place; the result arrives as LVN_ENDLABELEDITA in
        // OnListNotify.
        if (focused >= 0) SendMessageA(state.list, LVM_EDITLABELA, static_cast<WPARAM>(focused), 0);
        break;
    }
    default:
        break;
    }
    (void)window;
}

void OnColumnClick(int position) {
    const auto columns = ObjectTypeColumns(state.current);
    if (position < 0 || position >= static_cast<int>(columns.size())) return;
    const auto column = static_cast<std::int32_t>(columns[static_cast<size_t>(position)].column);
    std::int32_t& key = state.sortKeys[static_cast<size_t>(state.current)];
    // The key packs the column above its lowest bit. Clicking a column of value 5 for the first
    // time sets direction 1 and key 11; on the next click 11 >> 1 is 5 again, so the direction
    // flips to 0 and the key becomes 10. Any other column starts over at 1.
    state.direction = (key >> 1) == column ? state.direction ^ 1 : 1;
    key = column * 2 + state.direction;
    Sort();
}

void OnSelectionChanged(const NMLISTVIEW* change) {
    // The list also reports lost selection and focus changes, so only an item that becomes
    // selected goes on. An index of -1 stands for all items at once and names no single object.
    if (change->iItem < 0 || !(change->uNewState & LVIS_SELECTED) || !PreviewWindowOpen) return;
    VRK3Object* object = ObjectOfItem(state.list, change->iItem);
    const char* model = object ? object->GetModel() : "";
    // A missing object or model is sent as an empty string, so the preview never receives a null
    // pointer.
    SendMessageA(PreviewWindow, EditorMessage::PreviewModel, 0, reinterpret_cast<LPARAM>(model ? model : ""));
}

LRESULT OnListNotify(HWND window, NMHDR* header) {
    switch (header->code) {
    case LVN_KEYDOWN:
        OnKey(window, reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey);
        return 0;
    case LVN_GETDISPINFOA:
        // The type is taken from the tabs before the text is looked up, so a request is answered
        // by the collection of the selected tab. GetCellText leaves the cell blank if the object
        // has another tag.
        state.current = TabSelection();
        if (const ObjectTypeCollection* collection = state.Current()) {
            collection->GetCellText(reinterpret_cast<NMLVDISPINFOA*>(header));
            // Noted with every cell request, so the position is already known when the type is
            // left, and Show can scroll back to it.
            state.Current()->SetTopIndex(static_cast<int>(SendMessageA(state.list, LVM_GETTOPINDEX, 0, 0)));
        }
        return 0;
    case LVN_COLUMNCLICK:
        OnColumnClick(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        return 0;
    case LVN_ITEMCHANGED:
        OnSelectionChanged(reinterpret_cast<NMLISTVIEW*>(header));
        return 0;
    case NM_DBLCLK: {
        const int item = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
        if (item >= 0) Edit(item);
        return 0;
    }
    case NM_RCLICK:
        ShowPopup(window);
        return 0;
    case LVN_BEGINDRAG:
        BeginObjectDrag(window, reinterpret_cast<NMLISTVIEW*>(header)->iItem);
        return 0;
    case LVN_ENDLABELEDITA: {
        const LVITEMA& item = reinterpret_cast<NMLVDISPINFOA*>(header)->item;
        VRK3Object* object = reinterpret_cast<VRK3Object*>(item.lParam);
        // The text is null when editing was cancelled. The tag check rejects an item that is not
        // of the current type.
        if (!item.pszText || !object || object->GetTag() != state.CurrentTag()) return FALSE;
        return RenameOrCopyObject(state.handler, window, object, item.pszText) ? TRUE : FALSE;
    }
    default:
        return 0;
    }
}

LRESULT OnNotify(HWND window, NMHDR* header) {
    if (header->hwndFrom == state.tabs && state.tabs) {
        // Sent while the old tab is still selected, so widths are stored under the type that is
        // leaving. Returning 0 allows the change, and TCN_SELCHANGE then shows the new type.
        if (header->code == TCN_SELCHANGING) {
            if (ObjectTypeCollection* shown = state.Current()) shown->RemoveColumns(state.list);
        } else if (header->code == TCN_SELCHANGE) {
            ShowType(TabSelection());
        }
        return 0;
    }
    if (header->hwndFrom == state.list && state.list) return OnListNotify(window, header);
    return 0;
}

void OnDroppedFiles(HDROP drop) {
    std::vector<std::string> paths;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        char path[260];
        DragQueryFileA(drop, i, path, sizeof path);
        paths.emplace_back(path);
    }
    // The drop handle can be released now because the paths have been copied into strings. This
    // happens even when there is no list to create objects for.
    DragFinish(drop);
    if (state.list) CreateObjectsFromMeshFiles(state.handler, state.CurrentTag(), paths);
}

bool OnCommand(HWND window, int id) {
    namespace Command = ObjectWindowCommand;
    switch (id) {
    case IDCANCEL:
        DestroyWindow(window);
        return true;
    case Command::New:
        // New and Info go through OnKey, so menu and keyboard share one path.
        OnKey(window, VK_INSERT);
        return true;
    case Command::Edit:
        Edit(FocusedItem());
        return true;
    case Command::Delete:
    case Command::DeleteFromMenu:
        DeleteSelected();
        return true;
    case Command::Info:
        OnKey(window, VK_F1);
        return true;
    case Command::ToggleAutoCalc:
        ToggleSelected(&ToggleAutoCalc);
        return true;
    case Command::TogglePersistence:
        ToggleSelected(&TogglePersistence);
        return true;
    case Command::TogglePCStartSpell:
        ToggleSelected(&TogglePCStartSpell);
        return true;
    default:
        // The cast type is the distance from the first of these commands, so their IDs must be
        // consecutive and in cast type order. CopyToEnchantingCastOnce itself gives 0.
        if (id >= Command::CopyToEnchantingCastOnce && id <= Command::CopyToEnchantingConstantEffect) {
            CopySelectedToEnchanting(window, id - Command::CopyToEnchantingCastOnce);
            return true;
        }
        return false;
    }
}

void Closed(HWND window) {
    // WM_CLOSE calls this and then destroys the window, which brings WM_DESTROY and a second call.
    // By then ObjectWindow is null, so the second call returns here.
    if (ObjectWindow != window) return;
    ObjectWindowOpen = false;
    Release(window);
    ObjectWindow = nullptr;
    if (MainMenu) CheckMenuItem(MainMenu, kCmdViewObjectWindow, MF_BYCOMMAND | MF_UNCHECKED);
}

} // namespace

ObjectWindowState& TheObjectWindow() {
    return state;
}

// Relies on InsertItem having stored the object as item data. A null list, a negative index or a
// failed query gives null, which lets callers pass on the -1 of an empty search.
VRK3Object* ObjectOfItem(HWND list, int item) {
    if (!list || item < 0) return nullptr;
    LVITEMA query;
    query.mask = LVIF_PARAM;
    query.iItem = item;
    if (!SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query))) return nullptr;
    return reinterpret_cast<VRK3Object*>(query.lParam);
}

INT_PTR ObjectWindowDlgProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        return Initialize(window);
    case WM_SIZE:
        // The menu mark follows the window: checked when restored, unchecked when minimized, and
        // left alone for a maximized window.
        if (MainMenu && (wParam == SIZE_RESTORED || wParam == SIZE_MINIMIZED))
            CheckMenuItem(MainMenu, kCmdViewObjectWindow,
                          MF_BYCOMMAND | (wParam == SIZE_RESTORED ? MF_CHECKED : MF_UNCHECKED));
        Layout(window, LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_CLOSE:
        Closed(window);
        DestroyWindow(window);
        return TRUE;
    case WM_DESTROY:
        Closed(window);
        return TRUE;
    case WM_COMMAND:
        return OnCommand(window, LOWORD(wParam)) ? TRUE : FALSE;
    case WM_NOTIFY:
        // A dialog procedure's return value only says that the message was handled. The answer to
        // the control, such as whether a rename is accepted, has to be stored in DWLP_MSGRESULT.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, OnNotify(window, reinterpret_cast<NMHDR*>(lParam)));
        return TRUE;
    case WM_MOUSEMOVE:
        // Coordinates are read as signed, since they can be negative when the pointer is left of
        // or above the window.
        if (state.dragging) MoveObjectDrag(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return TRUE;
    case WM_LBUTTONUP:
        if (state.dragging) EndObjectDrag(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return TRUE;
    case WM_DROPFILES:
        OnDroppedFiles(reinterpret_cast<HDROP>(wParam));
        return TRUE;
    case EditorMessage::RefillObjectLists:
        Refill();
        return TRUE;
    case EditorMessage::ResortObjectList:
        Sort();
        return TRUE;
    case EditorMessage::ForgetLoadedData:
        Release(window);
        return TRUE;
    case EditorMessage::RedrawObjectList:
        if (state.list) {
            // A changed value can alter a row's text as well as its place, so the rows are both
            // repainted and sorted.
            RedrawAll();
            Sort();
        }
        return TRUE;
    default:
        return FALSE;
    }
}

// True means that the window is open and the type is known, even if no collection exists yet. An
// object of a hidden type only joins its collection and appears the next time that type is shown.
bool AddObjectToObjectWindow(VRK3Object* object) {
    if (!ObjectWindowOpen || !object) return false;
    const int index = GetObjectTypeIndex(object->GetTag());
    if (index < 0) return false;
    if (ObjectTypeCollection* collection = state.collections[static_cast<size_t>(index)].get()) {
        const bool shown = index == state.current && state.list;
        collection->AddObject(object, state.list, shown);
        // The new item was inserted at the top, so sorting moves it to its place.
        if (shown) Sort();
    }
    return true;
}

int ObjectWindowCurrentType() {
    return state.current;
}

// An index out of range gives 0, which cannot be told apart from a key of column value 0 with
// direction 0.
std::int32_t ObjectWindowSortKey(int typeIndex) {
    return typeIndex >= 0 && typeIndex < ObjectTypeCount ? state.sortKeys[static_cast<size_t>(typeIndex)] : 0;
}

// Null both for an index out of range and after Release has dropped the collections.
const ObjectTypeCollection* ObjectWindowCollection(int typeIndex) {
    return typeIndex >= 0 && typeIndex < ObjectTypeCount
               ? state.collections[static_cast<size_t>(typeIndex)].get()
               : nullptr;
}

// Does nothing while the window has no list. ShowType checks the index and also moves the tab
// selection, so callers need not touch the tabs.
void ShowObjectWindowType(int typeIndex) {
    if (state.list) ShowType(typeIndex);
}
