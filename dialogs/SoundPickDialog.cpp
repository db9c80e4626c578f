// Sound Pick (template 195): the modal choice of one sound. A double-click
// on an entry chooses it; a selection plays the sound for preview.
#include "dialogs/SoundsDialog.h"

#include "objects/SoundPreview.h"
#include "objects/VRK3Sound.h"
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"

#include <string>

using namespace win;

// Read while the dialog fills its list, so it has to be set before RunSoundPick. When true, the
// first entry is empty and carries a null sound.
bool SoundPickAllowNone = false;

namespace {

constexpr int ListId = 1018;

// The client rectangles of the dialog and of its list when it opened, by
// which the list follows the dialog's size.
struct State {
    RECT dialog;
    RECT list;
};

// Null before OnInit and after FreeState.
State* StateOf(HWND dialog) {
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

// May run twice for one dialog: the pointer is cleared after the delete, so the second call
// deletes null, which does nothing.
void FreeState(HWND dialog) {
    delete StateOf(dialog);
    SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
}

// The marks come after the ID because OnInit finds the preselected sound by the start of its
// entry. Deleted wins over modified when both are set.
std::string EntryText(VRK3Sound* sound) {
    if (sound->IsDeleted()) return std::string(sound->GetSoundID()) + "      DELETED";
    if (sound->IsModified()) return std::string(sound->GetSoundID()) + " *";
    return sound->GetSoundID();
}

void AddEntry(HWND dialog, const std::string& text, VRK3Sound* sound) {
    const LRESULT index =
        SendDlgItemMessageA(dialog, ListId, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (index >= 0)
        SendDlgItemMessageA(dialog, ListId, LB_SETITEMDATA, static_cast<WPARAM>(index),
                            reinterpret_cast<LPARAM>(sound));
}

// Null both when nothing is selected and when the empty entry is.
VRK3Sound* SelectedSound(HWND dialog) {
    const LRESULT index = SendDlgItemMessageA(dialog, ListId, LB_GETCURSEL, 0, 0);
    if (index < 0) return nullptr;
    return reinterpret_cast<VRK3Sound*>(
        SendDlgItemMessageA(dialog, ListId, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

void Play(VRK3Sound* sound) {
    if (sound) PlaySoundFile(sound->GetFilePath().c_str());
}

void OnInit(HWND dialog, VRK3Sound* preselect) {
    auto* state = new State;
    GetClientRect(dialog, &state->dialog);
    HWND list = GetDlgItem(dialog, ListId);
    GetWindowRect(list, &state->list);
    // Turns the list's screen rectangle into the dialog's client coordinates, treating it as two
    // points. MoveWindow in OnSize expects these for a child window.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&state->list), 2);
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    if (SoundPickAllowNone) AddEntry(dialog, "", nullptr);
    DataHandler* handler = DataHandler::Current();
    // Without a store the list holds at most the empty entry.
    if (LinkList* sounds = handler ? handler->GetRecordList(DataHandler::Sounds) : nullptr)
        for (LinkListNode* node = sounds->Head(); node; node = node->next)
            AddEntry(dialog, EntryText(node->As<VRK3Sound>()), node->As<VRK3Sound>());
    if (!preselect) {
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        return;
    }
    // Matches entries that begin with the ID, ignoring case, so a trailing " *" or deletion mark
    // doesn't prevent the match.
    SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(preselect->GetSoundID()));
    // Selecting by message sends no LBN_SELCHANGE, so the preview has to be started here.
    Play(preselect);
}

// The list keeps its place and grows or shrinks with the dialog.
void OnSize(HWND dialog) {
    State* state = StateOf(dialog);
    if (!state) return;
    RECT now;
    GetClientRect(dialog, &now);
    // Adds the dialog's growth since opening to the list's first width. With a client width of 300
    // at opening and a list 280 wide, a client width of 350 gives 330. Working from the opening
    // sizes keeps repeated resizing from adding up errors.
    const int width = (state->list.right - state->list.left) + (now.right - state->dialog.right);
    const int height = (state->list.bottom - state->list.top) + (now.bottom - state->dialog.bottom);
    // A dialog made very small would give negative sizes, which are raised to 0.
    MoveWindow(GetDlgItem(dialog, ListId), state->list.left, state->list.top, width > 0 ? width : 0,
               height > 0 ? height : 0, TRUE);
}

} // namespace

INT_PTR SoundPickDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        OnInit(dialog, reinterpret_cast<VRK3Sound*>(lParam));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == ListId && HIWORD(wParam) == LBN_SELCHANGE) {
            Play(SelectedSound(dialog));
            return TRUE;
        }
        if (LOWORD(wParam) == ListId && HIWORD(wParam) == LBN_DBLCLK) {
            // The sound pointer becomes the result of DialogBoxParamA. The state is freed later,
            // in WM_DESTROY.
            EndDialog(dialog, reinterpret_cast<INT_PTR>(SelectedSound(dialog)));
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            // From here on OnSize finds no state and returns, and the FreeState in WM_DESTROY has
            // nothing left to free.
            FreeState(dialog);
            EndDialog(dialog, 0);
            return TRUE;
        }
        // Enter chooses nothing: only the list does.
        return LOWORD(wParam) == IDOK;
    case WM_SIZE:
        OnSize(dialog);
        return TRUE;
    case WM_DESTROY:
        // Ends a preview that is still playing, whichever way the dialog closes.
        StopSoundFile();
        FreeState(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

// Blocks until the dialog closes. Null stands for cancelling, for the empty entry and for a dialog
// that could not be created, so a caller can't tell these apart.
VRK3Sound* RunSoundPick(HWND owner, VRK3Sound* preselect) {
    const INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kSoundPickTemplate), owner,
                                           &SoundPickDlgProc, reinterpret_cast<LPARAM>(preselect));
    return result == -1 ? nullptr : reinterpret_cast<VRK3Sound*>(result);
}
