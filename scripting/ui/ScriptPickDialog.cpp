// "Script Pick": the modal list of every script, from which one is chosen by
// a double click. F1 opens the use report of the selected script.
#include "records/BrowserWindows.h"
#include "records/DataHandler.h"
#include "records/LinkList.h"
#include "scripting/Script.h"
#include "scripting/ScriptServices.h"
#include "scripting/ui/ScriptWindows.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/WinUser.h"

#include <memory>
#include <string>

using namespace win;

namespace {

// Client sizes of the dialog and its list as first laid out, taken once in WM_INITDIALOG. WM_SIZE
// works from these fixed sizes and not from the last ones, so repeated resizing adds up no error.
struct ScriptPickState {
    RECT dialogClient{};
    RECT listClient{};
};

ScriptPickState* StateOf(HWND dialog) {
    return reinterpret_cast<ScriptPickState*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

// Clears the slot after the delete, so a second call deletes null and does no harm. That second
// call does come: both closing paths free the state before EndDialog, and WM_DESTROY frees it
// again.
void FreeState(HWND dialog) {
    delete StateOf(dialog);
    SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
}

// "ID      DELETED" for a deleted script, "ID *" for a modified one.
std::string ItemText(Script* script) {
    std::string text = script->GetID();
    if (script->IsDeleted())
        text += "      DELETED";
    else if (script->IsModified())
        text += " *";
    return text;
}

// Each item carries its Script pointer as item data, so SelectedScript never has to read an ID
// back out of text that may end in " *" or "      DELETED".
void Fill(HWND dialog, Script* preselect) {
    const HWND list = GetDlgItem(dialog, ScriptWindowIds::ScriptPickList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    DataHandler* handler = DataHandler::Current();
    if (handler) {
        LinkList* scripts = handler->GetRecordList(DataHandler::Scripts);
        for (LinkListNode* node = scripts->Head(); node; node = node->next) {
            auto* script = node->As<Script>();
            if (!script) continue;
            const std::string text = ItemText(script);
            const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            // The index is the place the list box gave the item, which in a sorted list need not
            // be the end. A negative value means the item was not added, so there is nothing to
            // attach the pointer to.
            if (index >= 0)
                SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index),
                             reinterpret_cast<LPARAM>(script));
        }
    }
    // The search for the preselected ID begins after the first item (and
    // wraps), so a script listed first is found only when no later one
    // begins with its ID.
    if (preselect)
        SendMessageA(list, LB_SELECTSTRING, 0, reinterpret_cast<LPARAM>(preselect->GetID()));
    else
        SendMessageA(list, LB_SETCURSEL, 0, 0);
}

Script* SelectedScript(HWND dialog) {
    const HWND list = GetDlgItem(dialog, ScriptWindowIds::ScriptPickList);
    const LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives LB_ERR (-1) when nothing is selected, as in an empty list.
    if (index < 0) return nullptr;
    return reinterpret_cast<Script*>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

} // namespace

INT_PTR ScriptPickDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG: {
        auto state = std::make_unique<ScriptPickState>();
        GetClientRect(dialog, &state->dialogClient);
        GetClientRect(GetDlgItem(dialog, ScriptWindowIds::ScriptPickList), &state->listClient);
        // From here the window owns the state, and FreeState is what deletes it.
        SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state.release()));
        Fill(dialog, reinterpret_cast<Script*>(lParam));
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == ScriptWindowIds::ScriptPickList && HIWORD(wParam) == LBN_DBLCLK) {
            // Without a selected script the double click is swallowed and the dialog stays open.
            if (Script* script = SelectedScript(dialog)) {
                FreeState(dialog);
                // The script pointer itself is the dialog's result, which RunScriptPick casts
                // back; cancelling gives 0.
                EndDialog(dialog, reinterpret_cast<INT_PTR>(script));
            }
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            FreeState(dialog);
            EndDialog(dialog, 0);
            return TRUE;
        }
        return TRUE; // Enter (IDOK) does nothing
    case WM_VKEYTOITEM:
        if (LOWORD(wParam) == VK_F1) {
            if (Script* script = SelectedScript(dialog)) {
                if (const auto open = GetScriptWindowServices().openUseReport)
                    open(MainWindow, script);
            }
            // For WM_VKEYTOITEM, -2 tells the list box that the key is fully handled, while -1
            // below leaves it to the default action, such as moving the selection.
            return -2;
        }
        return -1;
    case WM_SIZE: {
        ScriptPickState* state = StateOf(dialog);
        // There is no state before WM_INITDIALOG has stored it or after FreeState, and a size
        // message at such a time is ignored.
        if (!state) return FALSE;
        RECT client;
        GetClientRect(dialog, &client);
        // The list grows by as much as the dialog has grown: if the dialog began 300 wide with a
        // list of 280 and is now 350, the list becomes 280 + 50 = 330. Client rectangles start at
        // 0, so right and bottom are the width and height.
        const int width = state->listClient.right + (client.right - state->dialogClient.right);
        const int height = state->listClient.bottom + (client.bottom - state->dialogClient.bottom);
        SetWindowPos(GetDlgItem(dialog, ScriptWindowIds::ScriptPickList), nullptr, 0, 0, width, height,
                     SWP_NOMOVE | SWP_NOZORDER);
        return TRUE;
    }
    case WM_DESTROY:
        FreeState(dialog);
        return TRUE;
    default:
        return FALSE;
    }
}

Script* RunScriptPick(HWND owner, Script* preselect) {
    const INT_PTR result =
        DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(ScriptWindowIds::ScriptPickTemplate),
                        owner, &ScriptPickDlgProc, reinterpret_cast<LPARAM>(preselect));
    // A dialog that could not be made gives -1 and a cancelled one 0; both become null.
    return result > 0 ? reinterpret_cast<Script*>(result) : nullptr;
}
