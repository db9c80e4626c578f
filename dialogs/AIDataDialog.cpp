// The AI Data dialog: opening, the packages page, the services page, "Save"
// and "Cancel". The travel rows: AIDataDialog_Travel.cpp.
#include "dialogs/AIDataDialog.h"

#include "actors/TravelDestinations.h"
#include "actors/VRK3Actor.h"
#include "dialogs/AIDataDialogState.h"
#include "dialogs/AIDialogSupport.h"
#include "dialogs/AIPackageDialogs.h"
#include "dialogs/DialogHooks.h"
#include "dialogs/DialogUtilities.h"
#include "objects/VRK3Class.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/WinKeys.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/EditorMessages.h"
#include "records/LinkList.h"
#include "records/VRK3File.h"
#include "world/VRK.h"
#include "world/VRK3Cell.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace win;
using namespace AIDataControl;

namespace {

// Edits an actor's AI packages, attributes, services, travel destinations and gold in a modeless
// dialog. OnInit copies the actor's data into an AIDataDialogState kept in the window's user data,
// and Save writes the copies back. Each row of the package list carries its AIPack pointer, and
// the rows stand in the same order as state->packages, so every insertion, deletion or move must
// change both. AIDataDlgProc passes list notifications to OnNotify, while mouse moves during a
// drag go to DragTo. Save, "Cancel" and the close box all end in DestroyWindow, and OnDestroy then
// frees the state.
constexpr const char* kTypeNames[] = {"", "Travel", "Wander", "Escort", "Follow", "Activate"};
// The position in the combo box is passed to NewPackage() as the package type, so the order must
// follow the AIPack type values. Entry 0 is the prompt and creates nothing.
constexpr const char* kAddEntries[] = {"-Select To Add-", "Travel", "Wander", "Escort", "Follow", "Activate"};

struct ServiceBox {
    int control;
    std::uint32_t bit;
};
// InitServices and Save both loop over this table, so a service listed here is shown and saved
// without further code.
constexpr ServiceBox kServiceBoxes[] = {
    {1527, AIService::Weapons},     {1528, AIService::Armor},         {1529, AIService::Clothing},
    {1530, AIService::Books},       {1531, AIService::Ingredients},   {1532, AIService::Picks},
    {1533, AIService::Probes},      {1534, AIService::Lights},        {1535, AIService::Apparatus},
    {1536, AIService::RepairItems}, {1537, AIService::Miscellaneous}, {1538, AIService::Spells},
    {1539, AIService::MagicItems},  {1540, AIService::Potions},       {1542, AIService::Training},
    {1543, AIService::Spellmaking}, {1544, AIService::Enchanting},    {1545, AIService::Repair},
};
constexpr int TrainingBox = 1542;

// The range test guards the index into kTypeNames; a null package or an unknown type gives an
// empty name.
const char* TypeName(const AIPack* pack) {
    return pack && pack->type >= AIPack::Travel && pack->type <= AIPack::Activate ? kTypeNames[pack->type]
                                                                                  : "";
}

// Numbers in the range that have no control are skipped, so the range may have gaps.
void ShowGroup(HWND dialog, int first, int last, bool shown) {
    for (int id = first; id <= last; ++id)
        if (HWND control = GetDlgItem(dialog, id)) ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

void ShowPage(HWND dialog, bool packages) {
    ShowGroup(dialog, packages ? FirstServicesControl : FirstPackagesControl,
              packages ? LastServicesControl : LastPackagesControl, false);
    ShowGroup(dialog, packages ? FirstPackagesControl : FirstServicesControl,
              packages ? LastPackagesControl : LastServicesControl, true);
}

// Returns null when the list has no such row, which callers use as their test for a valid row.
AIPack* PackageAt(HWND list, int row) {
    LVITEMA item;
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
    return reinterpret_cast<AIPack*>(item.lParam);
}

// Only the pointer is replaced. The row's text follows by itself, because it is a callback text
// that GetAIPackTypeName derives from the pointer.
void SetRowPackage(HWND list, int row, AIPack* pack) {
    LVITEMA item;
    item.mask = LVIF_PARAM;
    item.iItem = row;
    item.lParam = reinterpret_cast<LPARAM>(pack);
    SendMessageA(list, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// The mask covers both selection and focus, so a state of 0 clears the two together.
void SetRowState(HWND list, int row, UINT state) {
    LVITEMA item;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = state;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

} // namespace

// Rebuilds the column and the rows from nothing. The rows hold pointers to the packages and not
// copies, so the packages must outlive the rows. With a null list, just the column header remains.
void FillAIPackList(HWND list, LinkList* packages, bool selectFirst) {
    // Deleting column 0 moves the next one into its place; the loop ends when the list reports
    // that none is left.
    while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0)) {
    }
    LVCOLUMNA column;
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.cx = 120;
    column.pszText = const_cast<char*>("AI Pack Type");
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    if (!packages) return;
    int row = 0;
    for (LinkListNode* node = packages->Head(); node; node = node->next, ++row) {
        LVITEMA item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = row;
        // The list asks for the text through LVN_GETDISPINFO when it draws the row, so the window
        // that owns the list has to answer with GetAIPackTypeName().
        item.pszText = LPSTR_TEXTCALLBACKA;
        item.lParam = reinterpret_cast<LPARAM>(node->item);
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    if (packages->Count() == 0 || !selectFirst) return;
    // Row 0 is clicked, so the dialog shows its details as after a user's click.
    SendMessageA(list, LVM_ENSUREVISIBLE, 0, FALSE);
    // Read after the scroll above, which can change where the row stands.
    POINT at{};
    SendMessageA(list, LVM_GETITEMPOSITION, 0, reinterpret_cast<LPARAM>(&at));
    const LPARAM where = MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessageA(list, WM_LBUTTONUP, 0, where);
}

// Answers just requests for the text of the first column. A size of zero or less is refused
// because a negative one would become huge as size_t. Longer names are cut to fit: a buffer of 4
// receives "Wan" for "Wander".
void GetAIPackTypeName(NMLVDISPINFOA* info) {
    if (!(info->item.mask & LVIF_TEXT) || info->item.iSubItem != 0 || !info->item.pszText ||
        info->item.cchTextMax <= 0)
        return;
    const char* name = TypeName(reinterpret_cast<const AIPack*>(info->item.lParam));
    std::snprintf(info->item.pszText, static_cast<std::size_t>(info->item.cchTextMax), "%s", name);
}

// The text the details field shows for a package.
std::string AIPackDetails(const AIPack* pack) {
    // Starts empty, so a null package or an unknown type, which reach the default case, return an
    // empty text.
    char text[1024] = "";
    switch (pack ? pack->type : 0) {
    case AIPack::Travel: {
        const auto* travel = static_cast<const TravelPack*>(pack);
        // A multi-line edit control breaks lines at "\r\n", not at a lone "\n".
        std::snprintf(text, sizeof text, "Location:\r\n     x: %.2f\r\n     y: %.2f\r\n     z: %.2f",
                      static_cast<double>(travel->x), static_cast<double>(travel->y),
                      static_cast<double>(travel->z));
        break;
    }
    case AIPack::Wander: {
        const auto* wander = static_cast<const WanderPack*>(pack);
        // The bytes are shown as signed numbers, so a stored 255 appears as -1.
        const auto s = [](std::uint8_t v) { return static_cast<int>(static_cast<std::int8_t>(v)); };
        std::snprintf(
            text, sizeof text,
            "Distance:  %i\r\n\r\nDuration:  %i\r\n\r\nTime of Day:  %i\r\n\r\nIdle Chances:\r\n"
            "     Idle 2:     %i\r\n     Idle 3:     %i\r\n     Idle 4:     %i\r\n     Idle 5:     %i\r\n"
            "     Idle 6:     %i\r\n     Idle 7:     %i\r\n     Idle 8:     %i\r\n     Idle 9:     %i",
            wander->distance, wander->duration, s(wander->timeOfDay), s(wander->idles[0]),
            s(wander->idles[1]), s(wander->idles[2]), s(wander->idles[3]), s(wander->idles[4]),
            s(wander->idles[5]), s(wander->idles[6]), s(wander->idles[7]));
        break;
    }
    case AIPack::Escort:
    case AIPack::Follow: {
        // Both types are read through EscortPack, so a FollowPack has to remain usable as one.
        const auto* escort = static_cast<const EscortPack*>(pack);
        // Kept in a local variable so that the pointer from c_str() stays valid through the
        // formatting calls below.
        const std::string cell = AIPackCellText(static_cast<VRK3Cell*>(escort->cell));
        const char* target = AITargetID(escort->target.object);
        // z alone decides whether the package has a location; x and y are not tested.
        if (escort->z != AIUnsetCoordinate)
            std::snprintf(
                text, sizeof text,
                "Target:  %s\r\n\r\nLocation:\r\n     x: %.2f\r\n     y: %.2f\r\n     z: %.2f\r\n\r\n"
                "Cell:  %s\r\n\r\nDuration:  %i",
                target, static_cast<double>(escort->x), static_cast<double>(escort->y),
                static_cast<double>(escort->z), cell.c_str(), escort->duration);
        else
            std::snprintf(text, sizeof text, "Target:  %s\r\n\r\nCell:  %s\r\n\r\nDuration:  %i", target,
                          cell.c_str(), escort->duration);
        break;
    }
    case AIPack::Activate:
        std::snprintf(text, sizeof text, "Target:  %s",
                      AITargetID(static_cast<const ActivatePack*>(pack)->target.object));
        break;
    default:
        break;
    }
    return text;
}

namespace {

void ShowDetails(HWND dialog, const AIPack* pack) {
    SetDlgItemTextA(dialog, DetailsType, TypeName(pack));
    SetDlgItemTextA(dialog, Details, AIPackDetails(pack).c_str());
}

// The flag is up while FillAIPackList sends its click on row 0, so that OnNotify does not take
// that click for the start of a drag. The same click makes the list report a selection, which
// fills the details fields.
void Refill(AIDataDialogState* state) {
    state->filling = true;
    FillAIPackList(state->packageList, state->packages, true);
    state->filling = false;
}

// The caller owns the new package. Any other number gives null, including 0 for the prompt and -1
// when the combo box has no selection.
AIPack* NewPackage(int type) {
    switch (type) {
    case AIPack::Travel:
        return new TravelPack();
    case AIPack::Wander:
        return new WanderPack();
    case AIPack::Escort:
        return new EscortPack();
    case AIPack::Follow:
        return new FollowPack();
    case AIPack::Activate:
        return new ActivatePack();
    default:
        return nullptr;
    }
}

// The index is read before the box returns to its prompt; the reset lets the same type be picked
// twice in a row. Until the package dialog returns 1 the package belongs to this function, which
// deletes it on any other result; after that the working list holds it.
void AddPackageChosen(HWND dialog, AIDataDialogState* state) {
    const LRESULT index = SendDlgItemMessageA(dialog, AddPackage, CB_GETCURSEL, 0, 0);
    SendDlgItemMessageA(dialog, AddPackage, CB_SETCURSEL, 0, 0);
    AIPack* pack = NewPackage(static_cast<int>(index));
    if (!pack) return;
    if (RunAIPackageDialog(dialog, pack, true) != 1) {
        delete pack;
        return;
    }
    state->packages->Append(pack);
    Refill(state);
}

// Sends the dialog the notification the list would send for a new selection. After an edit the row
// is usually selected already, so the list itself would report no change and the details would
// keep their old text.
void NotifyRowSelected(HWND dialog, AIDataDialogState* state, int row) {
    NMLISTVIEW change;
    change.hdr.hwndFrom = state->packageList;
    change.hdr.idFrom = PackageList;
    change.hdr.code = LVN_ITEMCHANGED;
    change.iItem = row;
    change.uChanged = LVIF_STATE;
    change.uNewState = LVIS_SELECTED;
    change.lParam = reinterpret_cast<LPARAM>(PackageAt(state->packageList, row));
    SendMessageA(dialog, WM_NOTIFY, PackageList, reinterpret_cast<LPARAM>(&change));
}

// The package dialog works directly on the package in the working list. Its result is not looked
// at: the details are shown again in either case.
void EditRow(HWND dialog, AIDataDialogState* state, int row) {
    AIPack* pack = PackageAt(state->packageList, row);
    if (!pack) return;
    RunAIPackageDialog(dialog, pack, false);
    NotifyRowSelected(dialog, state, row);
}

// The selected rows go, each with its package; the rows below move up with
// the list, so they are taken from the bottom.
void DeleteSelectedRows(AIDataDialogState* state) {
    // The rows are collected before any is deleted. With rows 1 and 3 selected, deleting 1 first
    // would turn 3 into 2; going from the bottom, both numbers stay right.
    std::vector<int> rows;
    for (int row = static_cast<int>(
             SendMessageA(state->packageList, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
         row >= 0; row = static_cast<int>(SendMessageA(state->packageList, LVM_GETNEXTITEM,
                                                       static_cast<WPARAM>(row), LVNI_SELECTED)))
        rows.push_back(row);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        // The package node and the list row with the same number go in one step, which keeps the
        // two orders equal for the next pass.
        if (LinkListNode* node = state->packages->NodeAt(static_cast<std::uint32_t>(*it)))
            RemoveAIPack(state->packages, node);
        SendMessageA(state->packageList, LVM_DELETEITEM, static_cast<WPARAM>(*it), 0);
    }
    Refill(state);
}

// The message reads from rect.left which part of the row is wanted, and then overwrites the
// rectangle with the answer in list coordinates.
RECT RowRect(HWND list, int row) {
    RECT rect{};
    rect.left = LVIR_BOUNDS;
    SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    return rect;
}

// A mouse move while a package is dragged: above the rows it climbs to one
// row above the top visible row, below them to one past the last visible row.
void DragTo(HWND dialog, AIDataDialogState* state, POINT at) {
    // The dialog has the mouse capture, so the position arrives in its coordinates, while the hit
    // test and the row rectangles use those of the list.
    MapWindowPoints(dialog, state->packageList, &at, 1);
    LVHITTESTINFO hit;
    hit.pt = at;
    SendMessageA(state->packageList, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    const int count = static_cast<int>(state->packages->Count());
    // Nothing moves while the pointer is over a row. The test for an empty list also keeps the
    // limits below from becoming -1.
    if (hit.iItem >= 0 || count == 0) return;
    const int top = static_cast<int>(SendMessageA(state->packageList, LVM_GETTOPINDEX, 0, 0));
    const int perPage = static_cast<int>(SendMessageA(state->packageList, LVM_GETCOUNTPERPAGE, 0, 0));
    // With top 2, 5 rows per page and 6 packages this is min(7, 6) - 1 = 5. A page size of 0
    // counts as 1, so at least the top row is visible.
    const int lastVisible = std::min(top + std::max(perPage, 1), count) - 1;
    int target;
    // The target row is scrolled into view further down, so each further mouse move beyond the
    // edge can carry the package another row. A pointer beside the rows, neither above nor below
    // them, moves nothing.
    if (at.y < RowRect(state->packageList, top).top)
        target = std::max(top - 1, 0);
    else if (at.y >= RowRect(state->packageList, lastVisible).bottom)
        target = std::min(lastVisible + 1, count - 1);
    else
        return;
    const int from = state->packages->IndexOf(state->dragged->item);
    if (from < 0 || target == from) return;
    // The drag goes on with the same node pointer, so MoveNode has to relink this node and not
    // replace it.
    state->packages->MoveNode(state->dragged, target);
    // Only the rows between the two places change their package. Moving from 4 to 1 rewrites rows
    // 1 to 4: the dragged package lands in 1 and the others shift down by one.
    for (int row = std::min(from, target); row <= std::max(from, target); ++row)
        if (LinkListNode* node = state->packages->NodeAt(static_cast<std::uint32_t>(row)))
            SetRowPackage(state->packageList, row, static_cast<AIPack*>(node->item));
    SendMessageA(state->packageList, LVM_ENSUREVISIBLE, static_cast<WPARAM>(target), FALSE);
    // The selection moves with the package, so the details field goes on describing the dragged
    // one.
    SetRowState(state->packageList, from, 0);
    SetRowState(state->packageList, target, LVIS_SELECTED | LVIS_FOCUSED);
}

// TRUE means the notification was handled here. Notifications from controls other than the tabs
// and the package list return FALSE.
BOOL OnNotify(HWND dialog, AIDataDialogState* state, NMHDR* header) {
    if (header->idFrom == static_cast<UINT_PTR>(Tabs) && header->code == TCN_SELCHANGE) {
        ShowPage(dialog, SendDlgItemMessageA(dialog, Tabs, TCM_GETCURSEL, 0, 0) == 0);
        return TRUE;
    }
    if (header->idFrom != static_cast<UINT_PTR>(PackageList)) return FALSE;
    switch (header->code) {
    case LVN_GETDISPINFOA:
        GetAIPackTypeName(reinterpret_cast<NMLVDISPINFOA*>(header));
        return TRUE;
    case LVN_ITEMCHANGED: {
        // This notification also arrives when a row loses its selection or changes in other ways;
        // the details follow only a row that is now selected.
        const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED) && change->iItem >= 0)
            ShowDetails(dialog, PackageAt(state->packageList, change->iItem));
        return TRUE;
    }
    case NM_DBLCLK: {
        const auto* click = reinterpret_cast<NMITEMACTIVATE*>(header);
        if (click->iItem >= 0) EditRow(dialog, state, click->iItem);
        return TRUE;
    }
    case LVN_KEYDOWN:
        if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) DeleteSelectedRows(state);
        return TRUE;
    case LVN_BEGINDRAG: {
        if (state->filling) return TRUE;
        const auto* drag = reinterpret_cast<NMLISTVIEW*>(header);
        // The drag keeps the list node and not the row number, since the number changes with every
        // move. If the row's package is not in the working list, no drag starts.
        state->dragged = state->packages->FindNode(PackageAt(state->packageList, drag->iItem));
        if (!state->dragged) return TRUE;
        state->dragging = true;
        // With the capture, mouse moves and the button release reach the dialog even when the
        // pointer is over the list or outside the window. WM_LBUTTONUP gives it back, or OnDestroy
        // if the dialog closes during a drag.
        SetCapture(dialog);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Sets the check boxes from state->services, which OnInit must have filled. For an auto-calculated
// NPC with a class, the bits within AIService::All come from the class and the other bits stay the
// actor's own.
void InitServices(HWND dialog, AIDataDialogState* state) {
    VRK3Actor* actor = state->actor;
    const bool npc = actor->GetTag() == MakeTag("NPC_");
    if (npc && actor->IsAutoCalc()) {
        // An auto-calculated NPC offers its class's services; without a class
        // it keeps its own.
        if (VRK3Class* npcClass = actor->GetClass())
            state->services =
                (state->services & ~AIService::All) | (npcClass->GetData().services & AIService::All);
        // The boxes are disabled but keep their checks, and Save reads them like the others, so
        // the class's services are written to the actor.
        for (const ServiceBox& box : kServiceBoxes)
            EnableWindow(GetDlgItem(dialog, box.control), FALSE);
    } else if (actor->GetTag() == MakeTag("CREA")) {
        EnableWindow(GetDlgItem(dialog, TrainingBox), FALSE);
    }
    for (const ServiceBox& box : kServiceBoxes)
        CheckDlgButton(dialog, box.control, (state->services & box.bit) ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemInt(dialog, BarterGold, static_cast<UINT>(actor->GetGold()), FALSE);
}

// The state is attached to the window before anything can fail, so OnDestroy finds and frees it on
// each way out. On failure state->actor stays unset, and that is what OpenAIDataDialog checks,
// since the dialog procedure ignores the result.
bool OnInit(HWND dialog, VRK3Actor* actor) {
    auto* state = new AIDataDialogState;
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    VRK* world = VRK::Current();
    // The current cell, and the position requested below if the render window is open, are noted
    // now so that the Return button has a view to go back to.
    state->returnCell = world ? world->GetCurrentCell() : nullptr;
    if (RenderWindowOpen)
        SendMessageA(RenderWindow, EditorMessage::PointAtDistance, 0,
                     reinterpret_cast<LPARAM>(&state->returnPosition));
    if (!actor || !actor->GetAIPackList()) return false;
    state->actor = actor;
    state->packageList = GetDlgItem(dialog, PackageList);
    char title[128];
    std::snprintf(title, sizeof title, "AI Data - %s", actor->GetID() ? actor->GetID() : "");
    SetWindowTextA(dialog, title);
    // From here on the dialog works on this copy, so closing without "Save" leaves the actor's own
    // list as it was.
    state->packages = CopyAIPackList(actor->GetAIPackList(), true);
    // Each tab is added at the current count, so "Packages" gets index 0, the value OnNotify
    // compares with when it chooses the page.
    for (const char* name : {"Packages", "Services"}) {
        TCITEMA tab;
        tab.mask = TCIF_TEXT;
        tab.pszText = const_cast<char*>(name);
        SendDlgItemMessageA(dialog, Tabs, TCM_INSERTITEMA,
                            static_cast<WPARAM>(SendDlgItemMessageA(dialog, Tabs, TCM_GETITEMCOUNT, 0, 0)),
                            reinterpret_cast<LPARAM>(&tab));
    }
    AIData* data = actor->GetAIData();
    state->hello = data->hello;
    state->fight = data->fight;
    state->flee = data->flee;
    state->alarm = data->alarm;
    state->services = data->services;
    // The working copies stand in for the actor's own destinations while the dialog is open, so
    // the actor's own markers are switched off here and brought back in OnDestroy.
    if (data->destinations) {
        state->destinations = CopyTravelDestinationList(actor, data->destinations);
        ShowTravelMarkers(data->destinations, true);
    }
    if (!state->destinations) state->destinations = new LinkList();
    // Fills up with null entries so that every travel row has a node; null stands for a row
    // without a destination. A longer list is not cut.
    while (state->destinations->Count() < TravelRows)
        state->destinations->Append(nullptr);
    for (int id : {Fight, Flee, Alarm})
        ClampEditField(GetDlgItem(dialog, id), 0, 100, true);
    ClampEditField(GetDlgItem(dialog, Hello), 0, 65535, true);
    SetDlgItemInt(dialog, Fight, state->fight, FALSE);
    SetDlgItemInt(dialog, Flee, state->flee, FALSE);
    SetDlgItemInt(dialog, Alarm, state->alarm, FALSE);
    SetDlgItemInt(dialog, Hello, state->hello, FALSE);
    // Stays visible for an actor without packages, since Refill then has no row to click.
    SetDlgItemTextA(dialog, DetailsType, "NONE");
    SetDlgItemTextA(dialog, Details, "NONE");
    for (int i = 0; i < 6; ++i) {
        const LRESULT index = SendDlgItemMessageA(dialog, AddPackage, CB_ADDSTRING, 0,
                                                  reinterpret_cast<LPARAM>(kAddEntries[i]));
        SendDlgItemMessageA(dialog, AddPackage, CB_SETITEMDATA, static_cast<WPARAM>(index), i);
    }
    SendDlgItemMessageA(dialog, AddPackage, CB_SETCURSEL, 0, 0);
    InitServices(dialog, state);
    FillTravelRows(dialog, state);
    ShowPage(dialog, true);
    SendMessageA(state->packageList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // Refill comes after the state is complete because its click returns through WM_NOTIFY, and
    // the handler needs state->actor and state->packageList.
    ShowWindow(dialog, SW_SHOW);
    Refill(state);
    return true;
}

// Writes the fields and the working copies to the actor, then closes the dialog. The package
// pointers themselves pass to the actor's list, whereas the destinations are copied a second time.
void Save(HWND dialog, AIDataDialogState* state) {
    VRK3Actor* actor = state->actor;
    LinkList* packages = actor->GetAIPackList();
    ClearAIPackList(packages, true);
    for (LinkListNode* node = state->packages->Head(); node; node = node->next)
        packages->Append(node->item);
    // Emptied before it is deleted, since the actor's list now holds these packages.
    state->packages->Clear();
    delete state->packages;
    // Null also tells OnDestroy that the data was saved: it then leaves the actor's markers alone
    // and has no packages to free.
    state->packages = nullptr;
    AIData* data = actor->GetAIData();
    // The limits match the field types: 100 fits the 8-bit values and 65535 is the largest 16-bit
    // one, so the casts lose nothing.
    data->fight = static_cast<std::uint8_t>(GetDlgItemIntClamped(dialog, Fight, 0, 100));
    data->flee = static_cast<std::uint8_t>(GetDlgItemIntClamped(dialog, Flee, 0, 100));
    data->alarm = static_cast<std::uint8_t>(GetDlgItemIntClamped(dialog, Alarm, 0, 100));
    data->hello = static_cast<std::uint16_t>(GetDlgItemIntClamped(dialog, Hello, 0, 65535));
    // Changes one bit per box, so service bits that have no box keep the value the actor had.
    for (const ServiceBox& box : kServiceBoxes)
        data->services = IsDlgButtonChecked(dialog, box.control) == BST_CHECKED ? data->services | box.bit
                                                                                : data->services & ~box.bit;
    // Destinations without a cell are kept as well: they are the actor's
    // data, whichever row shows them.
    DeleteTravelDestinationList(data->destinations);
    // Made from the working list, which OnDestroy still frees as its own.
    data->destinations = CopyTravelDestinationList(actor, state->destinations);
    // Without a success flag, a field that holds no readable number counts as 0.
    actor->SetGold(static_cast<std::int32_t>(GetDlgItemInt(dialog, BarterGold, nullptr, FALSE)));
    // Has to stay last: WM_DESTROY is handled before this call returns, and OnDestroy deletes the
    // state.
    DestroyWindow(dialog);
}

// The user data is cleared first, so a message that arrives during the clean-up finds no state
// instead of one half freed.
void OnDestroy(HWND dialog, AIDataDialogState* state) {
    SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
    if (!state) return;
    if (state->dragging) ReleaseCapture();
    // Ended without "Save" ("Cancel", the close box, or the actor's edit
    // dialog closing with it): the actor's own markers come back.
    if (state->packages && state->actor && state->actor->GetAIData()->destinations)
        ShowTravelMarkers(state->actor->GetAIData()->destinations, false);
    DeleteAIPackList(state->packages, true);
    DeleteWorkingDestinations(state);
    delete state;
    // Sent after the markers and the working destinations are dealt with, so these windows show
    // the result.
    if (CellViewOpen && CellViewWindow)
        SendMessageA(CellViewWindow, EditorMessage::RefillReferenceList, 0, 0);
    if (RenderWindowOpen && RenderWindow) SendMessageA(RenderWindow, EditorMessage::Redraw, 0, 0);
}

} // namespace

// The state is null before WM_INITDIALOG and after OnDestroy, and its actor is unset if OnInit
// failed; the handlers test for this before they use either.
INT_PTR AIDataDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    AIDataDialogState* state = AIDataStateOf(dialog);
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog, reinterpret_cast<VRK3Actor*>(lParam));
        return TRUE;
    case WM_NOTIFY:
        if (!state || !state->actor) return FALSE;
        return OnNotify(dialog, state, reinterpret_cast<NMHDR*>(lParam));
    case WM_MOUSEMOVE:
        // The coordinates are taken as signed values, because with the capture the pointer can be
        // above or left of the dialog, where they are negative.
        if (state && state->dragging)
            DragTo(dialog, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return FALSE;
    case WM_LBUTTONUP:
        if (state && state->dragging) {
            state->dragging = false;
            state->dragged = nullptr;
            ReleaseCapture();
        }
        return FALSE;
    case WM_COMMAND: {
        if (!state || !state->actor) return FALSE;
        const int id = LOWORD(wParam);
        if (id == AddPackage && HIWORD(wParam) == CBN_SELCHANGE) {
            AddPackageChosen(dialog, state);
            return TRUE;
        }
        // Consecutive control numbers map to travel rows, so the distance from the first number is
        // the row: FirstCellChoice + 2 is row 2.
        if (id >= FirstCellChoice && id < FirstCellChoice + TravelRows && HIWORD(wParam) == CBN_SELCHANGE) {
            TravelCellChosen(dialog, state, id - FirstCellChoice);
            return TRUE;
        }
        if (id >= FirstSelectMarker && id < FirstSelectMarker + TravelRows && HIWORD(wParam) == BN_CLICKED) {
            SelectTravelMarker(state, id - FirstSelectMarker);
            return TRUE;
        }
        if (id == Return && HIWORD(wParam) == BN_CLICKED) {
            ReturnView(state);
            return TRUE;
        }
        if (id == IDOK) {
            Save(dialog, state);
            return TRUE;
        }
        if (id == IDCANCEL) {
            // The dialog is modeless, so it is closed with DestroyWindow and not with EndDialog.
            DestroyWindow(dialog);
            return TRUE;
        }
        return FALSE;
    }
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        OnDestroy(dialog, state);
        return TRUE;
    default:
        return FALSE;
    }
}

// WM_INITDIALOG runs inside the create call, so the state already tells here whether OnInit
// succeeded. Returns null if the window could not be created or the actor cannot be edited.
HWND OpenAIDataDialog(HWND owner, VRK3Actor* actor) {
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kAIDataTemplate), owner, &AIDataDlgProc,
                                     reinterpret_cast<LPARAM>(actor));
    if (!dialog) return nullptr;
    AIDataDialogState* state = AIDataStateOf(dialog);
    if (!state || !state->actor) {
        // No actor or no package list: the dialog is never shown.
        DestroyWindow(dialog);
        return nullptr;
    }
    return dialog;
}

// Reads the current hooks, sets one and stores them all again, so hooks installed earlier are
// kept. An object that is not an actor becomes null in the cast, and the opening then returns
// null.
void InstallAIDataDialog() {
    DialogHooks hooks = GetDialogHooks();
    hooks.openAIDataWindow = [](HWND owner, VRK3Object* actor) {
        return OpenAIDataDialog(owner, dynamic_cast<VRK3Actor*>(actor));
    };
    SetDialogHooks(hooks);
}
