/*
 * Asks the user for one line of text and passes it through a shared scratch buffer. The installed
 * modal presenter takes a request of its own kind, puts the limit and the initial text where the
 * dialog procedure looks for them, runs the dialog box and turns its result into IDOK or IDCANCEL.
 * EnterStringLimit and Buffer1 are shared state, so both must be set before the dialog starts, and
 * the answer lasts in the buffer only until its next use.
 */
#include "dialogs/EnterStringDialog.h"

#include "platform/ModalHook.h"
#include "platform/ui/Dialogs.h"
#include "records/BrowserWindows.h"
#include "records/EnterString.h"
#include "records/ScratchBuffers.h"

#include <algorithm>
#include <cstring>

using namespace win;

namespace {

// The limit as the dialog applies it: what the caller set, kept below the
// scratch buffer's size so the text and its zero always fit.
int Limit() {
    return static_cast<int>(std::min<std::uint32_t>(EnterStringLimit, ScratchBuffers::kSize - 1));
}

} // namespace

INT_PTR EnterStringDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        SendDlgItemMessageA(dialog, kEnterStringEdit, EM_LIMITTEXT, static_cast<WPARAM>(Limit()), 0);
        if (lParam) SetWindowTextA(dialog, reinterpret_cast<const char*>(lParam));
        SetDlgItemTextA(dialog, kEnterStringEdit, ScratchBuffers::Buffer1());
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            char* buffer = ScratchBuffers::Buffer1();
            // The count includes the closing zero, hence Limit() + 1; as Limit() is at most kSize
            // - 1, it cannot exceed the buffer.
            GetDlgItemTextA(dialog, kEnterStringEdit, buffer, Limit() + 1);
            EndDialog(dialog, buffer[0] ? 1 : 0);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

void InstallEnterStringDialog() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Setting a null presenter serves to fetch the present one; the new presenter keeps it and
    // forwards requests of other kinds to it.
    platform::ModalHandler previous = platform::SetModalPresenter(nullptr);
    platform::SetModalPresenter([previous](const platform::ModalRequest& request) -> platform::ModalAnswer {
        if (request.kind != platform::ModalRequest::Kind::EnterString) {
            if (previous) return previous(request);
            platform::ModalAnswer answer;
            answer.result = request.defaultResult;
            return answer;
        }
        // The question carries the caller's limit and initial text.
        EnterStringLimit = request.type;
        char* buffer = ScratchBuffers::Buffer1();
        const std::size_t length = std::min<std::size_t>(request.path.size(), ScratchBuffers::kSize - 1);
        std::memcpy(buffer, request.path.data(), length);
        buffer[length] = 0;
        HWND owner = GetActiveWindow();
        if (!owner) owner = MainWindow;
        const INT_PTR result =
            DialogBoxParamA(ProgramInstance, MAKEINTRESOURCEA(kEnterStringTemplate), owner,
                            &EnterStringDlgProc, reinterpret_cast<LPARAM>(request.caption.c_str()));
        platform::ModalAnswer answer;
        // Cancel, OK with an empty text and a failed DialogBoxParamA (-1) all become IDCANCEL.
        answer.result = result == 1 ? IDOK : IDCANCEL;
        answer.text = buffer;
        return answer;
    });
}
