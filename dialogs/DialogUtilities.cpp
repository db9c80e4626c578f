/*
 * Keeps numbers typed into dialogs within limits, in two ways. ClampEditField subclasses an edit
 * control, stores the limits in its user data and has ClampEditWndProc correct the text when it is
 * read or loses the focus. The two GetDlgItem functions need no subclassing and limit a value as
 * they read it.
 */
#include "dialogs/DialogUtilities.h"

#include "platform/ui/Dialogs.h"
#include "records/TextFraming.h"
#include "records/Warnings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace win;

namespace {

// The most characters of a clamped field that are read when it loses the focus.
constexpr int kClampTextLength = 48;

ClampRecord* RecordOf(HWND hwnd) {
    return reinterpret_cast<ClampRecord*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

} // namespace

void ClampEditField(HWND edit, float min, float max, bool wholeNumber) {
    auto* record = new ClampRecord;
    record->min = min;
    record->max = max;
    record->wholeNumber = wholeNumber;
    // The record is stored before the procedure is replaced, since ClampEditWndProc looks it up on
    // each message.
    SetWindowLongPtrA(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
    record->previousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClampEditWndProc)));
    // A null previous procedure means the replacement failed, so the record is released and the
    // user data cleared.
    if (!record->previousProc) {
        ReportWarning("Could not clamp values in dialog edit field.");
        delete record;
        SetWindowLongPtrA(edit, GWLP_USERDATA, 0);
    }
}

void SetEditFieldClamp(HWND edit, float min, float max, bool wholeNumber) {
    // User data is read as a ClampRecord only while this procedure is installed; otherwise it
    // could belong to something else.
    ClampRecord* record = IsWindow(edit) && GetWindowLongPtrA(edit, GWLP_WNDPROC) ==
                                                reinterpret_cast<LONG_PTR>(&ClampEditWndProc)
                              ? RecordOf(edit)
                              : nullptr;
    if (!record) {
        ClampEditField(edit, min, max, wholeNumber);
        return;
    }
    record->min = min;
    record->max = max;
    record->wholeNumber = wholeNumber;
    record->busy = false;
}

LRESULT ClampEditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ClampRecord* record = RecordOf(hwnd);
    if (!record) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_KILLFOCUS: {
        // GetWindowTextA below sends WM_GETTEXT to this same procedure. The flag lets that inner
        // read return the raw text, which is then clamped once.
        record->busy = true;
        char text[kClampTextLength + 1] = {};
        GetWindowTextA(hwnd, text, sizeof text);
        ClampNumberText(text, sizeof text, record->min, record->max, record->wholeNumber);
        SetWindowTextA(hwnd, text);
        record->busy = false;
        return CallWindowProcA(record->previousProc, hwnd, msg, wParam, lParam);
    }
    case WM_GETTEXT: {
        if (record->busy) break;
        CallWindowProcA(record->previousProc, hwnd, msg, wParam, lParam);
        auto* buffer = reinterpret_cast<char*>(lParam);
        const auto size = static_cast<int>(std::min<WPARAM>(wParam, std::numeric_limits<int>::max()));
        if (!buffer || size <= 0) return 0;
        ClampNumberText(buffer, size, record->min, record->max, record->wholeNumber);
        // Clamping can change the length, so it is measured again: "300" limited to 50 becomes
        // shorter.
        return static_cast<LRESULT>(std::strlen(buffer));
    }
    case WM_DESTROY: {
        // The control's own procedure still sees its end after the record is gone.
        WNDPROC previous = record->previousProc;
        // Both window values are restored before the record is deleted, so a later message cannot
        // reach freed memory.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        delete record;
        return CallWindowProcA(previous, hwnd, msg, wParam, lParam);
    }
    default:
        break;
    }
    return CallWindowProcA(record->previousProc, hwnd, msg, wParam, lParam);
}

std::int32_t GetDlgItemIntClamped(HWND dialog, int id, std::int32_t min, std::int32_t max) {
    // A negative minimum allows signed input; otherwise the full unsigned range is read, and the
    // wider type keeps large values positive for the comparison.
    const bool isSigned = min < 0;
    BOOL ok = FALSE;
    const UINT read = GetDlgItemInt(dialog, id, &ok, isSigned ? TRUE : FALSE);
    long long value = 0;
    if (ok) {
        value =
            isSigned ? static_cast<long long>(static_cast<std::int32_t>(read)) : static_cast<long long>(read);
    } else {
        char text[64] = {};
        GetDlgItemTextA(dialog, id, text, sizeof text);
        // With limits -10 to 10 a lone "-" gives 0, while an empty field gives -10.
        const bool onlySigns = text[0] && std::strspn(text, "-") == std::strlen(text);
        value = isSigned && onlySigns ? 0 : min;
    }
    if (value < min) return min;
    if (value > max) return max;
    return static_cast<std::int32_t>(value);
}

float GetDlgItemFloatClamped(HWND dialog, int id, float min, float max) {
    char text[32] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    if (!text[0]) return min;
    char printed[64];
    // Printing and reading back rounds to two decimals before the limits apply: "1.239" becomes
    // 1.24. Text that is no number counts as 0.
    std::snprintf(printed, sizeof printed, "%.2f", std::atof(text));
    const auto value = static_cast<float>(std::atof(printed));
    if (value < min) return min;
    if (value > max) return max;
    return value;
}
