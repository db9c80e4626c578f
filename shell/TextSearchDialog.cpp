/*
 * Runs the text search window: the typed text goes to TextSearch, and the hits appear on three
 * tabs, as topics with their responses or in one record list shared by scripts and objects.
 * OpenTextSearch creates the window, Initialize keeps a heap State in its user data, and
 * OnFindText replaces the results held there. Rows store no text, only a pointer, which AnswerText
 * turns into text when a list asks and which the sort functions read as well. Topic rows point
 * into the State's results, so the lists are emptied before the State is deleted.
 */
#include "shell/TextSearchDialog.h"

#include "platform/AsciiCase.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/ObjectTypes.h"
#include "records/VRK3Form.h"
#include "scripting/VRK3Dialogue.h"
#include "scripting/VRK3TopicInfo.h"
#include "shell/MainCommands.h"
#include "shell/TextSearch.h"

#include <cstdio>
#include <string>

using namespace win;

namespace {

constexpr int kTextSearchTemplate = 233;
constexpr int SearchText = 1000;
constexpr int FindText = 1016;
constexpr int Tabs = 1111;
constexpr int RecordList = 1018;
constexpr int TopicList = 1019;
constexpr int ResponseList = 1952;
constexpr int ListCaption = 1950;
constexpr int ResponseCaption = 1951;

// The values are tab positions: OnNotify stores the index from TCM_GETCURSEL unchanged, so they
// must follow the order in which Initialize inserts the titles.
enum Tab { DialogueTab = 0, ScriptsTab = 1, ObjectsTab = 2 };

struct State {
    // Topic rows hold addresses of elements in results.topics, so that vector must not be resized
    // while those rows are in use.
    TextSearchResults results;
    int tab = DialogueTab;
    // Column times 2, plus 1 when reversed: 3 is column 1 descending. The topic and record lists
    // can share it because only one of them is visible at a time.
    int sortCode = 0;
};

// Null until Initialize stores the state and again after WM_DESTROY, so callers have to test it.
State* StateOf(HWND dialog) {
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

void AddColumn(HWND list, int index, const char* title, int width) {
    LVCOLUMNA column;
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<char*>(title);
    column.cx = width;
    SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

// The callback in place of text makes the list ask through LVN_GETDISPINFOA. What data points to
// depends on the list: a TopicSearchRow, a VRK3TopicInfo or a VRK3Form.
void AddRow(HWND list, int row, LPARAM data) {
    LVITEMA item;
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = row;
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.lParam = data;
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// Gives 0 when the row cannot be read, which ShowResponses takes as no topic.
LPARAM RowData(HWND list, int row) {
    LVITEMA item;
    item.mask = LVIF_PARAM;
    item.iItem = row;
    return SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) ? item.lParam : 0;
}

// RecordText builds a std::string from the result, which a null pointer would break, so a tag
// without a name gives an empty text.
const char* TypeName(std::uint32_t tag) {
    const char* name = GetObjectTypeName(tag);
    return name ? name : "";
}

std::string RecordText(VRK3Form* record, int column) {
    return column == 0 ? TypeName(record->GetTag()) : TextSearchRecordName(record);
}

std::string TopicText(const TopicSearchRow* row, int column) {
    return column == 0 ? DialogueTypeName(row->topic->GetType()) : row->topic->GetID();
}

// Even codes ascending, odd descending; equal keys give 1, or -1 descending.
int Ordered(int comparison, LPARAM code) {
    const bool reversed = code & 1;
    if (comparison == 0) return reversed ? -1 : 1;
    return reversed ? -comparison : comparison;
}

// LVM_SORTITEMS passes the two rows' item data, not their positions. Half the code is the column,
// so 2 and 3 both compare column 1, and Ordered reads the low bit.
int CompareRecords(LPARAM a, LPARAM b, LPARAM code) {
    auto* first = reinterpret_cast<VRK3Form*>(a);
    auto* second = reinterpret_cast<VRK3Form*>(b);
    return Ordered(platform::CompareNoCase(RecordText(first, static_cast<int>(code / 2)),
                                           RecordText(second, static_cast<int>(code / 2))),
                   code);
}

int CompareTopics(LPARAM a, LPARAM b, LPARAM code) {
    auto* first = reinterpret_cast<const TopicSearchRow*>(a);
    auto* second = reinterpret_cast<const TopicSearchRow*>(b);
    return Ordered(platform::CompareNoCase(TopicText(first, static_cast<int>(code / 2)),
                                           TopicText(second, static_cast<int>(code / 2))),
                   code);
}

// Clears before filling, so a repeated call for one topic adds no duplicates; a null row leaves
// the list empty.
void ShowResponses(HWND dialog, const TopicSearchRow* row) {
    HWND responses = GetDlgItem(dialog, ResponseList);
    SendMessageA(responses, LVM_DELETEALLITEMS, 0, 0);
    if (!row) return;
    int index = 0;
    for (VRK3TopicInfo* info : row->responses)
        AddRow(responses, index++, reinterpret_cast<LPARAM>(info));
}

void ShowTab(HWND dialog, State* state) {
    const bool dialogue = state->tab == DialogueTab;
    for (int id : {TopicList, ResponseList, ResponseCaption})
        ShowWindow(GetDlgItem(dialog, id), dialogue ? SW_SHOW : SW_HIDE);
    ShowWindow(GetDlgItem(dialog, RecordList), dialogue ? SW_HIDE : SW_SHOW);
    SetDlgItemTextA(dialog, ListCaption, dialogue ? "Topics" : state->tab == ScriptsTab ? "Scripts" : "Objects");
    // The rows go in again in result order, so the sort of an earlier column no longer applies.
    state->sortCode = 0;
    if (dialogue) {
        HWND topics = GetDlgItem(dialog, TopicList);
        SendMessageA(topics, LVM_DELETEALLITEMS, 0, 0);
        int index = 0;
        for (TopicSearchRow& row : state->results.topics)
            AddRow(topics, index++, reinterpret_cast<LPARAM>(&row));
        LVITEMA selected;
        selected.stateMask = selected.state = LVIS_SELECTED | LVIS_FOCUSED;
        // Selecting the first row also raises LVN_ITEMCHANGED, which fills the responses. The
        // direct call below replaces that fill, and clears old responses when there are no topics.
        if (index) SendMessageA(topics, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&selected));
        ShowResponses(dialog, index ? &state->results.topics.front() : nullptr);
        return;
    }
    HWND list = GetDlgItem(dialog, RecordList);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    int index = 0;
    for (VRK3Form* record : state->tab == ScriptsTab ? state->results.scripts : state->results.objects)
        AddRow(list, index++, reinterpret_cast<LPARAM>(record));
}

void Initialize(HWND dialog) {
    auto* state = new State;
    // Stored before the lists are filled, because OnNotify ignores notifications while there is no
    // state.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    HWND tabs = GetDlgItem(dialog, Tabs);
    int index = 0;
    for (const char* title : {"Dialogue", "Scripts", "Objects, etc"}) {
        TCITEMA item;
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(title);
        SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(index++), reinterpret_cast<LPARAM>(&item));
    }
    SendMessageA(tabs, TCM_SETCURSEL, 0, 0);
    for (int id : {TopicList, ResponseList, RecordList})
        SendDlgItemMessageA(dialog, id, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    // Column 0 must stay the type and column 1 the ID, as TopicText and RecordText choose their
    // text by these numbers.
    AddColumn(GetDlgItem(dialog, TopicList), 0, "Type", 50);
    AddColumn(GetDlgItem(dialog, TopicList), 1, "Dialogue ID", 175);
    AddColumn(GetDlgItem(dialog, ResponseList), 0, "Info text", 475);
    AddColumn(GetDlgItem(dialog, RecordList), 0, "Type", 100);
    AddColumn(GetDlgItem(dialog, RecordList), 1, "Object ID", 625);
    ShowTab(dialog, state);
    ShowWindow(dialog, SW_SHOW);
}

void OnFindText(HWND dialog, State* state) {
    state->results = TextSearchResults();
    // Room for 512 bytes and the terminator; GetDlgItemTextA cuts longer input to fit.
    char text[513] = {};
    GetDlgItemTextA(dialog, SearchText, text, sizeof text);
    const bool found = TextSearch(DataHandler::Current(), text, &state->results);
    if (found)
        ShowTab(dialog, state);
    else
        for (int id : {TopicList, ResponseList, RecordList})
            SendDlgItemMessageA(dialog, id, LVM_DELETEALLITEMS, 0, 0);
}

// The list supplies the buffer and its size, and snprintf cuts the text to fit: with cchTextMax
// 10, a 12-character ID keeps its first 9 characters.
void AnswerText(NMLVDISPINFOA* info) {
    if (!(info->item.mask & LVIF_TEXT) || !info->item.pszText || info->item.cchTextMax <= 0) return;
    std::string text;
    // The sending list decides how lParam is cast, so a list with another kind of row data needs
    // its own case; the default serves RecordList.
    switch (info->hdr.idFrom) {
    case TopicList:
        text = TopicText(reinterpret_cast<const TopicSearchRow*>(info->item.lParam), info->item.iSubItem);
        break;
    case ResponseList: {
        const char* response = reinterpret_cast<VRK3TopicInfo*>(info->item.lParam)->GetText();
        text = response && *response ? response : "EMPTY";
        break;
    }
    default:
        text = RecordText(reinterpret_cast<VRK3Form*>(info->item.lParam), info->item.iSubItem);
        break;
    }
    std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "%s", text.c_str());
}

void OnNotify(HWND dialog, State* state, NMHDR* header) {
    if (!state || !header) return;
    if (header->idFrom == static_cast<UINT_PTR>(Tabs) && header->code == TCN_SELCHANGE) {
        state->tab = static_cast<int>(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0));
        ShowTab(dialog, state);
        return;
    }
    switch (header->code) {
    case LVN_GETDISPINFOA:
        AnswerText(reinterpret_cast<NMLVDISPINFOA*>(header));
        return;
    case LVN_ITEMCHANGED: {
        auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        // The row that loses the selection is reported too; the LVIS_SELECTED test lets only the
        // newly selected one through.
        if (header->idFrom == static_cast<UINT_PTR>(TopicList) && (change->uNewState & LVIS_SELECTED))
            ShowResponses(dialog, reinterpret_cast<const TopicSearchRow*>(RowData(header->hwndFrom, change->iItem)));
        return;
    }
    case LVN_COLUMNCLICK: {
        // The response list is left out: its rows are VRK3TopicInfo pointers, which neither sort
        // function can read.
        if (header->idFrom != static_cast<UINT_PTR>(TopicList) && header->idFrom != static_cast<UINT_PTR>(RecordList))
            return;
        const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
        // A repeated click flips the low bit and another column starts ascending: from code 2,
        // column 1 gives 3 and column 0 gives 0.
        state->sortCode = state->sortCode / 2 == column ? state->sortCode ^ 1 : column * 2;
        const bool topics = header->idFrom == static_cast<UINT_PTR>(TopicList);
        SendMessageA(header->hwndFrom, LVM_SORTITEMS, static_cast<WPARAM>(state->sortCode),
                     reinterpret_cast<LPARAM>(topics ? &CompareTopics : &CompareRecords));
        return;
    }
    default:
        return;
    }
}

// The window is modeless, so the call returns at once, and each use opens another window with its
// own State.
bool OpenTextSearch(HWND frame, WPARAM, LPARAM) {
    CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kTextSearchTemplate), frame, &TextSearchDlgProc, 0);
    return false;
}

} // namespace

INT_PTR TextSearchDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    State* state = StateOf(dialog);
    switch (msg) {
    case WM_INITDIALOG:
        Initialize(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == FindText && state) OnFindText(dialog, state);
        if (LOWORD(wParam) == IDCANCEL) DestroyWindow(dialog);
        return TRUE;
    case WM_NOTIFY:
        OnNotify(dialog, state, reinterpret_cast<NMHDR*>(lParam));
        return TRUE;
    case WM_DESTROY:
        // The rows go first because they point into the state; zeroing the user data afterwards
        // lets later notifications find no state.
        for (int id : {TopicList, ResponseList, RecordList})
            SendDlgItemMessageA(dialog, id, LVM_DELETEALLITEMS, 0, 0);
        delete state;
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

void RegisterTextSearchCommands() {
    RegisterMainCommand(40254, &OpenTextSearch);
    RegisterSearchReplaceCommand();
}
