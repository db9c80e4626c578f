#pragma once
// Dialogs made from the templates of the resource script (platform/ui/Resources.h),
// modeless (CreateDialogParamA) and modal (DialogBoxParamA), and the functions
// that work on their controls by id.
#include "platform/ui/DialogIds.h"
#include "platform/ui/Windows.h"

namespace platform::ui {
struct DialogTemplate;
}

namespace win {

// Creates a modeless dialog; it receives WM_INITDIALOG with `param` before it
// is shown (when the template has WS_VISIBLE). Null when the template is unknown.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
inline HWND CreateDialogA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    return CreateDialogParamA(instance, templateName, owner, proc, 0);
}
// Runs a modal dialog in a nested loop until EndDialog; returns its result,
// or -1 when the template is unknown.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
inline INT_PTR DialogBoxA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    return DialogBoxParamA(instance, templateName, owner, proc, 0);
}
// Templates built in memory by the program (instead of from the resource script).
HWND CreateDialogIndirectParamA(HINSTANCE instance, const platform::ui::DialogTemplate* tmpl, HWND owner,
                                DLGPROC proc, LPARAM param);
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const platform::ui::DialogTemplate* tmpl, HWND owner,
                                DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
LRESULT DefDlgProcA(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Reads a whole number; *ok (when given) says whether the text was one.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Dialog units of the dialog's font to pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect);
LONG GetDialogBaseUnits();

} // namespace win
