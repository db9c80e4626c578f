// "Journal Preview": pick a journal topic and one of its indexes and read the
// entry as the player's journal shows it. Opened by a Dialogue window, which
// it tells when it closes (message 1050).
#include "platform/ui/WinUser.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "scripting/VRK3Dialogue.h"
#include "scripting/VRK3TopicInfo.h"
#include "scripting/ui/DialogueWindows.h"

#include <cstdio>

using namespace win;

namespace {

// Shows the text of one journal entry, chosen first by topic and then by index. Both combo boxes
// carry record pointers as item data, so a selection leads straight back to its record without a
// search by text. A new topic rebuilds the index box and empties the text; a new index fills the
// text. The state is allocated in WM_INITDIALOG, hangs on GWLP_USERDATA and is freed in
// WM_DESTROY.
constexpr int kTopic = 1020;
constexpr int kIndex = 1021;
constexpr int kText = 1644;

struct JournalPreviewState {
    HWND opener = nullptr;
};

// Null until WM_INITDIALOG has stored the state and again after WM_DESTROY; the dialog procedure
// then leaves the message to the default handling. WM_SETFONT, for one, arrives before
// WM_INITDIALOG.
JournalPreviewState* StateOf(HWND dialog) {
    return reinterpret_cast<JournalPreviewState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

// The data goes to the position CB_ADDSTRING returns, because a sorted box may insert anywhere. A
// negative result means nothing was added.
void AddEntry(HWND combo, const char* text, const void* data) {
    const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at >= 0) SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(data));
}

// Null means either no selection or the blank entry, whose data is null. The cast is unchecked, so
// Record must be the type that was given to AddEntry for this box.
template <class Record> Record* Selected(HWND combo) {
    const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (at < 0) return nullptr;
    const LRESULT data = SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    return data == CB_ERR ? nullptr : reinterpret_cast<Record*>(data);
}

void SelectEntry(HWND combo, const void* data) {
    const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int at = 0; at < count; ++at)
        if (SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0) ==
            reinterpret_cast<LRESULT>(data)) {
            SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
            return;
        }
}

void FillTopics(HWND dialog) {
    const HWND combo = GetDlgItem(dialog, kTopic);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    AddEntry(combo, "", nullptr);
    DataHandler* handler = DataHandler::Current();
    LinkList* topics = handler ? handler->GetRecordList(DataHandler::Dialogues) : nullptr;
    for (LinkListNode* node = topics ? topics->Head() : nullptr; node; node = node->next) {
        auto* topic = dynamic_cast<VRK3Dialogue*>(node->As<VRK3Form>());
        if (topic && topic->GetType() == DialogueJournal) AddEntry(combo, topic->GetID(), topic);
    }
    // The blank entry is found by its null data, wherever the box has placed it.
    SelectEntry(combo, nullptr);
}

// The indexes of the chosen topic, after a blank entry; none for the blank topic.
void ShowTopic(HWND dialog) {
    const HWND index = GetDlgItem(dialog, kIndex);
    SendMessageA(index, CB_RESETCONTENT, 0, 0);
    SetDlgItemTextA(dialog, kText, "");
    auto* topic = Selected<VRK3Dialogue>(GetDlgItem(dialog, kTopic));
    EnableWindow(index, topic != nullptr);
    if (!topic) return;
    AddEntry(index, " ", nullptr);
    for (LinkListNode* node = topic->Infos().Head(); node; node = node->next) {
        auto* info = node->As<VRK3TopicInfo>();
        if (!info) continue;
        char text[16];
        // The disposition field serves as the journal index: a value of 10 is listed as "10".
        // Sixteen bytes hold the longest 32-bit int, 11 characters and the terminator.
        std::snprintf(text, sizeof text, "%i", static_cast<int>(info->Data().disposition));
        AddEntry(index, text, info);
    }
    // CB_SETCURSEL sends no CBN_SELCHANGE, so ShowIndex does not run here; the text was already
    // emptied above.
    SendMessageA(index, CB_SETCURSEL, 0, 0);
}

void ShowIndex(HWND dialog) {
    auto* info = Selected<VRK3TopicInfo>(GetDlgItem(dialog, kIndex));
    SetDlgItemTextA(dialog, kText, info ? info->GetText() : "");
}

} // namespace

INT_PTR JournalPreviewDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        auto* state = new JournalPreviewState{reinterpret_cast<HWND>(lParam)};
        SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
        FillTopics(dialog);
        SendDlgItemMessageA(dialog, kIndex, CB_RESETCONTENT, 0, 0);
        EnableWindow(GetDlgItem(dialog, kIndex), FALSE);
        SetDlgItemTextA(dialog, kText, "");
        ShowWindow(dialog, SW_SHOW);
        return TRUE;
    }
    JournalPreviewState* state = StateOf(dialog);
    if (!state) return FALSE;
    switch (msg) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (HIWORD(wParam) == CBN_SELCHANGE && id == kTopic) {
            ShowTopic(dialog);
            return TRUE;
        }
        if (HIWORD(wParam) == CBN_SELCHANGE && id == kIndex) {
            ShowIndex(dialog);
            return TRUE;
        }
        if (id == IDOK || id == IDCANCEL) {
            // The dialog is modeless, so it ends with DestroyWindow and not EndDialog. The state
            // is freed in the WM_DESTROY this sends.
            DestroyWindow(dialog);
            return TRUE;
        }
        return FALSE;
    }
    case WM_DESTROY:
        // The opener may have gone first, hence IsWindow. SendMessageA returns after the opener
        // has handled the notice, while this dialog's handle is still valid.
        if (state->opener && IsWindow(state->opener))
            SendMessageA(state->opener, DialogueWindowIds::PreviewClosed, 0,
                         reinterpret_cast<LPARAM>(dialog));
        delete state;
        // Messages still follow WM_DESTROY, such as WM_NCDESTROY; the zero keeps them from
        // reaching the freed state.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

HWND OpenJournalPreview(HWND opener) {
    return CreateDialogParamA(GetModuleHandleA(nullptr),
                              MAKEINTRESOURCEA(DialogueWindowIds::JournalPreviewTemplate), opener,
                              &JournalPreviewDlgProc, reinterpret_cast<LPARAM>(opener));
}
