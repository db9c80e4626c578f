/*
 * Turns a message box into a ModalRequest whose default result is worked out from the style bits,
 * and returns the result AskModal gives.
 */
#include "platform/MessageBox.h"

#include "platform/ModalHook.h"

namespace platform {

int DefaultMessageBoxResult(win::UINT type) {
    using namespace win;
    // Rows follow the set values 0 to 5, and shorter sets repeat their last button: type 0x104 is
    // row 4, column 1, so IDNO.
    static const int buttons[6][3] = {
        {IDOK, IDOK, IDOK},           {IDOK, IDCANCEL, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL},      {IDYES, IDNO, IDNO},        {IDRETRY, IDCANCEL, IDCANCEL},
    };
    const UINT set = type & MB_TYPEMASK;
    const UINT which = (type & MB_DEFMASK) >> 8;
    if (set > 5)
        return IDOK;
    return buttons[set][which > 2 ? 0 : which];
}

} // namespace platform

namespace win {

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    platform::ModalRequest request;
    request.kind = platform::ModalRequest::Kind::MessageBox;
    request.caption = caption ? caption : "Error";
    request.text = text ? text : "";
    request.type = type;
    request.defaultResult = platform::DefaultMessageBoxResult(type);
    return platform::AskModal(request).result;
}

} // namespace win
