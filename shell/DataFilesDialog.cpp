/*
 * Runs the Data Files dialog, where the user picks the files to load and the active one, edits
 * header texts and may merge the active plug-in into a master. InitDialog creates the state and
 * stores it in the dialog's user data, where each later message finds it until WM_DESTROY deletes
 * it. Header edits travel in three steps: a change sets a flag, the WriteHeaderFields message
 * moves the texts into the pending map, and OK or a merge writes that map to disk. The dialog ends
 * with 0 for Cancel, 1 for OK and 2 for OK after a merge.
 */
#include "shell/DataFilesDialog.h"

#include "dialogs/FilePickers.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/ui/ListView.h"
#include "platform/ui/WinUser.h"
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/EditorMessages.h"
#include "records/PtrList.h"
#include "records/ScratchBuffers.h"
#include "records/VRK3File.h"
#include "shell/DataFileHeader.h"
#include "shell/DataFileListView.h"
#include "shell/DocumentState.h"
#include "shell/EditorSettings.h"
#include "shell/FileDetailsDialog.h"
#include "shell/MainCommands.h"
#include "shell/MainFrame.h"
#include "shell/ShellState.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace win;
namespace Control = DataFilesControl;

namespace {

struct HeaderTexts {
    std::string author;
    std::string summary;
};

// The dialog's state, kept in its user data for its one run.
struct DataFilesState {
    DataHandler* handler = nullptr;
    // Null until an item is first selected, and again when a rescan drops the file.
    VRK3File* shown = nullptr;
    // Emptied just before the dialog ends; Notify then ignores what the control still sends.
    std::unique_ptr<DataFileListView> list;
    std::string path; // the shown file's path, then the merge target
    bool headerChanged = false;
    bool filling = false; // the dialog itself is writing the fields
    VRK3File* activeAtOpening = nullptr;
    // Starts as the file active at opening. Toggling the same file again sets it to null, and
    // Confirm compares it with activeAtOpening.
    VRK3File* lastToggledActive = nullptr;
    // Set once a merge is under way and never taken back, even if its save fails, because the
    // loaded data are dropped either way.
    bool merged = false;
    bool mayMerge = true;
    // Author and summary edits by file name: written when the user confirms
    // (OK, or a merge), dropped on Cancel.
    std::map<std::string, HeaderTexts> pending;
};

// Null before WM_INITDIALOG and after WM_DESTROY; the dialog procedure leaves messages from those
// times unhandled.
DataFilesState* StateOf(HWND dialog) {
    return reinterpret_cast<DataFilesState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Compares addresses without reading the file, so Refill may pass pointers that have gone stale.
bool IsListed(DataHandler* handler, const VRK3File* file) {
    if (!handler || !file) return false;
    for (PtrListNode* node = handler->GetFileList()->Head(); node; node = node->next)
        if (node->As<VRK3File>() == file) return true;
    return false;
}

// A rescan of the folder may drop the files the dialog points at.
void Refill(DataFilesState& state) {
    state.list->Fill(kDataFolder);
    // The pending edits need no such check, since they are kept by file name and looked up anew
    // when written.
    for (VRK3File** file : {&state.shown, &state.activeAtOpening, &state.lastToggledActive})
        if (!IsListed(state.handler, *file)) *file = nullptr;
}

std::string DateText(VRK3File* file, bool created) {
    SYSTEMTIME time;
    if (created)
        file->GetCreationTime(&time);
    else
        file->GetModifiedTime(&time);
    char text[32];
    // Month, day and year without leading zeros, as in 5/1/2002.
    std::snprintf(text, sizeof text, "%d/%d/%d", time.wMonth, time.wDay, time.wYear);
    return text;
}

// Reads a control's text of at most maxLength characters. GetDlgItemTextA counts the closing zero
// in the size but not in its result: a limit of 31 needs a buffer of 32, and the text "abc"
// returns 3, to which the string is then cut.
std::string FieldText(HWND dialog, int id, int maxLength) {
    std::string text(static_cast<size_t>(maxLength) + 1, '\0');
    const UINT length = GetDlgItemTextA(dialog, id, text.data(), maxLength + 1);
    text.resize(length);
    return text;
}

void EnableMerge(HWND dialog, DataFilesState& state) {
    // The same count guards MergeToMasters and decides on the warning in Confirm, so call this
    // after any change to the marks.
    EnableWindow(GetDlgItem(dialog, Control::MergeToMasters),
                 state.handler->CountFiles(3) > 0 ? TRUE : FALSE);
}

// Message 1048: the shown file's edited fields wait for the user's OK.
void KeepHeaderEdits(HWND dialog, DataFilesState& state) {
    if (!state.shown || !state.headerChanged) return;
    // A later edit of the same file replaces the earlier one. The lengths match the limits
    // InitDialog sets on the two controls.
    state.pending[state.shown->GetName()] = {FieldText(dialog, Control::CreatedBy, 31),
                                             FieldText(dialog, Control::Summary, 256)};
    state.headerChanged = false;
}

void WritePendingHeaders(HWND dialog, DataFilesState& state) {
    // A file that has left the list and one that cannot be written get the same message, and the
    // loop goes on with the others.
    for (const auto& [name, texts] : state.pending) {
        VRK3File* file = state.handler->FindFile(name.c_str());
        if (file && WriteHeaderTexts(file, texts.author, texts.summary)) continue;
        char text[400];
        std::snprintf(text, sizeof text, "The author and summary of '%s' could not be written to the file.",
                      name.c_str());
        MessageBoxA(dialog, text, "Data Files", MB_OK | MB_ICONEXCLAMATION);
    }
    // Failed texts are dropped as well, so the user is told about each only once.
    state.pending.clear();
}

void ShowFile(HWND dialog, DataFilesState& state, VRK3File* file) {
    // Must come before shown changes: the handler stores the controls' texts under the file shown
    // at that moment. SendMessageA returns only after that is done.
    SendMessageA(dialog, EditorMessage::WriteHeaderFields, 0, 0);
    state.shown = file;
    if (!file) return;
    if (!state.mayMerge) {
        // Without the right to merge, a master's header stays as it is.
        EnableWindow(GetDlgItem(dialog, Control::CreatedBy), file->IsMaster() ? FALSE : TRUE);
        EnableWindow(GetDlgItem(dialog, Control::Summary), file->IsMaster() ? FALSE : TRUE);
    }
    // Edits not yet written take precedence over the file's own texts, so returning to an edited
    // file shows them again.
    const auto edited = state.pending.find(file->GetName());
    // Setting the text raises EN_CHANGE. Without this flag, merely looking at a file would count
    // as an edit and its header would be rewritten on OK.
    state.filling = true;
    SetDlgItemTextA(dialog, Control::CreatedBy,
                    edited != state.pending.end() ? edited->second.author.c_str()
                                                  : file->GetAuthor().c_str());
    SetDlgItemTextA(dialog, Control::Summary,
                    edited != state.pending.end() ? edited->second.summary.c_str()
                                                  : file->GetSummary().c_str());
    state.filling = false;
    state.headerChanged = false;
    SetDlgItemTextA(dialog, Control::CreatedOn, DateText(file, true).c_str());
    SetDlgItemTextA(dialog, Control::LastModified, DateText(file, false).c_str());
    state.path = std::string(kDataFolder) + file->GetName();
    SendDlgItemMessageA(dialog, Control::ParentMasters, LB_RESETCONTENT, 0, 0);
    // Masters are numbered from 1, so the loop includes the count itself: two masters are numbers
    // 1 and 2.
    for (int i = 1; i <= file->GetMasterCount(); ++i)
        SendDlgItemMessageA(dialog, Control::ParentMasters, LB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(file->GetMasterName(i)));
    char version[32];
    std::snprintf(version, sizeof version, "%.2f", static_cast<double>(file->GetVersion()));
    SetDlgItemTextA(dialog, Control::FileVersion, version);
}

void Activate(HWND dialog, DataFilesState& state, int item) {
    VRK3File* file = state.list->FileOf(item);
    state.list->ToggleActive(item);
    EnableMerge(dialog, state);
    // Making one file active can take the mark from another, so the whole list is redrawn and not
    // just this item.
    state.list->RedrawItems(0, state.list->GetItemCount() - 1);
    // With file A active at opening, switching it off gives null and switching it on again gives
    // A.
    state.lastToggledActive = state.lastToggledActive == file ? nullptr : file;
}

// Clicks the first item, as the user would, so its fields show.
void ClickFirstItem(HWND list) {
    // The two pixels added to the position put the click inside the item. The control then selects
    // it and sends LVN_ITEMCHANGED, which brings ShowFile into play.
    POINT at{};
    SendMessageA(list, LVM_GETITEMPOSITION, 0, reinterpret_cast<LPARAM>(&at));
    const LPARAM where = MAKELPARAM(static_cast<WORD>(at.x + 2), static_cast<WORD>(at.y + 2));
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessageA(list, WM_LBUTTONUP, 0, where);
}

void MoveToPlaceOf(HWND dialog, int id, int placeId) {
    RECT place{};
    GetWindowRect(GetDlgItem(dialog, placeId), &place);
    POINT corner{place.left, place.top};
    // GetWindowRect answers in screen coordinates, while MoveWindow expects a child's place in its
    // parent's client area.
    ScreenToClient(dialog, &corner);
    MoveWindow(GetDlgItem(dialog, id), corner.x, corner.y, place.right - place.left, place.bottom - place.top,
               TRUE);
}

BOOL InitDialog(HWND dialog) {
    auto* state = new DataFilesState;
    // Stored before anything else, because the calls below send messages back to the dialog
    // procedure, and those need the state.
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    // A user without an entry under WhoCanMerge gets the default 0: the merge button is hidden and
    // Details moves into its place.
    if (GetPrivateProfileIntA("WhoCanMerge", CurrentUserName, 0, kEditorIniFile) == 0) {
        ShowWindow(GetDlgItem(dialog, Control::MergeToMasters), SW_HIDE);
        MoveToPlaceOf(dialog, Control::Details, Control::MergeToMasters);
        state->mayMerge = false;
    }
    SendDlgItemMessageA(dialog, Control::CreatedBy, EM_LIMITTEXT, 31, 0);
    SendDlgItemMessageA(dialog, Control::Summary, EM_LIMITTEXT, 256, 0);
    // A dialog opened without a parent asks the main window for the data handler.
    HWND owner = GetParent(dialog) ? GetParent(dialog) : MainWindow;
    state->handler = reinterpret_cast<DataHandler*>(SendMessageA(owner, EditorMessage::GetDataHandler, 0, 0));
    HWND list = GetDlgItem(dialog, Control::FileList);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES);
    state->list = std::make_unique<DataFileListView>(list, state->handler);
    state->list->CreateImageList();
    state->list->Fill(kDataFolder);
    // Without a data handler the list stays empty, and OK then ends the dialog like Cancel.
    if (!state->handler) return TRUE;
    EnableMerge(dialog, *state);
    state->activeAtOpening = state->handler->FindFile(state->handler->GetActiveFileName());
    // Starting with equal values means that a user who toggles nothing is treated in Confirm like
    // one who switched the same file off and on again.
    state->lastToggledActive = state->activeAtOpening;
    if (state->list->GetItemCount() > 0) {
        // Works only now that the state and list are in place, since the click's notifications
        // arrive during this call.
        ClickFirstItem(list);
    } else {
        // With no files there is nothing these controls could act on.
        for (int id : {Control::Details, Control::CreatedBy, Control::Summary, Control::SetActive})
            EnableWindow(GetDlgItem(dialog, id), FALSE);
    }
    char current[16];
    std::snprintf(current, sizeof current, "%.2f", static_cast<double>(DataFileLayout::CurrentVersion));
    SetDlgItemTextA(dialog, Control::CurrentVersion, current);
    return TRUE;
}

// Saving the edits first: the editor's Save, as File > Save runs it.
void SaveEditsFirst() {
    // Sent and not posted, so the callers go on only after the command has been handled.
    SendMessageA(MainWindow, WM_COMMAND, kCmdSave, 0);
}

// Merges in a fixed order: settle unsaved edits, choose the target, write header edits, let the
// windows forget the old data, then load, save and clear. Up to the check of the target folder the
// user can still back out with the loaded data in place.
void MergeToMasters(HWND dialog, DataFilesState& state) {
    if (!state.mayMerge || state.handler->CountFiles(3) == 0) return;
    // The merge reads the plug-in from disk: unsaved edits would be lost.
    if (IsPluginModified()) {
        const int answer =
            MessageBoxA(nullptr, "Save changes to plugin file?", "Save Plugin?", MB_YESNOCANCEL);
        if (answer == IDCANCEL) return;
        if (answer == IDYES) SaveEditsFirst();
    }
    // The chosen path arrives through the MergeTargetChosen message while the picker runs.
    // Emptying it first makes a leftover path of the shown file impossible to mistake for a
    // choice.
    state.path.clear();
    // A cancelled choice leaves everything, Cancel included, as it was.
    if (!SelectTargetDataFile(dialog, kDataFolder, true, true) || state.path.empty()) return;
    std::string target;
    if (!DataFolderFileName(state.path, &target)) {
        MessageBoxA(dialog, "Masters are merged into in the \"Data Files\" folder.", "Merge to Masters",
                    MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    state.merged = true;
    // Drawing is paused before the data it works from are dropped and loaded anew.
    if (RenderWindowOpen) {
        SendMessageA(RenderWindow, EditorMessage::RenderControl, RenderControlCode::PauseDrawing, 1);
        SendMessageA(RenderWindow, EditorMessage::RenderControl, RenderControlCode::RefreshCell, 0);
    }
    // Edits still in the controls go to disk before LoadSelectedFiles reads the files.
    SendMessageA(dialog, EditorMessage::WriteHeaderFields, 0, 0);
    WritePendingHeaders(dialog, state);
    DestroyOwnedPopups(dialog);
    // Only open windows are told, and before the load, so that none keeps hold of records about to
    // go.
    for (const auto& [open, window] :
         {std::pair{ObjectWindowOpen, ObjectWindow}, std::pair{CellViewOpen, CellViewWindow},
          std::pair{RenderWindowOpen, RenderWindow}})
        if (open) SendMessageA(window, EditorMessage::ForgetLoadedData, 0, 0);
    ForgetEditingState();

    DataHandler& handler = *state.handler;
    // Stays set through the load, save, clearing and rescan, and is taken back only after Refill.
    handler.SetMerging(true);
    handler.LoadSelectedFiles();
    handler.RemoveDuplicateReferences();
    // The result is looked at only after the cleanup, so a failed save goes through the same steps
    // before the user is told.
    const bool saved = handler.saveActiveData(target.c_str(), true);
    // The lookup needs the active file's name, so it comes before the active file is cleared.
    if (VRK3File* active = handler.FindFile(handler.GetActiveFileName())) active->SetActive(false);
    handler.SetActiveFile(nullptr);
    handler.ClearData();
    Refill(state);
    handler.SetMerging(false);
    SetCursor(previous ? previous : LoadCursorA(nullptr, IDC_ARROW));
    // The loaded data are gone: only OK, which loads again, can end the dialog.
    EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
    if (!saved) {
        char text[400];
        std::snprintf(
            text, sizeof text,
            "The active plugin could not be merged into '%s'.\r\nLook in the Warnings.txt file for more "
            "info.",
            target.c_str());
        MessageBoxA(dialog, text, "Merge to Masters", MB_OK | MB_ICONEXCLAMATION);
    }
}

// Handles OK. Each early return leaves the dialog open; only the last lines end it.
void Confirm(HWND dialog, DataFilesState& state) {
    DataHandler& handler = *state.handler;
    bool plugInSelected = false;
    for (PtrListNode* node = handler.GetFileList()->Head(); node; node = node->next)
        if (VRK3File* file = node->As<VRK3File>(); file->IsSelected() && !file->IsMaster())
            plugInSelected = true;
    // Asked only when a plug-in is chosen without an active file; choosing nothing but masters
    // passes without a question.
    if (handler.CountFiles(3) == 0 && plugInSelected &&
        MessageBoxA(dialog, "You have not set a file as the active file. Do you wish to continue?",
                    "Active File Warning", MB_YESNO) != IDYES)
        return;
    if (IsPluginModified()) {
        const int answer =
            MessageBoxA(nullptr, "Save changes to plugin file?", "Save Plugin?", MB_YESNOCANCEL);
        if (answer == IDCANCEL) return;
        // Yes saves and rescans but does not end the dialog: the user sees the new list and
        // presses OK again. No goes on without saving.
        if (answer == IDYES) {
            SaveEditsFirst();
            // A plug-in first made by that save is not the one to load.
            if (!state.activeAtOpening) {
                if (VRK3File* active = handler.GetActiveFile()) {
                    active->SetActive(false);
                    active->SetSelected(false);
                }
                handler.SetActiveFile(nullptr);
            }
            // Header edits are written out before the rescan replaces the list.
            SendMessageA(dialog, EditorMessage::WriteHeaderFields, 0, 0);
            WritePendingHeaders(dialog, state);
            Refill(state);
            return;
        }
    }
    // True when the last toggle ended on the file that was active at opening, or when nothing was
    // toggled. Both being null does not count.
    if (state.lastToggledActive && state.lastToggledActive == state.activeAtOpening)
        handler.SetActiveFile(nullptr);
    // Pressing Enter triggers OK without the edit control losing focus, so the last edit may not
    // be in the pending map yet.
    SendMessageA(dialog, EditorMessage::WriteHeaderFields, 0, 0);
    WritePendingHeaders(dialog, state);
    const bool merged = state.merged;
    state.list.reset();
    EndDialog(dialog, merged ? 2 : 1);
}

INT_PTR Notify(HWND dialog, DataFilesState& state, NMHDR* header) {
    // Other controls' notifications are refused, and so are the list's own before it is created or
    // after it has been released.
    if (header->idFrom != static_cast<UINT_PTR>(Control::FileList) || !state.list) return FALSE;
    switch (header->code) {
    case LVN_GETDISPINFOA:
        state.list->GetDisplayInfo(reinterpret_cast<NMLVDISPINFOA*>(header));
        return TRUE;
    case LVN_ITEMCHANGED: {
        auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        // The same notification reports focus changes and deselection. Only the step from
        // unselected to selected shows a file, otherwise one click would refill the fields several
        // times.
        if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED))
            ShowFile(dialog, state, state.list->FileOf(change->iItem));
        return TRUE;
    }
    case NM_DBLCLK: {
        const int item = reinterpret_cast<NMITEMACTIVATE*>(header)->iItem;
        // Null for a double-click on the empty part of the list; ToggleSelected then does nothing
        // either.
        VRK3File* file = state.list->FileOf(item);
        state.list->ToggleSelected(item);
        // Keeps this in step with the list's remembered file, which ToggleSelected clears in the
        // same case.
        if (file && !file->IsSelected() && state.lastToggledActive == file) state.lastToggledActive = nullptr;
        EnableMerge(dialog, state);
        return TRUE;
    }
    case NM_RDBLCLK:
        Activate(dialog, state, reinterpret_cast<NMITEMACTIVATE*>(header)->iItem);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR Command(HWND dialog, DataFilesState& state, WORD id, WORD code) {
    switch (id) {
    case Control::CreatedBy:
    case Control::Summary:
        // Typing only sets the flag; the texts are read once, when the field loses focus.
        if (code == EN_CHANGE && !state.filling)
            state.headerChanged = true;
        else if (code == EN_KILLFOCUS)
            SendMessageA(dialog, EditorMessage::WriteHeaderFields, 0, 0);
        return TRUE;
    case Control::SetActive: {
        // Searches from the start for the item with the focus, which is -1 when there is none.
        const int item = static_cast<int>(SendDlgItemMessageA(dialog, Control::FileList, LVM_GETNEXTITEM,
                                                              static_cast<WPARAM>(-1), LVNI_FOCUSED));
        if (item < 0) {
            MessageBoxA(dialog, "An item must be selected to be activated.", "Error",
                        MB_OK | MB_ICONEXCLAMATION);
            return TRUE;
        }
        Activate(dialog, state, item);
        return TRUE;
    }
    case Control::Details:
        if (state.shown)
            DialogBoxParamA(ProgramInstance, MAKEINTRESOURCEA(kFileDetailsTemplate), dialog,
                            &FileDetailsDlgProc, reinterpret_cast<LPARAM>(state.shown));
        return TRUE;
    case Control::MergeToMasters:
        MergeToMasters(dialog, state);
        return TRUE;
    case IDOK:
        if (state.handler)
            Confirm(dialog, state);
        else
            EndDialog(dialog, 0);
        return TRUE;
    case IDCANCEL:
        // Escape and the close box send IDCANCEL even while the button is disabled, so the state
        // set by a merge has to be tested here.
        if (IsWindowEnabled(GetDlgItem(dialog, IDCANCEL))) {
            state.list.reset();
            EndDialog(dialog, 0);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR dataFilesDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Has to come first, as there is no state to find until InitDialog has stored one.
    if (msg == WM_INITDIALOG) return InitDialog(dialog);
    DataFilesState* state = StateOf(dialog);
    if (!state) return FALSE;
    switch (msg) {
    case WM_NOTIFY:
        return Notify(dialog, *state, reinterpret_cast<NMHDR*>(lParam));
    case WM_COMMAND:
        return Command(dialog, *state, LOWORD(wParam), HIWORD(wParam));
    case EditorMessage::MergeTargetChosen:
        // Copies the text, so the sender's buffer need not outlive the message. A null becomes an
        // empty path, which MergeToMasters takes as no choice.
        state->path = lParam ? reinterpret_cast<const char*>(lParam) : "";
        return TRUE;
    case EditorMessage::WriteHeaderFields:
        KeepHeaderEdits(dialog, *state);
        return TRUE;
    case WM_DESTROY:
        // Cleared before the deletion so that a message arriving later finds null and not a freed
        // state.
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        delete state;
        return TRUE;
    default:
        return FALSE;
    }
}
