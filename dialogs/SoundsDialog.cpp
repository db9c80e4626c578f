/*
 * Lists sound records and edits the selected one's volume, ranges and file name, writing changes
 * into the record at once. Selecting a row leads to ShowSound, which plays the sound, fills the
 * fields and makes it the current sound that field changes go to. New sounds come from a typed ID
 * or from dropped files, and both ways pass through CreateUniqueSound and then AppendSound. Rows
 * can also be dragged onto another dialog's list, with the mouse captured from OnBeginDrag to
 * OnDragEnd. The State lives from OnInit to WM_DESTROY in the window's user data.
 */
#include "dialogs/SoundsDialog.h"

#include "dialogs/DialogHooks.h"
#include "dialogs/DialogUtilities.h"
#include "dialogs/FilePickers.h"
#include "dialogs/ListRows.h"
#include "dialogs/ObjectIDCheck.h"
#include "objects/SoundPreview.h"
#include "objects/VRK3Sound.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/EnterString.h"
#include "records/LinkList.h"
#include "records/ScratchBuffers.h"
#include "records/Utilities.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

using namespace win;

namespace {

constexpr int ListId = 1232;
constexpr int IDEdit = 1028;
constexpr int FileButton = 1231;
constexpr int VolumeEdit = 1000;
constexpr int MinRangeEdit = 1002;
constexpr int MaxRangeEdit = 1003;
constexpr int NewButton = 1124;
// The Regions dialog's sound list, onto which sounds are dragged.
constexpr int RegionSoundList = 1959;
constexpr int DragCursor = 184;
constexpr int DropCursor = 186;
constexpr const char* NoFileCaption = "Sound Filename";
// A sound's file name fits a 32-byte field.
constexpr std::size_t FileNameLimit = VRK3Sound::TextSize;

// Owned by the window. The sounds and their list are only pointed to, so closing the dialog leaves
// them in place.
struct State {
    HWND list = nullptr;
    int sortCode = 0;
    // The sound last shown in the fields; it stays the target of edits when its row is deselected.
    VRK3Sound* current = nullptr;
    LinkList* sounds = nullptr;
    int currentRow = -1;
    // Set while ShowSound writes the fields, so that OnFieldChange ignores the changes it causes.
    bool filling = false;
    bool dragging = false;
};

// Null before OnInit and after WM_DESTROY, which is why the dialog procedure tests it.
State* StateOf(HWND dialog) {
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

VRK3Sound* SoundOfRow(State* state, int row) {
    return reinterpret_cast<VRK3Sound*>(ListRows::DataOf(state->list, row));
}

void EnableFields(HWND dialog, bool enable) {
    for (int id : {VolumeEdit, MinRangeEdit, MaxRangeEdit, FileButton})
        EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE);
}

void Sort(State* state) {
    ListRows::Sort(state->list, &SoundListCompare, state->sortCode);
}

// Puts the sound into both the store's list and the view. The new row goes in unsorted, so callers
// sort afterwards, once for a whole batch of files.
void AppendSound(State* state, VRK3Sound* sound) {
    if (DataHandler* handler = DataHandler::Current()) {
        // The lock covers just the change of the shared list and is released before the row is
        // added.
        std::lock_guard<std::recursive_mutex> lock(handler->GetSoundLock());
        state->sounds->Append(sound);
    } else {
        state->sounds->Append(sound);
    }
    ListRows::Append(state->list, reinterpret_cast<LPARAM>(sound));
}

// The flag is set before the redraw, because the ID cell shows " *" for a modified sound.
void Changed(State* state, VRK3Sound* sound) {
    sound->SetModified(true);
    ListRows::Redraw(state->list, ListRows::Find(state->list, reinterpret_cast<LPARAM>(sound)));
}

// Maps the stored byte 0 to 255 onto 0.00 to 1.00. Two decimals are coarser than the byte: 127 and
// 128 both show as 0.50.
std::string VolumeText(const VRK3Sound* sound) {
    char text[16];
    std::snprintf(text, sizeof text, "%0.2f", sound->GetVolume() / 255.0f);
    return text;
}

std::string CellText(const VRK3Sound* sound, int column) {
    if (!sound) return std::string();
    switch (column) {
    case 0:
        // Deleted is tested first, so a sound that is both deleted and modified shows just the
        // deletion mark.
        if (sound->IsDeleted()) return std::string("DELETED - ") + sound->GetSoundID();
        if (sound->IsModified()) return std::string(sound->GetSoundID()) + " *";
        return sound->GetSoundID();
    case 1:
        return sound->GetFileName();
    case 2:
        return VolumeText(sound);
    default:
        return std::string();
    }
}

// A chosen row: its sound plays and fills the fields.
void ShowSound(HWND dialog, State* state, int row) {
    VRK3Sound* sound = SoundOfRow(state, row);
    if (!sound) return;
    state->current = sound;
    state->currentRow = row;
    PlaySoundFile(sound->GetFilePath().c_str());
    // Setting an edit control's text sends EN_CHANGE at once. Without this flag OnFieldChange
    // would read half-filled fields back into the sound and mark it modified.
    state->filling = true;
    SetDlgItemTextA(dialog, IDEdit, sound->GetSoundID());
    // A sound without a file gets the placeholder caption.
    SetDlgItemTextA(dialog, FileButton, *sound->GetFileName() ? sound->GetFileName() : NoFileCaption);
    SetDlgItemTextA(dialog, VolumeEdit, VolumeText(sound).c_str());
    SetDlgItemInt(dialog, MinRangeEdit, sound->GetMinRange(), FALSE);
    SetDlgItemInt(dialog, MaxRangeEdit, sound->GetMaxRange(), FALSE);
    state->filling = false;
}

void OnFieldChange(HWND dialog, State* state, int id) {
    VRK3Sound* sound = state->current;
    if (!sound || state->filling) return;
    if (id == VolumeEdit) {
        const float volume = GetDlgItemFloatClamped(dialog, VolumeEdit, 0.0f, 1.0f) * 255.0f;
        // The fraction is cut off: 0.5 gives 127.5, stored as 127, which VolumeText shows as 0.50
        // again.
        const auto value = static_cast<std::uint8_t>(std::clamp(static_cast<int>(volume), 0, 255));
        // Typing that leaves the stored byte as it was doesn't mark the sound modified. Going from
        // 0.5 to 0.499 gives 127 both times.
        if (value == sound->GetVolume()) return;
        sound->SetVolume(value);
    } else {
        const auto value = static_cast<std::uint8_t>(GetDlgItemIntClamped(dialog, id, 0, 255));
        // Both range fields share this branch. SetRanges takes the pair, so the bound that was not
        // edited is passed back unchanged.
        const bool minimum = id == MinRangeEdit;
        if (value == (minimum ? sound->GetMinRange() : sound->GetMaxRange())) return;
        if (minimum)
            sound->SetRanges(value, sound->GetMaxRange());
        else
            sound->SetRanges(sound->GetMinRange(), value);
    }
    Changed(state, sound);
}

// The sound picker's name on the button while it runs (1029); an empty ID
// shows the name without its extension.
void OnSoundPicked(HWND dialog, const char* name) {
    SetDlgItemTextA(dialog, FileButton, name ? name : NoFileCaption);
    // An ID already in the field is kept; the file name only fills an empty one.
    if (!name || GetWindowTextLengthA(GetDlgItem(dialog, IDEdit)) > 0) return;
    std::string id = name;
    // Cuts at the last dot, so "step.left.wav" becomes "step.left". A name without a dot stays
    // whole.
    if (const std::size_t dot = id.rfind('.'); dot != std::string::npos) id.erase(dot);
    SetDlgItemTextA(dialog, IDEdit, id.c_str());
}

void OnFileButton(HWND dialog, State* state) {
    VRK3Sound* sound = state->current;
    if (!sound) return;
    // The chosen name comes back in the first scratch buffer. When the picker returns false, the
    // sound is left untouched.
    if (!SelectSoundFile(dialog, true, false, VRK3Sound::SoundFolder)) return;
    sound->SetFileName(ScratchBuffers::Buffer1());
    Changed(state, sound);
}

void OnNew(HWND dialog, State* state) {
    // One byte of the ID field is kept for the terminating null.
    EnterStringLimit = VRK3Sound::TextSize - 1;
    ScratchBuffers::Buffer1()[0] = 0;
    if (!RunEnterStringDialog(dialog, "New Sound")) return;
    // Copied out at once, because the scratch buffer is shared and later calls may write to it.
    const std::string id = ScratchBuffers::Buffer1();
    // Null when the ID is not free; nothing has been added to the list at that point.
    VRK3Sound* sound = CreateUniqueSound(dialog, id.c_str(), nullptr);
    if (!sound) return;
    AppendSound(state, sound);
    Sort(state);
    // The row is searched for after the sort, as its number may have changed. Selecting it makes
    // the new sound the current one through ShowSound.
    ListRows::SelectOnly(state->list, ListRows::Find(state->list, reinterpret_cast<LPARAM>(sound)));
    EnableFields(dialog, true);
}

// Flips the deleted flag of each selected sound, so pressing Delete again restores it. The records
// remain in the list.
void OnDeleteKey(State* state) {
    for (int row = ListRows::NextSelected(state->list, -1); row >= 0;
         row = ListRows::NextSelected(state->list, row)) {
        VRK3Sound* sound = SoundOfRow(state, row);
        if (!sound) continue;
        sound->SetDeleted(!sound->IsDeleted());
        Changed(state, sound);
    }
    // Done after the loop, since reordering rows inside it would upset the search for the next
    // selected one.
    Sort(state);
}

// A file dropped from the desktop below "Data Files\Sound\" becomes a sound
// named after the file.
bool AddDroppedFile(HWND dialog, State* state, const std::string& path) {
    // The search ignores case and accepts the folder anywhere in the path. A file outside it is
    // turned down without a message.
    const char* at = StrFindNoCase(path.c_str(), VRK3Sound::SoundFolder);
    if (!at) return false;
    // What follows the folder is kept, subfolders included. For "D:\Data Files\Sound\Fx\bang.wav"
    // this is "Fx\bang.wav", and the ID made from it below is "bang".
    const std::string relative = at + std::char_traits<char>::length(VRK3Sound::SoundFolder);
    // A length equal to the limit is refused too, because the terminating null needs the last
    // byte. The ID is part of this text, so it fits as well.
    if (relative.size() >= FileNameLimit) {
        ReportWarning(
            "Filename \"%s\" too long.\r\nMust be less than %d characters.\r\nThe sound will not be "
            "created.\r\n",
            relative.c_str(), static_cast<int>(FileNameLimit));
        return false;
    }
    std::string id =
        relative.substr(relative.rfind('\\') == std::string::npos ? 0 : relative.rfind('\\') + 1);
    if (const std::size_t dot = id.rfind('.'); dot != std::string::npos) id.erase(dot);
    VRK3Sound* sound = CreateUniqueSound(dialog, id.c_str(), relative.c_str());
    if (!sound) return false;
    AppendSound(state, sound);
    return true;
}

void OnDropFiles(HWND dialog, State* state, HDROP drop) {
    bool added = false;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        // The first call returns the length without the null; the second is given one more for it,
        // which lands on the string's own terminator.
        std::string path(DragQueryFileA(drop, index, nullptr, 0), '\0');
        DragQueryFileA(drop, index, path.data(), static_cast<UINT>(path.size() + 1));
        // The call stands before the "or": the other way round, the first success would keep the
        // remaining files from being added.
        added = AddDroppedFile(dialog, state, path) || added;
    }
    // Frees the drop's memory, so it has to follow the last DragQueryFileA.
    DragFinish(drop);
    if (!added) return;
    EnableFields(dialog, true);
    Sort(state);
}

// Dragging rows: the sounds go into the selection the Regions dialog takes
// them from when they are dropped on its sound list.
void SelectRecords(const std::vector<VRK3Form*>& records) {
    // The hook is optional; when it is not set, the selection isn't passed on.
    if (GetDialogHooks().selectRecords) GetDialogHooks().selectRecords(records);
}

void OnBeginDrag(HWND dialog, State* state) {
    std::vector<VRK3Form*> dragged;
    for (int row = ListRows::NextSelected(state->list, -1); row >= 0;
         row = ListRows::NextSelected(state->list, row))
        if (VRK3Sound* sound = SoundOfRow(state, row)) dragged.push_back(sound);
    // The earlier selection is emptied first, so that only the dragged sounds are in it.
    SelectRecords({});
    SelectRecords(dragged);
    state->dragging = true;
    SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(DragCursor)));
    // With the capture, mouse moves and the button's release reach this dialog even when the
    // pointer is over another window, such as the drop target.
    SetCapture(dialog);
}

HWND RegionListAt(HWND dialog, LPARAM clientPoint) {
    // The casts to short keep the sign. A captured mouse left of or above the dialog has negative
    // coordinates: -10 arrives as 65526 and becomes -10 again.
    POINT point{static_cast<short>(LOWORD(clientPoint)), static_cast<short>(HIWORD(clientPoint))};
    ClientToScreen(dialog, &point);
    HWND target = WindowFromPoint(point);
    // The target is recognized by its control ID alone; anything else under the pointer gives
    // null.
    return target && GetDlgCtrlID(target) == RegionSoundList ? target : nullptr;
}

void OnDragMove(HWND dialog, LPARAM clientPoint) {
    SetCursor(
        LoadCursorA(nullptr, MAKEINTRESOURCEA(RegionListAt(dialog, clientPoint) ? DropCursor : DragCursor)));
}

void OnDragEnd(HWND dialog, State* state, LPARAM clientPoint) {
    if (HWND target = RegionListAt(dialog, clientPoint)) {
        POINT point{static_cast<short>(LOWORD(clientPoint)), static_cast<short>(HIWORD(clientPoint))};
        ClientToScreen(dialog, &point);
        // The message goes to the list's parent with the point in screen coordinates. SendMessageA
        // returns after it has been handled, and the selection is left filled for the receiver to
        // use.
        SendMessageA(GetParent(target), EditorMessage::DropObjects, 0, MAKELPARAM(point.x, point.y));
    } else {
        // Dropped elsewhere: the selection is emptied, so no sounds from the abandoned drag stay
        // in it.
        SelectRecords({});
    }
    state->dragging = false;
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    ReleaseCapture();
}

void OnInit(HWND dialog) {
    auto owned = std::make_unique<State>();
    State* state = owned.get();
    // Stored before the list is filled, since its notifications look the state up here while this
    // function runs.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owned.release()));
    DataHandler* handler = DataHandler::Current();
    state->list = GetDlgItem(dialog, ListId);
    state->sounds = handler ? handler->GetRecordList(DataHandler::Sounds) : nullptr;
    SendDlgItemMessageA(dialog, IDEdit, EM_LIMITTEXT, VRK3Sound::TextSize - 1, 0);
    SendMessageA(state->list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    ListRows::AddColumn(state->list, "ID", 100, LVCFMT_CENTER);
    ListRows::AddColumn(state->list, "Filename", 110, LVCFMT_CENTER);
    ListRows::AddColumn(state->list, "Volume", 60, LVCFMT_CENTER);
    if (state->sounds)
        for (LinkListNode* node = state->sounds->Head(); node; node = node->next)
            ListRows::Append(state->list, reinterpret_cast<LPARAM>(node->item));
    ClampEditField(GetDlgItem(dialog, VolumeEdit), 0.0f, 1.0f, false);
    ClampEditField(GetDlgItem(dialog, MinRangeEdit), 0.0f, 255.0f, true);
    ClampEditField(GetDlgItem(dialog, MaxRangeEdit), 0.0f, 255.0f, true);
    DragAcceptFiles(dialog, TRUE);
    Sort(state);
    const bool any = ListRows::Count(state->list) > 0;
    EnableFields(dialog, any);
    // Selecting the first row fills the fields and also plays that sound as the dialog opens.
    if (any) ListRows::SelectOnly(state->list, 0);
    ShowWindow(dialog, SW_SHOW);
}

LRESULT OnNotify(HWND dialog, State* state, NMHDR* header) {
    if (!state || !header || header->idFrom != static_cast<UINT_PTR>(ListId)) return 0;
    switch (header->code) {
    case LVN_GETDISPINFOA: {
        auto* request = reinterpret_cast<NMLVDISPINFOA*>(header);
        ListRows::AnswerText(
            request, CellText(reinterpret_cast<VRK3Sound*>(request->item.lParam), request->item.iSubItem));
        return 0;
    }
    case LVN_ITEMCHANGED: {
        auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        // Only a row that becomes selected counts; the same notification also reports deselection
        // and focus changes.
        if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
            ShowSound(dialog, state, change->iItem);
        return 0;
    }
    case LVN_KEYDOWN:
        if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) OnDeleteKey(state);
        return 0;
    case LVN_COLUMNCLICK:
        state->sortCode =
            ListRows::ClickedSortCode(state->sortCode, reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
        Sort(state);
        return 0;
    case LVN_BEGINDRAG:
        OnBeginDrag(dialog, state);
        return 0;
    default:
        return 0;
    }
}

BOOL OnCommand(HWND dialog, State* state, int id, int code) {
    switch (id) {
    case VolumeEdit:
    case MinRangeEdit:
    case MaxRangeEdit:
        if (code == EN_CHANGE) OnFieldChange(dialog, state, id);
        return TRUE;
    case FileButton:
        if (code == BN_CLICKED) OnFileButton(dialog, state);
        return TRUE;
    case NewButton:
        if (code == BN_CLICKED) OnNew(dialog, state);
        return TRUE;
    case IDOK:
    case IDCANCEL:
        // Runs WM_DESTROY before returning, which deletes the state, so it must not be used after
        // this call.
        DestroyWindow(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

// Returns null without creating anything when the ID is not free. Otherwise the new sound, marked
// modified, belongs to the caller until it is put into a list. A null file leaves the file name
// unset.
VRK3Sound* CreateUniqueSound(HWND owner, const char* id, const char* file) {
    if (!IsObjectIDFree(owner, id)) return nullptr;
    auto* sound = new VRK3Sound();
    if (file) sound->SetFileName(file);
    sound->SetDeleted(false);
    sound->SetModified(true);
    sound->SetSoundID(id);
    return sound;
}

int SoundListCompare(LPARAM sound1, LPARAM sound2, LPARAM code) {
    const int sign = code < 0 ? -1 : 1;
    const auto* a = reinterpret_cast<const VRK3Sound*>(sound1);
    const auto* b = reinterpret_cast<const VRK3Sound*>(sound2);
    const LPARAM key = code < 0 ? -code : code;
    // Codes outside 1 to 3 in either direction, including the initial 0, name no column, so no
    // field is compared.
    if (key < 1 || key > 3) return sign;
    // A missing sound sorts before an existing one with a positive code and after it with a
    // negative one.
    if (!a || !b) return a == b ? sign : (a ? sign : -sign);
    int order = 0;
    if (key == 1) order = strcasecmp(a->GetSoundID(), b->GetSoundID());
    if (key == 2) order = strcasecmp(a->GetFileName(), b->GetFileName());
    // The operands are swapped, so a positive code lists the loudest first: 200 against 100 gives
    // -100 and puts the 200 in front. Code -3 turns this round.
    if (key == 3) order = static_cast<int>(b->GetVolume()) - static_cast<int>(a->GetVolume());
    return order < 0 ? -sign : sign;
}

INT_PTR SoundsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    State* state = StateOf(dialog);
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog);
        return TRUE;
    case WM_NOTIFY:
        // A dialog procedure's return value only says whether the message was handled; the answer
        // to a notification has to be stored in DWLP_MSGRESULT.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, OnNotify(dialog, state, reinterpret_cast<NMHDR*>(lParam)));
        return TRUE;
    case WM_COMMAND:
        return state ? OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam)) : FALSE;
    case EditorMessage::SoundPicked:
        OnSoundPicked(dialog, reinterpret_cast<const char*>(lParam));
        return TRUE;
    case WM_DROPFILES:
        if (state) OnDropFiles(dialog, state, reinterpret_cast<HDROP>(wParam));
        return TRUE;
    case WM_MOUSEMOVE:
        // Moves outside a drag are left to the default handling.
        if (state && state->dragging) OnDragMove(dialog, lParam);
        return state && state->dragging;
    case WM_LBUTTONUP:
        if (state && state->dragging) OnDragEnd(dialog, state, lParam);
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
    case WM_DESTROY:
        StopSoundFile();
        // Cleared ahead of the delete, so that messages still sent during the teardown find no
        // state.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        delete state;
        return TRUE;
    default:
        return FALSE;
    }
}

// Returns null on failure. The window is made visible by OnInit, not here.
HWND OpenSoundsDialog(HWND owner) {
    return CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kSoundsTemplate), owner, &SoundsDlgProc, 0);
}
