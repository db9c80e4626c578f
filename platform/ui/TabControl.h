/*
 * Defines the style bits, messages, notification codes and item structure through which callers
 * work with a tab control. Messages about one tab carry its index in wParam, while item data and
 * rectangles travel through a pointer in lParam. TabControlWidget::handleMessage answers the
 * messages, and its userChanged sends the two selection codes to the parent.
 */
#pragma once
// Tab control ("SysTabControl32"): a row of tabs above a display area that
// sibling controls fill. A user's tab change sends TCN_SELCHANGING (a non-zero
// answer keeps the old tab) and then TCN_SELCHANGE; TCM_SETCURSEL sends none.
#include "platform/ui/CommonControls.h"
#include "platform/ui/ListView.h"

namespace win {

constexpr DWORD TCS_SCROLLOPPOSITE = 0x0001;
constexpr DWORD TCS_BOTTOM = 0x0002;
constexpr DWORD TCS_MULTISELECT = 0x0004;
constexpr DWORD TCS_FLATBUTTONS = 0x0008;
constexpr DWORD TCS_FORCEICONLEFT = 0x0010;
constexpr DWORD TCS_HOTTRACK = 0x0040;
constexpr DWORD TCS_BUTTONS = 0x0100;
constexpr DWORD TCS_MULTILINE = 0x0200;
constexpr DWORD TCS_FIXEDWIDTH = 0x0400;
constexpr DWORD TCS_FOCUSNEVER = 0x8000;

constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETIMAGELIST = TCM_FIRST + 2;
constexpr UINT TCM_SETIMAGELIST = TCM_FIRST + 3;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_GETITEMA = TCM_FIRST + 5;
constexpr UINT TCM_SETITEMA = TCM_FIRST + 6;
constexpr UINT TCM_INSERTITEMA = TCM_FIRST + 7;
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCM_HITTEST = TCM_FIRST + 13;
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
constexpr UINT TCM_GETROWCOUNT = TCM_FIRST + 44;
constexpr UINT TCM_GETCURFOCUS = TCM_FIRST + 47;
constexpr UINT TCM_SETCURFOCUS = TCM_FIRST + 48;

constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;
constexpr UINT TCIF_STATE = 0x0010;

constexpr UINT TCN_KEYDOWN = NotifyCode(-550);
constexpr UINT TCN_SELCHANGE = NotifyCode(-551);
constexpr UINT TCN_SELCHANGING = NotifyCode(-552);

// The mask says which members take part in a call; the widget passes over text and lParam when
// their TCIF_ bit is clear. For reading text, pszText must point to the caller's own buffer and
// cchTextMax gives its size, the closing zero included.
struct TCITEMA {
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    LPSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};
using TC_ITEM = TCITEMA;

} // namespace win
